#!/usr/bin/env bash
# Runs scripts/check_markers.sh over a small git repository made here, one file at a time, and
# compares what it reports with the markers that file holds.
# Usage: tests/markers/check_markers_test.sh <checkout>
set -u
script=$(cd "$1" && pwd)/scripts/check_markers.sh
repo=$(mktemp -d)
trap 'rm -rf "$repo"' EXIT
cd "$repo" || exit 1
git init -q . && git config user.email t@t && git config user.name t
printf 'clean\n' >base.txt
git add -A && git commit -qm base
base=$(git rev-parse HEAD)

# name | the file's content (printf) | tracked? | expected lines (";" between them), empty: clean
cases=(
    "a whole conflict|a\n<<<<<<< HEAD\nmine\n=======\ntheirs\n>>>>>>> topic\nb\n|yes|f.htm:2:<<<<<<< HEAD;f.htm:4:=======;f.htm:6:>>>>>>> topic"
    "CR LF line ends|<<<<<<< HEAD\r\nx\r\n=======\r\ny\r\n|yes|f.htm:1:<<<<<<< HEAD;f.htm:3:======="
    "a Markdown heading underlined with seven =|Heading\n=======\n\ntext\n|yes|"
    "a marker on the last line without its line end|x\n>>>>>>> topic|yes|f.htm:2:>>>>>>> topic"
    "look-alikes: longer, indented, followed by text, no blank|========\n  <<<<<<< HEAD\n======= x\n<<<<<<<HEAD\nx >>>>>>> y\n|yes|"
    "a file git does not track|<<<<<<< HEAD\n|no|"
    "a binary file|\000<<<<<<< HEAD\n=======\n|yes|"
)

failed=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name content tracked expected <<<"$entry"
    git reset -q --hard "$base" && git clean -qfd
    # shellcheck disable=SC2059
    printf "$content" >f.htm
    [ "$tracked" = yes ] && git add f.htm
    got=$(bash "$script" "$repo")
    rc=$?
    want=""
    [ -n "$expected" ] && want=$(printf '%s\n' "${expected//;/$'\n'}" | sed 's/$/: merge conflict marker/')
    [ -z "$expected" ] && want="check_markers: no merge conflict marker in a tracked file"
    if [ "$got" != "$want" ] || { [ -n "$expected" ] && [ $rc -ne 1 ]; } || { [ -z "$expected" ] && [ $rc -ne 0 ]; }; then
        echo "FAIL $name: expected [$want], got [$got] (exit $rc)"
        failed=1
    fi
done
[ $failed -eq 0 ] && echo "check_markers: every case as expected"
exit $failed
