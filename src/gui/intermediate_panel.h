#pragma once
// The intermediate values of a transformation that both point dialogs show
// from the record: the geocentric X, Y, Z on WGS84 and on the Bessel
// ellipsoid, and the Bessel latitude and longitude in degrees, minutes and
// seconds. Each is a captioned row of olive outputs; the rows are drawn alike
// in both dialogs, at their own heights and in their own order.

class QLabel;
class QWidget;

namespace prevod {

struct TransformState;

class IntermediatePanel {
public:
    // `left` is where the first output of every row starts; each row's
    // caption ends just before it. Rows are added once the form has its size.
    IntermediatePanel(QWidget* form, int left);

    // Each adds one row at the given top, its controls created in the order
    // of the drawing.
    void AddWgsRow(int top); // XYZ(WGS): Lxwgs, Lywgs, Lzwgs
    void AddBesselRow(int top); // XYZ(Bessel): Lxbes, Lybes, Lzbes
    void AddAngleRow(int top); // B, L(Bessel): Lfibes, LfiBesm, Lfibess, Llbes, LLBesm, llbess

    // Writes every output of the three rows from the record: the coordinates
    // and seconds with every digit, the Bessel degrees and minutes toward zero.
    void Show(const struct TransformState& record);
    // Empties every output, as at start.
    void Clear();

private:
    QWidget* form_;
    int left_;

    QLabel* Lxwgs = nullptr;
    QLabel* Lywgs = nullptr;
    QLabel* Lzwgs = nullptr;
    QLabel* Lxbes = nullptr;
    QLabel* Lybes = nullptr;
    QLabel* Lzbes = nullptr;
    QLabel* Lfibes = nullptr;
    QLabel* LfiBesm = nullptr;
    QLabel* Lfibess = nullptr;
    QLabel* Llbes = nullptr;
    QLabel* LLBesm = nullptr;
    QLabel* llbess = nullptr;
};

} // namespace prevod
