/*
 * Reads and writes the transformation choice in the user's settings and turns it into dialog
 * texts. Both title setters build their text through CaptionFor; ShowMethod also sets the height
 * label, while ShowChain changes the title alone.
 */
#include "gui/method_choice.h"
#include "gui/settings.h"

#include "core/geo/transform_state.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace prevod {

namespace {

const QString kSettingsKey = QStringLiteral("transformation");
const QString kOfficialValue = QStringLiteral("official");
const QString kOwnValue = QStringLiteral("own");

} // namespace

MethodChoice::MethodChoice()
{
    // A missing or unknown value leaves the member's default, Own.
    if (UserSettings().value(kSettingsKey).toString() == kOfficialValue)
        method_ = TransformMethod::Official;
}

void MethodChoice::Choose(TransformMethod method)
{
    method_ = method;
    UserSettings().setValue(kSettingsKey, method == TransformMethod::Official ? kOfficialValue : kOwnValue);
}

QString CaptionFor(const QString& caption, TransformMethod method, OfficialChain chain)
{
    // The chain counts only here; with another method the caption comes back unchanged.
    if (method == TransformMethod::Official)
        return caption + QStringLiteral(" (oficiální transformace ")
            + QString::fromUtf8(OfficialChainOwner(chain)) + QStringLiteral(")");
    return caption;
}

QString JtskHeightCaption(TransformMethod method)
{
    return HeightIsBpv(method) ? QStringLiteral("H (Bpv)") : QStringLiteral("H");
}

void ShowChain(
    QWidget& dialog, const QString& caption, TransformMethod method, const struct TransformState& record)
{
    dialog.setWindowTitle(CaptionFor(caption, method, ChainOf(record)));
}

void ShowMethod(QWidget& dialog, const QString& caption, QLabel& heightLabel, TransformMethod method)
{
    // No record is at hand, so the default chain, Cuzk, is named.
    dialog.setWindowTitle(CaptionFor(caption, method));
    heightLabel.setText(JtskHeightCaption(method));
    // Must follow setText, since sizeHint measures the label's current text.
    heightLabel.resize(std::max(heightLabel.width(), heightLabel.sizeHint().width()), heightLabel.height());
}

} // namespace prevod
