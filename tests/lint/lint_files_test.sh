#!/usr/bin/env bash
# Runs scripts/lint_files.sh over a small git repository made here, one change at a time, and
# compares what it prints with what each change must make the lint read.
# Usage: tests/lint/lint_files_test.sh <checkout>
set -u
script=$(cd "$1" && pwd)/scripts/lint_files.sh
repo=$(mktemp -d)
trap 'rm -rf "$repo"' EXIT
cd "$repo" || exit 1
git init -q . && git config user.email t@t && git config user.name t
mkdir -p scripts src/a src/b app tools
cp "$script" scripts/lint_files.sh || exit 1
# b/y.h includes a/x.h; b/y.cpp includes b/y.h; a/x.cpp includes a/x.h; a/z.cpp includes nothing.
printf '#pragma once\n' >src/a/x.h
printf '#include "a/x.h"\n' >src/a/x.cpp
printf '// nothing\n' >src/a/z.cpp
printf '#pragma once\n#include "a/x.h"\n' >src/b/y.h
printf '#include "b/y.h"\n' >src/b/y.cpp
printf 'int main() {}\n' >app/main.cpp
printf 'int main() {}\n' >tools/t.cpp
printf 'Checks: bugprone-*\n' >.clang-tidy
printf 'add_compile_options(-Wall -Wextra)\n# the libraries\nadd_library(core src/a/x.cpp)\n' >CMakeLists.txt
printf 'lint-config:\n\tcmake -S . -B build-lint -DVARNOLT_TESTS=OFF\nrun:\n\tcmake --build build\n' >Makefile
git add -A && git commit -qm base
base=$(git rev-parse HEAD)

all_sources='app/main.cpp src/a/x.cpp src/a/z.cpp src/b/y.cpp tools/t.cpp'
# name | change (shell) | options | expected (space-separated)
cases=(
    "nothing changed|:||"
    "a source|echo '// more' >>src/a/z.cpp||src/a/z.cpp"
    "a header: its sources, also through another header|echo '// more' >>src/a/x.h||src/a/x.cpp src/b/y.cpp"
    "a new source not yet added|printf '// new\n' >src/b/new.cpp||src/b/new.cpp"
    "a deleted source|git rm -q src/a/z.cpp||"
    "a committed change|echo '// more' >>src/a/z.cpp && git commit -qam more||src/a/z.cpp"
    ".clang-tidy: every source|echo 'WarningsAsErrors: *' >>.clang-tidy||$all_sources"
    "compile options: every source|sed -i 's/-Wextra/-Wextra -Wshadow/' CMakeLists.txt||$all_sources"
    "standard: every source|echo 'set(CMAKE_CXX_STANDARD 23)' >>CMakeLists.txt||$all_sources"
    "linked libraries: every source|sed -i 's/add_library(core src\/a\/x.cpp)/&\\ntarget_link_libraries(core Qt6::Core)/' CMakeLists.txt||$all_sources"
    "a subfolder's .clang-tidy: the sources below it|printf 'Checks: -*\\n' >src/a/.clang-tidy||src/a/x.cpp src/a/z.cpp"
    "headers: a subfolder's .clang-tidy, the headers below it|printf 'Checks: -*\\n' >src/b/.clang-tidy|--headers|src/b/y.h"
    "other CMake lines: nothing|sed -i 's/# the libraries/# the two libraries/' CMakeLists.txt||"
    "lint configuration: every source|sed -i 's/-DVARNOLT_TESTS=OFF/-DVARNOLT_TESTS=OFF -DX=1/' Makefile||$all_sources"
    "other Makefile lines: nothing|sed -i 's/--build build/--build build -j 4/' Makefile||"
    "headers: a header and the headers including it|echo '// more' >>src/a/x.h|--headers|src/a/x.h src/b/y.h"
    "headers: a source changes none|echo '// more' >>src/a/x.cpp|--headers|"
    "headers: compile options, every header|sed -i 's/-Wextra/-Wextra -Wshadow/' CMakeLists.txt|--headers|src/a/x.h src/b/y.h"
)

failed=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name change options expected <<<"$entry"
    git reset -q --hard "$base" && git clean -qfd
    eval "$change" || { echo "FAIL $name: the change did not apply"; failed=1; continue; }
    # shellcheck disable=SC2086
    got=$(bash scripts/lint_files.sh $options "$base" | tr '\n' ' ' | sed 's/ $//')
    if [ "$got" != "$expected" ]; then
        echo "FAIL $name: expected [$expected], got [$got]"
        failed=1
    fi
done
[ $failed -eq 0 ] && echo "lint_files: every case as expected"
exit $failed
