#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Varnolt need, only those missing.
set -euo pipefail

packages=(
    g++ make cmake ninja-build pkg-config lld
    g++-aarch64-linux-gnu libboost-dev libmpfr-dev libgmp-dev
    qt6-base-dev qt6-qpa-plugins libgl-dev
    libsqlite3-dev
    mdbtools-dev mdbtools
    libbenchmark-dev valgrind
    clang clang-format clang-tidy
    fonts-dejavu-core
    poppler-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
