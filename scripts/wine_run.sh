#!/usr/bin/env bash
# Runs a program built for Windows under wine, as the cross build's tests
# and scripts/windows.sh do: the C++ runtime's and Qt's DLLs found where the
# cross build has them, wine's own messages silenced, a wine prefix of the
# Windows build's cache (made at the first run).
set -euo pipefail
cache=${PREVOD_WINDOWS_CACHE:-$HOME/.cache/prevod-windows}
export WINEPREFIX=${WINEPREFIX:-$cache/wine}
export WINEDEBUG=${WINEDEBUG:--all}
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
export WINEPATH="$runtime;/usr/x86_64-w64-mingw32/lib;$cache/prefix/bin${WINEPATH:+;$WINEPATH}"
# Qt reads no QT_* variable under wine; WINEQT_ ones reach it.
[ -n "${QT_QPA_PLATFORM:-}" ] && export WINEQT_QPA_PLATFORM=$QT_QPA_PLATFORM
exec wine "$@"
