#!/usr/bin/env bash
# Points the Wine test prefix's installation registry value at a folder: the
# InstallDir value of HKEY_LOCAL_MACHINE\Software\Brenvolta\Tolvenar in the
# 32-bit registry view, written with Wine's own reg.exe (the 64-bit one, so
# that no emulated 32-bit program has to start). The folder is a Unix path;
# Wine's Z: drive is the Unix root.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
install_dir=${1:?usage: point-registry.sh <installation folder>}
[ -d "$install_dir/Resources" ] || { echo "no Resources folder in $install_dir" >&2; exit 1; }
"$root/scripts/wine-run" --prepare
prefix=${WINEPREFIX:-$root/build/wineprefix}
reg="$prefix/drive_c/windows/system32/reg.exe"
[ -f "$reg" ] || { echo "Wine's reg.exe is missing from $prefix" >&2; exit 1; }
windows_dir="Z:$(printf '%s' "$install_dir" | tr '/' '\\')"
"$root/scripts/wine-run" "$reg" add 'HKLM\Software\Brenvolta\Tolvenar' /v InstallDir /t REG_SZ \
    /d "$windows_dir" /f /reg:32
