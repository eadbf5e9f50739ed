#pragma once
// Every message box of the windowed program goes through Messages, so that a
// test can answer them without a window blocking it.

#include <QMessageBox>
#include <QString>

#include <memory>

namespace prevod {

class Messages {
public:
    virtual ~Messages() = default;
    // The program's own message: a plain window with an OK button.
    virtual void ShowMessage(const QString& text) = 0;
    // An error that ended an action: stop icon and an OK button. The text is
    // shown as given (the caller has already appended the full stop).
    virtual void ShowError(const QString& text) = 0;
};

// The real message boxes, modal over the window the user is working in.
class MessageBoxes final : public Messages {
public:
    void ShowMessage(const QString& text) override;
    void ShowError(const QString& text) override;
};

// The box MessageBoxes shows: the application's title as caption, the text,
// the icon (NoIcon for a plain message, Critical for an error), OK alone.
std::unique_ptr<QMessageBox> MakeMessageBox(QMessageBox::Icon icon, const QString& text, QWidget* parent);

// The application's title: the program file's name up to its first '.'.
QString TitleFromProgramPath(const QString& path);
QString ApplicationTitle();

} // namespace prevod
