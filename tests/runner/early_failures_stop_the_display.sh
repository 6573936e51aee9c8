#!/usr/bin/env bash
# A run that fails before its program starts (the browser or the local servers
# not starting) stops what it started: its display and window manager, and
# leaves no temporary folder.
#
#   early_failures_stop_the_display.sh <tools/wine-run>
set -uo pipefail
runner=${1:?usage: early_failures_stop_the_display.sh <wine-run>}
. "$(dirname "$runner")/lib/env.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/studio-early.XXXXXX")
cleanup() {
    local p
    for p in $(left_running); do kill "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
# Nothing of Wine runs before these failures: a stand-in prefix will do (and
# the run's turn on it waits for no one).
export STUDIO_WINEPREFIX=$work/prefix
mkdir -p "$STUDIO_WINEPREFIX/dosdevices" "$work/run" "$work/bin"
touch "$STUDIO_WINEPREFIX/.studio-ready"
# Stand-ins for the browser and for the servers' Python that exit at once.
for tool in chromium python3; do
    printf '#!/bin/sh\nexit 1\n' >"$work/bin/$tool"
    chmod +x "$work/bin/$tool"
done
unset DISPLAY XAUTHORITY STUDIO_WINE_OWNER STUDIO_RUN_HOLDS_PREFIX

# left_running: processes the runs started that still run (they carry the
# runs' temporary folder in their environment).
left_running() {
    grep -lxzF "TMPDIR=$work/tmp" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3
}

# fails_and_stops <what> <variable=1> <message>: the run fails with the message
# and leaves nothing running and nothing in its temporary folder.
fails_and_stops() {
    local what=$1 want=$2 message=$3 rc
    rm -rf "$work/tmp" && mkdir -p "$work/tmp"
    (cd "$work/run" && env "$want" TMPDIR="$work/tmp" PATH="$work/bin:$PATH" "$runner" never-started.exe) \
        >"$work/out" 2>&1
    rc=$?
    if [ "$rc" = 0 ] || ! grep -q "$message" "$work/out"; then
        echo "$what: the run did not fail as expected (exit code $rc):" >&2
        cat "$work/out" >&2
        return 1
    fi
    local left
    left=$(left_running)
    if [ -n "$left" ]; then
        echo "$what: the run left running:" >&2
        ps -o pid,args -p "${left//$'\n'/,}" >&2
        return 1
    fi
    if [ -n "$(ls -A "$work/tmp")" ]; then
        echo "$what: the run left behind: $(ls -A "$work/tmp")" >&2
        return 1
    fi
}

fails_and_stops "the browser not starting" STUDIO_WITH_BROWSER=1 "Chromium did not start" || exit 1
fails_and_stops "the local servers not starting" STUDIO_WITH_SERVERS=1 "the local servers did not start" || exit 1
echo "each run that failed early stopped its display and window manager"
