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
flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Werror -Isrc -isystem "$qt" -isystem "$qt/QtCore"
    -idirafter /usr/include -DQT_CORE_LIB -DVARNOLT_VERSION=\"0\" -DVARNOLT_VERSION_MAJOR=0
    -DVARNOLT_VERSION_MINOR=0)
git ls-files 'src/*.cpp' | grep -Ev '^src/(shell|.*/ui)/' >/tmp/cross_check_files.$$
# Sources with classes moc'ed through themselves include their generated .moc: an empty one stands
# in, the check being the compiler's verdict on the source.
moc=$(mktemp -d)
trap 'rm -rf "$moc" /tmp/cross_check_files.$$' EXIT
for m in $(xargs grep -ho '#include "[a-z_0-9]*\.moc"' </tmp/cross_check_files.$$ | cut -d'"' -f2 || true); do
    : >"$moc/$m"
done
if xargs -P "$jobs" -n 8 "$cxx" "${flags[@]}" -I"$moc" </tmp/cross_check_files.$$; then
    echo "cross_check: $(wc -l </tmp/cross_check_files.$$) core sources compile with $cxx"
else
    echo "cross_check: a core source does not compile with $cxx" >&2
    exit 1
fi
