#!/usr/bin/env bash
# A run that brings its own display (no DISPLAY set) has the prefix to itself:
# it waits for the runs before it, whether they brought their own display or
# run on one already there, and does not end their programs mid-run (nor does
# its display, with Wine's desktop process on it, go from under them).
set -uo pipefail
runner=${1:?usage: own_displays_take_turns.sh <wine-run>}
. "$(dirname "$runner")/lib/env.sh"

# A prefix of the test's own: a run with its own display would wait for the
# suite's programs on the checkout's prefix, and they for it.
work=$(mktemp -d "${TMPDIR:-/tmp}/studio-turns.XXXXXX")
export STUDIO_WINEPREFIX=$work/prefix
unset DISPLAY
studio_wine_env
cleanup() {
    "$STUDIO_WINESERVER" -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A ping with an odd count, to find it again; it runs for a few seconds and the
# command prompt says when it is through.
count=7
ours() {
    local p
    for p in $(pgrep -f "^([^ ]*[\\/])?ping(\.exe)? +-n $count "); do
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$p"
    done
}
# first_run_outlives_second <display for the first run or empty>: the first run's
# program pings for a few seconds; a run with its own display started meanwhile
# must wait for it rather than end it.
first_run_outlives_second() {
    local first_display=$1 first first_rc second_rc
    DISPLAY=$first_display "$runner" cmd.exe /c "ping -n $count 127.0.0.1 >nul & echo finished" \
        >"$work/first.out" 2>&1 &
    first=$!
    for _ in $(seq 1 1200); do
        [ -n "$(ours)" ] && break
        kill -0 "$first" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$(ours)" ]; then
        echo "the first run's program did not start:" >&2
        cat "$work/first.out" >&2
        return 1
    fi
    (unset DISPLAY; "$runner" cmd.exe /c "echo second") >"$work/second.out" 2>&1
    second_rc=$?
    wait "$first"
    first_rc=$?
    if ! grep -q finished "$work/first.out" || [ "$first_rc" != 0 ]; then
        echo "the second run ended the first run's program (exit code $first_rc):" >&2
        cat "$work/first.out" >&2
        return 1
    fi
    if ! grep -q second "$work/second.out" || [ "$second_rc" != 0 ]; then
        echo "the second run did not run its program after the first (exit code $second_rc):" >&2
        cat "$work/second.out" >&2
        return 1
    fi
}

# Both runs bring their own display.
first_run_outlives_second "" || exit 1
# The first run is on a display that is already there, as the suite's runs are.
studio_ensure_display || exit 1
display=$DISPLAY
unset DISPLAY
trap 'cleanup; studio_stop_display' EXIT
first_run_outlives_second "$display" || exit 1
echo "a run with its own display waited for the run before it, whose program ran to its end"
