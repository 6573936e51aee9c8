#!/usr/bin/env bash
# `tools/studio test` ends the Wine programs it started and nothing else: a
# program that runs on the prefix apart from the test run, on a display of its
# own, still lives and answers after the test command ran one test, whether
# the test run brought its own display or ran on a display already there (a
# user's own, which it leaves running). And the test run leaves nothing of its
# own behind: no display, no temporary drive D:, no authority file.
#
#   test_run_ends_only_its_own.sh <tools/studio> <name of one quick test>
set -uo pipefail
studio=${1:?usage: test_run_ends_only_its_own.sh <tools/studio> <test name>}
one_test=${2:?usage: test_run_ends_only_its_own.sh <tools/studio> <test name>}
. "$(dirname "$studio")/lib/env.sh"

# A prefix of the test's own: the test runs it starts map drive D: of their
# prefix, which the suite's programs beside this test must keep.
work=$(mktemp -d "${TMPDIR:-/tmp}/studio-own.XXXXXX")
export STUDIO_WINEPREFIX=$work/prefix
unset DISPLAY XAUTHORITY STUDIO_DRIVE_D STUDIO_TEST_REPORTS STUDIO_RUN_HOLDS_PREFIX GTEST_OUTPUT
studio_wine_env
# The first program is this test's own, and ends with it.
studio_own_wine_programs
cleanup() {
    exec 9>&-
    studio_end_own_wine_programs
    # The prefix is this test's alone: its server goes before the prefix does.
    "$STUDIO_WINESERVER" -k 2>/dev/null
    "$STUDIO_WINESERVER" -w 2>/dev/null
    studio_stop_display
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "$*" >&2
    exit 1
}

# The first program: a command prompt on a display of its own that answers
# the commands written to it.
studio_ensure_display || fail "no display for the first program"
mkdir -p "$work/first" "$work/tmp" "$work/logs"
mkfifo "$work/commands"
exec 9<>"$work/commands"
(cd "$work/first" && "$STUDIO_ROOT/tools/wine-run" cmd.exe <"$work/commands" >"$work/answers" 2>&1) &
first_run=$!
asked=0
# answers: the first program answers a command within a minute.
answers() {
    asked=$((asked + 1))
    echo "echo answer-$asked" >&9
    local i
    for i in $(seq 1 600); do
        tr -d '\r' <"$work/answers" | grep -qx "answer-$asked" && return 0
        kill -0 "$first_run" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
answers || fail "the first program did not answer before the test run: $(cat "$work/answers")"
first_pids=$(studio_own_wine_pids)

# test_run <display or empty>: the test command on one test, as a person runs
# it in this checkout while the first program runs.
test_run() {
    local log=$work/logs/run-$asked.log
    (cd "$STUDIO_ROOT" && env -u STUDIO_WINE_OWNER DISPLAY="$1" TMPDIR="$work/tmp" STUDIO_LOGS="$work/logs" \
        "$studio" test -R "^$one_test\$") >"$log" 2>&1 || fail "the test run failed: $(tail -n 30 "$log")"
    grep -q "100% tests passed, 0 tests failed out of 1" "$log" || fail "the test run did not run $one_test: $(tail -n 30 "$log")"
    local p
    for p in $first_pids; do
        kill -0 "$p" 2>/dev/null || fail "the test run ended the first program (process $p; display '$1')"
    done
    answers || fail "the first program no longer answers after the test run (display '$1')"
    # Nothing the test run started stays: it ran with its own temporary folder.
    [ -z "$(ls -A "$work/tmp")" ] || fail "the test run left behind: $(ls -A "$work/tmp")"
    p=$(grep -lxzF "TMPDIR=$work/tmp" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3)
    [ -z "$p" ] || fail "the test run left running: $(ps -o pid,args -p "${p//$'\n'/,}")"
}

# A test run that brings its own display.
test_run ""
# A test run on a display already there, which it leaves running.
test_run "$DISPLAY"
xdpyinfo >/dev/null 2>&1 || fail "the test run ended the display it ran on"
echo "the first program lived and answered through both test runs; the runs left nothing behind"
