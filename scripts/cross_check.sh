#!/usr/bin/env bash
# Compiles every source of the core (src/ below the ui folders and the shell) for another
# architecture or with another compiler, syntax only: the core must build wherever Debian ships a
# desktop, with either of its compilers (GCC and clang). The host's Qt Core headers stand in for
# the target's (they declare the same interface) and SQLite's header is searched after the
# target's own system headers.
# Usage: scripts/cross_check.sh [compiler]   (default aarch64-linux-gnu-g++; JOBS parallel runs)
#        scripts/cross_check.sh clang++      (the host, with clang)
set -euo pipefail
cd "$(dirname "$0")/.."
cxx=${1:-aarch64-linux-gnu-g++}
jobs=${JOBS:-3}
qt=$(ls -d /usr/include/*-linux-gnu/qt6 | head -n1)
# -Wno-psabi: GCC's note that aarch64 passes some pairs of doubles as GCC 10 changed it to, which
# crosses no boundary between separately built code here.
flags=(-std=c++20 -Wall -Wextra -Werror -Wno-psabi -Isrc -isystem "$qt" -isystem "$qt/QtCore"
    -idirafter /usr/include -DQT_CORE_LIB -DVARNOLT_VERSION=\"0\" -DVARNOLT_VERSION_MAJOR=0
    -DVARNOLT_VERSION_MINOR=0)
# On x86-64 the solver's wide numbers need quadmath.h, which lies in GCC's own include directory:
# GCC searches it by itself, clang does not. Either compiler, asked for the file by its path below
# that directory, names it in the GCC installation it builds against (CMakeLists.txt does the same).
case $("$cxx" -dumpmachine) in
x86_64*)
    quadmath=$("$cxx" -print-file-name=include/quadmath.h)
    [ -f "$quadmath" ] || { echo "cross_check: $cxx finds no quadmath.h" >&2; exit 1; }
    flags+=(-idirafter "$(dirname "$quadmath")")
    ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git ls-files 'src/*.cpp' | grep -Ev '^src/(shell|.*/ui)/' >"$work/files"
# Sources with classes moc'ed through themselves include their generated .moc: an empty one stands
# in, the check being the compiler's verdict on the source.
for m in $(xargs grep -ho '#include "[a-z_0-9]*\.moc"' <"$work/files" || true); do
    : >"$work/$m"
done
# Parsing Qt's headers again in every unit is most of the check's cost: the headers the build
# precompiles for the core (VARNOLT_CORE_PCH in CMakeLists.txt, which every core unit starts with
# there as well) are compiled once here too, by the same compiler with the same flags, and every
# unit starts with them. A larger set (every Qt header the core includes) costs more in loading it
# in every unit than it saves (docs/measurements/testing.md). -Winvalid-pch (an error here) makes a
# precompiled header the compiler cannot use fail the check instead of slowing it.
sed -n '/^set(VARNOLT_CORE_PCH/,/)/p' CMakeLists.txt | grep -o '<[A-Za-z_]*>' | sed 's/^/#include /' \
    >"$work/pch.h"
[ -s "$work/pch.h" ] || { echo "cross_check: no VARNOLT_CORE_PCH in CMakeLists.txt" >&2; exit 1; }
"$cxx" "${flags[@]}" -x c++-header "$work/pch.h" -o "$work/pch.h.gch"
if xargs -P "$jobs" -n 8 "$cxx" "${flags[@]}" -fsyntax-only -Winvalid-pch -include "$work/pch.h" \
    -I"$work" <"$work/files"; then
    echo "cross_check: $(wc -l <"$work/files") core sources compile with $cxx"
else
    echo "cross_check: a core source does not compile with $cxx" >&2
    exit 1
fi
