#!/usr/bin/env bash
# Two runs that bring their own display (no DISPLAY set) on one prefix take
# turns: the run that ends first must not end the other's program mid-run.
set -uo pipefail
runner=${1:?usage: own_displays_take_turns.sh <wine-run>}
. "$(dirname "$runner")/lib/env.sh"

# A prefix of the test's own: the runs end every Wine process of their prefix,
# and the suite's other programs run in the checkout's prefix.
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
"$runner" cmd.exe /c "ping -n $count 127.0.0.1 >nul & echo finished" >"$work/first.out" 2>&1 &
first=$!
for _ in $(seq 1 1200); do
    [ -n "$(ours)" ] && break
    kill -0 "$first" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$(ours)" ]; then
    echo "the first run's program did not start:" >&2
    cat "$work/first.out" >&2
    exit 1
fi
"$runner" cmd.exe /c "echo second" >"$work/second.out" 2>&1
second_rc=$?
wait "$first"
first_rc=$?
if ! grep -q finished "$work/first.out" || [ "$first_rc" != 0 ]; then
    echo "the second run ended the first run's program (exit code $first_rc):" >&2
    cat "$work/first.out" >&2
    exit 1
fi
if ! grep -q second "$work/second.out" || [ "$second_rc" != 0 ]; then
    echo "the second run did not run its program after the first (exit code $second_rc):" >&2
    cat "$work/second.out" >&2
    exit 1
fi
echo "the second run waited for the first, whose program ran to its end"
