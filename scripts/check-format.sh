#!/usr/bin/env bash
# Checks that every tracked C++ source and header is in the house format (.clang-format).
# Lists the files that are not and fails; changes nothing. The tree is kept with clang-format 14,
# the version scripts/install-deps.sh installs on Debian 12.
set -euo pipefail

cd "$(dirname "$0")/.."

format=${CLANG_FORMAT:-clang-format}
if ! command -v "$format" >/dev/null; then
    echo "check-format: $format is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
fi

# The tracked files where there is a checkout; in an unpacked source archive, the sources themselves (the
# build folders and what they generated left out).
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
else
    mapfile -d '' files < <(find . \( -path './build*' -o -path './.*' \) -prune -o \
        -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%P\0' | sort -z)
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "check-format: no C++ sources found under $(pwd)" >&2
    exit 2
fi

# One clang-format per file, several at once; each prints the name of a file it would change.
mapfile -t unformatted < <(printf '%s\0' "${files[@]}" |
    xargs -0 -n 1 -P "$(nproc)" sh -c '"$0" --dry-run -Werror "$1" >/dev/null 2>&1 || echo "$1"' "$format" |
    sort)

if [ ${#unformatted[@]} -gt 0 ]; then
    echo "Not in the house format (${#unformatted[@]} of ${#files[@]} files):" >&2
    printf '    %s\n' "${unformatted[@]}" >&2
    echo "Fix with: clang-format -i <file>..." >&2
    exit 1
fi
echo "Format: ${#files[@]} files in the house format"
