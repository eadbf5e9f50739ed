#pragma once
// Every message box of the windowed program goes through GuiMessages, so that a
// test can answer them without a window blocking it.

#include "core/base/notifier.h"

#include <QMessageBox>
#include <QString>

#include <memory>
#include <string>

namespace prevod {

// The core's plain messages (a plain window with an OK button), and the
// error box of an action that failed. Texts are UTF-8.
class GuiMessages : public Notifier {
public:
    // Stop icon and an OK button. The text is shown as given (the caller has
    // already appended the full stop).
    virtual void ShowError(const std::string& text) = 0;
    // The About box: the program's name, what it does and whose data it
    // uses. Where a seam has no box of its own, a plain message.
    virtual void ShowAbout(const std::string& text) { ShowMessage(text); }
    // A question with Yes and No; true for Yes.
    virtual bool Ask(const std::string& text) = 0;
};

// The real message boxes, modal over the window the user is working in.
class QtMessageBoxes final : public GuiMessages {
public:
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    void ShowAbout(const std::string& text) override;
    bool Ask(const std::string& text) override;
};

// The box QtMessageBoxes shows: the application's title as caption, the text,
// the icon (NoIcon for a plain message, Critical for an error), OK alone.
std::unique_ptr<QMessageBox> MakeMessageBox(QMessageBox::Icon icon, const QString& text, QWidget* parent);

// The application's title: the program file's name up to its first '.'.
QString TitleFromProgramPath(const QString& path);
QString ApplicationTitle();

} // namespace prevod
