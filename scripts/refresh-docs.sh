#!/usr/bin/env bash
# Copies the pictures the README shows from the build folders into docs/:
# the measurement charts and the native editor screenshots (native build),
# and the editors as the VST test host shows them under Wine (win64 build's
# tests). Builds and tests never write into the source tree; this is the one
# command that does, when the pictures are to be refreshed and committed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

copied=0
missing=0
# take SOURCE DEST: copies one picture, or says which build makes it.
take() {
    if [ -f "$1" ]; then
        mkdir -p "$(dirname "$2")"
        cp "$1" "$2"
        echo "  $2"
        copied=$((copied + 1))
    else
        echo "  missing $1 (build it first: $3)" >&2
        missing=$((missing + 1))
    fi
}

echo "[docs] copying into docs/:"
native="cmake --build --preset native, then ctest --preset native"
win64="bash scripts/test.sh (the win64 suite writes them)"
for chart in eq-response compressor-curve compressor-burst; do
    take "build/native/plots/$chart.png" "docs/plots/$chart.png" "$native"
done
take build/native/screenshots/Equaliser.png docs/editor-eq.png "$native"
take build/native/screenshots/Compressor.png docs/editor-compressor.png "$native"
take build/win64/screenshots/vst-eq-editor.png docs/vst-eq-editor.png "$win64"
take build/win64/screenshots/vst-compressor-editor.png docs/vst-compressor-editor.png "$win64"
echo "[docs] $copied copied, $missing missing"
[ "$missing" -eq 0 ]
