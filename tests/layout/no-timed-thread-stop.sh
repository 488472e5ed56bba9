#!/bin/bash
# No thread of ours is stopped with a time limit: a stop that runs out of time kills the thread wherever it
# is, locks and buffers included. Every thread is told to stop and joined (stopThread(-1)), its work cut
# into pieces that look at the stop flag. The check names each call that gives a limit in the tree's
# sources and headers; files named after the top are checked instead, so it is known to find such a call.
set -euo pipefail
top="$1"
cd "$top"
pattern='stopThread *\( *[0-9]'
if [ "$#" -gt 1 ]; then
    found="$(grep -nHE "$pattern" "${@:2}" || true)"
else
    found="$(grep -rnE --include='*.cpp' --include='*.h' --exclude-dir='build*' --exclude-dir='.git' "$pattern" . ||
        true)"
fi
if [ -n "$found" ]; then
    printf 'A thread is stopped with a time limit: %s\n' "$found"
    exit 1
fi
echo "Every thread is told to stop and joined"
