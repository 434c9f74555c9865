#!/usr/bin/env bash
# scripts/check-wide-moves on small assembled objects: every aligned and
# non-temporal 256- and 512-bit move to or from memory is listed, with its
# address and function, and fails the check; unaligned, 128-bit and
# register-to-register moves pass it; a file it cannot disassemble is an
# error of its own.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
check=$here/../../scripts/check-wide-moves
# shellcheck source=expect.sh
source "$here/expect.sh"

# The check prefers x86_64-w64-mingw32-objdump and so reads the Windows
# objects best; that objdump reads x86-64 ELF objects as well, as the native
# one reads the Windows ones, so the native assembler stands in without it.
assembler=""
for candidate in x86_64-w64-mingw32-as as; do
    command -v "$candidate" >/dev/null && { assembler=$candidate; break; }
done
[ -n "$assembler" ] || {
    echo "FAIL no assembler: neither x86_64-w64-mingw32-as (scripts/setup.sh installs it) nor as"
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# assemble NAME: assembles the Intel-syntax source on stdin into $work/NAME.o.
assemble() {
    { echo '.intel_syntax noprefix'; echo '.text'; cat; } >"$work/$1.s"
    "$assembler" -o "$work/$1.o" "$work/$1.s" || {
        echo "FAIL $assembler cannot assemble $1.s"
        exit 1
    }
}

# Every aligned and non-temporal move of the check's list, in each width it
# has and each direction, written as objdump shows it; vmovdqa has no 512-bit
# form, vmovntdqa only loads and the other non-temporal moves only store.
aligned=$(cat <<'EOF'
stores:
    vmovapd YMMWORD PTR [rax],ymm1
    vmovapd ZMMWORD PTR [rax],zmm1
    vmovaps YMMWORD PTR [rax],ymm1
    vmovaps ZMMWORD PTR [rax],zmm1
    vmovdqa YMMWORD PTR [rax],ymm1
    vmovdqa32 YMMWORD PTR [rax],ymm1
    vmovdqa32 ZMMWORD PTR [rax],zmm1
    vmovdqa64 YMMWORD PTR [rax],ymm1
    vmovdqa64 ZMMWORD PTR [rax],zmm1
    vmovntpd YMMWORD PTR [rax],ymm1
    vmovntpd ZMMWORD PTR [rax],zmm1
    vmovntps YMMWORD PTR [rax],ymm1
    vmovntps ZMMWORD PTR [rax],zmm1
    vmovntdq YMMWORD PTR [rax],ymm1
    vmovntdq ZMMWORD PTR [rax],zmm1
    {evex} vmovapd YMMWORD PTR [rax+0x40],ymm1
loads:
    vmovapd ymm1,YMMWORD PTR [rcx]
    vmovapd zmm1,ZMMWORD PTR [rcx]
    vmovaps ymm1,YMMWORD PTR [rcx]
    vmovaps zmm1,ZMMWORD PTR [rcx]
    vmovdqa ymm1,YMMWORD PTR [rcx]
    vmovdqa32 ymm1,YMMWORD PTR [rcx]
    vmovdqa32 zmm1,ZMMWORD PTR [rcx]
    vmovdqa64 ymm1,YMMWORD PTR [rcx]
    vmovdqa64 zmm1,ZMMWORD PTR [rcx]
    vmovntdqa ymm1,YMMWORD PTR [rcx]
    vmovntdqa zmm1,ZMMWORD PTR [rcx]
EOF
)

# Moves the check lets through: seven unaligned wide ones, which it counts,
# then 128-bit aligned and non-temporal ones and wide register-to-register ones.
clean=$(cat <<'EOF'
unaligned:
    vmovupd YMMWORD PTR [rax],ymm1
    vmovups zmm1,ZMMWORD PTR [rcx]
    vmovdqu ymm1,YMMWORD PTR [rcx]
    vmovdqu8 ZMMWORD PTR [rax],zmm1
    vmovdqu16 ymm1,YMMWORD PTR [rcx]
    vmovdqu32 YMMWORD PTR [rax],ymm1
    vmovdqu64 zmm1,ZMMWORD PTR [rcx]
narrow:
    vmovapd XMMWORD PTR [rax],xmm1
    vmovaps xmm1,XMMWORD PTR [rcx]
    vmovdqa xmm1,XMMWORD PTR [rcx]
    vmovdqa64 XMMWORD PTR [rax],xmm17
    vmovntdq XMMWORD PTR [rax],xmm1
    vmovntdqa xmm1,XMMWORD PTR [rcx]
registers:
    vmovapd ymm1,ymm2
    vmovaps zmm1,zmm2
    vmovdqa ymm1,ymm2
    vmovdqa32 zmm1,zmm2
    vmovdqa64 ymm1,ymm2
EOF
)

assemble aligned <<<"$aligned"
assemble clean <<<"$clean"
assemble data <<<'.data
    .byte 1'
echo 'not an object' >"$work/notes.txt"
cd "$work" || exit 1

# --- Exit status, for each file and for several (the worst counts) ---
while read -r expected files; do
    # shellcheck disable=SC2086
    bash "$check" $files >/dev/null 2>&1
    expect "exit status for $files" "$expected" "$?"
done <<'EOF'
1 aligned.o
0 clean.o
2 notes.txt
2 missing.o
2 data.o
1 aligned.o clean.o
2 aligned.o missing.o clean.o
EOF

# --- The listing: each move once, with its address and function ---
listing=$(bash "$check" aligned.o 2>&1)
moves=$(grep -F '   (in ' <<<"$listing")
expected_moves=$(awk '/:$/ { fn = substr($1, 1, length($1) - 1); next }
                      { sub(/^ +/, ""); printf "%s   (in %s)\n", $0, fn }' <<<"$aligned")
expect "moves listed" "$(wc -l <<<"$expected_moves")" "$(wc -l <<<"$moves")"
expect "the count it gives" "aligned.o: $(wc -l <<<"$expected_moves") aligned" \
    "$(head -n 1 <<<"$listing" | grep -o '^aligned.o: [0-9]* aligned')"
expect "each move with an address" "" "$(grep -vE '^ +[0-9a-f]+: ' <<<"$moves")"
expect "the moves and their functions (< not listed, > not expected)" "" \
    "$(diff <(echo "$expected_moves") <(sed -E 's/^ +[0-9a-f]+: //' <<<"$moves"))"

expect "passing moves" "clean.o: no aligned 256- or 512-bit vector moves to or from memory (7 unaligned ones)" \
    "$(bash "$check" clean.o 2>&1)"

echo "wide moves check: $failures failed"
[ "$failures" -eq 0 ]
