#!/usr/bin/env bash
# A run's end stops its programs, then its servers and display: a program that
# ends by itself between the listing and the signal (the studio closing as the
# run ends) must not cut the end short under the tools' `set -e`, or the
# display and its authority file stay behind.
#
#   ending_programs_already_gone.sh <tools/wine-run>
set -uo pipefail
runner=${1:?usage: ending_programs_already_gone.sh <wine-run>}
. "$(dirname "$runner")/lib/env.sh"

sleep 0 &
gone=$!
wait "$gone"
out=$(
    set -euo pipefail
    export STUDIO_WINE_OWNER=ending-test
    # The listing still names the program that has just ended.
    studio_own_wine_pids() { echo "$gone"; }
    trap 'echo "the end went on"' EXIT
    studio_end_own_wine_programs
    echo "programs ended"
)
for want in "programs ended" "the end went on"; do
    grep -qxF "$want" <<<"$out" || { echo "FAIL: ending a program that had already ended stopped the end (no \"$want\")"; exit 1; }
done
echo "PASS"
