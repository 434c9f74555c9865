#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (scripts/setup.sh) and builds all three
# builds; the deliverables and the resource folder are gathered in dist/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)

start=$SECONDS
bash scripts/setup.sh
echo "[time] setup: $((SECONDS - start)) s"

for build in native win32 win64; do
    echo "[build] $build"
    start=$SECONDS
    cmake --preset "$build" >/dev/null
    cmake --build --preset "$build" -j "$jobs"
    echo "[time] $build build: $((SECONDS - start)) s"
done

rm -rf dist
mkdir -p dist
for build in win32 win64; do
    cmake --install "build/$build" --prefix "dist/$build" >/dev/null
done
# The resource folder: the layout files and the bitmaps the native build drew.
mkdir -p dist/Resources
cp build/native/Tolvenar/Resources/* dist/Resources/
# The registry value for the default installation folder, ready to import.
cp resources/install/Tolvenar.reg dist/
echo "[build] deliverables in dist/:"
(cd dist && find . -type f | sort | sed 's/^\.\//  /')
