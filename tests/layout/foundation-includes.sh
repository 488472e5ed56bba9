#!/bin/bash
# The foundation folders (app/, platform/, effects/framework/ and below) include no header of a feature
# folder: they see themselves, the engine's core and the embedded resources alone. The includes that still
# reach up are listed, one "file: header" a line, in foundation-includes-left.txt beside this script; an
# include that is not listed fails, and so does a listed one that is gone, so the list only ever shrinks.
set -euo pipefail
top="$1"
left="$(dirname "$0")/foundation-includes-left.txt"
cd "$top"
found="$(grep -rnoE '^#include "[^"]+"' app platform effects/framework --include='*.h' --include='*.cpp' |
    sed -E 's/:[0-9]+:#include "([^"]+)"$/: \1/' |
    grep -vE ': (app|platform|effects/framework|engine|resources)/' |
    grep -E ': [^ ]+/' | LC_ALL=C sort -u || true)"
listed="$(grep -vE '^(#|$)' "$left" | LC_ALL=C sort -u || true)"
status=0
while IFS= read -r line; do
    [ -n "$line" ] || continue
    echo "A foundation file includes a feature folder's header: $line"
    status=1
done < <(LC_ALL=C comm -23 <(printf '%s\n' "$found") <(printf '%s\n' "$listed"))
while IFS= read -r line; do
    [ -n "$line" ] || continue
    echo "Gone, so take it off foundation-includes-left.txt: $line"
    status=1
done < <(LC_ALL=C comm -13 <(printf '%s\n' "$found") <(printf '%s\n' "$listed"))
[ "$status" -eq 0 ] && echo "The foundation folders include no feature folder beyond the listed ones"
exit "$status"
