#!/usr/bin/env bash
# The runner's output ends when the program ends: a process the program leaves
# running with its output (as Wine's desktop process is, when a test program
# brings it back) does not keep the caller's pipe open, or CTest would wait for
# that process long after the test.
set -uo pipefail
runner=${1:?usage: output_ends_with_program.sh <wine-run>}
. "$(dirname "$runner")/lib/env.sh"
studio_wine_env

# A ping that outlives the command prompt starting it in the background; its
# count (an odd one, to find it again) makes it run for minutes.
count=173
ours() {
    local p
    for p in $(pgrep -f "ping.exe.* -n $count "); do
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$p"
    done
}
# The ping is this test's own, as a test program's processes are the test
# command's: the runner leaves them to their owner, which ends them at its end.
studio_own_wine_programs
studio_ensure_display || exit 1
cleanup() {
    studio_end_own_wine_programs
    studio_stop_display
}
trap cleanup EXIT

STUDIO_TEST_REPORTS=1 "$runner" cmd.exe /c "start /b ping -n $count 127.0.0.1" | cat >/dev/null
if [ -z "$(ours)" ]; then
    echo "the runner's output stayed open until the program's background process ended" >&2
    exit 1
fi
echo "the runner's output ended while the program's background process still ran"
