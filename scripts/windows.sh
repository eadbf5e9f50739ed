#!/usr/bin/env bash
# Builds prevod for 64-bit Windows on this Debian machine and packs
# prevod-windows-x64.zip.
#   scripts/windows.sh           the libraries (once, cached), both programs, the zip
#   scripts/windows.sh --test    the same, and the tests run under wine
# The libraries (expat, libtiff, SQLite, GoogleTest, Qt) are built from
# Debian's own sources into a cache folder that later runs reuse:
# $PREVOD_WINDOWS_CACHE, else ~/.cache/prevod-windows.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/deps.sh

run_tests=
case "${1:-}" in
  "") ;;
  --test) run_tests=yes ;;
  *) echo "usage: scripts/windows.sh [--test]" >&2; exit 2 ;;
esac

need_packages "${BUILD_PACKAGES[@]}" mingw-w64 g++-mingw-w64-x86-64-posix libz-mingw-w64-dev \
  wine wine64 tcl dpkg-dev ninja-build zip imagemagick googletest
cores=$(nproc)
cache=${PREVOD_WINDOWS_CACHE:-$HOME/.cache/prevod-windows}
prefix=$cache/prefix
export PREVOD_WINDOWS_PREFIX=$prefix
mkdir -p "$cache/src" "$cache/build" "$prefix"
toolchain=$root/cmake/mingw-w64-x86_64.cmake
cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix")

# Debian's source packages, through an apt configuration of our own: the
# machine's lists stay as they are.
fetch_sources() {
  local apt=$cache/apt
  local versions=$cache/src/versions
  [ -f "$versions" ] && [ -n "$(source_dir nettle)" ] && return 0
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" >"$apt/sources.list"
  local opts=(-o Dir::Etc::sourcelist="$apt/sources.list" -o Dir::Etc::sourceparts=-
              -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache")
  apt-get "${opts[@]}" update -qq 2>"$apt/log" || { cat "$apt/log" >&2; return 1; }
  (cd "$cache/src" && apt-get "${opts[@]}" source -qq expat tiff sqlite3 nettle qt6-base >>"$apt/log" 2>&1) \
    || { tail -n 20 "$apt/log" >&2; return 1; }
  ls "$cache/src" >"$versions"
}

# One stamp file a library: a library is built again only when its stamp
# is missing (a new cache, or one a failed build left).
built() { [ -f "$prefix/.built-$1" ]; }
stamp() { touch "$prefix/.built-$1"; }
source_dir() { find "$cache/src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | sort | head -n 1; }

build_expat() {
  built expat && return 0
  local src; src=$(source_dir expat)
  # Debian's security patch tests "#if XML_DTD == 1", which the CMake
  # template defines empty.
  sed -i 's/^#cmakedefine XML_DTD$/#cmakedefine XML_DTD 1/' "$src/expat/expat_config.h.cmake"
  cmake -S "$src/expat" -B "$cache/build/expat" "${cross[@]}" -DEXPAT_SHARED_LIBS=OFF \
    -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF >/dev/null
  cmake --build "$cache/build/expat" -j"$cores" >/dev/null
  cmake --install "$cache/build/expat" >/dev/null
  stamp expat
}

build_tiff() {
  built tiff && return 0
  local src; src=$(source_dir tiff)
  cmake -S "$src" -B "$cache/build/tiff" "${cross[@]}" -DBUILD_SHARED_LIBS=OFF -Dtiff-tools=OFF \
    -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dtiff-deprecated=OFF -Dzlib=ON -Dlibdeflate=OFF \
    -Dpixarlog=OFF -Djpeg=OFF -Dold-jpeg=OFF -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF \
    -Dcxx=OFF >/dev/null
  cmake --build "$cache/build/tiff" -j"$cores" >/dev/null
  cmake --install "$cache/build/tiff" >/dev/null
  stamp tiff
}

build_sqlite() {
  built sqlite && return 0
  local src; src=$(source_dir sqlite3)
  local b=$cache/build/sqlite
  rm -rf "$b"; mkdir -p "$b"
  # Its configure, run for this machine, only makes the amalgamation.
  (cd "$b" && "$src/configure" >/dev/null && make sqlite3.c >/dev/null)
  x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_RTREE=1 -c "$b/sqlite3.c" -o "$b/sqlite3.o"
  x86_64-w64-mingw32-ar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  mkdir -p "$prefix/include"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
  stamp sqlite
}

build_nettle() {
  built nettle && return 0
  local src; src=$(source_dir nettle)
  # The patched sources are newer than what configure made of them; make
  # would run autoheader, which the machine need not have.
  touch "$src/configure"; sleep 1; touch "$src/config.h.in"; sleep 1; touch "$src/stamp-h.in"
  local b=$cache/build/nettle
  rm -rf "$b"; mkdir -p "$b"
  (cd "$b" && "$src/configure" --host=x86_64-w64-mingw32 --prefix="$prefix" --disable-shared --enable-static \
    --disable-public-key --disable-documentation --disable-openssl --disable-assembler \
    CC=x86_64-w64-mingw32-gcc-posix >"$b.log" 2>&1 && make -j"$cores" >>"$b.log" 2>&1 && make install >>"$b.log" 2>&1) \
    || { tail -n 40 "$b.log" >&2; return 1; }
  stamp nettle
}

build_gtest() {
  built gtest && return 0
  cmake -S /usr/src/googletest -B "$cache/build/gtest" "${cross[@]}" -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$cache/build/gtest" -j"$cores" >/dev/null
  cmake --install "$cache/build/gtest" >/dev/null
  stamp gtest
}

build_cli11() {
  built cli11 && return 0
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/CLI "$prefix/include/"
  cp -r /usr/share/cmake/CLI11 "$prefix/share/cmake/" 2>/dev/null || true
  stamp cli11
}

build_qt() {
  built qt && return 0
  local src; src=$(source_dir qt6-base)
  # Off: what the program does not use, and three features that do not build
  # here (dynamicgl stays on without OpenGL and then fails; directwrite3 needs
  # direct2d; Debian removed the wintab sources that tabletevent needs).
  cmake -S "$src" -B "$cache/build/qt" "${cross[@]}" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_directwrite3=OFF -DFEATURE_direct2d=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_icu=OFF \
    -DFEATURE_system_zlib=OFF >"$cache/build/qt-configure.log" 2>&1 \
    || { tail -n 40 "$cache/build/qt-configure.log" >&2; return 1; }
  cmake --build "$cache/build/qt" -j"$cores" >"$cache/build/qt-build.log" 2>&1 \
    || { tail -n 40 "$cache/build/qt-build.log" >&2; return 1; }
  cmake --install "$cache/build/qt" >/dev/null
  stamp qt
}

echo "Windows libraries in $prefix"
fetch_sources
for step in expat tiff sqlite nettle gtest cli11 qt; do
  if ! built "$step"; then
    echo "  building $step"
    "build_$step"
  fi
done

# --- The programs --------------------------------------------------------
build=$root/build-windows
mkdir -p "$build"
# The icon of prevod.exe, drawn from the SVG.
convert -density 400 -background none resources/prevod.svg -define icon:auto-resize=256,48,32,16 \
  "$build/prevod.ico"
tests=OFF
if [ -n "$run_tests" ]; then
  tests=ON
  # The build runs the tests once to list them: under wine, in a prefix of
  # the cache's, made here the first time.
  export WINEPREFIX=$cache/wine WINEDEBUG=-all
  if [ ! -d "$WINEPREFIX" ]; then
    wineboot -i >/dev/null 2>&1
    # Debian's wine does not find its own fonts: message boxes and file
    # dialogs would fall back to a serif face.
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DPREVOD_BENCH=OFF -DPREVOD_TESTS=$tests -DPREVOD_WINDOWS_ICON="$build/prevod.ico" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$build/configure.log" 2>&1 \
  || { tail -n 40 "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j"$cores"

# --- The zip ---------------------------------------------------------------
stage=$build/zip/prevod
rm -rf "$build/zip"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/imageformats" "$stage/translations" "$stage/data" \
  "$stage/licence"
cp "$build/prevod.exe" "$build/src/cli/prevod-cli.exe" "$stage/"
cp "$prefix"/bin/Qt6{Core,Gui,Widgets}.dll "$stage/"
cp "$prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
cp "$prefix/plugins/imageformats/qico.dll" "$stage/imageformats/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  cp "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)" "$stage/" 2>/dev/null \
    || cp "/usr/x86_64-w64-mingw32/lib/$dll" "$stage/"
done
cp /usr/share/qt6/translations/qtbase_cs.qm "$stage/translations/"
cp data/*.tif "$stage/data/"
printf '[Paths]\r\nPrefix=.\r\nPlugins=.\r\nTranslations=translations\r\n' >"$stage/qt.conf"
cp resources/windows/ČTI-MĚ.txt "$stage/"
# The licences of what the zip carries, from the sources it was built from.
qt=$(source_dir qt6-base)
cp "$qt/LICENSES/LGPL-3.0-only.txt" "$stage/licence/Qt-LGPL-3.0.txt"
cp "$qt/LICENSES/GPL-3.0-only.txt" "$stage/licence/GPL-3.0.txt"
cp "$(source_dir tiff)/LICENSE.md" "$stage/licence/libtiff.txt"
cp "$(source_dir expat)/expat/COPYING" "$stage/licence/expat.txt"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$stage/licence/zlib.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licence/mingw-w64.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licence/gcc-runtime.txt" 2>/dev/null \
  || cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$stage/licence/gcc-runtime.txt"
printf 'SQLite is in the public domain: https://www.sqlite.org/copyright.html\r\n' >"$stage/licence/sqlite.txt"
cp resources/windows/data-credits.txt "$stage/licence/data.txt"
x86_64-w64-mingw32-strip "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll
zip=$root/prevod-windows-x64.zip
rm -f "$zip"
(cd "$build/zip" && zip -q -r -9 "$zip" prevod)
echo "Packed $zip ($(du -h "$zip" | cut -f1), $(du -sh "$stage" | cut -f1) unpacked)"

# --- The tests, under wine --------------------------------------------------
if [ -n "$run_tests" ]; then
  # One wine server for every test, up before the first: many programs that
  # start at once can otherwise race to start it, and one of them dies.
  wineserver -p >/dev/null 2>&1 || true
  wine cmd /c exit >/dev/null 2>&1 || true
  (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$cores")
  scripts/windows_check.sh "$build/src/cli/prevod-cli.exe"
  wineserver -k >/dev/null 2>&1 || true
fi
