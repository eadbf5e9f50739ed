#pragma once
// Which transformation the three dialogs run: the program's own or ČÚZK's
// official one. The user chooses it once, with the check box on the main
// window, for all three dialogs, and it is remembered between runs in the
// user's settings (prevod/prevod.conf in the configuration folder).

#include "core/geo/official.h"
#include "core/geo/transform.h"

#include <QString>

class QLabel;
class QWidget;

namespace prevod {

class MethodChoice {
public:
    // The remembered choice; the own method when there is none.
    MethodChoice();

    TransformMethod Method() const { return method_; }
    // Chooses and remembers.
    void Choose(TransformMethod method);

private:
    TransformMethod method_ = TransformMethod::Own;
};

// The method a dialog runs: the choice it was given, the own one without.
inline TransformMethod MethodOf(const MethodChoice* choice)
{
    return choice != nullptr ? choice->Method() : TransformMethod::Own;
}

// A dialog's caption naming the method: "WGS -> JTSK", or with the official
// method "WGS -> JTSK (oficiální transformace ČÚZK)", and for a point that
// went by GKÚ's chain "WGS -> JTSK (oficiální transformace GKÚ)".
QString CaptionFor(const QString& caption, TransformMethod method, OfficialChain chain = OfficialChain::Cuzk);

// The S-JTSK height's caption: "H", or "H (Bpv)" when the method's height is
// a normal height in the Baltic system.
QString JtskHeightCaption(TransformMethod method);

// Names the method in a point dialog: in its caption, and in the label of
// its S-JTSK height, which widens for "H (Bpv)" and never narrows (the form
// placed it).
void ShowMethod(QWidget& dialog, const QString& caption, QLabel& heightLabel, TransformMethod method);

// Names the chain a point of the official method went by in the dialog's
// caption (the record's OfficialChain).
void ShowChain(
    QWidget& dialog, const QString& caption, TransformMethod method, const struct TransformState& record);

} // namespace prevod
