#!/usr/bin/env bash
# The format check in an unpacked source archive: with no checkout to list the files, it reads the
# sources themselves and names the one that is not in the house format.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/scripts" "$work/engine" "$work/build/generated"
cp "$source_dir/scripts/check-format.sh" "$work/scripts/"
cp "$source_dir/.clang-format" "$work/"
printf 'int kept()\n{\n    return 1;\n}\n' >"$work/engine/Kept.cpp"
printf 'int  unkept( ) { return 1; }\n' >"$work/engine/Unkept.cpp"
# What a build generated is not the project's source.
printf 'int  generated( ) { return 1; }\n' >"$work/build/generated/Generated.cpp"

set +e
output=$(bash "$work/scripts/check-format.sh" 2>&1)
status=$?
set -e
printf '%s\n' "$output"
if [ "$status" -ne 1 ]; then
    echo "expected the check to fail with 1, it returned $status"
    exit 1
fi
case "$output" in
    *"Not in the house format (1 of 2 files)"*"engine/Unkept.cpp"*) ;;
    *) echo "expected engine/Unkept.cpp alone out of the two sources"; exit 1 ;;
esac
