#include "gui/point_clipboard.h"

#include "core/base/errors.h"
#include "gui/application.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace prevod {

namespace {

QAction* AddDialogAction(QDialog* dialog, const char* name, const QString& text,
    QKeySequence::StandardKey key, std::function<void()> handler)
{
    auto* action = new QAction(text, dialog);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    // Where a child takes the key (an input field pasting into itself) it
    // keeps it; the dialog's action has it everywhere else.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setShortcutVisibleInContextMenu(true);
    QObject::connect(action, &QAction::triggered, dialog, Action(std::move(handler)));
    dialog->addAction(action);
    return action;
}

// The intermediate value whose text is selected, if any; a press in one
// clears the selection of the others (formkit), so there is one at most.
const QLabel* SelectedOutput(const QDialog* dialog)
{
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if ((label->textInteractionFlags() & Qt::TextSelectableByMouse) && label->hasSelectedText())
            return label;
    }
    return nullptr;
}

} // namespace

PointClipboard::PointClipboard(QDialog* dialog, QPushButton* pasteButton, QPushButton* copyButton,
    std::function<void()> paste, std::function<void()> copy)
    : QObject(dialog)
    , dialog_(dialog)
{
    pasteAction_
        = AddDialogAction(dialog, "PasteAction", QStringLiteral("Vložit"), QKeySequence::Paste, paste);
    copyAction_ = AddDialogAction(
        dialog, "CopyAction", QStringLiteral("Kopírovat"), QKeySequence::Copy, [dialog, copy] {
            // A part of a value the user selected is what the user copies.
            if (const QLabel* selected = SelectedOutput(dialog)) {
                SetClipboardText(selected->selectedText().toStdString());
                return;
            }
            copy();
        });
    // Each intermediate value's own menu copies the value, or the part of it
    // selected.
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (!(label->textInteractionFlags() & Qt::TextSelectableByMouse))
            continue;
        auto* value = new QAction(QStringLiteral("Kopírovat"), label);
        value->setObjectName(QStringLiteral("CopyValueAction"));
        connect(value, &QAction::triggered, label, Action([label] {
            const QString text = label->hasSelectedText() ? label->selectedText() : label->text();
            if (!text.isEmpty())
                SetClipboardText(text.toStdString());
        }));
        label->addAction(value);
        label->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    // Right-click on the dialog's background, its labels or its buttons; the
    // fields keep their own menus.
    dialog->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Enter still means Start.
    for (QPushButton* button : { pasteButton, copyButton })
        button->setAutoDefault(false);
    connect(pasteButton, &QPushButton::clicked, dialog, Action(std::move(paste)));
    connect(copyButton, &QPushButton::clicked, dialog, Action(std::move(copy)));
    // A key the focused control leaves (a button ignores Ctrl+V) reaches the
    // dialog; this serves it where the shortcut did not, as when the window
    // is not the active one.
    dialog->installEventFilter(this);
}

void PointClipboard::WatchResults(std::initializer_list<QLineEdit*> results)
{
    for (QLineEdit* result : results)
        result->installEventFilter(this);
}

bool PointClipboard::eventFilter(QObject* watched, QEvent* event)
{
    // A double click selects the whole number, not the digits on one side
    // of its decimal comma.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto* result = qobject_cast<QLineEdit*>(watched)) {
            result->selectAll();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool paste = key->matches(QKeySequence::Paste);
    const bool copy = key->matches(QKeySequence::Copy);
    if (!paste && !copy)
        return false;
    auto* result = qobject_cast<QLineEdit*>(watched);
    // A selection in a result is copied as the field copies it.
    if (copy && result != nullptr && result->hasSelectedText())
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // A result takes the key itself, so that the dialog's shortcut does
        // not also run.
        if (result != nullptr)
            event->accept();
        return result != nullptr;
    }
    (paste ? pasteAction_ : copyAction_)->trigger();
    return true;
}

std::string ClipboardText()
{
    return QGuiApplication::clipboard()->text().toStdString();
}

void SetClipboardText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::string WithDecimalComma(std::string text)
{
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string WithoutExponent(const std::string& number)
{
    const std::size_t e = number.find_first_of("Ee");
    if (e == std::string::npos)
        return number;
    std::string mantissa = number.substr(0, e);
    int exponent = 0;
    try {
        exponent = std::stoi(number.substr(e + 1));
    } catch (const std::exception&) {
        return number; // no exponent of RealToText's
    }
    const bool negative = !mantissa.empty() && mantissa.front() == '-';
    if (negative)
        mantissa.erase(0, 1);
    const std::size_t mark = mantissa.find_first_of(",.");
    const char comma = mark == std::string::npos ? ',' : mantissa[mark];
    const long whole = static_cast<long>(mark == std::string::npos ? mantissa.size() : mark);
    std::string digits = mantissa;
    if (mark != std::string::npos)
        digits.erase(mark, 1);
    const long point = whole + exponent; // where the mark goes among the digits
    std::string text;
    if (point <= 0)
        text = std::string("0") + comma + std::string(static_cast<std::size_t>(-point), '0') + digits;
    else if (point >= static_cast<long>(digits.size()))
        text = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    else
        text = digits.substr(0, static_cast<std::size_t>(point)) + comma
            + digits.substr(static_cast<std::size_t>(point));
    return (negative ? "-" : "") + text;
}

std::string DmsText(std::string degrees, std::string minutes, std::string seconds)
{
    bool negative = false;
    for (std::string* part : { &degrees, &minutes, &seconds }) {
        if (!part->empty() && part->front() == '-') {
            negative = true;
            part->erase(0, 1);
        }
    }
    seconds = WithoutExponent(seconds);
    const auto whole = [](const std::string& text) {
        return !text.empty()
            && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (seconds == "60" && whole(minutes) && whole(degrees)) {
        seconds = "0";
        int m = std::stoi(minutes) + 1;
        if (m == 60) {
            m = 0;
            degrees = std::to_string(std::stoi(degrees) + 1);
        }
        minutes = std::to_string(m);
    }
    return (negative ? "-" : "") + degrees + "\xC2\xB0" + minutes + '\'' + seconds + '"';
}

std::string NotAPointMessage(const std::string& reason)
{
    return WithFullStop("Text ze schránky není jeden bod: " + reason);
}

std::string OutsideTerritoryMessage(geo::PointSystem system, double first, double second)
{
    std::string text = geo::DescribeOutside(system, first, second);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return WithFullStop(text);
}

} // namespace prevod
