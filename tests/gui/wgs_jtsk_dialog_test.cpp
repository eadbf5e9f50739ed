// The WGS84 to S-JTSK dialog driven as a user drives it: typed texts, the
// Start button, and what the outputs, the record and the message boxes show.

#include "gui_test_support.h"

#include "core/base/numtext.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"
#include "gui/dialog_numbers.h"
#include "gui/formkit.h"
#include "gui/wgs_jtsk.h"

#include <cmath>
#include <memory>

using namespace prevod;
using namespace prevod::testing;

namespace {

// The outputs in the order the dialog fills them.
const char* const kLabels[] = { "Lxwgs", "Lywgs", "Lzwgs", "Lxbes", "Lybes", "Lzbes", "Lfibes", "Llbes",
    "LfiBesm", "LLBesm", "Lfibess", "llbess" };
// Edit_y comes before Edit_x because ExpectedOutputs ends with JtskY, JtskX and OutputHeight; the
// two lists are compared place by place.
const char* const kEdits[] = { "Edit_y", "Edit_x", "Edit_h" };
// The order is also that of the "typed" and "after" columns of badTextEndsStartWhereItIsRead,
// which finds an edit by its index here. The first six are the degrees row, which
// secondsResidueShowsAsZero takes as mid(0, 6).
const char* const kInputs[] = { "fis", "fimm", "fiv", "Ls", "Lmm", "Lv", "fi", "lambda", "EHq" };

// Cuts the fraction off toward zero and does not round: 50.99 gives 50. The record's degrees and
// minutes go through here because their labels show whole numbers, while the seconds keep their
// decimals.
QString Whole(double value)
{
    return Q(RealToText(std::trunc(static_cast<long double>(value))));
}

// What the outputs must show for a record, written out independently of the
// dialog's own code.
QStringList ExpectedOutputs(const struct TransformState& r)
{
    // Twelve texts for kLabels, then three for kEdits. Degrees, minutes and seconds alternate
    // between latitude and longitude, as the labels do. The tests call this after Start, when
    // DecimalSeparator is already the comma that the outputs are written with.
    return { Q(RealToText(r.WgsX)), Q(RealToText(r.WgsY)), Q(RealToText(r.WgsZ)), Q(RealToText(r.BesselX)),
        Q(RealToText(r.BesselY)), Q(RealToText(r.BesselZ)), Whole(r.BesselLatitude), Whole(r.BesselLongitude),
        Whole(r.BesselLatMinutes), Whole(r.BesselLonMinutes), Q(RealToText(r.BesselLatSeconds)),
        Q(RealToText(r.BesselLonSeconds)), Q(RealToText(r.JtskY)), Q(RealToText(r.JtskX)),
        Q(RealToText(r.OutputHeight)) };
}

// The record a transformation of this point leaves, the dialog not involved.
struct TransformState Transformed(double longitude, double latitude, double height)
{
    // The variable TransformState hides the type of the same name, so the type needs the word
    // struct in front of it. The copy lets a test work out its expected values before or after
    // Start without disturbing the record that the dialog is judged by.
    const struct TransformState saved = TransformState;
    // WgsToJtsk works on the global record, so it starts from an empty one here and nothing of an
    // earlier point can get into the expected values.
    TransformState = {};
    WgsToJtsk(longitude, latitude, height);
    const struct TransformState result = TransformState;
    TransformState = saved;
    return result;
}

} // namespace

// Each test gets a new form from init, types into it and presses Start through the helpers, then
// compares the edits, the labels and the record with expected values. Three globals are shared
// with the dialog: TransformState, DecimalSeparator and the messages collected by Recorded().
// Since init resets them, the tests do not depend on their order; a test that presses Start twice
// has to clear the messages between the two itself.
class WgsJtskDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TWgs_jtsk_Form> form;

    // Gives fifteen texts, the twelve labels and then the three edits, in the same order as
    // ExpectedOutputs, so that one comparison covers a whole result.
    QStringList Outputs() const
    {
        QStringList texts;
        for (const char* name : kLabels)
            texts << LabelText(form.get(), name);
        for (const char* name : kEdits)
            texts << EditText(form.get(), name);
        return texts;
    }

    // Gives the nine input texts in the order of kInputs, including those of the row that is
    // disabled at the moment.
    QStringList Inputs() const
    {
        QStringList texts;
        for (const char* name : kInputs)
            texts << EditText(form.get(), name);
        return texts;
    }

    void Start() { Click(form.get(), "Button1"); }

    // Does not choose the mode: it relies on the degrees mode that a new form starts in. After a
    // decimal row a test has to click RadioButton1 first.
    void TypeDegrees(const QString& fis, const QString& fimm, const QString& fiv, const QString& Ls,
        const QString& Lmm, const QString& Lv)
    {
        Type(form.get(), "fis", fis);
        Type(form.get(), "fimm", fimm);
        Type(form.get(), "fiv", fiv);
        Type(form.get(), "Ls", Ls);
        Type(form.get(), "Lmm", Lmm);
        Type(form.get(), "Lv", Lv);
    }

    // The mode comes first because fi and lambda are disabled until RadioButton2 is chosen.
    void TypeDecimal(const QString& fi, const QString& lambda)
    {
        Click(form.get(), "RadioButton2");
        Type(form.get(), "fi", fi);
        Type(form.get(), "lambda", lambda);
    }

private slots:
    void init()
    {
        TransformState = {};
        // A point to begin with, so that a test can see Start change the separator to a comma.
        DecimalSeparator = '.';
        Recorded().Clear();
        form = std::make_unique<TWgs_jtsk_Form>(Recorded());
        form->show();
    }

    // Qt Test runs this after a failed test too, so a form left by a failure is gone before the
    // next init.
    void cleanup() { form.reset(); }

    void startsInDegreesModeWithEmptyTexts()
    {
        QVERIFY(Find<QAbstractButton>(form.get(), "RadioButton1")->isChecked());
        QVERIFY(!Find<QAbstractButton>(form.get(), "RadioButton2")->isChecked());
        // The height belongs to neither row, so EHq is enabled here together with the degrees.
        for (const char* name : { "fis", "fimm", "fiv", "Ls", "Lmm", "Lv", "EHq" })
            QVERIFY2(Find<QLineEdit>(form.get(), name)->isEnabled(), name);
        for (const char* name : { "fi", "lambda" })
            QVERIFY2(!Find<QLineEdit>(form.get(), name)->isEnabled(), name);
        for (const QString& text : Inputs() + Outputs())
            QVERIFY(text.isEmpty());
    }

    void degreesRowFillsDecimalRowAndOutputs()
    {
        // The seconds of the longitude are left empty on purpose: Start has to count them as 0 and
        // write that "0" into the edit.
        TypeDegrees("50", "5", "30", "14", "25", "");
        // Worked out before Start; Transformed puts the record back, so the dialog still begins
        // with the empty one. The angles are 14 + 25/60 = 14.41667 and 50 + 5/60 + 30/3600 =
        // 50.09167.
        const struct TransformState expected
            = Transformed(14.0 + 25.0 / 60.0, 50.0 + 5.0 / 60.0 + 30.0 / 3600.0, 0.0);
        Start();

        QCOMPARE(Recorded().shown.size(), std::size_t(0));
        QCOMPARE(DecimalSeparator, ',');
        QCOMPARE(EditText(form.get(), "Lv"), QString("0"));
        QCOMPARE(EditText(form.get(), "fi"), QString("50,0916666666667"));
        QCOMPARE(EditText(form.get(), "lambda"), QString("14,4166666666667"));
        QCOMPARE(TransformState.Latitude, static_cast<double>(50.0L + 5.0L / 60.0L + 30.0L / 3600.0L));
        QCOMPARE(TransformState.Longitude, static_cast<double>(14.0L + 25.0L / 60.0L));
        // Unlike empty minutes and seconds, an empty height is not filled in with "0", though it
        // is computed as 0.
        QVERIFY(EditText(form.get(), "EHq").isEmpty());
        QCOMPARE(TransformState.InputHeight, 0.0);
        QCOMPARE(Outputs(), ExpectedOutputs(expected));
    }

    // Known results of our transformation; PROJ's cs2cs with the same
    // Helmert parameters gives X -703011.9035 and Y -1058147.2916.
    void degreesRowGivesKnownJtsk()
    {
        // Whole degrees are enough for a point; the missing minutes and seconds become "0".
        TypeDegrees("50", "", "", "15", "", "");
        Type(form.get(), "EHq", "250,5");
        Start();
        QVERIFY(Recorded().shown.empty());
        QCOMPARE(EditText(form.get(), "fimm"), QString("0"));
        QCOMPARE(EditText(form.get(), "fiv"), QString("0"));
        QCOMPARE(EditText(form.get(), "EHq"), QString("250,5"));
        QCOMPARE(TransformState.InputHeight, 250.5);
        // The texts are compared whole, so a change of one millimetre in the transformation fails
        // here. They differ from the cs2cs figures by about 3 mm in X and 5 mm in Y.
        QCOMPARE(EditText(form.get(), "Edit_x"), QString("-703011,906"));
        QCOMPARE(EditText(form.get(), "Edit_y"), QString("-1058147,287"));
        QCOMPARE(EditText(form.get(), "Edit_h"), QString("205,495"));
    }

    void enterInAnEditStarts()
    {
        TypeDegrees("50", "5", "30", "14", "25", "");
        // Return has to do what the Start button does and must not close the dialog, hence the
        // check that the form is still visible.
        QTest::keyClick(Find<QLineEdit>(form.get(), "Lv"), Qt::Key_Return);
        QCOMPARE(EditText(form.get(), "fi"), QString("50,0916666666667"));
        QVERIFY(form->isVisible());
    }

    // The seconds are shown to 0.00001": the tiny remainder of the double
    // nearest to 49.2 once showed as 1,02318153949454E-11.
    void decimalRowFillsDegreesRowWithRoundedSeconds()
    {
        // 0.2 of a degree is 12 minutes and 0.6 is 36 minutes, both with no seconds left over, so
        // anything but "0" in the seconds is a rounding remainder.
        TypeDecimal("49,2", "16,6");
        Start();
        QCOMPARE(EditText(form.get(), "fis"), QString("49"));
        QCOMPARE(EditText(form.get(), "fimm"), QString("12"));
        QCOMPARE(EditText(form.get(), "Ls"), QString("16"));
        QCOMPARE(EditText(form.get(), "Lmm"), QString("36"));
        QCOMPARE(EditText(form.get(), "fiv"), QString("0"));
        QCOMPARE(EditText(form.get(), "Lv"), QString("0"));
        // 49.2 N, south of Prague, lies inside the country.
        QVERIFY(Recorded().Plain().isEmpty());
        QCOMPARE(Outputs(), ExpectedOutputs(Transformed(16.6, 49.2, 0)));
    }

    // A long number written into a narrow edit, such as seconds of
    // 5,11590769747272E-12, showed its tail ("47272E-12"): every text the
    // dialog writes is shown from its beginning.
    void writtenTextShowedItsEnd_data()
    {
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<QStringList>("written");
        // With a decimal point typed, the dialog writes the whole degrees row, so all six of its
        // edits are listed.
        QTest::newRow("decimal row fills the degrees row")
            << true << QStringList { "fis", "fimm", "fiv", "Ls", "Lmm", "Lv", "Edit_x", "Edit_y", "Edit_h" };
        // Here fis, fimm, Ls and Lmm hold what the user typed, with the cursor after it, so they
        // are left out. The empty fiv and Lv are listed because Start writes their "0".
        QTest::newRow("degrees row fills the decimal row")
            << false << QStringList { "fiv", "Lv", "fi", "lambda", "Edit_x", "Edit_y", "Edit_h" };
    }

    void writtenTextShowedItsEnd()
    {
        QFETCH(bool, decimal);
        QFETCH(QStringList, written);
        if (decimal)
            TypeDecimal("50,2", "14,6");
        else
            TypeDegrees("50", "5", "", "14", "25", "");
        Start();
        QVERIFY(Recorded().shown.empty());
        for (const QString& name : written) {
            const QLineEdit* edit = Find<QLineEdit>(form.get(), qPrintable(name));
            QVERIFY2(!edit->text().isEmpty(), qPrintable(name));
            // A QLineEdit scrolls to keep its cursor in view, so a cursor at 0 means that the
            // beginning of a long text is what shows.
            QVERIFY2(edit->cursorPosition() == 0,
                qPrintable(
                    name + " shows " + edit->text() + " from " + QString::number(edit->cursorPosition())));
        }
    }

    void negativeDecimalAngleSignsEveryPart()
    {
        // -4.5 splits into -4 degrees and -30 minutes. -0.5 has 0 whole degrees, which cannot
        // carry a sign, so the minus has to stand on the minutes or the angle would turn positive.
        TypeDecimal("-4,5", "-0,5");
        Start();
        QCOMPARE(EditText(form.get(), "fis"), QString("-4"));
        QCOMPARE(EditText(form.get(), "fimm"), QString("-30"));
        QCOMPARE(EditText(form.get(), "fiv"), QString("0"));
        QCOMPARE(EditText(form.get(), "Ls"), QString("0"));
        QCOMPARE(EditText(form.get(), "Lmm"), QString("-30"));
        QCOMPARE(EditText(form.get(), "Lv"), QString("0"));
    }

    // Each row: the mode, the texts typed, the message of the error box, and
    // what the edits and the record hold afterwards. Before the failing Start
    // a good one has filled the outputs and the record.
    void badTextEndsStartWhereItIsRead_data()
    {
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<QStringList>("typed"); // fis fimm fiv Ls Lmm Lv fi lambda EHq
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("latitudeChanged");
        QTest::addColumn<bool>("longitudeChanged");

        // Both endings begin with the quote that closes the bad text, so each row's message stops
        // right after that text.
        const QString real = "' is not a valid floating point value.";
        const QString integer = "' is not a valid integer value.";
        // The decimal texts of 50°5'30" and 14°25', which the rows with a bad height find written
        // into fi and lambda.
        const QString lat = "50,0916666666667", lon = "14,4166666666667";
        // Start fills the empty minutes and seconds of both angles with "0" before it reads the
        // first number, so the zeros are there even though fis fails.
        QTest::newRow("bad fis after the zero defaults")
            << false << QStringList { "5x", "", "", "14", "", "", "", "", "" }
            << "Stupně zeměpisné šířky (fi) musí být celé číslo: '5x" + integer
            << QStringList { "5x", "0", "0", "14", "0", "0", "", "", "" } << false << false;
        // Both fimm and fiv are bad, but the message names just the one read first, and the later
        // text stays as it was typed.
        QTest::newRow("fimm before fiv")
            << false << QStringList { "50", "6a", "1b", "14", "", "", "", "", "" }
            << "Minuty zeměpisné šířky (fi) musí být celé číslo: '6a" + integer
            << QStringList { "50", "6a", "1b", "14", "0", "0", "", "", "" } << false << false;
        QTest::newRow("fiv before Ls")
            << false << QStringList { "50", "5", "1b", "1c", "", "", "", "", "" }
            << "Vteřiny zeměpisné šířky (fi) musí být číslo s desetinnou čárkou: '1b" + real
            << QStringList { "50", "5", "1b", "1c", "0", "0", "", "", "" } << false << false;
        // The latitude goes into the record before the longitude is read. A failure in between
        // leaves the new latitude beside the old longitude, hence true and then false.
        QTest::newRow("bad Ls leaves the latitude stored")
            << false << QStringList { "50", "5", "30", "1c", "", "", "", "", "" }
            << "Stupně zeměpisné délky (Lambda) musí být celé číslo: '1c" + integer
            << QStringList { "50", "5", "30", "1c", "0", "0", "", "", "" } << true << false;
        QTest::newRow("bad Lv")
            << false << QStringList { "50", "5", "30", "14", "25", "3,3,3", "", "", "" }
            << "Vteřiny zeměpisné délky (Lambda) musí být číslo s desetinnou čárkou: '3,3,3" + real
            << QStringList { "50", "5", "30", "14", "25", "3,3,3", "", "", "" } << true << false;
        // By the time the height is read, both angles are stored and the decimal row is filled in,
        // so fi and lambda hold texts although Start fails.
        QTest::newRow("EHq after both angles")
            << false << QStringList { "50", "5", "30", "14", "25", "0", "", "", "12a" }
            << "Výška (Hq) musí být číslo s desetinnou čárkou: '12a" + real
            << QStringList { "50", "5", "30", "14", "25", "0", lat, lon, "12a" } << true << true;
        QTest::newRow("height with a point")
            << false << QStringList { "50", "5", "30", "14", "25", "0", "", "", "250.5" }
            << "Výška (Hq) musí být číslo s desetinnou čárkou: '250.5" + real
            << QStringList { "50", "5", "30", "14", "25", "0", lat, lon, "250.5" } << true << true;
        // In the decimal mode a failed Start leaves the degrees row empty: no zeros are filled in
        // there.
        QTest::newRow("decimal point instead of comma")
            << true << QStringList { "", "", "", "", "", "", "49.2", "16,6", "" }
            << "Zeměpisná šířka (fi) musí být číslo s desetinnou čárkou: '49.2" + real
            << QStringList { "", "", "", "", "", "", "49.2", "16,6", "" } << false << false;
        // The message quotes the text as typed, with the space before it.
        QTest::newRow("bad lambda leaves the latitude stored")
            << true << QStringList { "", "", "", "", "", "", "50,5", " 16,6x", "" }
            << "Zeměpisná délka (Lambda) musí být číslo s desetinnou čárkou: ' 16,6x" + real
            << QStringList { "", "", "", "", "", "", "50,5", " 16,6x", "" } << true << false;
        // 1E400 is written correctly but is larger than the largest double, about 1.8E308, so the
        // message speaks of the range and not of the form of the number.
        QTest::newRow("beyond the double range")
            << true << QStringList { "", "", "", "", "", "", "1E400", "16,6", "" }
            << QString("Zeměpisná šířka (fi) je číslo mimo rozsah výpočtu: Floating point overflow.")
            << QStringList { "", "", "", "", "", "", "1E400", "16,6", "" } << false << false;
    }

    void badTextEndsStartWhereItIsRead()
    {
        QFETCH(bool, decimal);
        QFETCH(QStringList, typed);
        QFETCH(QString, message);
        QFETCH(QStringList, after);
        QFETCH(bool, latitudeChanged);
        QFETCH(bool, longitudeChanged);

        // 50°20' and 15°20' differ from the angles in the rows below, so an angle stored by the
        // failing Start shows as a change in the record.
        TypeDegrees("50", "20", "", "15", "20", "");
        Start();
        const QStringList outputs = Outputs();
        const struct TransformState before = TransformState;
        Recorded().Clear();

        // The first Start also filled fi, lambda and the zeros. Left in place, they would appear
        // in the "after" texts of the rows that expect empty edits.
        for (const char* name : kInputs)
            Find<QLineEdit>(form.get(), name)->clear();
        if (decimal)
            Click(form.get(), "RadioButton2");
        // An empty text in a row means that its edit is not touched at all.
        for (int i = 0; i < typed.size(); ++i) {
            if (!typed[i].isEmpty())
                Type(form.get(), kInputs[i], typed[i]);
        }
        Start();

        QCOMPARE(Recorded().Errors(), QStringList { message });
        QVERIFY(Recorded().Plain().isEmpty());
        QCOMPARE(Inputs(), after);
        // The outputs of the point before are gone, not shown beside the new one.
        QCOMPARE(Outputs(), QStringList(outputs.size(), QString()));
        QCOMPARE(TransformState.Latitude != before.Latitude, latitudeChanged);
        QCOMPARE(TransformState.Longitude != before.Longitude, longitudeChanged);
        // The height and the result still belong to the first point: Start ended before it stored
        // a new height or transformed anything.
        QCOMPARE(TransformState.InputHeight, before.InputHeight);
        QCOMPARE(TransformState.JtskX, before.JtskX);

        // The dialog goes on: the next Start with good texts works.
        Recorded().Clear();
        // The decimal rows leave the dialog in the decimal mode, so the degrees mode has to be
        // chosen again before typing.
        Click(form.get(), "RadioButton1");
        TypeDegrees("50", "5", "30", "14", "25", "0");
        Type(form.get(), "EHq", "");
        Start();
        QVERIFY(Recorded().shown.empty());
        QCOMPARE(EditText(form.get(), "fi"), QString("50,0916666666667"));
    }

    // An empty degrees field once transformed the point already in the record
    // without a word.
    void missingWholeDegreesAreNamed()
    {
        // The whole degrees are checked before the zeros are filled in: fiv, Lmm and Lv stay empty
        // here, while a bad but present fis gets them as "0".
        TypeDegrees("", "5", "", "14", "", "");
        Start();
        // Nothing of the row is read or written.
        QCOMPARE(Inputs(), (QStringList { "", "5", "", "14", "", "", "", "", "" }));
        QCOMPARE(TransformState.Latitude, 0.0);
        QCOMPARE(Recorded().Plain(), QStringList { "Zadejte stupně zeměpisné šířky (fi)." });
        // Fifteen is the twelve labels and the three edits.
        QCOMPARE(Outputs(), QStringList(15, QString()));
    }

    void pointOutsideCountryIsRefusedAndOutputsEmptied_data()
    {
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<bool>("refused");
        // A point is refused for where it lies, though its numbers are good, so the test expects a
        // plain message and no error box.
        QTest::newRow("48,4 N") << "48,4"
                                << "15" << true;
        QTest::newRow("51,71 N") << "51,71"
                                 << "15" << true;
        QTest::newRow("19,42 E") << "50"
                                 << "19,42" << true;
        // The territory, where a rectangle once took Dresden and Bavaria and
        // refused Košice.
        QTest::newRow("Dresden") << "51,0504"
                                 << "13,7373" << true;
        QTest::newRow("Regensburg") << "49,0134"
                                    << "12,1016" << true;
        QTest::newRow("Wien") << "48,2082"
                              << "16,3738" << true;
        QTest::newRow("Aš") << "50,2239"
                            << "12,195" << false;
        QTest::newRow("Šluknov") << "51,038"
                                 << "14,452" << false;
        // The area takes in the Slovak towns as well: Košice and Bratislava are converted like the
        // Czech ones.
        QTest::newRow("Košice") << "48,7164"
                                << "21,2611" << false;
        QTest::newRow("Bratislava") << "48,1486"
                                    << "17,1077" << false;
    }

    void pointOutsideCountryIsRefusedAndOutputsEmptied()
    {
        QFETCH(QString, latitude);
        QFETCH(QString, longitude);
        QFETCH(bool, refused);

        // A good point first, so that there are outputs which the refused one has to empty.
        TypeDegrees("50", "30", "", "15", "30", "");
        Start();
        const QStringList outputs = Outputs();
        Recorded().Clear();

        TypeDecimal(latitude, longitude);
        Start();
        QVERIFY(Recorded().Errors().isEmpty());
        if (refused) {
            QCOMPARE(
                Recorded().Plain(), QStringList { QStringLiteral("Tento bod neleží v České republice.") });
            QCOMPARE(Outputs(), QStringList(outputs.size(), QString()));
        } else {
            QVERIFY(Recorded().Plain().isEmpty());
            // The expected outputs come from the angles the dialog stored, so this checks that
            // what is shown belongs to the record. The angles are passed by value and so are read
            // before Transformed empties the record.
            QCOMPARE(Outputs(),
                ExpectedOutputs(Transformed(TransformState.Longitude, TransformState.Latitude, 0)));
        }
        // The degrees row shows the new point either way.
        const DegreeParts parts
            = SplitDegrees(TransformState.Latitude, SecondsRounding::ToHundredThousandths);
        // Only the whole degrees are compared, such as 48 for 48.4; they show that the row no
        // longer holds the first point's 50 wherever the latitudes differ.
        QCOMPARE(EditText(form.get(), "fis"), Q(RealToText(static_cast<long double>(parts.Degrees))));
    }

    void refusedDegreesRowStillWritesDecimalRow()
    {
        TypeDegrees("50", "30", "", "15", "30", "");
        Start();
        const QStringList outputs = Outputs();
        Recorded().Clear();
        // 48°24' is 48.4 degrees, the latitude that the decimal rows above also find refused at 15
        // E.
        TypeDegrees("48", "24", "", "15", "", "");
        Start();
        QCOMPARE(Recorded().Plain(), QStringList { QStringLiteral("Tento bod neleží v České republice.") });
        QCOMPARE(EditText(form.get(), "fi"), QString("48,4"));
        QCOMPARE(EditText(form.get(), "lambda"), QString("15"));
        QCOMPARE(Outputs(), QStringList(outputs.size(), QString()));
    }

    void modeButtonsSwitchEnabledEditsAndColours()
    {
        // Typed before the mode changes, so that the checks further down can see the text survive
        // both switches.
        Type(form.get(), "fis", "50");
        Click(form.get(), "RadioButton2");
        const char* const degreesRow[] = { "fis", "fimm", "fiv", "Ls", "Lmm", "Lv" };
        // Reads the Disabled group of the palette, since a disabled edit is painted from it. The
        // enabled edits are checked through the Active group instead.
        const auto base = [this](const char* name) {
            return Find<QLineEdit>(form.get(), name)->palette().color(QPalette::Disabled, QPalette::Base);
        };
        QVERIFY(!Find<QAbstractButton>(form.get(), "RadioButton1")->isChecked());
        for (const char* name : degreesRow) {
            QVERIFY2(!Find<QLineEdit>(form.get(), name)->isEnabled(), name);
            QCOMPARE(base(name), ScrollBarColour());
        }
        for (const char* name : { "fi", "lambda" }) {
            QVERIFY2(Find<QLineEdit>(form.get(), name)->isEnabled(), name);
            QCOMPARE(Find<QLineEdit>(form.get(), name)->palette().color(QPalette::Active, QPalette::Base),
                QColor(Qt::white));
        }
        QCOMPARE(EditText(form.get(), "fis"), QString("50"));

        Click(form.get(), "RadioButton1");
        QVERIFY(!Find<QAbstractButton>(form.get(), "RadioButton2")->isChecked());
        for (const char* name : degreesRow)
            QVERIFY2(Find<QLineEdit>(form.get(), name)->isEnabled(), name);
        for (const char* name : { "fi", "lambda" }) {
            QVERIFY2(!Find<QLineEdit>(form.get(), name)->isEnabled(), name);
            QCOMPARE(base(name), ScrollBarColour());
        }
        QCOMPARE(EditText(form.get(), "fis"), QString("50"));
    }

    void twoCharacterLimitStopsTypingOnly()
    {
        for (const char* name : { "fis", "fimm", "Ls", "Lmm" }) {
            // The third key is dropped and the first two characters stay. The seconds have no such
            // limit, as "12,3456" shows.
            Type(form.get(), name, "123");
            QCOMPARE(EditText(form.get(), name), QString("12"));
        }
        Type(form.get(), "fiv", "12,3456");
        QCOMPARE(EditText(form.get(), "fiv"), QString("12,3456"));

        // A longer text the dialog writes stays whole; it can be shortened
        // but not lengthened.
        TypeDecimal("-4,5", "15");
        Start();
        QLineEdit* fimm = Find<QLineEdit>(form.get(), "fimm");
        QCOMPARE(fimm->text(), QString("-30"));
        // Back to the degrees mode, because fimm has to be enabled to take keys.
        Click(form.get(), "RadioButton1");
        // Puts the cursor at the end with nothing selected; a selection would be replaced by the
        // next key instead of growing.
        fimm->end(false);
        QTest::keyClicks(fimm, "1");
        QCOMPARE(fimm->text(), QString("-30"));
        QTest::keyClick(fimm, Qt::Key_Backspace);
        QCOMPARE(fimm->text(), QString("-3"));
        // "-3" fills the two places again, so the limit still holds after the long text has been
        // shortened.
        QTest::keyClicks(fimm, "1");
        QCOMPARE(fimm->text(), QString("-3"));
    }

    // The own method's area box once refused everything south of 49.95 N.
    void southOfTheCountryIsConverted_data()
    {
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("longitude");
        QTest::newRow("Brno") << "49,19522"
                              << "16,60796";
        QTest::newRow("Ostrava") << "49,83465"
                                 << "18,28204";
        QTest::newRow("Plzeň") << "49,74747"
                               << "13,37759";
        QTest::newRow("České Budějovice") << "48,97447"
                                          << "14,47434";
        QTest::newRow("Nové Hrady") << "48,789"
                                    << "14,778";
        // Štúrovo lies further south than the 48.4 N that is refused at 15 E: the outline of the
        // territory decides, not a southern limit of latitude.
        QTest::newRow("Štúrovo") << "47,799"
                                 << "18,717";
    }
    void southOfTheCountryIsConverted()
    {
        QFETCH(QString, latitude);
        QFETCH(QString, longitude);
        TypeDecimal(latitude, longitude);
        Start();
        QCOMPARE(Recorded().Plain(), QStringList());
        QCOMPARE(
            Outputs(), ExpectedOutputs(Transformed(TransformState.Longitude, TransformState.Latitude, 0)));
    }

    // After a refused or failed Start the outputs are empty, never the
    // previous point's beside the new one.
    void startThatDoesNotCompleteEmptiesTheOutputs_data()
    {
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<QString>("told");
        // A refused point and a missing text are told in a plain message, a text that is no number
        // in an error box.
        QTest::newRow("outside the area") << "48,4"
                                          << "15"
                                          << "Tento bod neleží v České republice.";
        QTest::newRow("bad number") << "50,x"
                                    << "15"
                                    << "Zeměpisná šířka (fi) musí být číslo s desetinnou čárkou: '50,x' is "
                                       "not a valid floating point value.";
        QTest::newRow("empty latitude") << ""
                                        << "15"
                                        << "Zadejte zeměpisnou šířku (fi).";
        QTest::newRow("empty longitude") << "50"
                                         << ""
                                         << "Zadejte zeměpisnou délku (Lambda).";
    }
    void startThatDoesNotCompleteEmptiesTheOutputs()
    {
        QFETCH(QString, latitude);
        QFETCH(QString, longitude);
        QFETCH(QString, told);
        TypeDecimal("50,5", "15,5");
        Start();
        QVERIFY(!EditText(form.get(), "Edit_x").isEmpty());
        Recorded().Clear();
        // Typing replaces the text and by itself already empties the outputs; the check at the end
        // is that the Start which stops does not fill them again.
        Type(form.get(), "fi", latitude);
        Type(form.get(), "lambda", longitude);
        Start();
        // The two kinds of messages are joined so that one comparison also proves that no second
        // box appeared.
        QCOMPARE(Recorded().Plain() + Recorded().Errors(), QStringList { told });
        for (const QString& text : Outputs())
            QVERIFY2(text.isEmpty(), qPrintable(text));
    }

    void emptyDegreesFieldIsNamedNotRecomputed()
    {
        TypeDegrees("50", "30", "", "15", "30", "");
        Start();
        Recorded().Clear();
        // fi still holds the 50,5 written by the first Start. The degrees mode must not fall back
        // on it or on the record.
        Type(form.get(), "fis", "");
        Start();
        QCOMPARE(Recorded().Plain(), QStringList { "Zadejte stupně zeměpisné šířky (fi)." });
        QCOMPARE(EditText(form.get(), "Edit_x"), QString());
    }

    // "50,0875" typed into the whole degrees once kept "50" and computed
    // 50°00'00" without a word: the text goes on in the decimal row.
    void decimalDegreesTypedIntoDegreesBoxGoOnInTheDecimalRow()
    {
        // The longitude is typed first to show that it moves along: when the comma switches the
        // mode, "14" is carried over to lambda and the point stays complete.
        Type(form.get(), "Ls", "14");
        QTest::keyClicks(Find<QLineEdit>(form.get(), "fis"), "50,");
        QVERIFY(Find<QAbstractButton>(form.get(), "RadioButton2")->isChecked());
        QLineEdit* fi = Find<QLineEdit>(form.get(), "fi");
        QVERIFY(fi->isEnabled());
        QCOMPARE(fi->text(), QString("50,"));
        QCOMPARE(EditText(form.get(), "lambda"), QString("14"));
        // The focus went with it, so the typing goes on there.
        QTest::keyClicks(fi, "0875");
        Start();
        QCOMPARE(Recorded().Plain(), QStringList());
        // 0.0875 of a degree is 5.25 minutes, that is 5 minutes and 15 seconds, which Start writes
        // back into the degrees row.
        QCOMPARE(TransformState.Latitude, 50.0875);
        QCOMPARE(EditText(form.get(), "fimm"), QString("5"));
        QCOMPARE(EditText(form.get(), "fiv"), QString("15"));
    }

    // "50.1" typed into the whole degrees went on in the decimal row and was
    // refused there in English at Start: the point is taken out at once and
    // the user told, in Czech, that the dialog reads a decimal comma.
    void decimalPointTypedIntoDegreesIsToldAtOnceInCzech()
    {
        for (const char* name : { "fis", "Ls" }) {
            Recorded().Clear();
            QLineEdit* degrees = Find<QLineEdit>(form.get(), name);
            degrees->clear();
            // The point is the third character of a two-character edit and still has to be
            // noticed. The comma switches to the decimal row; the point leaves the mode and the
            // "50" as they are.
            QTest::keyClicks(degrees, "50.");
            QCOMPARE(Recorded().Plain(), QStringList { Q(kDecimalCommaMessage) });
            QVERIFY(Recorded().Errors().isEmpty());
            QCOMPARE(degrees->text(), QString("50"));
            QVERIFY(Find<QAbstractButton>(form.get(), "RadioButton1")->isChecked());
            QVERIFY(EditText(form.get(), "fi").isEmpty() && EditText(form.get(), "lambda").isEmpty());
        }
    }

    // A result stayed beside an input changed after it: any change of an
    // input empties the outputs.
    void changedInputEmptiesTheResultsOfThePointBefore()
    {
        for (const char* name : kInputs) {
            // The passes for fi and lambda end in the decimal mode, so each pass goes back to the
            // degrees before it types.
            Click(form.get(), "RadioButton1");
            TypeDegrees("50", "5", "", "14", "25", "");
            // The height needs a text too, or Backspace would have nothing to delete in the pass
            // for EHq. The empty fiv and Lv get their "0" from Start.
            Type(form.get(), "EHq", "250");
            Start();
            QVERIFY(!EditText(form.get(), "Edit_x").isEmpty());
            // These two are filled by Start but stay disabled in the degrees mode, so the user
            // could not change them there.
            if (QString(name) == "fi" || QString(name) == "lambda")
                Click(form.get(), "RadioButton2");
            QLineEdit* input = Find<QLineEdit>(form.get(), name);
            // The dialog leaves the cursor at the beginning of the texts it writes, where
            // Backspace deletes nothing. End moves it behind the last character first.
            QTest::keyClick(input, Qt::Key_End);
            QTest::keyClick(input, Qt::Key_Backspace);
            for (const QString& text : Outputs())
                QVERIFY2(text.isEmpty(), name);
        }
        // The messages are not cleared inside the loop, so this covers all nine passes.
        QVERIFY(Recorded().shown.empty());
    }

    void minutesOrSecondsOfSixtyAreRefused()
    {
        // 60 is the first value refused, and one message names the minutes and the seconds
        // together. The second half of the test has 60 seconds with good minutes.
        TypeDegrees("50", "60", "75", "14", "0", "0");
        Start();
        QCOMPARE(Recorded().Plain(),
            QStringList { "Minuty i vteřiny musí být menší než 60, zadáno je 60´ 75´´." });
        QCOMPARE(EditText(form.get(), "Edit_x"), QString());
        Recorded().Clear();
        TypeDegrees("50", "5", "60", "14", "0", "0");
        Start();
        QCOMPARE(Recorded().Plain().size(), 1);
    }

    // 50,1 once left 5,11590769747272E-12 in the seconds box, whose visible
    // beginning read as 5 seconds.
    void secondsResidueShowsAsZero()
    {
        // 50.1 is 50°6' and 14.4 is 14°24', so both seconds have to read "0".
        TypeDecimal("50,1", "14,4");
        Start();
        QCOMPARE(Inputs().mid(0, 6), QStringList({ "50", "6", "0", "14", "24", "0" }));
    }

    // An output is as wide as its text and pushes the next one aside; an
    // empty one keeps its olive mark.
    void outputsAreNeverCutAndEmptyOnesStayVisible()
    {
        TypeDecimal("50,5", "15,5");
        Start();
        for (const char* name : kLabels) {
            const QLabel* label = Find<QLabel>(form.get(), name);
            // The size hint is the width the text needs, so a label narrower than that would cut
            // it.
            QVERIFY2(label->width() >= label->sizeHint().width(), name);
        }
        // Goes through one line of labels from left to right. Each has to start beyond the right
        // edge of the one before, and its own right edge must stay within the form. The first has
        // no neighbour to compare with.
        const auto row = [&](std::initializer_list<const char*> names) {
            const QLabel* before = nullptr;
            for (const char* name : names) {
                const QLabel* label = Find<QLabel>(form.get(), name);
                if (before != nullptr)
                    QVERIFY2(label->x() > before->x() + before->width(), name);
                QVERIFY2(label->x() + label->width() <= form->width(), name);
                before = label;
            }
        };
        row({ "Lxwgs", "Lywgs", "Lzwgs" });
        row({ "Lxbes", "Lybes", "Lzbes" });
        row({ "Lfibes", "LfiBesm", "Lfibess", "Llbes", "LLBesm", "llbess" });
        // An empty latitude makes Start stop with a message, which leaves all the labels empty for
        // the last check.
        Type(form.get(), "fi", "");
        Start();
        for (const char* name : kLabels) {
            const QLabel* label = Find<QLabel>(form.get(), name);
            // An empty label could shrink to nothing; at least 3 by 13 pixels have to remain.
            QVERIFY2(label->text().isEmpty() && label->width() >= 3 && label->height() >= 13, name);
        }
    }
};

PREVOD_GUI_TEST_MAIN(WgsJtskDialogTest)
#include "wgs_jtsk_dialog_test.moc"
