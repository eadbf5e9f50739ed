#include "gui/application.h"

#include "core/base/errors.h"
#include "gui/message_boxes.h"

#include <QIcon>
#include <QLibraryInfo>

#include <clocale>
#include <exception>

namespace prevod {

Application::Application(int& argc, char** argv, GuiMessages& messages)
    : QApplication(argc, argv)
    , messages_(messages)
{
    // QApplication has just set the whole C locale from the environment; the
    // number formatting of the C library must not follow it.
    std::setlocale(LC_NUMERIC, "C");
    setWindowIcon(QIcon(QStringLiteral(":/prevod.svg")));

    // The program speaks Czech whatever the system's language, so the texts
    // Qt brings itself (the file dialog's buttons and captions) are Czech
    // too. Qt's translations are a separate package; without it those texts
    // stay English.
    if (qtTexts_.load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtTexts_);
}

void Application::ReportCurrentError() noexcept
{
    try {
        throw;
    } catch (const std::exception& error) {
        messages_.ShowError(WithFullStop(error.what()));
    } catch (...) {
        messages_.ShowError(WithFullStop("Unknown error"));
    }
}

} // namespace prevod
