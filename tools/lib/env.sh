# Shared settings of the studio's tools: cache folders, the Wine prefix and the
# X display. Sourced by tools/studio, tools/wine-run and tools/screenshot.

STUDIO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
STUDIO_CACHE=${STUDIO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qelmora-studio}
STUDIO_BUILD=${STUDIO_BUILD:-$STUDIO_ROOT/build}
STUDIO_LOGS=$STUDIO_BUILD/logs
STUDIO_SCREENSHOTS=$STUDIO_BUILD/screenshots
export STUDIO_ROOT STUDIO_CACHE STUDIO_BUILD STUDIO_LOGS STUDIO_SCREENSHOTS

# Wine loader: the 64-bit one directly (the `wine` wrapper prefers a 32-bit
# loader that this machine may not be able to run).
if [ -x /usr/lib/wine/wine64 ]; then
    STUDIO_WINE=/usr/lib/wine/wine64
    export WINELOADER=/usr/lib/wine/wine64
else
    STUDIO_WINE=$(command -v wine64 || command -v wine || echo wine)
fi
STUDIO_WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)

# The prefix is rebuilt when its recipe (wine-prefix.sh) changes.
studio_prefix_hash() {
    cat "$STUDIO_ROOT/tools/lib/wine-prefix.sh" | sha256sum | cut -c1-12
}

studio_wine_env() {
    # One prefix per checkout: each has its own wineserver, drive D: and display,
    # so that two checkouts can run their tests side by side.
    local checkout
    checkout=$(echo "$STUDIO_ROOT" | sha256sum | cut -c1-8)
    export WINEPREFIX=${STUDIO_WINEPREFIX:-$STUDIO_CACHE/wine/$checkout-$(studio_prefix_hash)}
    export WINEARCH=win64
    export WINEDEBUG=${WINEDEBUG:--all}
    # No Mono or Gecko installers: they are not on the machine and would ask.
    export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
    # Chinese locale: ANSI code page 936 (GBK) for the programs.
    unset LC_ALL LC_CTYPE LANGUAGE
    export LANG=zh_CN.UTF-8
    # A null ALSA device, so that DirectSound and PortAudio open with no sound
    # card. STUDIO_AUDIO_FILE makes the device write the raw samples to a file.
    local conf
    conf=$(
        echo '</usr/share/alsa/alsa.conf>'
        if [ -n "${STUDIO_AUDIO_FILE:-}" ]; then
            printf 'pcm.!default { type file slave.pcm "null" file "%s" format "raw" }\n' "$STUDIO_AUDIO_FILE"
        else
            echo 'pcm.!default { type null }'
        fi
        echo 'ctl.!default { type hw card 0 }'
    )
    local asound
    asound="$STUDIO_CACHE/asound-$(echo "$conf" | sha256sum | cut -c1-12).conf"
    mkdir -p "$STUDIO_CACHE"
    [ -f "$asound" ] || { echo "$conf" >"$asound.$$" && mv "$asound.$$" "$asound"; }
    export ALSA_CONFIG_PATH=$asound
}

# Points drive D: of the prefix at STUDIO_DRIVE_D (a per-run temporary folder).
studio_map_drive_d() {
    [ -n "${STUDIO_DRIVE_D:-}" ] || return 0
    mkdir -p "$STUDIO_DRIVE_D"
    ln -sfn "$STUDIO_DRIVE_D" "$WINEPREFIX/dosdevices/d:"
}

# Creates the prefix once (under a lock, so parallel tests wait for it).
studio_ensure_prefix() {
    studio_wine_env
    [ -f "$WINEPREFIX/.studio-ready" ] && return 0
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 8
        [ -f "$WINEPREFIX/.studio-ready" ] && exit 0
        rm -rf "$WINEPREFIX"
        # shellcheck source=wine-prefix.sh
        . "$STUDIO_ROOT/tools/lib/wine-prefix.sh"
        studio_make_prefix >"$WINEPREFIX.log" 2>&1 \
            || { echo "wine prefix setup failed: $WINEPREFIX.log" >&2; exit 1; }
        touch "$WINEPREFIX/.studio-ready"
    ) 8>"$WINEPREFIX.lock"
}

# Starts Xvfb when no display is set; STUDIO_XVFB_PID names the server to stop.
studio_ensure_display() {
    if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
    local n
    for n in $(seq 90 140); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 3240x1920x24 -nolisten tcp -ac >/dev/null 2>&1 &
        STUDIO_XVFB_PID=$!
        local i
        for i in $(seq 1 50); do
            # Another checkout may have taken the number between our check and
            # our start: its server answers while ours has already exited.
            if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
                kill -0 "$STUDIO_XVFB_PID" 2>/dev/null || break
                export DISPLAY=":$n" STUDIO_XVFB_PID
                studio_start_wm_state
                return 0
            fi
            kill -0 "$STUDIO_XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$STUDIO_XVFB_PID" 2>/dev/null || true
    done
    echo "could not start Xvfb" >&2
    return 1
}

# Our display has no window manager: the helper marks windows mapped and
# withdrawn as one would, so that Wine does not wait 2 s for the mark each time it
# hides a window (see wm-state.py). It ends with the display at the latest.
studio_start_wm_state() {
    local fd line=
    exec {fd}< <(exec python3 "$STUDIO_ROOT/tools/lib/wm-state.py" </dev/null 2>/dev/null)
    STUDIO_WM_STATE_PID=$!
    export STUDIO_WM_STATE_PID
    read -r -t 30 -u "$fd" line || true
    exec {fd}<&-
    [ "$line" = ready ] || echo "wm-state helper did not start: hiding windows will be slow" >&2
}

studio_stop_display() {
    if [ -n "${STUDIO_WM_STATE_PID:-}" ]; then
        kill "$STUDIO_WM_STATE_PID" 2>/dev/null || true
        unset STUDIO_WM_STATE_PID
    fi
    if [ -n "${STUDIO_XVFB_PID:-}" ]; then
        kill "$STUDIO_XVFB_PID" 2>/dev/null || true
        wait "$STUDIO_XVFB_PID" 2>/dev/null || true
        unset STUDIO_XVFB_PID
    fi
}
