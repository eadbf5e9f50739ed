#include "app/application.h"

#include "app/errors.h"
#include "app/message_boxes.h"

#include <QIcon>

#include <clocale>
#include <exception>

namespace prevod {

Application::Application(int& argc, char** argv, Messages& messages)
    : QApplication(argc, argv)
    , messages_(messages)
{
    // QApplication has just set the whole C locale from the environment; the
    // number formatting of the C library must not follow it.
    std::setlocale(LC_NUMERIC, "C");
    setWindowIcon(QIcon(QStringLiteral(":/prevod.svg")));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Error& error) {
        ShowError(error.what());
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
    // The error has been reported: the event counts as handled.
    return true;
}

void Application::ShowError(const char* message)
{
    messages_.ShowError(WithFullStop(message));
}

} // namespace prevod
