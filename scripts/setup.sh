#!/usr/bin/env bash
# Installs everything a fresh Debian 12 machine lacks for the three builds and
# builds libpng and TinyXML for both Windows targets from Debian's source
# packages. Safe to run again: each step checks what is already there.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deps="$root/.deps"           # ignored by git; nothing fetched here is committed
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"

log() { printf '[setup] %s\n' "$*"; }

enable_source_packages() {
    local changed=0 f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        if grep -qE '^Types:[[:space:]]*deb[[:space:]]*$' "$f"; then
            $sudo_cmd sed -i -E 's/^Types:[[:space:]]*deb[[:space:]]*$/Types: deb deb-src/' "$f"
            changed=1
        fi
    done
    if [ -f /etc/apt/sources.list ] && ! grep -qE '^deb-src ' /etc/apt/sources.list; then
        grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            $sudo_cmd tee -a /etc/apt/sources.list >/dev/null || true
        changed=1
    fi
    return $changed
}

packages=(
    cmake g++ make pkg-config dpkg-dev ca-certificates
    googletest libgtest-dev libbenchmark-dev libpng-dev zlib1g-dev libtinyxml-dev
    libfreetype-dev fonts-dejavu-core
    g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev
    wine wine64 wine32:i386 xvfb xauth
    clang-14 libclang-rt-14-dev
)

install_packages() {
    local need_update=0 missing=()
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        log "enabling the i386 architecture for wine32"
        $sudo_cmd dpkg --add-architecture i386
        need_update=1
    fi
    enable_source_packages || need_update=1
    local p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -eq 0 ] && [ $need_update -eq 0 ]; then
        log "all packages present"
        return
    fi
    log "installing: ${missing[*]:-(sources only)}"
    $sudo_cmd apt-get update -q
    [ ${#missing[@]} -eq 0 ] ||
        $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Fetches a source package into $deps/src/<name>, trying the version apt
# prefers first and the other listed versions after it.
fetch_source() {
    local name=$1 dest="$deps/src/$1"
    if [ -f "$dest/.fetched" ]; then
        echo "$dest/$(cat "$dest/.fetched")"
        return
    fi
    rm -rf "$dest" && mkdir -p "$dest"
    local versions v
    versions=$(apt-cache showsrc "$name" | awk '/^Version:/ {print $2}' | awk '!seen[$0]++')
    for v in "" $versions; do
        local wanted=$name
        [ -z "$v" ] || wanted="$name=$v"
        log "fetching source $wanted" >&2
        if (cd "$dest" && apt-get source -q "$wanted" >&2); then
            local dir
            dir=$(cd "$dest" && find . -mindepth 1 -maxdepth 1 -type d | head -n 1)
            basename "$dir" >"$dest/.fetched"
            echo "$dest/$(basename "$dir")"
            return
        fi
        rm -rf "${dest:?}"/*
    done
    log "could not fetch the source of $name" >&2
    return 1
}

# libpng: compiled straight from its C files with the prebuilt configuration.
build_libpng() {
    local triple=$1 src=$2 out="$deps/$triple"
    [ -f "$out/lib/libpng.a" ] && return
    log "building libpng for $triple"
    local obj="$deps/obj/$triple/png"
    rm -rf "$obj" && mkdir -p "$obj" "$out/lib" "$out/include"
    cp "$src/scripts/pnglibconf.h.prebuilt" "$obj/pnglibconf.h"
    local f
    for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil \
             pngset pngtrans pngwio pngwrite pngwtran pngwutil; do
        "$triple-gcc" -O2 -I"$obj" -I"$src" -I"/usr/$triple/include" -c "$src/$f.c" -o "$obj/$f.o"
    done
    "$triple-ar" rcs "$out/lib/libpng.a" "$obj"/*.o
    cp "$src/png.h" "$src/pngconf.h" "$obj/pnglibconf.h" "$out/include/"
}

build_tinyxml() {
    local triple=$1 src=$2 out="$deps/$triple"
    [ -f "$out/lib/libtinyxml.a" ] && return
    log "building TinyXML for $triple"
    local obj="$deps/obj/$triple/tinyxml"
    rm -rf "$obj" && mkdir -p "$obj" "$out/lib" "$out/include"
    local f
    for f in tinyxml tinyxmlerror tinyxmlparser tinystr; do
        "$triple-g++" -O2 -DTIXML_USE_STL -I"$src" -c "$src/$f.cpp" -o "$obj/$f.o"
    done
    "$triple-ar" rcs "$out/lib/libtinyxml.a" "$obj"/*.o
    cp "$src/tinyxml.h" "$src/tinystr.h" "$out/include/"
}

# Some kernels (small VMs) cannot run 32-bit Linux programs, and the 32-bit
# Wine loader is one. There it runs under qemu's user-mode emulator, registered
# with the kernel's binfmt_misc (kernel state, so this runs every time).
enable_32bit_wine() {
    /usr/lib/wine/wine --version >/dev/null 2>&1 && return
    log "this kernel cannot run 32-bit programs: running the 32-bit Wine loader through qemu"
    dpkg-query -W -f='${Status}' qemu-user-static 2>/dev/null | grep -q 'install ok installed' ||
        $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends qemu-user-static
    local misc=/proc/sys/fs/binfmt_misc
    [ -f "$misc/register" ] || $sudo_cmd mount -t binfmt_misc binfmt_misc "$misc"
    if [ ! -f "$misc/qemu-i386" ]; then
        printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' |
            $sudo_cmd tee "$misc/register" >/dev/null
    fi
    /usr/lib/wine/wine --version >/dev/null 2>&1 || { log "the 32-bit Wine loader still cannot run"; return 1; }
}

install_packages
enable_32bit_wine
png_src=$(fetch_source libpng1.6)
xml_src=$(fetch_source tinyxml)
for triple in i686-w64-mingw32 x86_64-w64-mingw32; do
    build_libpng "$triple" "$png_src"
    build_tinyxml "$triple" "$xml_src"
done
log "done"
