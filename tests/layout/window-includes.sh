#!/bin/bash
# The feature folders reach the main window only through the narrow services their controls look up
# (app/WindowServices.h) or the frames their controllers are handed: no source outside mainwindow/ includes
# a header of it, so a feature cannot grow a dependency on the whole window.
set -euo pipefail
cd "$1"
found="$(grep -rnE '^#include "mainwindow/' --include='*.h' --include='*.cpp' . |
    grep -vE '^\./(mainwindow|tests|benchmarks|fuzz|build[^/]*)/' || true)"
if [ -n "$found" ]; then
    echo "A feature folder includes the main window:"
    echo "$found"
    exit 1
fi
echo "No feature folder includes the main window"
