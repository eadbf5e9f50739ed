/*
 * Opens the per-user settings store in a format picked at run time.
 */
#include "gui/settings.h"

#include <QSysInfo>

namespace prevod {

QSettings UserSettings()
{
    const QSettings::Format format = QSysInfo::productType() == QLatin1String("windows")
        ? QSettings::IniFormat
        : QSettings::NativeFormat;
    // Returned as an unnamed temporary because QSettings can be neither copied nor moved.
    return QSettings(format, QSettings::UserScope, QStringLiteral("prevod"), QStringLiteral("prevod"));
}

} // namespace prevod
