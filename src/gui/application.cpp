#include "gui/application.h"

#include "core/base/errors.h"
#include "core/formats/gpx.h"
#include "gui/message_boxes.h"

#include <QFile>
#include <QIcon>
#include <QLibraryInfo>

#include <algorithm>
#include <clocale>
#include <exception>
#include <string_view>

namespace prevod {

Application::Application(int& argc, char** argv, GuiMessages& messages)
    : QApplication(argc, argv)
    , messages_(messages)
{
    // QApplication has just set the whole C locale from the environment; the
    // number formatting of the C library must not follow it.
    std::setlocale(LC_NUMERIC, "C");
    QIcon icon(QStringLiteral(":/prevod.svg"));
    // Without Qt's SVG plugin (the Windows build has none) the icon is drawn
    // from its ICO rendition, which that build carries.
    if (icon.pixmap(32, 32).isNull() && QFile::exists(QStringLiteral(":/prevod.ico")))
        icon = QIcon(QStringLiteral(":/prevod.ico"));
    setWindowIcon(icon);

    // The program speaks Czech whatever the system's language, so the texts
    // Qt brings itself (the file dialog's buttons and captions) are Czech
    // too. Qt's translations are a separate package; without it those texts
    // stay English.
    if (qtTexts_.load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtTexts_);
}

namespace {

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

// The texts of conversion, floating-point and GPX errors are the system's
// English ones (with at most a line number before them); a text of another
// kind in plain ASCII is the system's English too, a text with Czech letters
// is the program's own.
std::string CzechErrorText(const std::exception& error)
{
    const std::string text = error.what();
    const auto behind = [&](const char* lead) { return std::string(lead) + ": " + text; };
    if (dynamic_cast<const ToldError*>(&error) != nullptr)
        return text;
    if (dynamic_cast<const ConvertError*>(&error) != nullptr)
        return behind("Text není číslo");
    if (dynamic_cast<const MathError*>(&error) != nullptr)
        return behind("Výpočet selhal");
    if (dynamic_cast<const GpxError*>(&error) != nullptr)
        return behind("Soubor GPX nelze přečíst");
    if (!IsAscii(text))
        return text;
    if (dynamic_cast<const InOutError*>(&error) != nullptr)
        return behind("Chyba při práci se souborem");
    return behind("Chyba programu");
}

std::string CzechReason(const std::string& reason)
{
    return IsAscii(reason) ? "bod nelze převést: " + reason : reason;
}

void Application::ReportCurrentError() noexcept
{
    try {
        throw;
    } catch (const std::exception& error) {
        messages_.ShowError(WithFullStop(CzechErrorText(error)));
    } catch (...) {
        messages_.ShowError(WithFullStop("Chyba programu: Unknown error"));
    }
}

} // namespace prevod
