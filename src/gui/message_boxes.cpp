#include "gui/message_boxes.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

namespace prevod {

namespace {

// The box belongs over the modal dialog in use, else over the active window.
QWidget* OwnerWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void Show(QMessageBox::Icon icon, const std::string& text)
{
    MakeMessageBox(icon, QString::fromStdString(text), OwnerWindow())->exec();
}

} // namespace

void QtMessageBoxes::ShowMessage(const std::string& text)
{
    Show(QMessageBox::NoIcon, text);
}

void QtMessageBoxes::ShowError(const std::string& text)
{
    Show(QMessageBox::Critical, text);
}

void QtMessageBoxes::ShowAbout(const std::string& text)
{
    QMessageBox::about(
        OwnerWindow(), QStringLiteral("O aplikaci ") + ApplicationTitle(), QString::fromStdString(text));
}

bool QtMessageBoxes::Ask(const std::string& text)
{
    const auto box = MakeMessageBox(QMessageBox::Question, QString::fromStdString(text), OwnerWindow());
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::No);
    return box->exec() == QMessageBox::Yes;
}

std::unique_ptr<QMessageBox> MakeMessageBox(QMessageBox::Icon icon, const QString& text, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(icon, ApplicationTitle(), text, QMessageBox::Ok, parent);
    // A text that came from the user is shown as it stands, never as markup.
    box->setTextFormat(Qt::PlainText);
    return box;
}

QString TitleFromProgramPath(const QString& path)
{
    return QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0);
}

QString ApplicationTitle()
{
    return TitleFromProgramPath(QCoreApplication::applicationFilePath());
}

} // namespace prevod
