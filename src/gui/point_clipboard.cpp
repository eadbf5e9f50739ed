#include "gui/point_clipboard.h"

#include "core/base/errors.h"
#include "gui/application.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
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

} // namespace

PointClipboard::PointClipboard(QDialog* dialog, QPushButton* pasteButton, QPushButton* copyButton,
    std::function<void()> paste, std::function<void()> copy)
    : QObject(dialog)
    , dialog_(dialog)
{
    pasteAction_
        = AddDialogAction(dialog, "PasteAction", QStringLiteral("Vložit"), QKeySequence::Paste, paste);
    copyAction_
        = AddDialogAction(dialog, "CopyAction", QStringLiteral("Kopírovat"), QKeySequence::Copy, copy);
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
