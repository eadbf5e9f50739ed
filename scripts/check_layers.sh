#!/bin/sh
# Checks that every include of src/ points down the layers: app -> gui ->
# core, cli -> core, and inside the core base <- geo, base <- formats and
# geo, formats <- convert; and that
# nothing below src/core includes Qt. Prints each offending line and fails.
# Usage: scripts/check_layers.sh [SRC_DIR]
set -u

src=${1:-$(dirname "$0")/../src}
status=0

# forbid FOLDER PATTERN: no file in src/FOLDER may include a path matching
# the extended regular expression PATTERN.
forbid() {
    if grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($2)" "$src/$1"; then
        echo "check_layers: src/$1 includes from a layer above it or beside it" >&2
        status=1
    fi
}

forbid core/base 'core/geo/|core/formats/|core/convert/|gui/|cli/|app/'
forbid core/geo 'core/formats/|core/convert/|gui/|cli/|app/'
forbid core/formats 'core/geo/|core/convert/|gui/|cli/|app/'
forbid core/convert 'gui/|cli/|app/'
forbid core 'Q[A-Za-z]|qt'
forbid gui 'cli/|app/'
forbid cli 'gui/|app/'
forbid app 'cli/'

# An include of our own names its layer, so that the checks above see it.
if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src" \
    | grep -vE '#[[:space:]]*include[[:space:]]*"(core/(base|geo|formats|convert)|gui|cli|app)/'; then
    echo "check_layers: an include of our own does not name its layer" >&2
    status=1
fi

[ "$status" -eq 0 ] && echo "check_layers: every include points down"
exit "$status"
