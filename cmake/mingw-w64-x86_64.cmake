# Cross-compiling prevod for 64-bit Windows with Debian's mingw-w64 (the
# posix thread model, whose std::thread the converters use).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# PREVOD_WINDOWS_PREFIX (the environment, so that try_compile sees it too)
# holds the libraries scripts/windows.sh builds from Debian's sources.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 $ENV{PREVOD_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config answers for the Windows libraries, never the machine's own.
set(ENV{PKG_CONFIG_LIBDIR} "$ENV{PREVOD_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# libtiff is linked in whole, and so is its zlib.
set(ZLIB_USE_STATIC_LIBS ON)
# Tests and helper programs built for Windows run under wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine_run.sh)
