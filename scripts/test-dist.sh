#!/usr/bin/env bash
# Checks dist/ as a user installs it, under Wine: imports the ready registry
# file and reads the installation folder back from the 32-bit registry view,
# then runs each VST module under the test host of its bitness (32-bit
# modules with the 32-bit host, 64-bit with the 64-bit host) with the
# installation value pointing at dist/ itself, whose Resources folder is the
# one the modules ship with; the equaliser's sine render is compared with
# the native build's. The 64-bit modules must hold no aligned 256-bit vector
# moves (scripts/check-wide-moves). Ends with "dist: N passed, M failed";
# exits non-zero when anything failed. Needs scripts/build.sh to have run.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
dist=$root/dist
export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
passed=0
failed=0

windows_path() { printf 'Z:%s' "$1" | tr '/' '\\'; }

check() {
    local name=$1
    shift
    echo "[dist] $name"
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL [dist] $name"
    fi
}

# The registry file writes the default folder where every module reads it.
registry_file() {
    local reg="$WINEPREFIX/drive_c/windows/system32/reg.exe"
    local regedit="$WINEPREFIX/drive_c/windows/regedit.exe"
    [ -f "$dist/Tolvenar.reg" ] || { echo "dist/Tolvenar.reg is missing"; return 1; }
    [ -f "$reg" ] && [ -f "$regedit" ] || { echo "the Wine prefix has no reg.exe or regedit.exe"; return 1; }
    scripts/wine-run "$regedit" /S "$(windows_path "$dist/Tolvenar.reg")" || return 1
    local value
    value=$(scripts/wine-run "$reg" query 'HKLM\Software\Brenvolta\Tolvenar' /v InstallDir /reg:32 | tr -d '\r' |
        sed -n 's/.*InstallDir[[:space:]]*REG_SZ[[:space:]]*//p')
    [ "$value" = 'C:\Program Files\Brenvolta\Tolvenar' ] ||
        { echo "the 32-bit view reads InstallDir = '$value'"; return 1; }
}

# module BITS PRODUCT FILE ID PARAMS DRAG...
module() {
    local bits=$1 product=$2 file=$3 id=$4 params=$5
    shift 5
    local host="$root/build/win$bits/tools/vsthost/tolvenar-vsthost$bits.exe"
    local dll="$dist/win$bits/$file"
    [ -f "$host" ] || { echo "no test host at $host"; return 1; }
    [ -f "$dll" ] || { echo "no module at $dll"; return 1; }
    mkdir -p "$root/build/win$bits/screenshots"
    # The thousand instances ran in the build's own tests on the same module.
    scripts/wine-run "$host" "$(windows_path "$dll")" --name "$product" --id "$id" --params "$params" \
        --install-dir "$(windows_path "$dist")" --instances 100 \
        --screenshot "$(windows_path "$root/build/win$bits/screenshots/dist-$id-editor.png")" "$@"
}

# The equaliser's render of a boosted sine must match the native build's own.
reference=$root/build/native/eq-reference
check "registry file" registry_file
for bits in 32 64; do
    check "Tolvenar EQ $bits-bit" module "$bits" "Tolvenar EQ" "TolvenarEQ-${bits}bit.dll" tveq 13 \
        --drag 75 240 75 180 --render-chunk "$(windows_path "$reference/state.bin")" \
        --reference "$(windows_path "$reference/render.bin")"
    check "Tolvenar Compressor $bits-bit" module "$bits" "Tolvenar Compressor" \
        "TolvenarCompressor-${bits}bit.dll" tvcp 9 --drag 47 90 47 30
done
# 64-bit Windows keeps the stack only 16-byte aligned: an aligned 256-bit
# spill faults depending on the host's stack.
check "64-bit modules: no aligned 256-bit vector moves" scripts/check-wide-moves \
    "$dist/win64/TolvenarCompressor-64bit.dll" "$dist/win64/TolvenarEQ-64bit.dll"
echo "dist: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
