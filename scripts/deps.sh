# Sourced by run.sh and test.sh: installs the Debian packages that are missing.
# Usage: need_packages PKG...

need_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null \
      || { echo "apt-get install failed" >&2; return 1; }
  else
    echo "Missing packages. Run:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}

# What building the program needs, the SVG plugin that draws its icon, and
# Qt's own Czech texts (file dialog), which the program loads when present;
# expat reads GPX, libtiff the grids of the official transformation, SQLite
# holds GeoPackages, CLI11 parses prevod-cli's command line.
BUILD_PACKAGES=(g++ cmake make pkg-config qt6-base-dev libgl-dev libqt6svg6 qt6-translations-l10n libexpat1-dev libtiff-dev libsqlite3-dev libcli11-dev nettle-dev)
# What the tests and benchmarks need besides: test frameworks and the
# independent programs our results are checked against.
# python3-gdal brings GDAL's GeoPackage validator.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev proj-bin gdal-bin python3-gdal gpsbabel time chromium poppler-utils)
