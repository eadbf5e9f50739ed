#pragma once
// A map of points drawn by the program: the borders of the Czech Republic,
// Slovakia and their neighbours and the towns (built into the program, no
// network), north up, with a scale bar and the axes' values in the system
// shown (S-JTSK or WGS84). The mouse wheel zooms about the pointer, a drag
// pans, "Celé" shows all the points again. The points are binned into
// one picture by screen pixel, so a million of them draw at once; a point
// outside the territory or of a failed line is drawn in its own colour and
// tells why in its tooltip, and a click on a point names its line.
//
// As a locator (a point dialog's), it shows the whole territory with its
// point (and the point where it lies outside) and takes no mouse.

#include "core/convert/point_map.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

class QToolButton;

namespace prevod {

class MapView : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Map, Locator };
    explicit MapView(QWidget* parent = nullptr, Kind kind = Kind::Map);

    // The points shown, in `system`, the view fitted to them.
    void SetPoints(std::shared_ptr<const PointMap> map, MapSystem system);
    void SetPoints(PointMap map, MapSystem system);
    void Clear();
    // One point, WGS84 degrees: a locator's.
    void ShowPoint(double latitude, double longitude);
    // The points and the territory in view ("Celé").
    void FitAll();

    const MapFrame& Frame() const { return frame_; }
    const PointMap* Points() const { return map_.get(); }
    // The point drawn under the pixel or within a few pixels of it, marked
    // ones first; null where none is.
    const MapPoint* PointAt(QPoint pixel) const;
    // Where the town's name is written; empty for a town out of view.
    QRect TownLabelRect(const QString& name) const;
    // The towns whose names are written, with where: in towns.tsv's order
    // (the larger towns first), each name that would cover none written
    // before it, nor the caption, "Celé", the scale bar or the axes'
    // values; the others keep their dot.
    std::vector<std::pair<QString, QRect>> ShownTownLabels() const;
    // The tooltip of the point at the pixel.
    QString ToolTipAt(QPoint pixel) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A click on a point: the point's line.
    void PointClicked(quint64 line);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void RenderPoints() const;
    QRectF ScaleBarField() const;
    // The axes' values: along the left side (Vertical) or the bottom.
    struct AxisText {
        bool Vertical;
        double Pixel; // the tick's place along its side
        QPointF Baseline;
        QString Text;
    };
    std::vector<AxisText> AxisTexts() const;
    QString CaptionText() const;
    void Changed();

    Kind kind_;
    std::shared_ptr<const PointMap> map_;
    MapFrame frame_;
    // Binned when first needed after a change: by a paint or a look-up.
    mutable QImage points_; // the binned points, the widget's size
    mutable std::vector<std::int32_t> cellPoint_; // the point drawn at each pixel, -1 none
    mutable bool dirty_ = true;
    // How far a drag has moved the binned picture since it was binned: the
    // picture follows the mouse at once, and is binned again at the release.
    mutable QPoint shift_;
    QToolButton* fit_ = nullptr;
    QPoint pressedAt_, lastAt_;
    bool dragging_ = false, moved_ = false;
    // The user zoomed or panned since the last fit: a resize keeps that view.
    bool viewChosen_ = false;
};

} // namespace prevod
