#!/usr/bin/env bash
# Runs tests of a test binary with an empty home of their own and fails when anything is left in it: a
# test's files belong in its temporary folders, and what a framework object left to the program's exit
# does (a desktop brought back up after the run's own folders are gone asks the desktop's settings for its
# theme, which writes their cache) lands in the user's real home.
set -euo pipefail
binary=$1
filter=$2
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

HOME="$home" "$binary" --gtest_filter="$filter"
left=$(find "$home" -mindepth 1 | sed "s|^$home/||")
if [ -n "$left" ]; then
    echo "left in the home:"
    printf '%s\n' "$left"
    exit 1
fi
