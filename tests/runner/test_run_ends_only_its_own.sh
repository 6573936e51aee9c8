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
# prefix, which the suite's programs beside this test must keep. Temporary
# folders go to a folder of the test's own, to find what the runs leave there;
# so does Wine's server folder, whose place all programs of a prefix must share.
work=$(mktemp -d "${TMPDIR:-/tmp}/studio-own.XXXXXX")
mkdir -p "$work/tmp"
export STUDIO_WINEPREFIX=$work/prefix TMPDIR=$work/tmp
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
mkdir -p "$work/first" "$work/logs"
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
        # After the prompt: cmd does not echo what it reads from a pipe.
        tr -d '\r' <"$work/answers" | grep -qE "(^|>)answer-$asked\$" && return 0
        kill -0 "$first_run" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
answers || fail "the first program did not answer before the test run: $(cat "$work/answers")"
first_pids=$(studio_own_wine_pids)

# test_run <display or empty>: the test command on one test, as a person runs
# it in this checkout while the first program runs.
runs=0
test_run() {
    runs=$((runs + 1))
    local log=$work/logs/run-$runs.log before p
    before=$(ls -A "$TMPDIR")
    (cd "$STUDIO_ROOT" && env -u STUDIO_WINE_OWNER DISPLAY="$1" STUDIO_LOGS="$work/logs" STUDIO_OWN_TEST_RUN=$runs \
        "$studio" test -R "^$one_test\$") >"$log" 2>&1 || fail "the test run failed: $(tail -n 30 "$log")"
    grep -q "100% tests passed, 0 tests failed out of 1" "$log" || fail "the test run did not run $one_test: $(tail -n 30 "$log")"
    for p in $first_pids; do
        kill -0 "$p" 2>/dev/null || fail "the test run ended the first program (process $p; display '$1')"
    done
    answers || fail "the first program no longer answers after the test run (display '$1')"
    # Nothing the test run started stays: no temporary drive D: or authority
    # file, no display or window manager.
    [ "$(ls -A "$TMPDIR")" = "$before" ] || fail "the test run left behind: $(ls -A "$TMPDIR")"
    for p in $(find /proc -mindepth 2 -maxdepth 2 -name exe \( -lname '*/Xvfb' -o -lname '*/openbox' \) 2>/dev/null); do
        ! grep -qxzF "STUDIO_OWN_TEST_RUN=$runs" "${p%/exe}/environ" 2>/dev/null ||
            fail "the test run left running: $(tr '\0' ' ' <"${p%/exe}/cmdline")"
    done
}

# A test run that brings its own display.
test_run ""
# A test run on a display already there, which it leaves running.
test_run "$DISPLAY"
xdpyinfo >/dev/null 2>&1 || fail "the test run ended the display it ran on"
echo "the first program lived and answered through both test runs; the runs left nothing behind"
