#!/bin/bash
# Readies JACK's shared stores in /dev/shm for a test run.
#
# JACK's first client creates a shared metadata store (a Berkeley DB environment). Many test processes
# starting at once can race on that creation, and a process killed while creating it leaves a store
# that crashes every later client with a bus error; a JACK server that was killed outright stays in
# the server registry, and after a handful of them no server starts. So the store is made here once,
# before the tests run in parallel, and when no JACK server of this user runs, a store that crashes
# its client and a registry of dead servers are removed and made afresh. A server that ends removes
# the store too: the tests' own servers are made to leave it (tests/support/KeepJackStore.cpp).
set -u
export JACK_NO_START_SERVER=1
uid="$(id -u)"
store="/dev/shm/jack_db-$uid"

probe() {
    timeout 20 jack_lsp >/dev/null 2>&1
    local rc=$?
    [ "$rc" -ne 135 ] && [ "$rc" -ne 139 ]
}

command -v jack_lsp >/dev/null || exit 0
# A server of the tests holds this lock from before it starts until it has ended, so while another
# test run's server is on its way up (no jackd shows yet) or running, its registry entry and shared
# memory are left alone: removed under it, that server and its clients break mid-test. Held here
# until the store is made afresh, so that no test server starts on a half-cleaned registry.
exec {lock}>>"/tmp/tessaro-jack-test-server-$uid.lock"
if ! flock -n "$lock" || pgrep -u "$uid" -x jackd >/dev/null || pgrep -u "$uid" -x jackdbus >/dev/null; then
    probe || echo "prepare-jack: JACK's metadata store $store crashes its clients while a server runs" >&2
    exit 0
fi
rm -f /dev/shm/jack-shm-registry /dev/shm/jack-"$uid"-* 2>/dev/null
if ! probe; then
    rm -rf "$store"
    probe || echo "prepare-jack: JACK's metadata store $store crashes its clients" >&2
fi
exit 0
