/*
 * Draws a list's points over country borders and towns, and lets the user pan, zoom, hover and
 * click. The frame turns plane coordinates into pixels; the points are rendered through it into a
 * cached image, with a parallel table saying which point owns each pixel. Changing the view marks
 * that cache dirty, and the next paint or the next search for a point rebuilds it. During a drag
 * the old image is just shifted, and the rebuild waits for the button's release. The locator kind
 * is a small still picture that ignores wheel, press and tooltip.
 */
#include "gui/map_view.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <exception>

namespace prevod {

namespace {

// The colours of the report's map (core/convert/report.cpp).
const QColor kGood(0x1f, 0x5f, 0xbf);
const QColor kOutside(0xe0, 0x80, 0x00);
const QColor kFailed(0xd0, 0x10, 0x10);
const QColor kSea(0xf4, 0xf7, 0xfb);

// The weight of a mark: the higher rank wins a shared pixel, is painted later and is preferred
// under the pointer. RenderPoints loops over ranks 1 to 3, so a new rank must extend that loop
// too.
int Rank(MapMark mark)
{
    switch (mark) {
    case MapMark::Good:
        return 1;
    case MapMark::Outside:
        return 2;
    case MapMark::Failed:
        break;
    }
    return 3;
}

// The values come from rgb(), so they are opaque and can be written straight into the
// premultiplied image.
QRgb ColourOf(MapMark mark)
{
    switch (mark) {
    case MapMark::Good:
        return kGood.rgb();
    case MapMark::Outside:
        return kOutside.rgb();
    case MapMark::Failed:
        break;
    }
    return kFailed.rgb();
}

// How far from the pointer a point is still taken, pixels.
constexpr int kPickRadius = 4;
// Where a town's name stands from its dot.
constexpr int kLabelDx = 4, kLabelDy = -3;

// The system shown, and north up: the map's caption at its top left.
QString CaptionOf(MapSystem system)
{
    return system == MapSystem::Jtsk ? QStringLiteral("S-JTSK (EPSG:5514) · sever ↑")
                                     : QStringLiteral("WGS84 · sever ↑");
}

} // namespace

MapView::MapView(QWidget* parent, Kind kind)
    : QWidget(parent)
    , kind_(kind)
{
    setObjectName(kind == Kind::Map ? QStringLiteral("Mapa") : QStringLiteral("Lokator"));
    // Qt no longer erases the background, so paintEvent has to fill the whole widget itself before
    // it draws anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (kind_ == Kind::Map) {
        setMouseTracking(true);
        setCursor(Qt::OpenHandCursor);
        fit_ = new QToolButton(this);
        fit_->setObjectName(QStringLiteral("Cele"));
        fit_->setText(QStringLiteral("Celé"));
        fit_->setToolTip(QStringLiteral("Ukázat všechny body"));
        // Without a cursor of its own the button would inherit the map's open hand.
        fit_->setCursor(Qt::ArrowCursor);
        connect(fit_, &QToolButton::clicked, this, &MapView::FitAll);
    }
    frame_.Resize(width(), height());
    FitAll();
}

QSize MapView::sizeHint() const
{
    return kind_ == Kind::Map ? QSize(420, 320) : QSize(170, 110);
}

QSize MapView::minimumSizeHint() const
{
    // Small enough for the list dialog on a 1024 x 768 screen at 200 %.
    return kind_ == Kind::Map ? QSize(160, 100) : QSize(120, 80);
}

void MapView::SetPoints(PointMap map, MapSystem system)
{
    SetPoints(std::make_shared<const PointMap>(std::move(map)), system);
}

// The points are stored before FitAll because it measures them. A frame is rebuilt only for
// another system, but the view is refitted either way, so the user's zoom and pan are dropped.
void MapView::SetPoints(std::shared_ptr<const PointMap> map, MapSystem system)
{
    map_ = std::move(map);
    if (frame_.System() != system) {
        frame_ = MapFrame(system, width(), height());
    }
    FitAll();
}

// Removes the points but keeps the system; the view falls back to the countries.
void MapView::Clear()
{
    map_.reset();
    FitAll();
}

// Keeps the current system. If the position cannot be made into a map, the exception ends here and
// the previous point is removed instead of staying on show.
void MapView::ShowPoint(double latitude, double longitude)
{
    try {
        SetPoints(SinglePointMap(latitude, longitude), frame_.System());
    } catch (const std::exception&) {
        Clear(); // no position
    }
}

// Gives up the user's own view: with viewChosen_ false, later resizes fit again. For a locator the
// territory is added to the box of the points, so a point abroad widens the view and the countries
// stay in it.
void MapView::FitAll()
{
    viewChosen_ = false;
    frame_.Resize(width(), height());
    PlaneBox box;
    if (map_)
        box = PointsBox(*map_, frame_.System());
    // Without points, or for a locator, the countries.
    if (box.Empty || kind_ == Kind::Locator)
        box.Add(TerritoryBox(frame_.System()));
    frame_.Fit(box, kind_ == Kind::Map ? 24 : 4);
    Changed();
}

// For changes after which the cached image no longer fits the frame. Nothing is rendered here, so
// several changes before the next paint cost one rendering.
void MapView::Changed()
{
    dirty_ = true;
    update();
}

void MapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (fit_ != nullptr)
        fit_->move(width() - fit_->sizeHint().width() - 6, 6);
    if (!viewChosen_ || kind_ == Kind::Locator) {
        FitAll();
        return;
    }
    // The same middle and scale: a larger window shows more around it.
    const PlanePoint middle = frame_.ToPlane(frame_.Width() / 2.0, frame_.Height() / 2.0);
    // The middle had to be read with the old size, before this call. Pan then moves it by what it
    // is off the new centre: if it lands at x = 200 in a map grown from 400 to 600 pixels, the
    // shift is 300 - 200 = 100.
    frame_.Resize(width(), height());
    double x, y;
    frame_.ToPixel(middle, x, y);
    frame_.Pan(width() / 2.0 - x, height() / 2.0 - y);
    Changed();
}

// Every point into the pixel it falls on, the most telling mark winning a
// pixel; then each taken pixel drawn as a dot, the marked ones larger and
// on top.
void MapView::RenderPoints() const
{
    dirty_ = false;
    // The image is about to match the frame again, so the offset gathered by dragging must go, or
    // the points would be drawn shifted twice.
    shift_ = QPoint();
    const int w = std::max(width(), 1), h = std::max(height(), 1);
    if (points_.size() != QSize(w, h))
        points_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    points_.fill(Qt::transparent);
    // -1 means no point in that pixel. The table is reset before the test for a missing map, so a
    // cleared map leaves no old indices behind.
    cellPoint_.assign(static_cast<std::size_t>(w) * h, -1);
    if (!map_)
        return;
    const std::vector<MapPoint>& points = map_->Points;
    const MapSystem system = frame_.System();
    for (std::size_t i = 0; i < points.size(); ++i) {
        double x, y;
        frame_.ToPixel(ToPlane(system, points[i]), x, y);
        // Written as a negated condition so that a NaN coordinate is skipped too; it must stay
        // ahead of the casts to an index.
        if (!(x >= 0 && y >= 0 && x < w && y < h))
            continue;
        // Row by row: in a map 400 pixels wide a point at (12.7, 3.2) falls into cell 3 * 400 + 12
        // = 1212.
        std::int32_t& cell = cellPoint_[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)];
        // The comparison is strict, so among points of equal rank the first in the list keeps the
        // pixel.
        if (cell < 0 || Rank(points[static_cast<std::size_t>(cell)].Mark) < Rank(points[i].Mark))
            cell = static_cast<std::int32_t>(i);
    }
    // Fills a square clipped to the image: radius 1 gives 3 x 3 pixels, radius 2 gives 5 x 5.
    const auto dot = [&](int cx, int cy, int radius, QRgb colour) {
        for (int y = std::max(cy - radius, 0); y <= std::min(cy + radius, h - 1); ++y) {
            auto* line = reinterpret_cast<QRgb*>(points_.scanLine(y));
            for (int x = std::max(cx - radius, 0); x <= std::min(cx + radius, w - 1); ++x)
                line[x] = colour;
        }
    };
    // One pass per rank, lowest first, so that a failed point's dot covers good ones beside it.
    // The passes read the cell table, not the image, so overlapping dots do not disturb the
    // choice.
    for (int rank = 1; rank <= 3; ++rank) {
        for (int y = 0; y < h; ++y) {
            const std::int32_t* row = &cellPoint_[static_cast<std::size_t>(y) * w];
            for (int x = 0; x < w; ++x) {
                if (row[x] < 0)
                    continue;
                const MapMark mark = points[static_cast<std::size_t>(row[x])].Mark;
                if (Rank(mark) == rank)
                    dot(x, y, kind_ == Kind::Locator ? 2 : rank == 1 ? 1 : 2, ColourOf(mark));
            }
        }
    }
}

// The result points into the current map's list and must not be kept past a change of points. Of
// several points sharing a pixel, just the one that won it can be found.
const MapPoint* MapView::PointAt(QPoint pixel) const
{
    // After a drag step the frame has moved but the cells have not, so a shift calls for a
    // rendering just as the dirty flag does.
    if (dirty_ || !shift_.isNull())
        RenderPoints();
    if (!map_ || cellPoint_.empty())
        return nullptr;
    const int w = points_.width(), h = points_.height();
    const MapPoint* best = nullptr;
    int bestRank = 0, bestDistance = 0;
    for (int y = std::max(pixel.y() - kPickRadius, 0); y <= std::min(pixel.y() + kPickRadius, h - 1); ++y) {
        for (int x = std::max(pixel.x() - kPickRadius, 0); x <= std::min(pixel.x() + kPickRadius, w - 1);
             ++x) {
            const std::int32_t cell = cellPoint_[static_cast<std::size_t>(y) * w + x];
            if (cell < 0)
                continue;
            const MapPoint& p = map_->Points[static_cast<std::size_t>(cell)];
            const int distance = (x - pixel.x()) * (x - pixel.x()) + (y - pixel.y()) * (y - pixel.y());
            // Cuts the square search window to a circle: an offset of (4, 0) gives 16 and is
            // taken, (3, 3) gives 18 and is not.
            if (distance > kPickRadius * kPickRadius)
                continue;
            // Rank goes before distance: a failed point 4 pixels away beats a good one right under
            // the pointer. Distance decides between equal ranks.
            if (best == nullptr || Rank(p.Mark) > bestRank
                || (Rank(p.Mark) == bestRank && distance < bestDistance)) {
                best = &p;
                bestRank = Rank(p.Mark);
                bestDistance = distance;
            }
        }
    }
    return best;
}

QString MapView::ToolTipAt(QPoint pixel) const
{
    const MapPoint* point = PointAt(pixel);
    return point != nullptr ? QString::fromStdString(map_->Describe(*point)) : QString();
}

// Shared by paintEvent, which draws these texts, and ShownTownLabels, which keeps town names off
// them.
std::vector<MapView::AxisText> MapView::AxisTexts() const
{
    const QFontMetrics metrics(font());
    std::vector<AxisText> texts;
    for (const AxisTick& tick : HorizontalTicks(frame_, 110))
        texts.push_back(
            { false, tick.Pixel, QPointF(tick.Pixel + 2, height() - 8), QString::fromStdString(tick.Text) });
    for (const AxisTick& tick : VerticalTicks(frame_, 60)) {
        // With a font 15 pixels high, values less than 23 pixels from the top or bottom edge are
        // left out.
        if (tick.Pixel < metrics.height() + 8 || tick.Pixel > height() - metrics.height() - 8)
            continue; // clear of the caption and of the bottom values
        // Half the ascent below the tick puts the text's middle roughly level with it.
        texts.push_back({ true, tick.Pixel, QPointF(8, tick.Pixel + metrics.ascent() / 2.0),
            QString::fromStdString(tick.Text) });
    }
    return texts;
}

// The pale field under the scale bar at the bottom right.
QRectF MapView::ScaleBarField() const
{
    // The bar's length, right end and bottom are computed the same way in paintEvent; change both
    // together or the field slips from under the bar. A map 420 pixels wide allows a bar of 140,
    // and from 450 up the limit stays 150.
    const QFontMetrics metrics(font());
    const ScaleBar bar = ScaleBarFor(frame_, std::min(150.0, width() / 3.0));
    const double right = width() - 12, bottom = height() - 26;
    return QRectF(
        right - bar.Pixels - 8, bottom - metrics.height() - 8, bar.Pixels + 16, metrics.height() + 12);
}

// The caption, shortened where "Celé" would cover it (a narrow map at 200 %).
QString MapView::CaptionText() const
{
    const QString caption = CaptionOf(frame_.System());
    if (fit_ == nullptr)
        return caption;
    // The caption starts at x = 8, so a width of 12 less than the button's x leaves 4 pixels
    // between them. The lower bound of 0 covers a map too narrow for both.
    return QFontMetrics(font()).elidedText(caption, Qt::ElideRight, std::max(fit_->x() - 12, 0));
}

// Places names greedily: a name is dropped if it would touch something already placed, so towns
// earlier in the list have priority. The caption, scale bar, button and axis values are reserved
// first.
std::vector<std::pair<QString, QRect>> MapView::ShownTownLabels() const
{
    std::vector<std::pair<QString, QRect>> shown;
    if (kind_ != Kind::Map)
        return shown;
    const QFontMetrics metrics(font());
    std::vector<QRect> taken { QRect(8, 4, metrics.horizontalAdvance(CaptionText()), metrics.height()),
        ScaleBarField().toAlignedRect() };
    if (fit_ != nullptr)
        taken.push_back(fit_->geometry());
    for (const AxisText& text : AxisTexts())
        taken.push_back(metrics.boundingRect(text.Text).translated(text.Baseline.toPoint()));
    for (const PlaneTown& town : TownPlane(frame_.System())) {
        const QString name = QString::fromStdString(town.Name);
        const QRect rect = TownLabelRect(name);
        if (rect.isEmpty())
            continue;
        // The margin is used for the test alone and the bare rectangle is stored; otherwise the
        // gap between two names would be counted twice.
        const QRect spaced = rect.adjusted(-4, -1, 4, 1);
        if (std::any_of(taken.begin(), taken.end(), [&](const QRect& r) { return r.intersects(spaced); }))
            continue;
        taken.push_back(rect);
        shown.emplace_back(name, rect);
    }
    return shown;
}

// Empty both for an unknown name and for a label wholly outside the widget; a partly visible label
// is still returned.
QRect MapView::TownLabelRect(const QString& name) const
{
    for (const PlaneTown& town : TownPlane(frame_.System())) {
        if (QString::fromStdString(town.Name) != name)
            continue;
        double x, y;
        frame_.ToPixel(town.At, x, y);
        const QFontMetrics metrics(font());
        const QPoint baseline(
            static_cast<int>(std::lround(x)) + kLabelDx, static_cast<int>(std::lround(y)) + kLabelDy);
        // The font's rectangle is relative to the baseline's start, so moving it by the baseline
        // gives widget pixels.
        const QRect rect = metrics.boundingRect(name).translated(baseline);
        return rect.intersects(QWidget::rect()) ? rect : QRect();
    }
    return {};
}

void MapView::paintEvent(QPaintEvent*)
{
    // A pending shift alone does not render here, which keeps dragging cheap with many points: the
    // old image is drawn at the offset, and points coming into view appear on release.
    if (dirty_)
        RenderPoints();
    QPainter painter(this);
    painter.fillRect(rect(), kSea);
    painter.setRenderHint(QPainter::Antialiasing);

    // The two countries white, their neighbours' borders grey.
    for (const bool ours : { false, true }) {
        for (const PlaneRing& ring : BorderPlane(frame_.System())) {
            // The first pass takes the neighbours and the second our two countries, whose white
            // fill and darker border therefore lie on top.
            if ((ring.Country == "CZE" || ring.Country == "SVK") != ours)
                continue;
            QPainterPath path;
            for (std::size_t i = 0; i < ring.Points.size(); ++i) {
                double x, y;
                frame_.ToPixel(ring.Points[i], x, y);
                if (i == 0)
                    path.moveTo(x, y);
                else
                    path.lineTo(x, y);
            }
            path.closeSubpath();
            painter.setPen(
                QPen(ours ? QColor(0x55, 0x55, 0x55) : QColor(0xaa, 0xaa, 0xaa), ours ? 1.2 : 0.8));
            painter.setBrush(ours ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
            painter.drawPath(path);
        }
    }
    if (kind_ == Kind::Map) {
        painter.setPen(QColor(0x33, 0x33, 0x33));
        painter.setBrush(QColor(0x33, 0x33, 0x33));
        for (const PlaneTown& town : TownPlane(frame_.System())) {
            double x, y;
            frame_.ToPixel(town.At, x, y);
            if (x < -50 || y < -20 || x > width() + 5 || y > height() + 20)
                continue;
            painter.drawEllipse(QPointF(x, y), 2, 2);
        }
        const QFontMetrics metrics(font());
        // drawText wants the baseline, so the offset that TownLabelRect added through the bounding
        // rectangle is taken off again.
        for (const auto& [name, rect] : ShownTownLabels())
            painter.drawText(QPointF(rect.left() - metrics.boundingRect(name).left(),
                                 rect.top() - metrics.boundingRect(name).top()),
                name);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (kind_ == Kind::Locator) {
        painter.drawImage(shift_, points_);
        return;
    }

    // The axes' values along the bottom and the left side.
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font());
    for (const AxisText& text : AxisTexts()) {
        if (text.Vertical)
            painter.drawLine(QPointF(0, text.Pixel), QPointF(6, text.Pixel));
        else
            painter.drawLine(QPointF(text.Pixel, height() - 6), QPointF(text.Pixel, height()));
        painter.drawText(text.Baseline, text.Text);
    }
    // The scale bar at the bottom right, over a pale field.
    const ScaleBar bar = ScaleBarFor(frame_, std::min(150.0, width() / 3.0));
    const double right = width() - 12, bottom = height() - 26;
    painter.fillRect(ScaleBarField(), QColor(255, 255, 255, 160));
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawPolyline(QPolygonF({ QPointF(right - bar.Pixels, bottom - 5),
        QPointF(right - bar.Pixels, bottom), QPointF(right, bottom), QPointF(right, bottom - 5) }));
    const QString barText = QString::fromStdString(bar.Text);
    painter.drawText(
        QPointF(right - bar.Pixels / 2 - metrics.horizontalAdvance(barText) / 2.0, bottom - 7), barText);
    // The system, and north up.
    painter.drawText(QPointF(8, metrics.ascent() + 4), CaptionText());
    if (map_ && map_->Cut)
        painter.drawText(QPointF(8, 2 * metrics.height() + 4),
            QStringLiteral("prvních %L1 bodů").arg(static_cast<qulonglong>(map_->Points.size())));
    // The points over everything: none hides under the scale bar.
    painter.drawImage(shift_, points_);
}

void MapView::wheelEvent(QWheelEvent* event)
{
    if (kind_ == Kind::Locator)
        return;
    // An exponential makes steps cancel out: a delta of 120 zooms by about 1.197, and -120 by its
    // inverse, about 0.835. The pointer's position is passed as the point to zoom about.
    const double factor = std::pow(1.0015, event->angleDelta().y());
    frame_.ZoomAt(factor, event->position().x(), event->position().y());
    viewChosen_ = true;
    Changed();
    event->accept();
}

void MapView::mousePressEvent(QMouseEvent* event)
{
    if (kind_ == Kind::Locator || event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    moved_ = false;
    pressedAt_ = lastAt_ = event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
}

void MapView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    const QPoint at = event->position().toPoint();
    // Small jitter still counts as a click: a move of (2, 1) sums to 3 and is ignored, (2, 2) sums
    // to 4 and starts a drag. Once set, the flag stays until the next press, even if the pointer
    // returns.
    if ((at - pressedAt_).manhattanLength() > 3)
        moved_ = true;
    if (moved_) {
        // The frame and the image's shift must move by the same amount, or points would part from
        // the borders. lastAt_ stands still until the drag begins, so the first step also covers
        // the distance moved before it.
        frame_.Pan(at.x() - lastAt_.x(), at.y() - lastAt_.y());
        shift_ += at - lastAt_;
        lastAt_ = at;
        viewChosen_ = true;
        update();
    }
}

void MapView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragging_ || event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    if (moved_) {
        Changed(); // the points that came into view
        return;
    }
    // Reached when the press never became a drag. A click with no point in reach emits nothing.
    if (const MapPoint* point = PointAt(event->position().toPoint()))
        emit PointClicked(point->Line);
}

bool MapView::event(QEvent* event)
{
    // The text is looked up when Qt asks for a tooltip, not on each mouse move. Where no point is
    // near, a tooltip still showing is hidden.
    if (event->type() == QEvent::ToolTip && kind_ == Kind::Map) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ToolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace prevod
