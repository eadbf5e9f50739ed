#pragma once
// The few pieces every form is built from: fonts at fixed pixel heights,
// controls at absolute positions, the olive output labels, edit colours and
// the typing limit, and the text bridge between the controls and the core.
// Forms place each control at the pixel position of their drawing; nothing
// is laid out.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <initializer_list>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace prevod {

// Character heights in pixels (a font of height 11 is 8 points at 96 dpi).
inline constexpr int kNormalFont = 11;
inline constexpr int kBigFont = 16;
inline constexpr int kBiggerFont = 20;

// "MS Sans Serif" where the system has it, else the closest sans serif there,
// narrowed to the figure width of the face the forms were drawn in.
QFont FormFont(int pixelHeight);

// Outer sizes count the frame the forms were drawn with: a 4-pixel sizing
// border on every side and a 19-pixel caption (18 and its border line).
inline constexpr int kFrameWidth = 2 * 4;
inline constexpr int kFrameHeight = 2 * 4 + 19;

// Sizes the client area so that such a frame makes the given outer size, and
// puts the window in the middle of the screen.
void SetOuterSizeCentred(QWidget* window, int outerWidth, int outerHeight);

// Moves a window placed at its designed position as far as needed for it
// and its frame to lie on the screen (a small screen, or a large scale).
void KeepOnScreen(QWidget* window);

// Fixes a form drawn at absolute positions to its size: larger it would
// only show empty space, smaller it would cut controls. Outputs that need
// more room still widen it (KeepOutputsApart).
void KeepDrawnSize(QWidget* form);

// A static label. A text wider than its drawn width grows away from the side
// it is aligned to, so the anchored edge stays where it was drawn.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, QRect rect,
    int pixelHeight = kNormalFont, Qt::Alignment alignment = Qt::AlignLeft);

// An output label: olive, empty at start, sized to its text on every write,
// selectable so that its number can be copied; a double click selects the
// whole number, and a press in one output clears the selection of the
// others on its form, so that one selection at most is there to copy.
QLabel* AddOutputLabel(QWidget* parent, const char* name, QRect rect, int pixelHeight = kNormalFont);
void ShowOutput(QLabel* label, const std::string& text);

// Output labels that share a row, left to right: an output whose text is
// wider than its drawn room pushes the ones after it to the right, a small
// gap after its text, and the form widens where the last would pass its
// right edge. No text is ever cut.
void KeepOutputsApart(std::initializer_list<QLabel*> row);

QLineEdit* AddEdit(QWidget* parent, const char* name, QRect rect);
QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, QRect rect);
QRadioButton* AddRadioButton(QWidget* parent, const char* name, QRect rect);

// clWindow and clScrollBar: the two backgrounds of an edit.
QColor WindowColour();
QColor ScrollBarColour();
// Sets the background in every state, disabled included.
void SetEditColour(QLineEdit* edit, const QColor& colour);

// At most `count` characters can be typed or pasted, unless the text holds
// a decimal mark (the form decides what such a text means); a longer text the
// program writes stays whole, and the user may still shorten it.
void LimitTyping(QLineEdit* edit, int count);

// The text of an edit as the core reads it (UTF-8 bytes), and back. A text
// written into an edit shows its beginning, where a number's sign and
// leading digits are, however long it is.
std::string Text(const QLineEdit* edit);
void SetText(QLineEdit* edit, const std::string& text);

} // namespace prevod
