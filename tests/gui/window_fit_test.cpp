// Every window fits a 1024 x 768 screen at the scale 2 (QT_SCALE_FACTOR=2,
// 512 x 384 of the forms' pixels) with its frame, and lies on it where it
// opens; the list dialog, which is laid out, can be made as small as that
// screen. The forms drawn at fixed positions keep their drawn size: larger
// they would show empty space, smaller they cut Start and the outputs.
// With PREVOD_SHOTS_DIR set, the windows are saved there as pictures.

#include "gui_test_support.h"

#include "core/formats/class_dbf.h"
#include "core/geo/transform_state.h"
#include "gui/conversion_map.h"
#include "gui/csv_form.h"
#include "gui/formkit.h"
#include "gui/program_windows.h"

#include <QDir>
#include <QScreen>
#include <QTemporaryDir>

#include <memory>

using namespace prevod;
using namespace prevod::testing;

namespace {

// The frame a window manager adds, in the forms' pixels at scale 2: a
// caption and borders of a common theme, rounded up.
constexpr int kFrameAllowanceWidth = 8;
constexpr int kFrameAllowanceHeight = 24;

class AnsweredFiles final : public FileChooser {
public:
    QString ChooseFile(QWidget*, const QString&) override { return answer; }
    QString answer;
};

void CheckFits(QWidget* window)
{
    window->show();
    const QRect area = window->screen()->availableGeometry();
    const QByteArray name = window->objectName().toLatin1();
    const QSize outer = window->size() + QSize(kFrameAllowanceWidth, kFrameAllowanceHeight);
    QVERIFY2(outer.width() <= area.width() && outer.height() <= area.height(),
        qPrintable(QString("%1 is %2 x %3 on a screen of %4 x %5")
                       .arg(name)
                       .arg(window->width())
                       .arg(window->height())
                       .arg(area.width())
                       .arg(area.height())));
    const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
    QVERIFY2(least.width() + kFrameAllowanceWidth <= area.width()
            && least.height() + kFrameAllowanceHeight <= area.height(),
        qPrintable(
            QString("%1 cannot be smaller than %2 x %3").arg(name).arg(least.width()).arg(least.height())));
    const QRect placed(window->pos(), outer);
    QVERIFY2(area.contains(placed),
        qPrintable(
            QString("%1 opens at %2,%3, beyond the screen").arg(name).arg(placed.x()).arg(placed.y())));
    const QByteArray dir = qgetenv("PREVOD_SHOTS_DIR");
    if (!dir.isEmpty())
        QVERIFY(window->grab().save(QString::fromLocal8Bit(dir) + "/fit_" + window->objectName() + ".png"));
}

} // namespace

class WindowFitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramWindows> windows;

private slots:
    void init()
    {
        TransformState = {};
        Recorded().Clear();
        windows = std::make_unique<ProgramWindows>(Recorded());
    }

    void cleanup() { windows.reset(); }

    void screenIsTheSmallOneAtScaleTwo()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        QCOMPARE(screen->geometry().size(), QSize(512, 384));
        QCOMPARE(screen->devicePixelRatio(), 2.0);
    }

    // The list dialog could not be narrower than 1488 pixels at scale 2, its
    // Start and Zrušit beyond the screen's edge.
    void everyWindowFitsTheScreen()
    {
        CheckFits(&windows->MainForm);
        CheckFits(&windows->Wgs_jtsk_Form);
        CheckFits(&windows->Jtsk_wgs_Form);
        CheckFits(&windows->FormCSV_SHP);
        CheckFits(&windows->List_Form);
        // Also with the longest texts it shows after a run.
        Find<QLabel>(&windows->List_Form, "Rozpoznani")
            ->setText("Rozložení seznamu nelze určit: žádný sloupec nemůže být souřadnicí, zvolte oddělovač, "
                      "desetinnou značku a role sloupců v tabulce. Zvolte role sloupců v tabulce.");
        Find<QLabel>(&windows->List_Form, "Vysledek")
            ->setText("Převedeno 1 234 567 bodů, 12 345 řádků s chybou; seznam chyb je níže, s čísly řádků.");
        windows->List_Form.hide();
        CheckFits(&windows->List_Form);
    }

    // The conversion dialog's map window was 1040 x 880 at scale 2, its
    // "Protokol…" below the screen's edge, and it opened below the dialog,
    // off the screen.
    void conversionMapWindowFitsTheScreen()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath("prijimac.csv");
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("W,P1,50.0875231,14.4212547,6,15,2024,9,5,7,,18,Default Color,S+N,300,0\r\n");
        file.close();
        AnsweredFiles files;
        cdbf wgs, jtsk;
        TFormCSV_SHP form(Recorded(), files, wgs, jtsk);
        form.show();
        files.answer = csv;
        Click(&form, "BOpen");
        QVERIFY(form.MapWindow().isVisible());
        CheckFits(&form.MapWindow());
    }

    // A point dialog resized smaller cut Start and the outputs, larger it
    // showed empty space: it keeps the size it was drawn with.
    void pointDialogsKeepTheirDrawnSize()
    {
        for (QWidget* form : { static_cast<QWidget*>(&windows->Wgs_jtsk_Form),
                 static_cast<QWidget*>(&windows->Jtsk_wgs_Form) }) {
            form->show();
            const QSize drawn = form->size();
            QCOMPARE(form->minimumSize(), drawn);
            QCOMPARE(form->maximumSize(), drawn);
            form->resize(drawn - QSize(100, 100));
            QCOMPARE(form->size(), drawn);
            form->resize(drawn + QSize(100, 100));
            QCOMPARE(form->size(), drawn);
        }
    }
};

// The test's own screen: 1024 x 768 device pixels at the scale 2, set before
// the application object reads the platform.
int main(int argc, char** argv)
{
    prevod::testing::OwnSettingsFolder settings;
    const QString config = QDir(settings.Path()).filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("no screen configuration");
    file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768,
        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    prevod::testing::UseTestFonts();
    // The platform's arguments are parted at colons, so the file is named
    // from its own folder: a Windows path's drive ("C:/...") would end it.
    const QString start = QDir::currentPath();
    QDir::setCurrent(settings.Path());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screen.json");
    qputenv("QT_SCALE_FACTOR", "2");
    prevod::Application application(argc, argv, prevod::testing::Recorded());
    QDir::setCurrent(start);
    WindowFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_fit_test.moc"
