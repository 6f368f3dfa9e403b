#!/usr/bin/env bash
# Compiles every source of the core (src/ below the ui folders and the shell) for another
# architecture or with another compiler, syntax only: the core must build wherever Debian ships a
# desktop, with either of its compilers (GCC and clang). The host's Qt Core headers stand in for
# the target's (they declare the same interface) and SQLite's header is searched after the
# target's own system headers. The core's own options (VARNOLT_CORE_OPTIONS in CMakeLists.txt) are
# read from the build's file, so the check compiles as the build does.
# With --tree it compiles, on the host, every other source of the tree as well: the windows and
# the shell, the program's and the tools' mains, the tests and their support, the benchmarks.
# For arm64 the engine's sources are compiled to code, not syntax only, and must hold no fused
# multiply-add: the solver's arithmetic rounds each operation as on x86-64 (the contraction the
# core's options turn off).
# Usage: scripts/cross_check.sh [compiler] [--tree]   (default aarch64-linux-gnu-g++; JOBS runs)
#        scripts/cross_check.sh clang++ --tree       (the whole tree on the host, with clang)
set -euo pipefail
cd "$(dirname "$0")/.."
cxx=${1:-aarch64-linux-gnu-g++}
tree=0
[ "${2:-}" = --tree ] && tree=1
jobs=${JOBS:-3}
qt=$(ls -d /usr/include/*-linux-gnu/qt6 | head -n1)
# A list of CMakeLists.txt: the words of its set(NAME ...), up to the closing parenthesis.
cmake_list() {
    perl -0777 -ne "print \$1 if /^set\\($2\\s([^)]*)\\)/m" "$1"
}
core_options=$(cmake_list CMakeLists.txt VARNOLT_CORE_OPTIONS)
[ -n "$core_options" ] || { echo "cross_check: no VARNOLT_CORE_OPTIONS in CMakeLists.txt" >&2; exit 1; }
# -Wno-psabi: GCC's note that aarch64 passes some pairs of doubles as GCC 10 changed it to, which
# crosses no boundary between separately built code here.
# shellcheck disable=SC2206 # the options are words
flags=(-std=c++20 -Wall -Wextra -Werror -Wno-psabi $core_options -Isrc -isystem "$qt"
    -isystem "$qt/QtCore" -idirafter /usr/include -DQT_CORE_LIB -DVARNOLT_VERSION=\"0\"
    -DVARNOLT_VERSION_MAJOR=0 -DVARNOLT_VERSION_MINOR=0)
# On x86-64 the solver's wide numbers need quadmath.h, which lies in GCC's own include directory:
# GCC searches it by itself, clang does not. Either compiler, asked for the file by its path below
# that directory, names it in the GCC installation it builds against (CMakeLists.txt does the same).
machine=$("$cxx" -dumpmachine)
case $machine in
x86_64*)
    quadmath=$("$cxx" -print-file-name=include/quadmath.h)
    [ -f "$quadmath" ] || { echo "cross_check: $cxx finds no quadmath.h" >&2; exit 1; }
    flags+=(-idirafter "$(dirname "$quadmath")")
    ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git ls-files 'src/*.cpp' | grep -Ev '^src/(shell|.*/ui)/' >"$work/core"
: >"$work/rest"
if [ $tree -eq 1 ]; then
    # What the build compiles beyond the core; not the sources tests plant for a check to refuse
    # (tests/*/data/, tests/deferred/, tests/layers/).
    { git ls-files 'src/*.cpp' | grep -E '^src/(shell|.*/ui)/'
        git ls-files 'app/*.cpp' 'tools/*.cpp' 'scripts/*.cpp' 'bench/*.cpp' 'tests/leakcheck.cpp' \
            'tests/support/*.cpp' 'tests/*/tst_*.cpp'; } >"$work/rest"
fi
# Sources with classes moc'ed through themselves include their generated .moc: an empty one stands
# in, the check being the compiler's verdict on the source.
cat "$work/core" "$work/rest" | { xargs grep -ho '#include "[a-z_0-9]*\.moc"' || true; } | cut -d'"' -f2 |
    while read -r m; do : >"$work/$m"; done
# Parsing Qt's headers again in every unit is most of the check's cost: the headers the build
# precompiles for the core (VARNOLT_CORE_PCH in CMakeLists.txt, which every core unit starts with
# there as well) are compiled once here too, by the same compiler with the same flags, and every
# unit starts with them; the rest of the tree starts with those of the windows and the tests
# (VARNOLT_UI_PCH, VARNOLT_TEST_PCH). A larger set (every Qt header the core includes) costs more
# in loading it in every unit than it saves (docs/measurements/testing.md). -Winvalid-pch (an error
# here) makes a precompiled header the compiler cannot use fail the check instead of slowing it.
pch_of() {
    grep -o '<[A-Za-z_]*>' | sed 's/^/#include /'
}
cmake_list CMakeLists.txt VARNOLT_CORE_PCH | pch_of >"$work/core.h"
[ -s "$work/core.h" ] || { echo "cross_check: no VARNOLT_CORE_PCH in CMakeLists.txt" >&2; exit 1; }
"$cxx" "${flags[@]}" -x c++-header "$work/core.h" -o "$work/core.h.gch"
checked=$(wc -l <"$work/core")
# One list of units: compiler arguments of their own, then the sources.
run_units() {
    local pch=$1 list=$2
    shift 2
    xargs -P "$jobs" -n 8 "$cxx" "${flags[@]}" "$@" -Winvalid-pch -include "$work/$pch" -I"$work" \
        <"$list"
}
if [ "$machine" != "${machine#aarch64}" ]; then
    # The engine to code, to read the instructions its arithmetic became.
    grep '^src/engine/' "$work/core" >"$work/engine"
    grep -v '^src/engine/' "$work/core" >"$work/syntax"
    mkdir "$work/obj"
    status=0
    run_units core.h "$work/syntax" -fsyntax-only || status=1
    # The precompiled header, made without optimisation, does not serve an optimised unit: the
    # header list is read as text there (no -Winvalid-pch).
    while read -r f; do
        echo "-O2 -c $f -o $work/obj/$(basename "$f").o"
    done <"$work/engine" | xargs -P "$jobs" -L 1 "$cxx" "${flags[@]}" -include "$work/core.h" \
        -I"$work" || status=1
    if [ $status -ne 0 ]; then
        echo "cross_check: a core source does not compile with $cxx" >&2
        exit 1
    fi
    objdump=${cxx%g++}objdump
    fused=$("$objdump" -d "$work"/obj/*.o | grep -cE '\s(fmadd|fmsub|fnmadd|fnmsub|fmla|fmls)\s' || true)
    if [ "$fused" -ne 0 ]; then
        echo "cross_check: the engine's arm64 code holds $fused fused multiply-adds:" \
            "-ffp-contract=off is missing from VARNOLT_CORE_OPTIONS in CMakeLists.txt" >&2
        exit 1
    fi
    echo "cross_check: the engine's arm64 code holds no fused multiply-add"
elif ! run_units core.h "$work/core" -fsyntax-only; then
    echo "cross_check: a core source does not compile with $cxx" >&2
    exit 1
fi
if [ $tree -eq 1 ]; then
    test_pch=$(cmake_list tests/CMakeLists.txt VARNOLT_TEST_PCH | pch_of)
    ui_pch=$(cmake_list CMakeLists.txt VARNOLT_UI_PCH | pch_of)
    if [ -z "$test_pch" ] || [ -z "$ui_pch" ]; then
        echo "cross_check: no VARNOLT_UI_PCH or VARNOLT_TEST_PCH" >&2
        exit 1
    fi
    { cat "$work/core.h"; echo "$ui_pch"; echo "$test_pch"; } >"$work/tree.h"
    # shellcheck disable=SC2046 # the words of pkg-config
    flags+=(-Itests -DQT_GUI_LIB -DQT_WIDGETS_LIB -DQT_PRINTSUPPORT_LIB -DQT_TESTLIB_LIB
        -DVARNOLT_TEST_DATA=\"\" -DVARNOLT_TEST_BIN=\"\" -DVARNOLT_BENCH_BIN=\"\")
    for module in QtGui QtWidgets QtPrintSupport QtTest; do
        flags+=(-isystem "$qt/$module")
    done
    # shellcheck disable=SC2207 # the words of pkg-config
    flags+=($(pkg-config --cflags-only-I libmdb | sed 's/-I/-isystem /g'))
    "$cxx" "${flags[@]}" -x c++-header "$work/tree.h" -o "$work/tree.h.gch"
    if ! run_units tree.h "$work/rest" -fsyntax-only; then
        echo "cross_check: a source of the tree does not compile with $cxx" >&2
        exit 1
    fi
    checked=$((checked + $(wc -l <"$work/rest")))
    echo "cross_check: $checked sources of the tree compile with $cxx"
else
    echo "cross_check: $checked core sources compile with $cxx"
fi
