// How an error that ends an action reaches the user: caught once by the
// application object's one reporter, shown with a full stop appended in a stop-icon box
// titled with the program's name, and the program goes on.

#include "gui_test_support.h"

#include "core/base/errors.h"
#include "core/base/numtext.h"
#include "core/formats/gpx.h"

#include <QPushButton>

#include <stdexcept>
#include <string_view>

using namespace prevod;
using namespace prevod::testing;

// Each test makes a real button throw, or builds a message box directly, and then checks the texts
// or box properties that result. The click tests read what was shown from the shared Recorded()
// store, so they depend on it being emptied before they start. Slots ending in _data supply the
// rows for the slot of the same name without that suffix.
class ErrorReportTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row, so the exact list
    // comparisons below see only the errors of their own run.
    void init() { Recorded().Clear(); }

    void errorThrownByClickIsShownOnceAndProgramGoesOn()
    {
        QWidget window;
        auto* failing = new QPushButton("fail", &window);
        auto* working = new QPushButton("work", &window);
        // Child widgets start at the parent's origin, so the second button is moved down to keep
        // the two from overlapping.
        working->move(0, 40);
        int failed = 0, worked = 0;
        connect(failing, &QPushButton::clicked, Action([&] {
            // Counted before the throw, because nothing after it in the handler runs.
            ++failed;
            throw ConvertError("'12a' is not a valid floating point value");
        }));
        connect(working, &QPushButton::clicked, [&] { ++worked; });
        window.show();

        QTest::mouseClick(failing, Qt::LeftButton);
        // Comparing the whole list checks the number of reports as well as the wording: a second
        // report of the same click would fail here.
        QCOMPARE(Recorded().Errors(),
            QStringList { "Text není číslo: '12a' is not a valid floating point value." });
        QTest::mouseClick(working, Qt::LeftButton);
        QTest::mouseClick(failing, Qt::LeftButton);
        QCOMPARE(failed, 2);
        QCOMPARE(worked, 1);
        // The list was not cleared between clicks, so two failing clicks must leave two entries,
        // one each.
        QCOMPARE(Recorded().Errors().size(), 2);
        QVERIFY(Recorded().Plain().isEmpty());
        // The button is not left pressed by the interrupted click.
        QVERIFY(!failing->isDown());
    }

    // The windows speak Czech: the system's English texts stay word for word
    // behind a Czech sentence saying what they are about, and every text
    // gets its full stop.
    void errorOfEveryKindGetsItsFullStop_data()
    {
        // The number selects the throw in the switch of the test below, so rows and cases must be
        // changed together.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("math") << 0 << "Výpočet selhal: Floating point division by zero.";
        QTest::newRow("file") << 1 << "Chyba při práci se souborem: File not found.";
        QTest::newRow("other library error") << 2 << "Chyba programu: vector::_M_range_check.";
        // The thrown text is already "Done.", so the result must not become "Done..".
        QTest::newRow("message ending in a stop") << 3 << "Chyba programu: Done.";
        QTest::newRow("GPX fault")
            << 4 << "Soubor GPX nelze přečíst: GPX line 5: <wpt> without the lat attribute.";
        // Thrown as the same InOutError type as the "file" row, yet expected without the Czech
        // lead-in, so the type alone does not decide the prefix.
        QTest::newRow("the program's own Czech text") << 5 << "Soubor 'výlet.csv' nelze přečíst.";
        QTest::newRow("told in Czech already")
            << 6
            << "Výška (Hq) musí být číslo s desetinnou čárkou: '1x' is not a valid floating point value.";
    }

    void errorOfEveryKindGetsItsFullStop()
    {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        QPushButton button("x");
        connect(&button, &QPushButton::clicked, Action([kind] {
            switch (kind) {
            case 0:
                throw MathError(kDivisionByZero);
            case 1:
                throw InOutError("File not found");
            case 2:
                throw std::out_of_range("vector::_M_range_check");
            case 3:
                throw Error("Done.");
            case 4:
                throw GpxError("GPX line 5: <wpt> without the lat attribute");
            case 5:
                throw InOutError("Soubor 'výlet.csv' nelze přečíst");
            // Serves row 6; a new row whose number has no case would also land here.
            default:
                throw ToldError("Výška (Hq) musí být číslo s desetinnou čárkou: '1x' is not a valid floating "
                                "point value");
            }
        }));
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(Recorded().Errors(), QStringList { shown });
    }

    void textWithANulByteIsShownWhole()
    {
        // The separator is a global, so it is put back before the comparison: a failing QCOMPARE
        // returns at once and would skip a later restore.
        const char saved = DecimalSeparator;
        DecimalSeparator = '.';
        QPushButton button("x");
        // The explicit length 6 covers '5', '0', '.', the NUL, the space and '2'; without it the
        // view would end at the NUL and hold only "50.".
        connect(&button, &QPushButton::clicked, Action([] { TextToReal(std::string_view("50.\0 2", 6)); }));
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        DecimalSeparator = saved;
        // The NUL is expected as two visible characters, a backslash and a zero, with the rest of
        // the text after it.
        QCOMPARE(Recorded().Errors(),
            QStringList { "Text není číslo: '50.\\0 2' is not a valid floating point value." });
    }

    void titleIsProgramNameUpToFirstDot_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("installed") << "/usr/bin/prevod"
                                   << "prevod";
        QTest::newRow("extension") << "/opt/prevod.exe"
                                   << "prevod";
        // Dots in directory names must not count, and the cut is at the first dot of the last
        // component: "prevod.x.y" gives "prevod", not "prevod.x".
        QTest::newRow("several dots") << "/opt/my.prevod.1/prevod.x.y"
                                      << "prevod";
    }

    void titleIsProgramNameUpToFirstDot()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(TitleFromProgramPath(path), title);
    }

    void boxesHaveTitleIconAndOkButton()
    {
        QCOMPARE(ApplicationTitle(), QString("error_report_test"));
        const auto error
            = MakeMessageBox(QMessageBox::Critical, "'12a' is not a valid floating point value.", nullptr);
        QCOMPARE(error->windowTitle(), ApplicationTitle());
        QCOMPARE(error->icon(), QMessageBox::Critical);
        QCOMPARE(error->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(error->text(), QString("'12a' is not a valid floating point value."));

        // QMessageBox defaults to Qt::AutoText, which would detect tags like these and render a
        // bold X.
        const auto plain = MakeMessageBox(QMessageBox::NoIcon, "<b>X</b>", nullptr);
        QCOMPARE(plain->icon(), QMessageBox::NoIcon);
        QCOMPARE(plain->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        // A typed text is never read as markup.
        QCOMPARE(plain->textFormat(), Qt::PlainText);
    }
};

PREVOD_GUI_TEST_MAIN(ErrorReportTest)
#include "error_report_test.moc"
