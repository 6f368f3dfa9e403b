#!/usr/bin/env bash
# Compiles every source of the core (src/ below the ui folders and the shell) for another
# architecture, syntax only: the core must build wherever Debian ships a desktop. The host's Qt Core
# headers stand in for the target's (they declare the same interface) and SQLite's header is
# searched after the target's own system headers.
# Usage: scripts/cross_check.sh [compiler]   (default aarch64-linux-gnu-g++; JOBS parallel runs)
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
