// The map of the dialogs: towns on their labels, points with their
// tooltips and clicks, and the point-list dialog's map before and after a
// run, with its report.

#include "gui_test_support.h"

#include "core/formats/class_dbf.h"
#include "core/geo/map_borders.h"
#include "gui/conversion_map.h"
#include "gui/csv_form.h"
#include "gui/jtsk_wgs.h"
#include "gui/list_form.h"
#include "gui/map_view.h"
#include "gui/wgs_jtsk.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QToolButton>

#include <cmath>
#include <memory>

using namespace prevod;
using namespace prevod::testing;

namespace {

class AnsweredFiles final : public FileChooser {
public:
    QString ChooseFile(QWidget*, const QString&) override { return answer; }
    QString answer;
};

class AnsweredSaves final : public SaveChooser {
public:
    QString ChooseSaveFile(QWidget*, const QString& filter, const QString& proposed) override
    {
        filters << filter;
        proposals << proposed;
        return answer;
    }
    QString answer;
    QStringList filters, proposals;
};

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QPoint PixelOf(const MapView& view, const MapPoint& point)
{
    double x, y;
    view.Frame().ToPixel(ToPlane(view.Frame().System(), point), x, y);
    return QPoint(static_cast<int>(x), static_cast<int>(y));
}

} // namespace

class MapViewTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }

private slots:
    void init() { Recorded().Clear(); }

    // Each town's dot, at its WGS84 position as towns.tsv gives it, stands
    // at the start of its name, in both systems and after a zoom.
    void aTownLandsOnItsLabel()
    {
        for (MapSystem system : { MapSystem::Jtsk, MapSystem::Wgs }) {
            MapView view;
            view.resize(640, 480);
            view.show();
            view.SetPoints(PointMap {}, system);
            view.grab();
            for (const geo::territory_data::Town& town : geo::MapTowns()) {
                double x, y;
                view.Frame().ToPixel(ToPlane(system, town.Lat, town.Lon), x, y);
                const QRect label = view.TownLabelRect(QString::fromUtf8(town.Name));
                QVERIFY2(!label.isEmpty(), town.Name);
                // The dot just below and left of the label's start.
                QVERIFY2(std::abs(label.left() - x) <= 6 && label.bottom() >= y - 8 && label.top() <= y,
                    qPrintable(QString("%1 at %2,%3, label %4,%5")
                                   .arg(town.Name)
                                   .arg(x)
                                   .arg(y)
                                   .arg(label.left())
                                   .arg(label.top())));
            }
        }
        // Praha lies west of Brno, and north of it, on the widget too.
        MapView view;
        view.resize(640, 480);
        view.SetPoints(PointMap {}, MapSystem::Jtsk);
        const QRect praha = view.TownLabelRect("Praha"), brno = view.TownLabelRect("Brno");
        QVERIFY(praha.left() < brno.left() && praha.top() < brno.top());
    }

    // The names of towns a few kilometres apart were written over each
    // other (Děčín, Ústí nad Labem, Liberec), and over the caption; in the
    // list dialog's small map at 200 % the names covered the countries. A
    // name is written only where it covers none before it; the large towns
    // come first.
    void townNamesNeverCoverEachOther()
    {
        for (MapSystem system : { MapSystem::Jtsk, MapSystem::Wgs }) {
            for (const QSize size : { QSize(640, 480), QSize(380, 200), QSize(190, 100) }) {
                MapView view;
                view.resize(size);
                view.show();
                view.SetPoints(PointMap {}, system);
                view.grab();
                const auto shown = view.ShownTownLabels();
                QVERIFY(!shown.empty());
                for (std::size_t i = 0; i < shown.size(); ++i) {
                    QCOMPARE(shown[i].second, view.TownLabelRect(shown[i].first));
                    QVERIFY2(!shown[i].second.intersects(Find<QWidget>(&view, "Cele")->geometry()),
                        qPrintable(shown[i].first));
                    for (std::size_t j = 0; j < i; ++j)
                        QVERIFY2(!shown[i].second.intersects(shown[j].second),
                            qPrintable(shown[i].first + " over " + shown[j].first));
                }
                if (size.width() >= 640) {
                    QCOMPARE(shown.front().first, QString("Praha"));
                    const auto named = [&](const char* town) {
                        return std::any_of(shown.begin(), shown.end(),
                            [&](const auto& label) { return label.first == QString::fromUtf8(town); });
                    };
                    QVERIFY(named("Brno") && named("Bratislava") && named("Košice") && named("Ostrava"));
                }
            }
        }
    }

    // The dialogs make their map before the window is laid out: once it has
    // its size, the map shows the two countries across it, until the user
    // zooms or pans.
    void aMapSizedAfterItsMakingShowsTheCountries()
    {
        MapView view;
        view.resize(600, 400);
        view.show();
        QVERIFY(!view.TownLabelRect("Praha").isEmpty() && !view.TownLabelRect("Košice").isEmpty());
        QVERIFY(view.Frame().MetresPerPixel() > 1000 && view.Frame().MetresPerPixel() < 2000);
        QWheelEvent wheel(QPointF(300, 200), view.mapToGlobal(QPointF(300, 200)), {}, QPoint(0, 480),
            Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &wheel);
        const double zoomed = view.Frame().MetresPerPixel();
        view.resize(700, 500);
        QCOMPARE(view.Frame().MetresPerPixel(), zoomed);
    }

    // A point outside tells its diagnosis; a click names its line; Celé
    // brings back a point zoomed out of view.
    void pointsTellTheirLineAndDiagnosis()
    {
        PointMap map;
        map.Input = geo::PointSystem::Wgs;
        map.Points.push_back(MapPointAtWgs(50.0755, 14.4378, 3));
        map.Points.push_back(MapPointAtWgs(14.4378, 50.0755, 7)); // latitude and longitude swapped
        map.Points.push_back(MapPointAtWgs(49.1951, 16.6068, 9));
        map.MarkFailed(9, "bad height");
        MapView view;
        view.resize(500, 400);
        view.show();
        view.SetPoints(map, MapSystem::Wgs);
        const PointMap& shown = *view.Points();
        QCOMPARE(shown.Points[1].Mark, MapMark::Outside);
        const QString outside = view.ToolTipAt(PixelOf(view, shown.Points[1]));
        QVERIFY2(outside.startsWith("řádek 7: bod leží mimo")
                && outside.contains("prohozená zeměpisná šířka a délka"),
            qPrintable(outside));
        QCOMPARE(view.ToolTipAt(PixelOf(view, shown.Points[2])), QString("řádek 9: bad height"));
        QCOMPARE(view.ToolTipAt(PixelOf(view, shown.Points[0])), QString("řádek 3"));

        QSignalSpy clicked(&view, &MapView::PointClicked);
        QTest::mouseClick(&view, Qt::LeftButton, {}, PixelOf(view, shown.Points[0]) + QPoint(2, 1));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toULongLong(), 3ull);

        // Zoomed far into Brno: Praha is out of view until "Celé".
        const QPoint brno = PixelOf(view, shown.Points[2]);
        for (int i = 0; i < 10; ++i) {
            QWheelEvent wheel(
                brno, view.mapToGlobal(brno), {}, QPoint(0, 240), Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&view, &wheel);
        }
        QVERIFY(view.rect().contains(PixelOf(view, shown.Points[2])));
        const QPoint praha = PixelOf(view, shown.Points[0]);
        QVERIFY(!view.rect().contains(praha));
        Click(&view, "Cele");
        QVERIFY(view.rect().contains(PixelOf(view, shown.Points[0])));
        QVERIFY(view.rect().contains(PixelOf(view, shown.Points[1])));
    }

    // A drag moves the map with the mouse and clicks nothing.
    void aDragPans()
    {
        PointMap map;
        map.Points.push_back(MapPointAtWgs(50.0755, 14.4378, 1));
        map.Points.push_back(MapPointAtWgs(49.1951, 16.6068, 2));
        MapView view;
        view.resize(500, 400);
        view.show();
        view.SetPoints(map, MapSystem::Jtsk);
        QSignalSpy clicked(&view, &MapView::PointClicked);
        const QPoint before = PixelOf(view, view.Points()->Points[0]);
        QTest::mousePress(&view, Qt::LeftButton, {}, before);
        QTest::mouseMove(&view, before + QPoint(20, 10));
        QTest::mouseMove(&view, before + QPoint(40, 30));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, before + QPoint(40, 30));
        QVERIFY((PixelOf(view, view.Points()->Points[0]) - (before + QPoint(40, 30))).manhattanLength() <= 2);
        QCOMPARE(clicked.count(), 0);
    }

    // A surveyor's list whose Y and X the user tells the wrong way round:
    // the map shows its points outside the territory before Start, each
    // with what is wrong; told right, they are in the country, and a click
    // chooses the point's row in the preview.
    void previewMapShowsASwappedListOutside()
    {
        AnsweredFiles files;
        AnsweredSaves saves;
        TListForm form(Recorded(), files, saves);
        form.show();
        WriteFile(Path("body.txt"),
            "1001 743712.55 1043220.10 245.30\n"
            "1002 598412.20 1160450.00 310.00\n"
            "1003 467000.00 1230000.00 280.00\n");
        files.answer = Path("body.txt");
        Click(&form, "BOpen");
        auto* map = Find<MapView>(&form, "Mapa");
        QVERIFY(map->Points() != nullptr);
        QCOMPARE(map->Points()->Points.size(), std::size_t(3));
        QCOMPARE(map->Points()->Count(MapMark::Good), std::size_t(3));
        QCOMPARE(map->Frame().System(), MapSystem::Jtsk);

        auto* second = Find<QComboBox>(&form, "Role2");
        second->setCurrentIndex(second->findText("X"));
        QTRY_VERIFY(Find<QComboBox>(&form, "Role3")->findText("Y") >= 0);
        auto* third = Find<QComboBox>(&form, "Role3");
        third->setCurrentIndex(third->findText("Y"));
        QTRY_COMPARE(form.findChild<MapView*>("Mapa")->Points()->Count(MapMark::Outside), std::size_t(3));
        map = Find<MapView>(&form, "Mapa");
        const QString tip = map->ToolTipAt(PixelOf(*map, map->Points()->Points[0]));
        QVERIFY2(tip.startsWith("řádek 1:") && tip.contains("prohozené souřadnice"), qPrintable(tip));

        // Told right again: in the country; the click on 1002 chooses row 2.
        second = Find<QComboBox>(&form, "Role2");
        second->setCurrentIndex(second->findText("Y"));
        QTRY_VERIFY(Find<QComboBox>(&form, "Role3")->findText("X") >= 0);
        third = Find<QComboBox>(&form, "Role3");
        third->setCurrentIndex(third->findText("X"));
        QTRY_COMPARE(Find<MapView>(&form, "Mapa")->Points()->Count(MapMark::Good), std::size_t(3));
        map = Find<MapView>(&form, "Mapa");
        QTest::mouseClick(map, Qt::LeftButton, {}, PixelOf(*map, map->Points()->Points[1]));
        const QTableWidget* table = Find<QTableWidget>(&form, "Nahled");
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(table->selectionModel()->selectedRows().first().row(), 2);
    }

    // Each point dialog shows its point on the locator beside the results,
    // and nothing once its outputs are emptied.
    void pointDialogsLocateTheirPoint()
    {
        TJtsk_wgs_Form toWgs(Recorded());
        toWgs.show();
        Type(&toWgs, "EditX", "-598248,7");
        Type(&toWgs, "EditY", "-1160744,7");
        Type(&toWgs, "EHq", "250");
        Click(&toWgs, "Button1");
        const MapView* locator = Find<MapView>(&toWgs, "Lokator");
        QVERIFY(locator->Points() != nullptr);
        QCOMPARE(locator->Points()->Points.size(), std::size_t(1));
        const MapPoint& brno = locator->Points()->Points[0];
        QVERIFY(std::abs(brno.Latitude - 49.1951) < 0.001 && std::abs(brno.Longitude - 16.6068) < 0.001);
        QVERIFY(locator->rect().contains(PixelOf(*locator, brno)));
        QVERIFY(!toWgs.findChild<QWidget*>("Lokator")->geometry().intersects(
            Find<QWidget>(&toWgs, "EHq")->geometry()));

        TWgs_jtsk_Form toJtsk(Recorded());
        toJtsk.show();
        Click(&toJtsk, "RadioButton2");
        Type(&toJtsk, "fi", "50,0755");
        Type(&toJtsk, "lambda", "14,4378");
        Type(&toJtsk, "EHq", "300");
        Click(&toJtsk, "Button1");
        const MapView* praha = Find<MapView>(&toJtsk, "Lokator");
        QVERIFY(praha->Points() != nullptr);
        QVERIFY(std::abs(praha->Points()->Points[0].X - -741817.8) < 2);
        QVERIFY(Recorded().shown.empty());
    }

    // The locator stood over the end of a long correction (0,03340527556 of
    // a longer dx): every output of the rows beside it shows its whole text.
    void theLocatorHidesNoOutput()
    {
        for (TransformMethod method : { TransformMethod::Own, TransformMethod::Official }) {
            MethodChoice methods;
            methods.Choose(method);
            TJtsk_wgs_Form toWgs(Recorded());
            toWgs.UseMethodChoice(methods);
            toWgs.show();
            Type(&toWgs, "EditX", "-703011,9");
            Type(&toWgs, "EditY", "-1058147,294");
            Type(&toWgs, "EHq", "55,562");
            Click(&toWgs, "Button1");
            const QRect locator = Find<QWidget>(&toWgs, "Lokator")->geometry();
            for (const char* name : { "dytab", "dxtab", "dyJung", "dxJung" }) {
                const QLabel* output = Find<QLabel>(&toWgs, name);
                QVERIFY2(!output->text().isEmpty(), name);
                const QRect covered = output->geometry() & locator;
                if (!covered.isEmpty())
                    QVERIFY2(toWgs.childAt(covered.center()) == output, name);
            }
        }
        QVERIFY(Recorded().shown.empty());
    }

    // The conversion dialog's map: the chosen waypoint file's points before
    // Start (a swapped one outside), the result after, and its report.
    void conversionDialogMapsTheWaypointsBeforeAndAfter()
    {
        WriteFile(Path("prijimac.csv"),
            "W,P1,50.0875231,14.4212547,6,15,2024,9,5,7,,18,Default Color,S+N,300,0\r\n"
            "W,P2,49.1951,16.6068,6,15,2024,9,5,7,,18,Default Color,S+N,250,0\r\n"
            "W,P3,14.4212547,50.0875231,6,15,2024,9,5,7,,18,Default Color,S+N,250,0\r\n");
        AnsweredFiles files;
        AnsweredSaves saves;
        cdbf wgs, jtsk;
        TFormCSV_SHP form(Recorded(), files, wgs, jtsk);
        form.show();
        form.MapWindow().UseSaveChooser(saves);
        files.answer = Path("prijimac.csv");
        Click(&form, "BOpen");
        ConversionMapWindow& window = form.MapWindow();
        QVERIFY(window.isVisible());
        QCOMPARE(window.Map()->Points()->Points.size(), std::size_t(3));
        QCOMPARE(window.Map()->Points()->Count(MapMark::Outside), std::size_t(1));
        QVERIFY(!Find<QPushButton>(&window, "BProtokol")->isEnabled());
        QCOMPARE(LabelText(&window, "Popis"), QString("Bodů: 3, mimo Českou republiku a Slovensko: 1"));

        Click(&form, "BStart"); // runs on a worker
        QTRY_VERIFY_WITH_TIMEOUT(Find<QPushButton>(&window, "BProtokol")->isEnabled(), 60000);
        saves.answer = Path("protokol.html");
        Click(&window, "BProtokol");
        QFile report(Path("protokol.html"));
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QByteArray html = report.readAll();
        QVERIFY(html.contains("prijimac_jtsk.shp"));
        QVERIFY(
            html.contains(QByteArray::fromStdString(FileSha256(Path("prijimac_jtsk.dbf").toStdString()))));

        // The other way: the S-JTSK layer's points before Start.
        Click(&form, "RB_sc");
        files.answer = Path("prijimac_jtsk.shp");
        Click(&form, "BOpen");
        QCOMPARE(window.Map()->Points()->Points.size(), std::size_t(3));
        QVERIFY(std::abs(window.Map()->Points()->Points[1].Latitude - 49.1951) < 1e-6);

        // A GeoPackage's S-JTSK layer, chosen in the dialog's list of layers.
        Click(&form, "RB_cs");
        files.answer = Path("prijimac.csv");
        Click(&form, "BOpen");
        Find<QComboBox>(&form, "CBFormat")->setCurrentIndex(1);
        Click(&form, "BStart");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Path("prijimac.gpkg")) && !form.Running(), 60000);
        Click(&form, "RB_sc");
        files.answer = Path("prijimac.gpkg");
        Click(&form, "BOpen");
        QCOMPARE(window.Map()->Points()->Points.size(), std::size_t(3));
        QVERIFY(std::abs(window.Map()->Points()->Points[0].Latitude - 50.0875231) < 1e-6);
        QVERIFY(Recorded().Errors().isEmpty());
    }

    // After a run the map shows the result with the failed line, and
    // "Protokol…" writes the report of that run.
    void afterARunTheMapShowsTheResultAndProtokolWritesTheReport()
    {
        AnsweredFiles files;
        AnsweredSaves saves;
        TListForm form(Recorded(), files, saves);
        form.show();
        WriteFile(Path("run.txt"),
            "1001 743712.55 1043220.10 245.30\n"
            "1002 598412.20 1160450.00 3x0.00\n"
            "1003 467000.00 1230000.00 280.00\n");
        files.answer = Path("run.txt");
        Click(&form, "BOpen");
        // The fourth column is the height, one of which is bad.
        auto* height = Find<QComboBox>(&form, "Role4");
        height->setCurrentIndex(height->findText("H"));
        QTRY_COMPARE(Find<QTableWidget>(&form, "Nahled")->horizontalHeaderItem(3)->text(), QString("H"));
        auto* protokol = Find<QPushButton>(&form, "BProtokol");
        QVERIFY(!protokol->isEnabled());
        Click(&form, "BStart");
        QTRY_VERIFY(!form.Running());
        QTRY_VERIFY(protokol->isEnabled());
        const MapView* map = Find<MapView>(&form, "Mapa");
        QCOMPARE(map->Frame().System(), MapSystem::Wgs); // the output's system
        QCOMPARE(map->Points()->Count(MapMark::Failed), std::size_t(1));

        saves.answer = Path("protokol.html");
        Click(&form, "BProtokol");
        QCOMPARE(saves.proposals.last(), Path("run_wgs_protokol.html"));
        QFile report(Path("protokol.html"));
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(report.readAll());
        QVERIFY(html.contains(
            "<td class=\"num\">2</td><td class=\"line\">1002 598412.20 1160450.00 3x0.00</td>"));
        QVERIFY(html.contains("Převod seznamu bodů"));
        // The failed line on the map too, with its reason.
        QVERIFY(map->ToolTipAt(PixelOf(*map, map->Points()->Points[1])).startsWith("řádek 2: "));
        QVERIFY(Recorded().shown.empty());
    }
};

PREVOD_GUI_TEST_MAIN(MapViewTest)
#include "map_view_test.moc"
