/*
 * Builds up to three captioned rows of output labels on a form and fills them from a
 * transformation record. The constructor only stores the form and the left edge; the row methods
 * create the labels and chain each row, so that a wide number pushes its followers right. Show
 * writes through all twelve label pointers, so all three rows must have been added before it runs.
 * Clear also works with rows missing.
 */
#include "gui/intermediate_panel.h"

#include "core/base/numtext.h"
#include "core/geo/transform_state.h"
#include "gui/dialog_numbers.h"
#include "gui/formkit.h"

#include <QLabel>

namespace prevod {

namespace {

// Columns of the outputs, from the panel's left edge.
constexpr int kYColumn = 104;
constexpr int kZColumn = 200;
// Latitude degrees, minutes and seconds, then the same for longitude, as offsets from the left
// edge.
constexpr int kAngleColumns[] = { 0, 35, 67, 152, 176, 208 };

constexpr int kOutputHeight = 13;

} // namespace

IntermediatePanel::IntermediatePanel(QWidget* form, int left)
    : form_(form)
    , left_(left)
{
}

void IntermediatePanel::AddWgsRow(int top)
{
    // Right-aligned in a box ending 8 pixels before the outputs; a wider text grows leftwards,
    // away from them.
    AddLabel(form_, "cxyzwgs", QStringLiteral("XYZ(WGS):"), QRect(left_ - 64, top, 56, 13), kNormalFont,
        Qt::AlignRight);
    // The X output sits two pixels above its row in the drawing.
    Lxwgs = AddOutputLabel(form_, "Lxwgs", QRect(left_, top - 2, 3, kOutputHeight));
    Lywgs = AddOutputLabel(form_, "Lywgs", QRect(left_ + kYColumn, top, 3, kOutputHeight));
    Lzwgs = AddOutputLabel(form_, "Lzwgs", QRect(left_ + kZColumn, top, 3, kOutputHeight));
    KeepOutputsApart({ Lxwgs, Lywgs, Lzwgs });
}

void IntermediatePanel::AddBesselRow(int top)
{
    AddLabel(form_, "xyzbes", QStringLiteral("XYZ(Bessel):"), QRect(left_ - 68, top, 61, 13), kNormalFont,
        Qt::AlignRight);
    Lxbes = AddOutputLabel(form_, "Lxbes", QRect(left_, top, 3, kOutputHeight));
    Lybes = AddOutputLabel(form_, "Lybes", QRect(left_ + kYColumn, top, 3, kOutputHeight));
    Lzbes = AddOutputLabel(form_, "Lzbes", QRect(left_ + kZColumn, top, 3, kOutputHeight));
    KeepOutputsApart({ Lxbes, Lybes, Lzbes });
}

void IntermediatePanel::AddAngleRow(int top)
{
    AddLabel(form_, "cfilbes", QStringLiteral("B, L(Bessel):"), QRect(left_ - 66, top, 59, 13), kNormalFont,
        Qt::AlignRight);
    const auto output = [&](const char* name, int column) {
        return AddOutputLabel(form_, name, QRect(left_ + kAngleColumns[column], top, 3, kOutputHeight));
    };
    Lfibes = output("Lfibes", 0);
    LfiBesm = output("LfiBesm", 1);
    Lfibess = output("Lfibess", 2);
    Llbes = output("Llbes", 3);
    LLBesm = output("LLBesm", 4);
    llbess = output("llbess", 5);
    // Both angles form one chain: latitude seconds 100 pixels wide end at 167, so with the gap of
    // 4 the longitude degrees move from 152 to 171.
    KeepOutputsApart({ Lfibes, LfiBesm, Lfibess, Llbes, LLBesm, llbess });
}

void IntermediatePanel::Show(const struct TransformState& record)
{
    ShowOutput(Lxwgs, RealToText(record.WgsX));
    ShowOutput(Lywgs, RealToText(record.WgsY));
    ShowOutput(Lzwgs, RealToText(record.WgsZ));
    ShowOutput(Lxbes, RealToText(record.BesselX));
    ShowOutput(Lybes, RealToText(record.BesselY));
    ShowOutput(Lzbes, RealToText(record.BesselZ));
    // The write order within a row is free, because each ShowOutput places every later output of
    // its row again.
    ShowOutput(Lfibes, WholeText(record.BesselLatitude));
    ShowOutput(Llbes, WholeText(record.BesselLongitude));
    ShowOutput(LfiBesm, WholeText(record.BesselLatMinutes));
    ShowOutput(LLBesm, WholeText(record.BesselLonMinutes));
    // Already rounded to 0.00001 by the transformation; shown with every digit.
    ShowOutput(Lfibess, RealToText(record.BesselLatSeconds));
    ShowOutput(llbess, RealToText(record.BesselLonSeconds));
}

void IntermediatePanel::Clear()
{
    for (QLabel* output :
        { Lxwgs, Lywgs, Lzwgs, Lxbes, Lybes, Lzbes, Lfibes, LfiBesm, Lfibess, Llbes, LLBesm, llbess }) {
        // Rows never added still hold null here. An emptied output shrinks to its drawn size and
        // its followers move back, but a widened form keeps its width.
        if (output != nullptr)
            ShowOutput(output, "");
    }
}

} // namespace prevod
