#pragma once
// Paste and copy of a whole point in the two point dialogs. A point copied
// from a web map or a protocol is pasted into all of a dialog's input fields
// at once, and the result goes to the clipboard as one line of text.
//
// Where each reaches the user:
//   - the buttons "Vložit" and "Kopírovat", and the same two actions in the
//     context menu of the dialog's background;
//   - Ctrl+V where no editable field takes it (on a button, in a result);
//     in an input field it pastes into that field, as everywhere;
//   - Ctrl+C in a result field with nothing selected copies the whole
//     result line; with a selection, the selection as usual;
//   - Ctrl+C (and the dialog's "Kopírovat" in its context menu) with a part
//     of an intermediate value selected copies that part; such a value has
//     its own context menu, whose "Kopírovat" copies the selection or, with
//     none, the whole value. A double click selects the whole number.

#include "core/geo/territory.h"

#include <QObject>
#include <QString>

#include <functional>
#include <initializer_list>
#include <string>

class QAction;
class QDialog;
class QLineEdit;
class QPushButton;

namespace prevod {

class PointClipboard final : public QObject {
public:
    // The two actions on the two buttons, the dialog's context menu and its
    // keys. Errors of the handlers reach the application's handler.
    PointClipboard(QDialog* dialog, QPushButton* pasteButton, QPushButton* copyButton,
        std::function<void()> paste, std::function<void()> copy);

    // Read-only fields that show the result: Ctrl+V there pastes the point,
    // Ctrl+C with nothing selected copies the whole result.
    void WatchResults(std::initializer_list<QLineEdit*> results);

    QAction* PasteAction() const { return pasteAction_; }
    QAction* CopyAction() const { return copyAction_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QDialog* dialog_;
    QAction* pasteAction_;
    QAction* copyAction_;
};

// The clipboard's text (UTF-8), and a text put there.
std::string ClipboardText();
void SetClipboardText(const std::string& text);

// A number read with a decimal point as the dialogs show it: with a comma.
std::string WithDecimalComma(std::string text);

// A number as the dialogs show it, written out where it has an exponent
// ("2E-5" as "0,00002", "-1,5E-7" as "-0,00000015"), which no paste reads.
std::string WithoutExponent(const std::string& number);

// An angle the JTSK->WGS dialog shows in three fields, each with the sign,
// as one text a paste reads back: "-4°30'0,5\"". Seconds shown as 60 (they
// were rounded up) go into the minutes, 60 minutes into the degrees.
std::string DmsText(std::string degrees, std::string minutes, std::string seconds);

// The message of a text that is not one point.
std::string NotAPointMessage(const std::string& reason);
// The message of a point outside the served territory, as a sentence: where
// it lies and what would put it inside (geo::DescribeOutside).
std::string OutsideTerritoryMessage(geo::PointSystem system, double first, double second);
// The message of a copy before there is a result.
inline constexpr const char* kNothingToCopy = "Není co kopírovat: nejprve převeďte bod tlačítkem Start.";

} // namespace prevod
