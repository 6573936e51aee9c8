#!/usr/bin/env bash
# The test display admits only the programs given its authority file (named in
# XAUTHORITY), as a display manager's does: a client without the cookie is
# refused. With it, everything that talks to the display works: the monitors
# (xrandr), the window manager, a Wine program's window and a screenshot of
# it. The authority goes with the display.
#
#   display_needs_its_authority.sh <tools/wine-run>
set -uo pipefail
runner=${1:?usage: display_needs_its_authority.sh <wine-run>}
tools=$(dirname "$runner")
. "$tools/lib/env.sh"
studio_wine_env

unset DISPLAY XAUTHORITY
# The Wine program below is this test's, and ends with it.
studio_own_wine_programs
cleanup() {
    studio_end_own_wine_programs
    studio_stop_display
    rm -rf "$work"
}
work=$(mktemp -d "${TMPDIR:-/tmp}/studio-authority.XXXXXX")
trap cleanup EXIT
fail() {
    echo "$*" >&2
    exit 1
}

studio_ensure_display || fail "the test display did not start"
authority=${XAUTHORITY:-}
[ -n "$authority" ] && [ -s "$authority" ] || fail "the display's programs get no authority file (XAUTHORITY='$authority')"
[ "$(stat -c %a "$authority")" = 600 ] || fail "the authority file can be read by others: $(stat -c %A "$authority")"
XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1 && fail "a client without the display's cookie was let in"
XAUTHORITY=$work/none xdpyinfo >/dev/null 2>&1 && fail "a client without an authority file was let in"

[ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 2" ] || fail "xrandr does not see the two monitors: $(xrandr --listmonitors)"
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "no window manager on the display"

# A Wine program draws its window on the display, and a screenshot shows it.
notepad_window() { xwininfo -root -tree 2>/dev/null | grep '("notepad.exe" "notepad.exe")' | grep -vq '"Default IME"'; }
mkdir -p "$work/run"
(cd "$work/run" && "$runner" notepad.exe) >"$work/notepad.out" 2>&1 &
for _ in $(seq 1 600); do
    notepad_window && break
    sleep 0.1
done
notepad_window || fail "the Wine program's window did not appear: $(cat "$work/notepad.out")"
sleep 1
"$tools/screenshot" "$work/screen.png" >/dev/null || fail "tools/screenshot could not read the display"
lit=$(convert "$work/screen.png" -colorspace Gray -format '%[fx:mean]' info:)
awk -v m="$lit" 'BEGIN { exit !(m > 0.01) }' || fail "the screenshot is black (mean $lit): the window is not in it"

studio_stop_display
[ ! -e "$authority" ] || fail "the authority file outlived its display"
echo "the display refused clients without its cookie and served those with it"
