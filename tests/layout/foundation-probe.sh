#!/bin/bash
# The foundation check run on a copy of the foundation folders into which a probe source is put: in the
# folder named, a source that includes a feature folder's header (the strips); with no folder named, none.
# The check has to name the probe, and pass the plain copy, so it is known to refuse such an include in
# each foundation folder and to fail for that include alone.
set -euo pipefail
top="$1"
folder="${2:-}"
copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT
mkdir -p "$copy/effects"
cp -r "$top/app" "$top/platform" "$copy/"
cp -r "$top/effects/framework" "$copy/effects/"
if [ -n "$folder" ]; then
    printf '#include "strip/ChannelStrip.h"\n' >"$copy/$folder/LayerProbe.cpp"
fi
bash "$(cd "$(dirname "$0")" && pwd)/foundation-includes.sh" "$copy"
