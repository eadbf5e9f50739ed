#pragma once
// The map beside the conversion dialog: the waypoints of the chosen CSV or
// GPX file, or the points of the chosen S-JTSK layer, before Start; the
// result after a run, with "Protokol…" for its report. A window of its own
// beside the dialog, whose designed layout stays as it is.

#include "core/convert/report.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace prevod {

class MapView;
class SaveChooser;

class ConversionMapWindow : public QDialog {
    Q_OBJECT
public:
    // `saves` picks the report's file; it outlives the window.
    ConversionMapWindow(SaveChooser& saves, QWidget* parent = nullptr);

    // Room for a window manager's caption and borders, generously: the
    // window is made smaller by it on a small screen (1024 x 768 at 200 %),
    // and placed with it before it has a frame.
    static QSize FrameAllowance() { return { 16, 40 }; }

    // The points of the file the dialog will convert: waypoints (CSV, GPX)
    // or, `layer`, a point shapefile. A file that cannot be read empties
    // the map and says so.
    void ShowSource(const QString& path, bool layer);
    // The points of a GeoPackage's S-JTSK point layer.
    void ShowGeoPackageLayer(const QString& path, const QString& layer);
    // A run that ran to its end: its report's map, and the report offered.
    void ShowResult(TransformReport report);
    void ProtokolClick();

    const MapView* Map() const { return map_; }
    // The seam a test answers the file-save dialog through.
    void UseSaveChooser(SaveChooser& saves) { saves_ = &saves; }

private:
    // The points `read` gives before Start, or why there are none.
    void Show(const std::function<PointMap()>& read);

    SaveChooser* saves_;
    MapView* map_;
    QLabel* Popis;
    QPushButton* BProtokol;
    std::shared_ptr<TransformReport> report_;
};

} // namespace prevod
