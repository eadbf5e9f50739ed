#pragma once
// The user's settings of the windowed program (the method, the output forms
// of the conversions), in one file: ~/.config/prevod/prevod.conf on Linux,
// %APPDATA%\prevod\prevod.ini on Windows, where Qt's own choice would be the
// registry: a file goes with a portable program, and a person can read it.

#include <QSettings>

namespace prevod {

QSettings UserSettings();

} // namespace prevod
