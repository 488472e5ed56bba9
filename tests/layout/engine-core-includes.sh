#!/bin/bash
# The engine's core (engine/) meets the network peers through a link of its own (engine/PeerAudioLink.h):
# no source there includes a header of the jam room, so the room's client can change, or a second carrier
# come, without the core's block code learning its types.
set -euo pipefail
cd "$1"
found="$(grep -rnE '^#include "jamroom/' --include='*.h' --include='*.cpp' engine || true)"
if [ -n "$found" ]; then
    echo "The engine's core includes a jam-room header:"
    echo "$found"
    exit 1
fi
echo "The engine's core includes no jam-room header"
