// The main window with the program's real start-up: which dialog a button
// opens, that it opens modally and only once, and that the dialogs keep their
// texts between showings.

#include "gui_test_support.h"

#include "core/geo/transform_state.h"
#include "gui/program_windows.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <functional>
#include <memory>

using namespace prevod;
using namespace prevod::testing;

// Drives a fresh set of program windows in each test with simulated clicks and keys. A dialog that
// runs its own event loop holds up the call that opened it, so everything done to a dialog happens
// in a callback that a timer starts from within that loop. The tests then judge the list of
// dialogs that appeared, the values the callbacks carried out, and the messages gathered in the
// shared Recorded(). That recorder and the global TransformState outlive a test, so both are reset
// before the next windows are built.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramWindows> windows;

    // Presses a button of the main window. Every modal dialog that appears is
    // recorded, handed to `during`, and closed as with its close button.
    QList<QWidget*> Press(const char* button, const std::function<void(QDialog*)>& during = {})
    {
        return Opened([&] { Click(&windows->MainForm, button); }, during);
    }

    // The modal dialogs that `act` opens, each handed to `during` and closed.
    QList<QWidget*> Opened(const std::function<void()>& act, const std::function<void(QDialog*)>& during = {})
    {
        QList<QWidget*> shown;
        QTimer timer;
        // Interval 0 fires whenever the event loop has nothing else to do, so also inside the loop
        // of a dialog that `act` is still waiting for.
        timer.setInterval(0);
        connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Ticks with no modal dialog up are passed over.
            if (dialog == nullptr)
                return;
            // Each showing adds an entry, so a dialog opened twice in a row gives two. Comparing
            // with a list of one therefore also proves that it opened only once.
            shown << dialog;
            if (during)
                during(dialog);
            // Ends the dialog's loop, which lets `act` return. Without it the test would hang
            // here.
            dialog->close();
        });
        timer.start();
        act();
        timer.stop();
        return shown;
    }

    // Finds a radio button of the main window by its exact caption. A wrong caption aborts the
    // whole test program, so callers use the result without a null check.
    QRadioButton* Item(const QString& caption)
    {
        for (QRadioButton* item :
            Find<QWidget>(&windows->MainForm, "RGsour")->findChildren<QRadioButton*>()) {
            if (item->text() == caption)
                return item;
        }
        qFatal("no item %s", qPrintable(caption));
    }

private slots:
    void init()
    {
        TransformState = {};
        Recorded().Clear();
        windows = std::make_unique<ProgramWindows>(Recorded());
        windows->MainForm.show();
    }

    // Qt Test calls this after a failed test too, so no window stays open into the next one.
    void cleanup() { windows.reset(); }

    void startsWithMainWindowAndHiddenDialogs()
    {
        QCOMPARE(windows->MainForm.windowTitle(), QString("Prevod"));
        QVERIFY(windows->MainForm.isVisible());
        QVERIFY(!windows->Wgs_jtsk_Form.isVisible());
        QVERIFY(!windows->Jtsk_wgs_Form.isVisible());
        QVERIFY(Item("WGS->JTSK")->isChecked());
        QVERIFY(!Item("JTSK->WGS")->isChecked());
    }

    void mainWindowOwnsTheTwoTablesUntilItCloses()
    {
        QVERIFY(windows->MainForm.DbfJtsk != nullptr);
        QVERIFY(windows->MainForm.DbfWgs != nullptr);
        QVERIFY(windows->MainForm.DbfJtsk != windows->MainForm.DbfWgs);
        // The form object lives on in `windows` after closing, so the null pointers below show
        // that closing, not destruction, gives up the tables.
        QVERIFY(windows->MainForm.close());
        QVERIFY(windows->MainForm.DbfJtsk == nullptr);
        QVERIFY(windows->MainForm.DbfWgs == nullptr);
    }

    void continueOpensChosenPointDialogOnce()
    {
        QCOMPARE(Press("ButtonP"), QList<QWidget*> { &windows->Wgs_jtsk_Form });

        // Clicks 4 pixels from the left edge at mid-height, on the round mark. The default, the
        // widget's centre, can miss in a wide item, as a radio button takes clicks only on its
        // mark and caption.
        QTest::mouseClick(Item("JTSK->WGS"), Qt::LeftButton, {}, QPoint(4, Item("JTSK->WGS")->height() / 2));
        QVERIFY(Item("JTSK->WGS")->isChecked());
        QVERIFY(!Item("WGS->JTSK")->isChecked());
        QCOMPARE(Press("ButtonP"), QList<QWidget*> { &windows->Jtsk_wgs_Form });

        // Back to the first choice: a dialog that was already shown and closed must open again.
        QTest::mouseClick(Item("WGS->JTSK"), Qt::LeftButton, {}, QPoint(4, Item("WGS->JTSK")->height() / 2));
        QCOMPARE(Press("ButtonP"), QList<QWidget*> { &windows->Wgs_jtsk_Form });
        QVERIFY(!windows->Wgs_jtsk_Form.isVisible());
    }

    // "Seznam bodů ..." opens the point-list dialog alone, with its caption,
    // whichever point dialog the radio buttons choose.
    void listButtonOpensThePointListDialog()
    {
        QString caption;
        QCOMPARE(Press("BSeznam", [&](QDialog* dialog) { caption = dialog->windowTitle(); }),
            QList<QWidget*> { &windows->List_Form });
        QCOMPARE(caption, QString("Převod seznamu bodů"));
        QVERIFY(!windows->List_Form.isVisible());
        QVERIFY(windows->MainForm.isVisible());

        QTest::mouseClick(Item("JTSK->WGS"), Qt::LeftButton, {}, QPoint(4, Item("JTSK->WGS")->height() / 2));
        QCOMPARE(Press("BSeznam"), QList<QWidget*> { &windows->List_Form });
    }

    void dialogsAreApplicationModal()
    {
        // Starts as NonModal so that the comparison also fails when no dialog opens. The modality
        // is read while the dialog is up, since QDialog::exec() puts the earlier setting back
        // afterwards.
        Qt::WindowModality modality = Qt::NonModal;
        Press("ButtonP", [&](QDialog* dialog) { modality = dialog->windowModality(); });
        QCOMPARE(modality, Qt::ApplicationModal);
    }

    // Only Space pressed a main-window button; Enter, on the main keyboard
    // or the keypad, did nothing, unlike on the dialogs' buttons.
    void enterOnAButtonDidNothing_data()
    {
        QTest::addColumn<QString>("button");
        // Key and modifiers travel as int. QFETCH must name the same type as the column, and the
        // values are cast back when the key is sent.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("opens");
        QTest::newRow("Return on Pokračuj")
            << "ButtonP" << int(Qt::Key_Return) << int(Qt::NoModifier) << "Wgs_jtsk_Form";
        QTest::newRow("keypad Enter on Pokračuj")
            << "ButtonP" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "Wgs_jtsk_Form";
        QTest::newRow("Return on Převod CSV")
            << "BCShp" << int(Qt::Key_Return) << int(Qt::NoModifier) << "FormCSV_SHP";
        QTest::newRow("keypad Enter on Převod CSV")
            << "BCShp" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "FormCSV_SHP";
        QTest::newRow("Space on Pokračuj")
            << "ButtonP" << int(Qt::Key_Space) << int(Qt::NoModifier) << "Wgs_jtsk_Form";
    }

    // Every row, Return and Enter included, must open exactly one dialog, whatever the function's
    // name suggests.
    void enterOnAButtonDidNothing()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, opens);
        QPushButton* pressed = Find<QPushButton>(&windows->MainForm, qPrintable(button));
        const QList<QWidget*> shown
            = Opened([&] { QTest::keyClick(pressed, Qt::Key(key), Qt::KeyboardModifiers(modifiers)); });
        // A failed QCOMPARE leaves the function, so shown[0] is read only when there is an entry.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0]->objectName(), opens);
        QVERIFY(Recorded().shown.empty());
    }

    // It opens no dialog; it shows the About box alone.
    void aboutButtonShowsOnlyTheAboutBox()
    {
        QVERIFY(Press("BVerze").isEmpty());
        QCOMPARE(Recorded().shown.size(), std::size_t(1));
        QVERIFY(Recorded().Plain().constFirst().startsWith("prevod"));
        // With the version of the build.
        QVERIFY(QRegularExpression("^prevod \\d+\\.\\d+\\.\\d+\\n")
                    .match(Recorded().Plain().constFirst())
                    .hasMatch());
        QVERIFY(windows->MainForm.isVisible());
    }

    void dialogsKeepTextsBetweenShowings()
    {
        Press("ButtonP", [](QDialog* dialog) {
            Type(dialog, "fis", "50");
            Type(dialog, "Ls", "15");
            Click(dialog, "RadioButton2");
        });
        // Values are carried out of the callbacks and compared here, because a failed QCOMPARE
        // inside a lambda would leave only the lambda and the test would run on.
        QString fis, fi;
        bool decimalMode = false;
        Press("ButtonP", [&](QDialog* dialog) {
            fis = EditText(dialog, "fis");
            decimalMode = Find<QAbstractButton>(dialog, "RadioButton2")->isChecked();
            // Back to the first mode, where fis and Ls are the input. With only 50 typed for the
            // latitude, the computed fi is a bare "50".
            Click(dialog, "RadioButton1");
            Click(dialog, "Button1");
            fi = EditText(dialog, "fi");
        });
        QCOMPARE(fis, QString("50"));
        QVERIFY(decimalMode);
        QCOMPARE(fi, QString("50"));
        // A third showing: computed outputs must last as well as typed texts.
        Press("ButtonP", [&](QDialog* dialog) { fi = EditText(dialog, "fi"); });
        QCOMPARE(fi, QString("50"));

        QTest::mouseClick(Item("JTSK->WGS"), Qt::LeftButton, {}, QPoint(4, Item("JTSK->WGS")->height() / 2));
        Press("ButtonP", [](QDialog* dialog) { Type(dialog, "EditX", "-600000"); });
        QString x;
        Press("ButtonP", [&](QDialog* dialog) { x = EditText(dialog, "EditX"); });
        QCOMPARE(x, QString("-600000"));
    }

    void errorInDialogLeavesItOpen()
    {
        bool stillShown = false;
        Press("ButtonP", [&](QDialog* dialog) {
            Type(dialog, "fis", "5x");
            Type(dialog, "Ls", "15");
            Click(dialog, "Button1");
            // Checked inside the callback, because Opened closes the dialog as soon as the
            // callback returns.
            stillShown = QApplication::activeModalWidget() == dialog && dialog->isVisible();
        });
        // The whole list is compared, so the bad "5x" must give this one error and no other.
        QCOMPARE(Recorded().Errors(),
            QStringList {
                "Stupně zeměpisné šířky (fi) musí být celé číslo: '5x' is not a valid integer value." });
        QVERIFY(stillShown);
        QVERIFY(windows->MainForm.isVisible());
    }

    void everyWindowShowsTheProgramIcon()
    {
        // The casts give the braced list one element type, without which the loop would not
        // compile.
        for (QWidget* window :
            { static_cast<QWidget*>(&windows->MainForm), static_cast<QWidget*>(&windows->Wgs_jtsk_Form),
                static_cast<QWidget*>(&windows->Jtsk_wgs_Form) }) {
            const QIcon icon = window->windowIcon();
            QVERIFY2(!icon.isNull(), qPrintable(window->objectName()));
            // Drawn from the SVG: this needs Qt's SVG image plugin at run time.
            QVERIFY2(!icon.pixmap(32, 32).isNull(), "the SVG icon cannot be drawn");
        }
    }

    // Enter on a radio button of the main window did nothing: it opens the
    // dialog of the item, as "Pokračuj >>" does.
    void enterOnARadioButtonOpensItsDialog()
    {
        // Each round ends with WGS->JTSK checked, so the second key also starts from the other
        // item and has to change the choice, not merely open a dialog.
        for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
            QCOMPARE(Opened([&] { QTest::keyClick(Item("JTSK->WGS"), key); }),
                QList<QWidget*> { &windows->Jtsk_wgs_Form });
            QVERIFY(Item("JTSK->WGS")->isChecked());
            QCOMPARE(Opened([&] { QTest::keyClick(Item("WGS->JTSK"), key); }),
                QList<QWidget*> { &windows->Wgs_jtsk_Form });
            QVERIFY(Item("WGS->JTSK")->isChecked());
        }
    }
};

// The class is declared in a .cpp file, so the moc output must be included after it. Without that
// its meta-object would be undefined at link time.
PREVOD_GUI_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
