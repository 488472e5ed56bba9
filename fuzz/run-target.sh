#!/usr/bin/env bash
# Runs one fuzz target (the command after the folder) with a temporary folder of its own, emptied first,
# and fails when the target ends well but leaves anything there: each target removes what it makes.
# Usage: fuzz/run-target.sh <temporary folder> <target> <arguments>...
set -u
temporary=$1
shift
rm -rf "$temporary"
mkdir -p "$temporary"
TMPDIR=$temporary "$@"
status=$?
if [ "$status" -ne 0 ]; then
    exit "$status"
fi
left=$(ls -A "$temporary")
if [ -n "$left" ]; then
    echo "$(basename "$1") left in its temporary folder $temporary:" $left >&2
    exit 1
fi
rmdir "$temporary"
