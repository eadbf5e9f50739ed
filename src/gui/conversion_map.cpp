/*
 * Shows points on a map with their count below, either read from a source file before a run or
 * taken from a finished run's report. Both source calls hand a reader to Show, which drops the
 * stored report and disables its button; ShowResult stores a new report and enables the button
 * again. ProtokolClick writes the stored report to the file the user picks.
 */
#include "gui/conversion_map.h"

#include "core/base/errors.h"
#include "gui/application.h"
#include "gui/list_form.h"
#include "gui/map_view.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace prevod {

namespace {

// The points the map before Start reads of a file at most.
constexpr std::uint64_t kSourceMapPoints = 200000;

QString CountText(const PointMap& map)
{
    QString text = QStringLiteral("Bodů: %L1").arg(static_cast<qulonglong>(map.Points.size()));
    if (const std::size_t outside = map.Count(MapMark::Outside); outside > 0)
        text += QStringLiteral(", mimo Českou republiku a Slovensko: %L1")
                    .arg(static_cast<qulonglong>(outside));
    if (map.Cut)
        text += QStringLiteral(" (jen první)");
    return text;
}

} // namespace

ConversionMapWindow::ConversionMapWindow(SaveChooser& saves, QWidget* parent)
    : QDialog(parent)
    , saves_(&saves)
{
    setObjectName(QStringLiteral("MapaPrevodu"));
    setWindowTitle(QStringLiteral("Mapa bodů"));
    // The designed size, or what a small screen leaves beside the frame.
    QSize size(520, 440);
    // An available area of 512 x 384 leaves 496 x 344; a large screen keeps 520 x 440.
    if (const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() - FrameAllowance());
    resize(size);
    map_ = new MapView(this);
    Popis = new QLabel(this);
    Popis->setObjectName(QStringLiteral("Popis"));
    BProtokol = new QPushButton(QStringLiteral("Protokol…"), this);
    BProtokol->setObjectName(QStringLiteral("BProtokol"));
    BProtokol->setEnabled(false);
    BProtokol->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Popis, 1);
    bottom->addWidget(BProtokol);
    auto* column = new QVBoxLayout(this);
    column->addWidget(map_, 1);
    column->addLayout(bottom);
    connect(BProtokol, &QPushButton::clicked, this, Action(this, &ConversionMapWindow::ProtokolClick));
}

void ConversionMapWindow::ShowSource(const QString& path, bool layer)
{
    Show([&] {
        return layer ? LayerPointMap(path.toStdString(), kSourceMapPoints)
                     : WaypointPointMap(path.toStdString(), kSourceMapPoints);
    });
}

void ConversionMapWindow::ShowGeoPackageLayer(const QString& path, const QString& layer)
{
    Show([&] { return GeoPackagePointMap(path.toStdString(), layer.toStdString(), kSourceMapPoints); });
}

void ConversionMapWindow::Show(const std::function<PointMap()>& read)
{
    report_.reset();
    BProtokol->setEnabled(false);
    // Only Error becomes text under an emptied map; any other exception passes on to the caller.
    try {
        PointMap points = read();
        // Counted before the move below, which gives the points away.
        Popis->setText(CountText(points));
        map_->SetPoints(std::move(points), MapSystem::Jtsk);
    } catch (const Error& error) {
        map_->Clear();
        Popis->setText(QString::fromStdString(WithFullStop(error.what())));
    }
}

void ConversionMapWindow::ShowResult(TransformReport report)
{
    report_ = std::make_shared<TransformReport>(std::move(report));
    // mid(6) cuts the six characters of "Bodů: ", so "Bodů: 12" becomes "Převedeno: 12"; a change
    // of that prefix in CountText must change the 6 too.
    Popis->setText(QStringLiteral("Převedeno: ") + CountText(report_->Map).mid(6));
    // This pointer addresses the map inside the report but shares ownership of the whole report,
    // so the points stay valid for a holder even after Show resets report_.
    map_->SetPoints(std::shared_ptr<const PointMap>(report_, &report_->Map), report_->Shown);
    BProtokol->setEnabled(true);
}

void ConversionMapWindow::ProtokolClick()
{
    if (!report_ || report_->Outputs.empty())
        return;
    QString proposed = QString::fromStdString(report_->Outputs.front());
    const int dot = proposed.lastIndexOf(QLatin1Char('.'));
    // Only a dot after the last slash starts an extension: "/a.b/body" stays whole, while
    // "/a/body.shp" proposes "/a/body_protokol.html".
    if (dot > proposed.lastIndexOf(QLatin1Char('/')))
        proposed.truncate(dot);
    const QString path
        = saves_->ChooseSaveFile(this, QStringLiteral("Protokol (*.html);;Všechny soubory (*)"),
            proposed + QStringLiteral("_protokol.html"));
    if (path.isEmpty())
        return;
    WriteReport(*report_, path.toStdString());
}

} // namespace prevod
