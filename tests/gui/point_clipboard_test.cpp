// Paste and copy of a whole point in the two point dialogs: the texts users
// copy from web maps and protocols, refusals that leave the fields alone,
// the keys, and the line a copy puts on the clipboard.

#include "gui_test_support.h"

#include "core/base/notation.h"
#include "core/base/numtext.h"
#include "core/geo/transform_state.h"
#include "gui/jtsk_wgs.h"
#include "gui/point_clipboard.h"
#include "gui/wgs_jtsk.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

using namespace prevod;
using namespace prevod::testing;

namespace {

// Drives the two point dialogs through their buttons, keys and context actions, with the
// application's clipboard in between, and checks the input fields, the recorded messages and the
// numbers left in the global TransformState. A paste is checked by what lands in the fields, and
// in some tests by pressing Start and comparing with what the reader functions make of the same
// text. A copy is checked against the result fields and then pasted into the other dialog, which
// must show the same values. The tests share global state, so init puts it back before each test
// and before each row of a table-driven one.
const char* const kWgsInputs[] = { "fis", "fimm", "fiv", "Ls", "Lmm", "Lv", "fi", "lambda", "EHq" };
// The order is the one in which the expected lists below are written, so a change here means a
// change in each row of the JTSK tables. EHq is a field name in both dialogs; which one is meant
// depends on the form passed along.
const char* const kJtskInputs[] = { "EditX", "EditY", "EHq" };

void SetClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString Clipboard()
{
    return QGuiApplication::clipboard()->text();
}

// Returns the texts in the order of the names, so a whole form can be compared with one list, or
// noted before a paste and compared after it. The array comes by reference, which lets the
// compiler deduce its length N.
template <std::size_t N> QStringList Texts(const QWidget* form, const char* const (&names)[N])
{
    QStringList texts;
    for (const char* name : names)
        texts << EditText(form, name);
    return texts;
}

} // namespace

// Both dialogs are open in each test, so that a line copied from one can be pasted into the other.
// They are held by pointer because init builds new ones for each run; no test sees fields or a
// chosen row left by another.
class PointClipboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TWgs_jtsk_Form> wgs;
    std::unique_ptr<TJtsk_wgs_Form> jtsk;

    // RadioButton2 stands for the row of decimal degrees, fi and lambda. A new dialog starts on
    // the other row, which the refusal test relies on when it expects false without having clicked
    // anything.
    bool DecimalRowChosen() const { return Find<QRadioButton>(wgs.get(), "RadioButton2")->isChecked(); }

private slots:
    void init()
    {
        // The results are a global that outlives the dialogs; without this, a check after Start
        // could pass on numbers from an earlier test.
        TransformState = {};
        // Also a global: the copy test sets it to a comma and does not put it back, so the next
        // test needs this to start from the same point.
        DecimalSeparator = '.';
        Recorded().Clear();
        SetClipboard(QString());
        // Both dialogs report to the same recorder, so one look at Recorded() covers messages from
        // either of them.
        wgs = std::make_unique<TWgs_jtsk_Form>(Recorded());
        jtsk = std::make_unique<TJtsk_wgs_Form>(Recorded());
        wgs->show();
        jtsk->show();
    }

    // QtTest runs this after a failed test too. A failed QCOMPARE returns from the test at once,
    // so the dialogs could not be relied on to be closed at the end of the test itself.
    void cleanup()
    {
        wgs.reset();
        jtsk.reset();
    }

    // Each text fills the row it is written in; decimal minutes go to the
    // degrees row as their exact seconds; a height only when written.
    void wgsPasteFillsTheRowTheTextIsWrittenIn_data()
    {
        // The column names and types must match the QFETCH lines of the test with the same name;
        // QtTest looks them up by name when it runs.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("decimalRow");
        QTest::addColumn<QStringList>("fields"); // fis fimm fiv Ls Lmm Lv fi lambda EHq

        // Decimal degrees keep the digits they came with and change only the mark: 50.0875231
        // becomes 50,0875231.
        QTest::newRow("web map, letters after")
            << "50.0875231N, 14.4212547E" << true
            << QStringList { "", "", "", "", "", "", "50,0875231", "14,4212547", "" };
        QTest::newRow("DMS with letters")
            << "50°5'15.083\"N 14°25'16.517\"E" << false
            << QStringList { "50", "5", "15,083", "14", "25", "16,517", "", "", "" };
        // The fraction of a minute becomes seconds: 0.251 x 60 = 15,06 and 0.275 x 60 = 16,5. The
        // whole minutes stay as written, so 05 keeps its zero.
        QTest::newRow("decimal minutes, letters before")
            << "N 50°05.251', E 14°25.275'" << false
            << QStringList { "50", "05", "15,06", "14", "25", "16,5", "", "", "" };
        QTest::newRow("plain pair") << "50.087523, 14.421255" << true
                                    << QStringList { "", "", "", "", "", "", "50,087523", "14,421255", "" };
        // Here the comma is the decimal mark and the spaces separate the numbers; in the plain
        // pair above, the comma separates and the dot is the decimal mark.
        QTest::newRow("decimal commas and a height")
            << "50,087523 14,421255 312,5" << true
            << QStringList { "", "", "", "", "", "", "50,087523", "14,421255", "312,5" };
        QTest::newRow("typographic marks")
            << "50° 05′ 15,083″ N, 14° 25′ 16,517″ E" << false
            << QStringList { "50", "05", "15,083", "14", "25", "16,517", "", "", "" };
        // S alone is ambiguous, and the other letter settles it. V is Czech for east, so S is read
        // as north and 50 stays positive; in the next row S stands beside E and gives -50,5.
        QTest::newRow("Czech S is north beside V")
            << "S 50°5'15\" V 14°25'16\"" << false
            << QStringList { "50", "5", "15", "14", "25", "16", "", "", "" };
        QTest::newRow("English S is south")
            << "S 50.5 E 14.5" << true << QStringList { "", "", "", "", "", "", "-50,5", "14,5", "" };
        // The letters, not the order, decide which field an angle goes to. The unit after the
        // height is dropped, so 245 m gives 245.
        QTest::newRow("longitude first")
            << "14.4212547E 50.0875231N 245 m" << true
            << QStringList { "", "", "", "", "", "", "50,0875231", "14,4212547", "245" };
        // West puts the minus on degrees, minutes and seconds alike: -14, -25, -16, not on the
        // degrees alone.
        QTest::newRow("west, every part signed")
            << "50°5'15\"N 14°25'16\"W" << false
            << QStringList { "50", "5", "15", "-14", "-25", "-16", "", "", "" };
    }

    void wgsPasteFillsTheRowTheTextIsWrittenIn()
    {
        QFETCH(QString, text);
        QFETCH(bool, decimalRow);
        QFETCH(QStringList, fields);
        // What was in the other row goes, so that only the pasted point shows.
        Type(wgs.get(), "fis", "49");
        // The fields of the row not chosen are disabled, as the last two checks show after a
        // paste, so the decimal row is chosen while fi is filled.
        Click(wgs.get(), "RadioButton2");
        Type(wgs.get(), "fi", "49,5");
        // Back to the degrees row, so that a decimal text has to switch the row by itself and a
        // text in degrees and minutes has to leave it.
        Click(wgs.get(), "RadioButton1");

        SetClipboard(text);
        Click(wgs.get(), "PasteButton");
        // QCOMPARE wants both sides of one type, hence the std::size_t around the zero.
        QCOMPARE(Recorded().shown.size(), std::size_t(0));
        QCOMPARE(Texts(wgs.get(), kWgsInputs), fields);
        QCOMPARE(DecimalRowChosen(), decimalRow);
        // The radio button and the enabled fields are separate states; a paste has to change both,
        // or the user would see a row chosen that takes no typing.
        QCOMPARE(Find<QLineEdit>(wgs.get(), "fi")->isEnabled(), decimalRow);
        QCOMPARE(Find<QLineEdit>(wgs.get(), "fis")->isEnabled(), !decimalRow);
    }

    // Start reads the pasted fields to exactly the point the reader gave:
    // a pasted point is the point typed.
    void wgsPastedPointIsThePointTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("decimal") << "50.0875231N, 14.4212547E";
        QTest::newRow("DMS") << "50°5'15.083\"N 14°25'16.517\"E 300";
        QTest::newRow("decimal minutes") << "N 50°05.251', E 14°25.275'";
    }

    // Sends the same text two ways, once straight to the reader and once through the clipboard,
    // the fields and Start, and expects the same angles. That covers the loss a field could bring
    // in, such as decimal minutes rewritten as seconds.
    void wgsPastedPointIsThePointTyped()
    {
        QFETCH(QString, text);
        const Reading<GeographicPoint> read = ReadGeographicPoint(text.toStdString());
        // A failed reading ends the test here, before Value is dereferenced below.
        QVERIFY(read);
        SetClipboard(text);
        Click(wgs.get(), "PasteButton");
        Click(wgs.get(), "Button1");
        QCOMPARE(Recorded().shown.size(), std::size_t(0));
        // QCOMPARE on doubles allows a relative difference of about one part in 10^12, so rounding
        // in the last digits does not fail it.
        QCOMPARE(TransformState.Latitude, static_cast<double>(read.Value->Position.Latitude));
        QCOMPARE(TransformState.Longitude, static_cast<double>(read.Value->Position.Longitude));
        QVERIFY(!EditText(wgs.get(), "Edit_x").isEmpty());
    }

    void wgsPasteRefusesWhatIsNotOnePoint_data()
    {
        // The reason is a fragment of the message, not the whole, so the wording around it can
        // change without touching these rows.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << ""
                               << "prázdném textu";
        QTest::newRow("one angle") << "50.1"
                                   << "'50.1' nejsou dva úhly";
        QTest::newRow("minutes of 60") << "50°61' 14°5'"
                                       << "60 nebo více minut";
        QTest::newRow("two latitudes") << "50.1N 14.5N"
                                       << "oba úhly jsou označeny jako zeměpisná šířka";
        // One angle in decimal degrees and one in degrees and minutes would belong to two
        // different rows of the dialog, of which one can be chosen at a time.
        QTest::newRow("forms mixed") << "50.1 14°25'"
                                     << "v desetinných stupních a druhý ve stupních";
        QTest::newRow("garbage after") << "50.1 14.5 kostel"
                                       << "kostel";
        // By its form this is a plain pair of decimal numbers, like one accepted above; it is the
        // range that refuses it, as 743000 is far beyond 90.
        QTest::newRow("S-JTSK coordinates") << "-743000.12 -1043000.45"
                                            << "přesahuje 90";
    }

    void wgsPasteRefusesWhatIsNotOnePoint()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        Type(wgs.get(), "fis", "49");
        Type(wgs.get(), "fimm", "30");
        Type(wgs.get(), "EHq", "200");
        // Taken after the typing, so it holds filled and empty fields alike; a refusal that
        // cleared or half filled the form would show as a difference.
        const QStringList before = Texts(wgs.get(), kWgsInputs);

        SetClipboard(text);
        Click(wgs.get(), "PasteButton");
        // One message, and a plain one: a text that cannot be read is not reported as an error.
        QCOMPARE(Recorded().Plain().size(), 1);
        QVERIFY(Recorded().Errors().isEmpty());
        const QString shown = Recorded().Plain().front();
        QVERIFY2(shown.startsWith("Text ze schránky není jeden bod: "), qPrintable(shown));
        QVERIFY2(shown.contains(reason), qPrintable(shown));
        QCOMPARE(Texts(wgs.get(), kWgsInputs), before);
        QVERIFY(!DecimalRowChosen());
    }

    // The program's own negative X and Y, whichever convention the text is in.
    void jtskPasteFillsXYAndHeight_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields"); // EditX EditY EHq

        // Shared by the rows that write one point in different ways. The height is empty because
        // none of those texts has one.
        const QStringList point { "-743000,12", "-1043000,45", "" };
        // The label Y goes to EditX and X to EditY, both with the sign turned: 743000,12 gives
        // -743000,12. The first comma in the text is a decimal mark, the one before the space a
        // separator.
        QTest::newRow("surveyors' labels") << "Y: 743000,12, X: 1043000,45" << point;
        QTest::newRow("program's own") << "-743000.12 -1043000.45" << point;
        // A space both groups the digits and separates the numbers. The first number ends with its
        // decimals, so 743 000,12 is followed by 1 043 000,45.
        QTest::newRow("groups of thousands") << "743 000,12 1 043 000,45" << point;
        QTest::newRow("no-break spaces") << "743\u00A0000,12\t1\u00A0043\u00A0000,45" << point;
        // Labels count for more than order: X comes first in the text, yet its 1043000.45 lands in
        // EditY.
        QTest::newRow("X first, labelled") << "X = 1043000.45; Y = 743000.12; H = 312.5"
                                           << QStringList { "-743000,12", "-1043000,45", "312,5" };
        QTest::newRow("height") << "-743000.12, -1043000.45, 312.5"
                                << QStringList { "-743000,12", "-1043000,45", "312,5" };
    }

    void jtskPasteFillsXYAndHeight()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        SetClipboard(text);
        Click(jtsk.get(), "PasteButton");
        QCOMPARE(Recorded().shown.size(), std::size_t(0));
        QCOMPARE(Texts(jtsk.get(), kJtskInputs), fields);

        // Start reads exactly what the reader gave.
        const Reading<JtskPoint> read = ReadJtskPoint(text.toStdString());
        QVERIFY(read);
        Click(jtsk.get(), "Button1");
        // The state holds the program's negative values, so this also checks that the sign turned
        // by the reader survives the way through the field.
        QCOMPARE(TransformState.JtskX, static_cast<double>(read.Value->X.Value));
        QCOMPARE(TransformState.JtskY, static_cast<double>(read.Value->Y.Value));
    }

    void jtskPasteRefusesWhatIsNotOnePoint_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << ""
                               << "prázdném textu";
        QTest::newRow("one number") << "743000,12"
                                    << "nejsou dvě souřadnice";
        // Both numbers may be positive or both negative, as the accepted rows show; one of each
        // fits neither convention.
        QTest::newRow("signs mixed") << "743000.12 -1043000.45"
                                     << "jedna souřadnice je kladná a druhá záporná";
        QTest::newRow("degrees") << "50.0875231N, 14.4212547E"
                                 << "'50.0875231N'";
        // With a comma and a dot in one number, the comma could only be grouping thousands, and
        // the reader takes spaces for that, not commas.
        QTest::newRow("both marks") << "743,000.12 1043000.45"
                                    << "desetinnou tečku i čárku";
    }

    void jtskPasteRefusesWhatIsNotOnePoint()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        Type(jtsk.get(), "EditX", "-600000");
        Type(jtsk.get(), "EditY", "-1150000");
        const QStringList before = Texts(jtsk.get(), kJtskInputs);

        SetClipboard(text);
        Click(jtsk.get(), "PasteButton");
        QCOMPARE(Recorded().Plain().size(), 1);
        const QString shown = Recorded().Plain().front();
        QVERIFY2(shown.startsWith("Text ze schránky není jeden bod: "), qPrintable(shown));
        QVERIFY2(shown.contains(reason), qPrintable(shown));
        QCOMPARE(Texts(jtsk.get(), kJtskInputs), before);
    }

    // Ctrl+V in an input field is that field's own paste; elsewhere in the
    // dialog (a button, a result) it pastes the point.
    void ctrlVInAFieldPastesIntoThatFieldOnly()
    {
        SetClipboard("50.1 14.2");
        QLineEdit* height = Find<QLineEdit>(wgs.get(), "EHq");
        // The same keys are the shortcut of the dialog's PasteAction. The line edit with the focus
        // has to claim them first, or the point would be pasted over the form.
        QTest::keyClick(height, Qt::Key_V, Qt::ControlModifier);
        // The text goes in as it stands, dot and all; the reader that would split it and write
        // commas has no part in this.
        QCOMPARE(height->text(), QString("50.1 14.2"));
        QVERIFY(EditText(wgs.get(), "fi").isEmpty());
        QVERIFY(EditText(wgs.get(), "fis").isEmpty());
        QVERIFY(Recorded().shown.empty());

        QLineEdit* x = Find<QLineEdit>(jtsk.get(), "EditX");
        SetClipboard("-743000.12 -1043000.45");
        QTest::keyClick(x, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(x->text(), QString("-743000.12 -1043000.45"));
        QVERIFY(EditText(jtsk.get(), "EditY").isEmpty());
    }

    // Edit_x and L_h are line edits just like the input fields, so the kind of widget cannot
    // decide who gets the keys: a result has to let them through to the dialog.
    void ctrlVOutsideTheInputFieldsPastesThePoint()
    {
        SetClipboard("50.1 14.2");
        QTest::keyClick(Find<QPushButton>(wgs.get(), "Button1"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(EditText(wgs.get(), "fi"), QString("50,1"));
        QCOMPARE(EditText(wgs.get(), "lambda"), QString("14,2"));

        // Another point than before, so that the check cannot pass on what the first paste left in
        // fi.
        SetClipboard("50.3 14.4");
        QTest::keyClick(Find<QLineEdit>(wgs.get(), "Edit_x"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(EditText(wgs.get(), "fi"), QString("50,3"));

        SetClipboard("-743000.12 -1043000.45");
        QTest::keyClick(Find<QLineEdit>(jtsk.get(), "L_h"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(EditText(jtsk.get(), "EditX"), QString("-743000,12"));
        QCOMPARE(EditText(jtsk.get(), "EditY"), QString("-1043000,45"));
        QVERIFY(Recorded().shown.empty());
    }

    // The dialog's context menu holds both actions; the fields keep theirs.
    void contextActionsDoWhatTheButtonsDo()
    {
        // The casts give the list one element type; the two dialogs are of different classes and
        // the loop could not deduce it otherwise.
        for (QWidget* form : { static_cast<QWidget*>(wgs.get()), static_cast<QWidget*>(jtsk.get()) }) {
            QCOMPARE(form->contextMenuPolicy(), Qt::ActionsContextMenu);
            QCOMPARE(Find<QAction>(form, "PasteAction")->text(), QString("Vložit"));
            QCOMPARE(Find<QAction>(form, "CopyAction")->text(), QString("Kopírovat"));
            QCOMPARE(Find<QAction>(form, "PasteAction")->shortcut(), QKeySequence(QKeySequence::Paste));
            QCOMPARE(Find<QAction>(form, "CopyAction")->shortcut(), QKeySequence(QKeySequence::Copy));
            // With the ActionsContextMenu policy Qt builds the menu from the widget's own actions,
            // so an action that merely exists as a child would not appear in it.
            QVERIFY(form->actions().contains(Find<QAction>(form, "PasteAction")));
            QCOMPARE(Find<QLineEdit>(form, "EHq")->contextMenuPolicy(), Qt::DefaultContextMenu);
            // Enter still means Start.
            QVERIFY(!Find<QPushButton>(form, "PasteButton")->autoDefault());
            QVERIFY(!Find<QPushButton>(form, "CopyButton")->autoDefault());
        }
        SetClipboard("Y: 743000,12, X: 1043000,45");
        Find<QAction>(jtsk.get(), "PasteAction")->trigger();
        QCOMPARE(EditText(jtsk.get(), "EditX"), QString("-743000,12"));
    }

    // "X Y H" as the dialog shows them, with decimal commas; and that line
    // pasted into the other dialog is the same point.
    void wgsCopyGivesXYHAsShown()
    {
        Type(wgs.get(), "fis", "50");
        Type(wgs.get(), "fimm", "5");
        Type(wgs.get(), "fiv", "15,083");
        Type(wgs.get(), "Ls", "14");
        Type(wgs.get(), "Lmm", "25");
        Type(wgs.get(), "Lv", "16,517");
        Type(wgs.get(), "EHq", "300");
        Click(wgs.get(), "Button1");
        // A copy, so the expected line rests on this result whatever happens to the global later.
        // The word struct is needed because the variable of the same name hides the type.
        const struct TransformState result = TransformState;
        // A text that is not a point, so a copy that did nothing would be noticed.
        SetClipboard("old");
        Click(wgs.get(), "CopyButton");
        // RealToText takes its decimal mark from this global, and init had set a dot; the expected
        // line needs the comma that the dialog shows.
        DecimalSeparator = ',';
        const QString expected = Q(RealToText(result.JtskX) + ' ' + RealToText(result.JtskY) + ' '
            + RealToText(result.OutputHeight));
        QCOMPARE(Clipboard(), expected);
        // Makes sure the example has a fraction at all; with three whole numbers the comparison
        // would say nothing about the decimal mark.
        QVERIFY(expected.contains(',') && !expected.contains('.'));
        QCOMPARE(Clipboard(),
            EditText(wgs.get(), "Edit_x") + ' ' + EditText(wgs.get(), "Edit_y") + ' '
                + EditText(wgs.get(), "Edit_h"));

        Click(jtsk.get(), "PasteButton");
        QCOMPARE(EditText(jtsk.get(), "EditX"), EditText(wgs.get(), "Edit_x"));
        QCOMPARE(EditText(jtsk.get(), "EditY"), EditText(wgs.get(), "Edit_y"));
        QCOMPARE(EditText(jtsk.get(), "EHq"), EditText(wgs.get(), "Edit_h"));
        QVERIFY(Recorded().shown.empty());
    }

    // "B L h" in the dialog's degrees, minutes and seconds, read back by the
    // other dialog's paste into the same fields.
    void jtskCopyGivesBLhAsShown()
    {
        Type(jtsk.get(), "EditX", "-743000,12");
        Type(jtsk.get(), "EditY", "-1043000,45");
        Type(jtsk.get(), "EHq", "312,5");
        Click(jtsk.get(), "Button1");
        Click(jtsk.get(), "CopyButton");
        const auto field = [&](const char* name) { return EditText(jtsk.get(), name); };
        // The line has no N or E, so the paste into the other dialog has to rely on the order,
        // latitude first.
        const QString expected = field("Lfis") + "°" + field("Lfim") + "'" + field("Lfiv") + "\" "
            + field("Lls") + "°" + field("Llm") + "'" + field("Llv") + "\" " + field("L_h");
        QCOMPARE(Clipboard(), expected);
        // The expected line is built from the fields themselves, so empty fields would match an
        // empty line of marks; this shows that there is a real latitude.
        QVERIFY2(Clipboard().startsWith("50°"), qPrintable(Clipboard()));

        Click(wgs.get(), "PasteButton");
        QVERIFY(Recorded().shown.empty());
        QCOMPARE(EditText(wgs.get(), "fis"), field("Lfis"));
        QCOMPARE(EditText(wgs.get(), "fimm"), field("Lfim"));
        QCOMPARE(EditText(wgs.get(), "fiv"), field("Lfiv"));
        QCOMPARE(EditText(wgs.get(), "Lv"), field("Llv"));
        QCOMPARE(EditText(wgs.get(), "EHq"), field("L_h"));
    }

    void copyBeforeStartSaysSoAndLeavesTheClipboard()
    {
        SetClipboard("kept");
        Click(wgs.get(), "CopyButton");
        Click(jtsk.get(), "CopyButton");
        // The two equal messages are one from each dialog.
        QCOMPARE(Recorded().Plain(), QStringList({ Q(kNothingToCopy), Q(kNothingToCopy) }));
        QCOMPARE(Clipboard(), QString("kept"));
    }

    // Ctrl+C in a result with nothing selected copies the whole line; with a
    // selection, the selection.
    void ctrlCInTheResultsCopiesTheLine()
    {
        Type(jtsk.get(), "EditX", "-743000");
        Type(jtsk.get(), "EditY", "-1043000");
        Click(jtsk.get(), "Button1");
        QLineEdit* seconds = Find<QLineEdit>(jtsk.get(), "Lfiv");
        // With a selection the line edit copies that selection itself, so it must be gone for the
        // keys to mean the whole line.
        seconds->deselect();
        QTest::keyClick(seconds, Qt::Key_C, Qt::ControlModifier);
        QVERIFY2(Clipboard().startsWith(EditText(jtsk.get(), "Lfis") + "°"), qPrintable(Clipboard()));
        // The start is checked against the first field and the end against the last, while the
        // keys went to one in between, so a copy of the single field would fail.
        QVERIFY(Clipboard().endsWith(QString(" ") + EditText(jtsk.get(), "L_h")));

        seconds->selectAll();
        QTest::keyClick(seconds, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Clipboard(), seconds->text());

        // Over a button, the whole line too.
        SetClipboard(QString());
        // The clipboard has just been emptied, so the line found in it can only come from this key
        // press.
        QTest::keyClick(Find<QPushButton>(jtsk.get(), "Button1"), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(Clipboard().startsWith(EditText(jtsk.get(), "Lfis") + "°"));
        QVERIFY(Recorded().shown.empty());
    }

    // The intermediate values are selectable, for copying one of them.
    void intermediateValuesCanBeSelected()
    {
        for (QWidget* form : { static_cast<QWidget*>(wgs.get()), static_cast<QWidget*>(jtsk.get()) }) {
            for (const char* name : { "Lxwgs", "Lybes", "Lfibess" })
                QVERIFY2(Find<QLabel>(form, name)->textInteractionFlags() & Qt::TextSelectableByMouse, name);
        }
    }
};

// The .moc include has to stay below the class: Q_OBJECT is used in a .cpp here, and the generated
// code needs the full class definition before it.
PREVOD_GUI_TEST_MAIN(PointClipboardTest)
#include "point_clipboard_test.moc"
