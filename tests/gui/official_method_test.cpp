// The choice of ČÚZK's official transformation: the check box on the main
// window, remembered between runs, and what the three dialogs make of it
// (their captions, the Bpv height, the table's corrections); the About box.

#include "gui_test_support.h"

#include "core/base/numtext.h"
#include "core/geo/cuzk_grids.h"
#include "core/geo/transform.h"
#include "core/geo/transform_state.h"
#include "gui/program_windows.h"
#include "gui/settings.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>

#include <cmath>
#include <memory>

using namespace prevod;
using namespace prevod::testing;

namespace {

// With PREVOD_SHOTS_DIR set, a window is saved there as a picture.
void SaveShot(QWidget* window, const char* file)
{
    const QByteArray dir = qgetenv("PREVOD_SHOTS_DIR");
    if (!dir.isEmpty())
        QVERIFY(window->grab().save(QString::fromLocal8Bit(dir) + "/" + file));
}

} // namespace

class OfficialMethodTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramWindows> windows;

    QCheckBox* Box() { return Find<QCheckBox>(&windows->MainForm, "CBOficialni"); }

    // The program started again, with what the last run remembered.
    void Restart()
    {
        windows.reset();
        windows = std::make_unique<ProgramWindows>(Recorded());
        windows->MainForm.show();
    }

    void TickOfficial()
    {
        if (!Box()->isChecked())
            QTest::mouseClick(Box(), Qt::LeftButton);
        QVERIFY(Box()->isChecked());
    }

    void TypeWgsPoint(QWidget* form, const char* lat, const char* lon, const char* height)
    {
        Type(form, "fis", lat);
        Type(form, "fimm", "0");
        Type(form, "fiv", "0");
        Type(form, "Ls", lon);
        Type(form, "Lmm", "0");
        Type(form, "Lv", "0");
        Type(form, "EHq", height);
    }

private slots:
    void init()
    {
        UserSettings().clear();
        TransformState = {};
        Recorded().Clear();
        windows = std::make_unique<ProgramWindows>(Recorded());
        windows->MainForm.show();
    }

    void cleanup() { windows.reset(); }

    void checkBoxIsOffByDefaultInTheFreeStrip()
    {
        QCheckBox* box = Box();
        QVERIFY(!box->isChecked());
        QVERIFY(box->isVisible());
        QVERIFY(windows->MainForm.rect().contains(box->geometry()));
        QVERIFY(box->sizeHint().width() <= box->width());
        for (const char* name : { "ButtonP", "RGsour", "BCShp", "BVerze" })
            QVERIFY2(!box->geometry().intersects(Find<QWidget>(&windows->MainForm, name)->geometry()), name);
        QCOMPARE(windows->Wgs_jtsk_Form.windowTitle(), QString("WGS -> JTSK"));
    }

    // The settings live in the test's own folder, never the user's.
    void choiceIsRememberedBetweenRuns()
    {
        TickOfficial();
        const QString file = UserSettings().fileName();
        QVERIFY2(QDir::cleanPath(file).startsWith(
                     QDir::cleanPath(qEnvironmentVariable("XDG_CONFIG_HOME")), Qt::CaseInsensitive),
            qPrintable(file));
        Restart();
        QVERIFY(Box()->isChecked());
        windows->Jtsk_wgs_Form.show();
        QCOMPARE(windows->Jtsk_wgs_Form.windowTitle(),
            QStringLiteral("JTSK -> WGS (oficiální transformace ČÚZK)"));
        QTest::mouseClick(Box(), Qt::LeftButton);
        Restart();
        QVERIFY(!Box()->isChecked());
    }

    // The done-when example: ČÚZK's published point, to the millimetre.
    void wgsJtskDialogShowsTheCuzkExample()
    {
        TickOfficial();
        TWgs_jtsk_Form& form = windows->Wgs_jtsk_Form;
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("WGS -> JTSK (oficiální transformace ČÚZK)"));
        QCOMPARE(LabelText(&form, "Label7"), QString("H (Bpv)"));
        QVERIFY(Find<QLabel>(&form, "Label7")->sizeHint().width() <= Find<QLabel>(&form, "Label7")->width());
        TypeWgsPoint(&form, "50", "15", "100");
        Click(&form, "Button1");
        QVERIFY(Recorded().shown.empty());
        QCOMPARE(EditText(&form, "Edit_x"), QString("-703011,9"));
        QCOMPARE(EditText(&form, "Edit_y"), QString("-1058147,294"));
        QCOMPARE(EditText(&form, "Edit_h"), QString("55,562"));
        SaveShot(&windows->MainForm, "main_official.png");
        SaveShot(&form, "wgs_jtsk_official.png");
    }

    // The own method's area box refuses a point south of the country with
    // its message; the official one converts wherever ČÚZK's table reaches,
    // and refuses beyond with the table's.
    void officialMethodHasNoAreaBoxButTheTable()
    {
        TWgs_jtsk_Form& form = windows->Wgs_jtsk_Form;
        form.show();
        TypeWgsPoint(&form, "48", "14", "400");
        Click(&form, "Button1");
        QCOMPARE(Recorded().Plain(), QStringList { Q(kOutsideArea) });

        Recorded().Clear();
        TickOfficial();
        form.show();
        Click(&form, "Button1");
        QCOMPARE(Recorded().Errors(), QStringList { Q(kOutsideCuzkTable) + "." });
        Recorded().Clear();
        TypeWgsPoint(&form, "49", "14", "400");
        Click(&form, "Button1");
        QVERIFY(Recorded().shown.empty());
        QVERIFY(EditText(&form, "Edit_x").startsWith("-7"));

        TypeWgsPoint(&form, "45", "15", "100");
        Click(&form, "Button1");
        QCOMPARE(Recorded().Errors(), QStringList { Q(kOutsideCuzkTable) + "." });
    }

    // Numbers of one method never stand under the other's caption.
    void changedChoiceEmptiesTheOtherMethodsNumbers()
    {
        TWgs_jtsk_Form& form = windows->Wgs_jtsk_Form;
        form.show();
        TypeWgsPoint(&form, "50", "15", "100");
        Click(&form, "Button1");
        QVERIFY(!EditText(&form, "Edit_x").isEmpty());
        form.hide();
        TickOfficial();
        form.show();
        QVERIFY(EditText(&form, "Edit_x").isEmpty());
        QVERIFY(LabelText(&form, "Lxwgs").isEmpty());
        QCOMPARE(EditText(&form, "fis"), QString("50")); // the typed point stays
        // The emptied outputs keep their olive marks, as at start; they once
        // shrank to nothing.
        for (const char* name : { "Lxwgs", "Lybes", "Lfibess", "llbess" }) {
            const QLabel* label = Find<QLabel>(&form, name);
            QVERIFY2(label->width() >= 3 && label->height() >= 13, name);
        }
    }

    void jtskWgsDialogFillsTheTableCorrections()
    {
        TickOfficial();
        TJtsk_wgs_Form& form = windows->Jtsk_wgs_Form;
        form.show();
        QCOMPARE(LabelText(&form, "LabelHq"), QString("H (Bpv)"));
        QCOMPARE(LabelText(&form, "Label7"), QString("Hq")); // the ellipsoidal height stays Hq
        Type(&form, "EditX", "-703011,9");
        Type(&form, "EditY", "-1058147,294");
        Type(&form, "EHq", "55,562");
        Click(&form, "Button1");
        QVERIFY(Recorded().shown.empty());
        // ČÚZK's example back: 50 N, 15 E, 100 m, to the table's rounding.
        QCOMPARE(EditText(&form, "Lfis"), QString("50"));
        QCOMPARE(EditText(&form, "Lls"), QString("15"));
        QCOMPARE(EditText(&form, "L_h"), QString("100"));
        const struct TransformState& r = TransformState;
        QVERIFY(std::fabs(r.TabDx - 0.0334) < 0.001 && std::fabs(r.TabDy - 0.0589) < 0.001);
        DecimalSeparator = ',';
        QCOMPARE(LabelText(&form, "dxtab"), Q(RealToText(r.TabDx)));
        QCOMPARE(LabelText(&form, "dytab"), Q(RealToText(r.TabDy)));
        QCOMPARE(LabelText(&form, "dxJung"), QString("0"));
        QCOMPARE(LabelText(&form, "dyJung"), QString("0"));
        SaveShot(&form, "jtsk_wgs_official.png");
    }

    // A point in Slovakia goes by GKÚ's chain: the caption says so, and the
    // correction rows show the grid's offsets and the point in JTSK03; a
    // Czech point after it brings ČÚZK's caption and rows back.
    void slovakPointNamesGkusChainAndShowsJtsk03()
    {
        TickOfficial();
        TJtsk_wgs_Form& form = windows->Jtsk_wgs_Form;
        form.show();
        Type(&form, "EditX", "-573570,728");
        Type(&form, "EditY", "-1280868,36");
        Type(&form, "EHq", "136,117");
        Click(&form, "Button1");
        QVERIFY(Recorded().shown.empty());
        QCOMPARE(form.windowTitle(), QStringLiteral("JTSK -> WGS (oficiální transformace GKÚ)"));
        QCOMPARE(EditText(&form, "Lfis"), QString("48"));
        QCOMPARE(EditText(&form, "Lls"), QString("17"));
        const struct TransformState& r = TransformState;
        QVERIFY(std::fabs(r.Jtsk03X - -573572.158) < 0.001 && std::fabs(r.Jtsk03Y - -1280867.976) < 0.001);
        DecimalSeparator = ',';
        QCOMPARE(LabelText(&form, "Label5"), QString("dB,dL(GKÚ)"));
        QCOMPARE(LabelText(&form, "Label4"), QString("X,Y(JTSK03)"));
        QCOMPARE(LabelText(&form, "dytab"), Q(RealToText(r.GridDLatitude)));
        QCOMPARE(LabelText(&form, "dxtab"), Q(RealToText(r.GridDLongitude)));
        QCOMPARE(LabelText(&form, "dyJung"), Q(RealToText(r.Jtsk03X)));
        QCOMPARE(LabelText(&form, "dxJung"), Q(RealToText(r.Jtsk03Y)));
        QVERIFY(Find<QLabel>(&form, "Label4")->geometry().right() < Find<QLabel>(&form, "dyJung")->x());
        SaveShot(&form, "jtsk_wgs_gku.png");

        Type(&form, "EditX", "-703011,9");
        Type(&form, "EditY", "-1058147,294");
        Type(&form, "EHq", "55,562");
        Click(&form, "Button1");
        QCOMPARE(form.windowTitle(), QStringLiteral("JTSK -> WGS (oficiální transformace ČÚZK)"));
        QCOMPARE(LabelText(&form, "Label5"), QString("dy,dx(Tab)"));
        QCOMPARE(LabelText(&form, "dxJung"), QString("0"));

        TWgs_jtsk_Form& wgs = windows->Wgs_jtsk_Form;
        wgs.show();
        TypeWgsPoint(&wgs, "48", "17", "200");
        Click(&wgs, "Button1");
        QCOMPARE(wgs.windowTitle(), QStringLiteral("WGS -> JTSK (oficiální transformace GKÚ)"));
        QVERIFY(EditText(&wgs, "Edit_x").startsWith("-5"));
    }

    // The locator covered the second column of the correction rows: the
    // table's dx and GKÚ's dL and JTSK03 Y were hidden under it.
    void locatorCoversNoCorrection()
    {
        TickOfficial();
        TJtsk_wgs_Form& form = windows->Jtsk_wgs_Form;
        form.show();
        const struct {
            const char *x, *y, *h;
        } points[]
            = { { "-573570,728", "-1280868,36", "136,117" }, { "-703011,9", "-1058147,294", "55,562" } };
        for (const auto& point : points) {
            Type(&form, "EditX", point.x);
            Type(&form, "EditY", point.y);
            Type(&form, "EHq", point.h);
            Click(&form, "Button1");
            QVERIFY(Recorded().shown.empty());
            const QRect locator = Find<QWidget>(&form, "Lokator")->geometry();
            for (const QWidget* other : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (other->objectName() == "Lokator" || !other->isVisible())
                    continue;
                QVERIFY2(!other->geometry().intersects(locator),
                    qPrintable(other->objectName() + " under the locator at " + point.x));
            }
        }
    }

    void conversionDialogNamesTheMethod()
    {
        TFormCSV_SHP& form = windows->FormCSV_SHP;
        form.show();
        QCOMPARE(form.windowTitle(), QString("Převod CSV na SHP"));
        form.hide();
        TickOfficial();
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Převod CSV na SHP (oficiální transformace ČÚZK)"));
        // The caption was cut to "(o… transformace ČÚZK)": the window is as
        // wide as its caption needs, beside the frame's buttons.
        QFont caption = QApplication::font();
        caption.setBold(true);
        QVERIFY2(form.width() >= QFontMetrics(caption).horizontalAdvance(form.windowTitle()) + 100,
            qPrintable(QString::number(form.width())));
    }

    void aboutBoxGivesTheCredit()
    {
        Click(&windows->MainForm, "BVerze");
        const QStringList shown = Recorded().Plain();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].startsWith("prevod"));
        QVERIFY(shown[0].contains("(c) ČÚZK - Czech Republic"));
        QVERIFY(shown[0].contains("CC BY 4.0"));
    }
};

PREVOD_GUI_TEST_MAIN(OfficialMethodTest)

#include "official_method_test.moc"
