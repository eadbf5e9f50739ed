// The S-JTSK to WGS84 dialog driven as a user drives it: typed texts, the
// Start and "vzor" buttons, and what the outputs, the record and the message
// boxes show.

#include "gui_test_support.h"

#include "core/base/numtext.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"
#include "gui/jtsk_wgs.h"

#include <QStatusBar>

#include <cmath>
#include <memory>

using namespace prevod;
using namespace prevod::testing;

namespace {

// The order is a contract: Outputs() reads the names in this order and the expected list in
// CheckPoint follows it value for value, so a name added or moved here needs the same change
// there.
const char* const kLabels[] = { "dxtab", "dytab", "dxJung", "dyJung", "Lfibes", "Llbes", "LfiBesm", "LLBesm",
    "Lfibess", "llbess", "Lxbes", "Lybes", "Lzbes", "Lxwgs", "Lywgs", "Lzwgs" };
// L_h comes first because the expected list gives the height before the angles. EHq is left out:
// the dialog may write into it, but it is an input.
const char* const kEdits[] = { "L_h", "Lfis", "Lfim", "Lfiv", "Lls", "Llm", "Llv" };

// Cuts toward zero without rounding, as degrees and minutes need: 34.019 gives "34", and a value
// of 17.99 would give "17".
QString Whole(long double value)
{
    return Q(RealToText(std::trunc(value)));
}

// Minutes and seconds of a WGS84 angle as the dialog must show them, worked
// out here step by step: minutes from the angle, seconds from the minutes as
// a double holds them, rounded to 0.00001 of a second and shown whole.
struct MinutesSeconds {
    double minutes;
    double seconds;
    QString minutesText;
    QString fullSeconds;
    QString secondsText;
};

// For 49.2894620336661 the fraction times 60 is 17.36772..., so the minutes text is "17"; the
// fraction of that times 60 is 22.063321..., so the seconds are 22.06332.
MinutesSeconds Split(double angle)
{
    MinutesSeconds s;
    const long double minutes = (angle - std::trunc(static_cast<long double>(angle))) * 60.0L;
    // Narrowed to a double before the seconds are taken from it, because the record holds the
    // minutes as a double; going on from the long double could change the last digits.
    s.minutes = static_cast<double>(minutes);
    s.minutesText = Whole(minutes);
    const double seconds
        = static_cast<double>((s.minutes - std::trunc(static_cast<long double>(s.minutes))) * 60.0L);
    // Scaled, rounded to a whole number and scaled back: 22.063321 becomes 2206332.1, then
    // 2206332, then 22.06332.
    s.seconds = static_cast<double>(std::nearbyint(seconds * 100000.0L) / 100000.0L);
    s.fullSeconds = Q(RealToText(s.seconds));
    s.secondsText = s.fullSeconds;
    return s;
}

// Runs the transformation apart from the dialog and returns the record it leaves. The word struct
// is needed because a variable of the same name hides the type.
struct TransformState Transformed(double x, double y, double height)
{
    const struct TransformState saved = TransformState;
    // Starts from an empty record, so nothing left by an earlier run can slip into the expected
    // values.
    TransformState = {};
    JtskToWgs(x, y, height);
    const struct TransformState result = TransformState;
    // Puts the shared record back, so that what CheckPoint later reads from it was left by the
    // dialog and not by this call.
    TransformState = saved;
    return result;
}

} // namespace

// Qt Test runs each private slot as a case, with init() before and cleanup() after it, and does so
// again for each row of a _data slot. The cases share the global record, the decimal separator and
// the recorded messages, which is why init() resets all three.
class JtskWgsDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TJtsk_wgs_Form> form;

    // Reads what is on the screen now, the labels first and then the edits, without starting
    // anything. An emptied dialog gives a list of the same length made of empty strings.
    QStringList Outputs() const
    {
        QStringList texts;
        for (const char* name : kLabels)
            texts << LabelText(form.get(), name);
        for (const char* name : kEdits)
            texts << EditText(form.get(), name);
        return texts;
    }

    // The click is handled before this returns, so a case can check outputs and messages on the
    // next line without waiting.
    void Start() { Click(form.get(), "Button1"); }

    // Fills the three inputs but does not press Start. An empty text leaves its edit blank, since
    // Type() deletes the old content first.
    void TypePoint(const QString& x, const QString& y, const QString& h)
    {
        Type(form.get(), "EditX", x);
        Type(form.get(), "EditY", y);
        Type(form.get(), "EHq", h);
    }

    // Start with the point, and check every output against the record an
    // independent call of the transformation leaves.
    void CheckPoint(
        double x, double y, double h, const QString& xText, const QString& yText, const QString& hText)
    {
        // The numbers and the texts must describe the same point: the numbers go to the
        // independent call, the texts to the dialog.
        const struct TransformState r = Transformed(x, y, h);
        TypePoint(xText, yText, hText);
        Start();
        QVERIFY(Recorded().shown.empty());

        const MinutesSeconds lat = Split(r.Latitude);
        const MinutesSeconds lon = Split(r.Longitude);
        // Built only after Start, because RealToText has to write the decimal mark that the dialog
        // has set by then; before it, init() has left a point there.
        const QStringList expected { Q(RealToText(r.TabDx)), Q(RealToText(r.TabDy)), Q(RealToText(r.JungDx)),
            Q(RealToText(r.JungDy)), Whole(r.BesselLatitude), Whole(r.BesselLongitude),
            Whole(r.BesselLatMinutes), Whole(r.BesselLonMinutes), Q(RealToText(r.BesselLatSeconds)),
            Q(RealToText(r.BesselLonSeconds)), Q(RealToText(r.BesselX)), Q(RealToText(r.BesselY)),
            Q(RealToText(r.BesselZ)), Q(RealToText(r.WgsX)), Q(RealToText(r.WgsY)), Q(RealToText(r.WgsZ)),
            Q(RealToText(r.OutputHeight)), Whole(r.Latitude), lat.minutesText, lat.secondsText,
            Whole(r.Longitude), lon.minutesText, lon.secondsText };
        // A mismatch is reported by index: 0 to 15 lead to kLabels, 16 to 22 to kEdits.
        QCOMPARE(Outputs(), expected);

        // The four minute and second fields now hold the WGS84 values.
        QCOMPARE(TransformState.BesselLatMinutes, lat.minutes);
        QCOMPARE(TransformState.BesselLonMinutes, lon.minutes);
        QCOMPARE(TransformState.BesselLatSeconds, lat.seconds);
        QCOMPARE(TransformState.BesselLonSeconds, lon.seconds);
        QCOMPARE(TransformState.Latitude, r.Latitude);
        // The Bessel degrees keep their own value, unlike the minutes and seconds checked above.
        QCOMPARE(TransformState.BesselLatitude, r.BesselLatitude);
    }

private slots:
    // A new window and a cleared record for each case and each data row. The separator is set to a
    // point on purpose, so that a comma found after Start is known to come from the dialog.
    void init()
    {
        TransformState = {};
        DecimalSeparator = '.';
        Recorded().Clear();
        form = std::make_unique<TJtsk_wgs_Form>(Recorded());
        form->show();
    }

    // Runs after a failed case too, so no window outlives its case.
    void cleanup() { form.reset(); }

    void samplePointWithCommas()
    {
        CheckPoint(-600000, -1150000, 0, "-600000,00", "-1150000,00", "");
        QCOMPARE(DecimalSeparator, ',');
        // The blank height counts as zero, and Start writes that zero into the edit.
        QCOMPARE(EditText(form.get(), "EHq"), QString("0"));
        QCOMPARE(TransformState.JtskX, -600000.0);
        QCOMPARE(TransformState.JtskY, -1150000.0);
        QCOMPARE(TransformState.InputHeight, 0.0);
        for (const char* name : { "dxtab", "dytab", "dxJung", "dyJung" })
            QCOMPARE(LabelText(form.get(), name), QString("0"));
        // Known results of our transformation: 49.2894620336661 N,
        // 16.5669842139248 E, 44.61 m; PROJ's cs2cs gives 49.289462070 N,
        // 16.566984178 E. The seconds are shown whole: 22,06332 once lost its
        // last digit.
        QCOMPARE(EditText(form.get(), "Lfis"), QString("49"));
        // The fraction 0.28946... of the latitude times 60 is 17.37, cut to 17.
        QCOMPARE(EditText(form.get(), "Lfim"), QString("17"));
        QCOMPARE(EditText(form.get(), "Lfiv"), QString("22,06332"));
        QCOMPARE(EditText(form.get(), "Lls"), QString("16"));
        QCOMPARE(EditText(form.get(), "Llm"), QString("34"));
        QCOMPARE(EditText(form.get(), "Llv"), QString("1,14317"));
        QCOMPARE(EditText(form.get(), "L_h"), QString("44,61"));
        // The field named for Bessel seconds holds the WGS84 seconds after a run, here the same
        // 22.06332 that Lfiv shows.
        QCOMPARE(TransformState.BesselLatSeconds, 22.06332);
    }

    void typedHeightIsUsed()
    {
        // Halves and quarters are exact in binary, so the typed texts and these literals give the
        // very same doubles.
        CheckPoint(-743000.5, -1043000.25, 312.75, "-743000,5", "-1043000,25", "312,75");
        QCOMPARE(EditText(form.get(), "EHq"), QString("312,75"));
        QCOMPARE(TransformState.InputHeight, 312.75);
    }

    // Every text the dialog writes is shown from its beginning, not from its
    // end where the edit's cursor would be left.
    void writtenTextShowedItsEnd()
    {
        // The height is left blank so that EHq, too, gets its text from the dialog.
        TypePoint("-743000,5", "-1043000,25", "");
        Start();
        QVERIFY(Recorded().shown.empty());
        for (const char* name : { "EHq", "Lfis", "Lfim", "Lfiv", "Lls", "Llm", "Llv", "L_h" }) {
            const QLineEdit* edit = Find<QLineEdit>(form.get(), name);
            // An empty edit has its cursor at 0 anyway, so the next check would prove nothing
            // without this one.
            QVERIFY2(!edit->text().isEmpty(), name);
            QVERIFY2(edit->cursorPosition() == 0,
                qPrintable(QString(name) + " shows " + edit->text() + " from "
                    + QString::number(edit->cursorPosition())));
        }
    }

    void vzorShowsSampleAndChangesNothing()
    {
        // Values unlike the sample, so that a button that filled in the edits would be noticed.
        TypePoint("1", "2", "");
        Click(form.get(), "vzor");
        // The sample is written with decimal points, a form that Start refuses; the first row of
        // badTextEndsStartWhereItIsRead covers that.
        QCOMPARE(Recorded().Plain(), QStringList { "X=-600000.00;Y=-1150000.00" });
        QVERIFY(Recorded().Errors().isEmpty());
        QCOMPARE(EditText(form.get(), "EditX"), QString("1"));
        QCOMPARE(EditText(form.get(), "EHq"), QString());
        // Still the zero from init(): the click read no input into the record.
        QCOMPARE(TransformState.JtskX, 0.0);
        for (const QString& text : Outputs())
            QVERIFY(text.isEmpty());
    }

    // Each row: the texts typed, the message of the error box, the height
    // edit afterwards, and which coordinates the record took.
    void badTextEndsStartWhereItIsRead_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("h");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("heightAfter");
        QTest::addColumn<bool>("xChanged");
        QTest::addColumn<bool>("yChanged");

        // The shared end of the message. Each row supplies the opening quote and the offending
        // text before it.
        const QString real = "' is not a valid floating point value.";
        // X is read first, so its failure leaves both coordinates of the record as they were, and
        // the blank height is not yet turned into "0".
        QTest::newRow("sample as vzor writes it")
            << "-600000.00"
            << "-1150000.00"
            << ""
            << "Souřadnice X musí být číslo s desetinnou čárkou: '-600000.00" + real << "" << false << false;
        // X is stored before Y is read, so the record keeps the new X beside the old Y.
        QTest::newRow("bad Y keeps X")
            << "-600000,00"
            << "-1150000,0a"
            << ""
            << "Souřadnice Y musí být číslo s desetinnou čárkou: '-1150000,0a" + real << "" << true << false;
        // A space between thousands is not accepted. The height is read last, so both coordinates
        // have been taken by then.
        QTest::newRow("bad height") << "-600000,00"
                                    << "-1150000,00"
                                    << "1 000"
                                    << "Výška (H) musí být číslo s desetinnou čárkou: '1 000" + real
                                    << "1 000" << true << true;
        // Well formed, but a double ends near 1.8E308, so the message speaks of range and not of a
        // wrong number.
        QTest::newRow("height beyond the double range")
            << "-600000,00"
            << "-1150000,00"
            << "1E400"
            << "Výška (H) je číslo mimo rozsah výpočtu: Floating point overflow."
            << "1E400" << true << true;
    }

    void badTextEndsStartWhereItIsRead()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QString, h);
        QFETCH(QString, message);
        QFETCH(QString, heightAfter);
        QFETCH(bool, xChanged);
        QFETCH(bool, yChanged);

        // A good point that differs from each row in X, Y and height, so that a field taken from
        // the row shows up as a change.
        TypePoint("-700000,25", "-1100000,75", "300");
        Start();
        const QStringList outputs = Outputs();
        const struct TransformState before = TransformState;
        Recorded().Clear();

        TypePoint(x, y, h);
        Start();
        // Compared as a whole list, so a second error box would fail the case as well.
        QCOMPARE(Recorded().Errors(), QStringList { message });
        QVERIFY(Recorded().Plain().isEmpty());
        QCOMPARE(EditText(form.get(), "EHq"), heightAfter);
        // The outputs of the point before are gone, not shown beside the new one.
        QCOMPARE(Outputs(), QStringList(outputs.size(), QString()));
        QCOMPARE(TransformState.JtskX != before.JtskX, xChanged);
        QCOMPARE(TransformState.JtskY != before.JtskY, yChanged);
        // Even in the two rows with a bad height the earlier 300 stays; a height is stored only
        // once it has been read.
        QCOMPARE(TransformState.InputHeight, before.InputHeight);
        // The latitude of the point before shows that the transformation was not run on half-read
        // input.
        QCOMPARE(TransformState.Latitude, before.Latitude);
    }

    // A Y of 0, which the transformation would divide by, is refused before
    // it: no S-JTSK point has it.
    void zeroYIsRefusedBeforeTheTransformation()
    {
        TypePoint("-700000,25", "-1100000,75", "");
        Start();
        const QStringList outputs = Outputs();
        Recorded().Clear();
        TypePoint("-600000", "0", "");
        Start();
        // The refusal arrives as a plain message; the error box is kept for texts that cannot be
        // read.
        QVERIFY(Recorded().Errors().isEmpty());
        QCOMPARE(Recorded().Plain().size(), 1);
        QVERIFY(Recorded().Plain().constFirst().contains("EPSG:5514"));
        QCOMPARE(Outputs(), QStringList(outputs.size(), QString()));
        // The dialog goes on.
        Recorded().Clear();
        // The same X with a usable Y must go through, which shows that the refusal left nothing
        // blocking behind.
        TypePoint("-600000", "-1150000", "");
        Start();
        QVERIFY(Recorded().shown.empty());
    }

    void statusBarHasOneEmptyPanel()
    {
        QStatusBar* bar = Find<QStatusBar>(form.get(), "StatusBar1");
        // Only direct children count, so labels nested deeper in the bar cannot alter the number.
        const QList<QLabel*> panels = bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(panels.size(), 1);
        QCOMPARE(panels[0]->width(), 50);
        TypePoint("-600000", "-1150000", "");
        Start();
        QVERIFY(panels[0]->text().isEmpty());
        QVERIFY(bar->currentMessage().isEmpty());
    }

    // The surveyors write Y and X positive; typed so, or swapped, they once
    // gave a point far away without a word.
    void surveyorsValuesAreRefusedWithTheConvention_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::newRow("positive") << "743000"
                                  << "1043000";
        QTest::newRow("positive, swapped") << "1043000"
                                           << "743000";
        QTest::newRow("negative, swapped") << "-1043000"
                                           << "-743000";
        QTest::newRow("one positive") << "-743000"
                                      << "1043000";
    }
    void surveyorsValuesAreRefusedWithTheConvention()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        // A good run first fills the outputs; otherwise finding them empty at the end would not
        // show that they were cleared.
        TypePoint("-600000,00", "-1150000,00", "");
        Start();
        Recorded().Clear();
        TypePoint(x, y, "");
        Start();
        QCOMPARE(Recorded().Plain().size(), 1);
        const QString told = Recorded().Plain().constFirst();
        // The message has to name the convention and also give an example with both signs
        // negative.
        QVERIFY2(told.contains("EPSG:5514") && told.contains("X = -743000, Y = -1043000"), qPrintable(told));
        for (const QString& text : Outputs())
            QVERIFY2(text.isEmpty(), qPrintable(text));
    }

    // Any two numbers were once converted: WGS degrees typed as X and Y
    // became a point in Estonia. A point outside the served territory is
    // refused with what the numbers look like, the outputs emptied.
    void pointOutsideTheTerritoryIsRefusedWithWhatTheNumbersLookLike_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("told"); // a part of the message
        // Longitude stands in X and latitude in Y, the order the expected hint names.
        QTest::newRow("WGS degrees")
            << "14,4212547"
            << "50,0875231"
            << "stupně WGS84 (délka první) místo metrů S-JTSK? pak by ležel u Prahy.";
        // Adding 5 000 000 to each gives -742802.273 and -1043007.407, an ordinary point near
        // Prague.
        QTest::newRow("S-JTSK/05") << "-5742802,273"
                                   << "-6043007,407"
                                   << "souřadnice S-JTSK/05 (o 5 000 000 m větší)? pak by ležel u Prahy.";
        // The Prague point again with Y ten times too small: -104300.741 times 10 is -1043007.41.
        QTest::newRow("a digit missing")
            << "-742802,273"
            << "-104300,741"
            << "830 km od jejich hranic; Y desetkrát menší (chybí číslice)? pak by "
               "ležel u Prahy.";
        // Right signs and sizes but too far north. No slip is checked for here, only the opening
        // sentence.
        QTest::newRow("Germany") << "-600000"
                                 << "-950000"
                                 << "Bod leží mimo Českou republiku a Slovensko, ";
    }
    void pointOutsideTheTerritoryIsRefusedWithWhatTheNumbersLookLike()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QString, told);
        TypePoint("-600000,00", "-1150000,00", "");
        Start();
        Recorded().Clear();
        const struct TransformState before = TransformState;
        TypePoint(x, y, "");
        Start();
        QCOMPARE(Recorded().Plain().size(), 1);
        const QString shown = Recorded().Plain().constFirst();
        QVERIFY2(shown.startsWith("Bod leží mimo Českou republiku a Slovensko"), qPrintable(shown));
        QVERIFY2(shown.contains(told), qPrintable(shown));
        QVERIFY2(!shown.contains("Zadané hodnoty by odpovídaly"), qPrintable(shown));
        for (const QString& text : Outputs())
            QVERIFY2(text.isEmpty(), qPrintable(text));
        // The refused point never reached the record: the latitude is that of the good point typed
        // before it.
        QCOMPARE(TransformState.Latitude, before.Latitude);
    }

    // The corners of both countries convert: Košice's X is -262 578.
    void pointsAcrossBothCountriesConvert_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::newRow("Košice") << "-262578,661"
                                << "-1240037,16";
        QTest::newRow("by Ukraine") << "-180009,369"
                                    << "-1222298,036";
        QTest::newRow("Bratislava") << "-573685,338"
                                    << "-1280323,05";
    }
    void pointsAcrossBothCountriesConvert()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        TypePoint(x, y, "");
        Start();
        QCOMPARE(Recorded().Plain(), QStringList());
        // The first and the last name of the output lists, dxtab and Llv, stand for the rest; text
        // in either is enough.
        QVERIFY(!Outputs().constFirst().isEmpty() || !Outputs().constLast().isEmpty());
    }

    void startThatDoesNotCompleteEmptiesTheOutputs()
    {
        TypePoint("-600000,00", "-1150000,00", "");
        Start();
        Recorded().Clear();
        TypePoint("", "-1150000,00", "");
        Start();
        QCOMPARE(Recorded().Plain(), QStringList { "Zadejte souřadnici X." });
        Recorded().Clear();
        // X is typed again because the step before blanked it; now only Y is missing.
        TypePoint("-600000,00", "", "");
        Start();
        QCOMPARE(Recorded().Plain(), QStringList { "Zadejte souřadnici Y." });
        for (const QString& text : Outputs())
            QVERIFY2(text.isEmpty(), qPrintable(text));
        Recorded().Clear();
        // The outputs are empty by now, so another good run has to fill them before the unreadable
        // Y can be seen to clear them.
        TypePoint("-600000,00", "-1150000,00", "");
        Start();
        TypePoint("-600000,00", "abc", "");
        Start();
        QCOMPARE(Recorded().Errors(),
            QStringList { "Souřadnice Y musí být číslo s desetinnou čárkou: 'abc' is not a valid floating "
                          "point value." });
        for (const QString& text : Outputs())
            QVERIFY2(text.isEmpty(), qPrintable(text));
    }

    // A result stayed beside an input changed after it: any change of an
    // input empties the outputs.
    void changedInputEmptiesTheResultsOfThePointBefore()
    {
        // One turn for each input. All three are typed afresh because the turn before shortened
        // one of them.
        for (const char* name : { "EditX", "EditY", "EHq" }) {
            Type(form.get(), "EditX", "-600000,00");
            Type(form.get(), "EditY", "-1150000,00");
            Type(form.get(), "EHq", "300");
            Click(form.get(), "Button1");
            QVERIFY(!EditText(form.get(), "Lfis").isEmpty());
            QLineEdit* input = Find<QLineEdit>(form.get(), name);
            QTest::keyClick(input, Qt::Key_End);
            // Removes just the last character: "-600000,00" becomes "-600000,0", the same number,
            // yet the results must go. The edit alone does it, as Start is not pressed again.
            QTest::keyClick(input, Qt::Key_Backspace);
            for (const QString& text : Outputs())
                QVERIFY2(text.isEmpty(), name);
        }
        QVERIFY(Recorded().shown.empty());
    }
};

// Supplies main(), which sets up the settings folder and the fonts before the application object
// exists. The .moc include below is needed because a Q_OBJECT class is defined in this source file
// and not in a header.
PREVOD_GUI_TEST_MAIN(JtskWgsDialogTest)
#include "jtsk_wgs_dialog_test.moc"
