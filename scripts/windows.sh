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
  wine wine64 tcl dpkg-dev ninja-build zip libgtest-dev googletest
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
  [ -f "$versions" ] && return 0
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" >"$apt/sources.list"
  local opts=(-o Dir::Etc::sourcelist="$apt/sources.list" -o Dir::Etc::sourceparts=-
              -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache")
  apt-get "${opts[@]}" update -qq 2>"$apt/log" || { cat "$apt/log" >&2; return 1; }
  (cd "$cache/src" && apt-get "${opts[@]}" source -qq expat tiff sqlite3 qt6-base >>"$apt/log" 2>&1) \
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
for step in expat tiff sqlite gtest cli11 qt; do
  if ! built "$step"; then
    echo "  building $step"
    "build_$step"
  fi
done
