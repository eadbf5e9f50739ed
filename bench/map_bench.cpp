// The map at the scale of a large list: 1,000,000 points drawn by the
// dialogs' map (binned by pixel, painted, on the offscreen platform) and
// dragged, the
// report of them written (its map as density cells), and a list of them
// read for the map.
#include "core/convert/list_conversion.h"
#include "core/convert/report.h"
#include "gui/map_view.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace prevod;

constexpr int kPoints = 1000000;

// Points spread over Bohemia and Moravia, one in a hundred outside.
std::shared_ptr<const PointMap> MillionPoints()
{
    static std::shared_ptr<const PointMap> points = [] {
        auto map = std::make_shared<PointMap>();
        std::mt19937 random(7);
        std::uniform_real_distribution<double> x(-880000, -470000), y(-1220000, -980000);
        map->Points.reserve(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            MapPoint p;
            p.X = x(random);
            p.Y = y(random);
            // A position good enough for the map's WGS84 plane and extent.
            p.Latitude = 50.0 + (p.Y + 1044000) / 111000;
            p.Longitude = 14.44 + (p.X + 742000) / 71500;
            p.Line = static_cast<std::uint64_t>(i + 1);
            p.Mark = i % 100 == 0 ? MapMark::Outside : MapMark::Good;
            map->Points.push_back(p);
        }
        return map;
    }();
    return points;
}

void BM_DrawMillionPoints(benchmark::State& state)
{
    MapView view;
    view.resize(1000, 800);
    view.SetPoints(MillionPoints(), MapSystem::Jtsk);
    QPixmap picture(view.size());
    for (auto _ : state) {
        view.FitAll(); // every point binned again
        view.render(&picture);
    }
    state.counters["points"] = kPoints;
}
BENCHMARK(BM_DrawMillionPoints)->Unit(benchmark::kMillisecond);

// One step of a drag over 1,000,000 points: the binned picture moves with
// the mouse, binned again only at the release.
void BM_DragStepMillionPoints(benchmark::State& state)
{
    MapView view;
    view.resize(1000, 800);
    view.SetPoints(MillionPoints(), MapSystem::Jtsk);
    QPixmap picture(view.size());
    view.render(&picture);
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    };
    send(QEvent::MouseButtonPress, QPointF(500, 400), Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        ++step;
        send(QEvent::MouseMove, QPointF(500 + (step % 200), 400 + (step % 100)), Qt::LeftButton);
        view.render(&picture);
    }
    send(QEvent::MouseButtonRelease, QPointF(500, 400), Qt::NoButton);
}
BENCHMARK(BM_DragStepMillionPoints)->Unit(benchmark::kMillisecond);

void BM_ReportMillionPoints(benchmark::State& state)
{
    TransformReport report;
    report.Action = "bench";
    report.Map = *MillionPoints();
    report.Converted = kPoints;
    const std::string path = (std::filesystem::temp_directory_path() / "prevod-map-bench.html").string();
    for (auto _ : state)
        WriteReport(report, path);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReportMillionPoints)->Unit(benchmark::kMillisecond);

// Reading a surveyor's list of 1,000,000 points for the map: each point
// transformed by the own method on one thread.
void BM_ListPointMapMillion(benchmark::State& state)
{
    const std::string path = (std::filesystem::temp_directory_path() / "prevod-map-bench.txt").string();
    {
        std::ofstream out(path);
        std::mt19937 random(11);
        std::uniform_real_distribution<double> y(470000, 880000), x(980000, 1220000);
        char line[80];
        for (int i = 0; i < kPoints; ++i) {
            std::snprintf(line, sizeof line, "%d %.2f %.2f 250.00\n", i + 1, y(random), x(random));
            out << line;
        }
    }
    const ListInspection inspection = InspectList(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(ListPointMap(path, *inspection.Detection.Layout, kPoints).Points.size());
    std::filesystem::remove(path);
}
BENCHMARK(BM_ListPointMapMillion)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
