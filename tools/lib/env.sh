# Shared settings of the studio's tools: cache folders, the Wine prefix and the
# X display. Sourced by tools/studio, tools/wine-run and tools/screenshot.

STUDIO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
STUDIO_CACHE=${STUDIO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qelmora-studio}
STUDIO_BUILD=${STUDIO_BUILD:-$STUDIO_ROOT/build}
STUDIO_LOGS=${STUDIO_LOGS:-$STUDIO_BUILD/logs}
STUDIO_SCREENSHOTS=$STUDIO_BUILD/screenshots
export STUDIO_ROOT STUDIO_CACHE STUDIO_BUILD STUDIO_LOGS STUDIO_SCREENSHOTS
# What a tool started and must end is its own: names of another tool's display
# processes, inherited from it, are not.
unset STUDIO_XVFB_PID STUDIO_WM_PID STUDIO_DISPLAY_DIR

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
    # Prefixes per checkout, so that two checkouts run side by side: one for the
    # tests and the programs started by hand, one for the studio that
    # `tools/studio run` opens (STUDIO_WINE_USE=studio). Each has its own Wine
    # server and drive D:, so a test run and an open studio neither share nor end
    # each other's programs, nor take each other's drive D:.
    local checkout use=
    checkout=$(echo "$STUDIO_ROOT" | sha256sum | cut -c1-8)
    case "${STUDIO_WINE_USE:-tests}" in
        tests) ;;
        *[!a-z]*) echo "STUDIO_WINE_USE: a word of small letters, not \"$STUDIO_WINE_USE\"" >&2; return 1 ;;
        *) use=-$STUDIO_WINE_USE ;;
    esac
    export WINEPREFIX=${STUDIO_WINEPREFIX:-$STUDIO_CACHE/wine/$checkout$use-$(studio_prefix_hash)}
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

# Drive D: of the prefix (the music tab's songs go to D:\audio): the folder in
# STUDIO_DRIVE_D, or, when none is named, "drive-d" in the folder the program
# starts in: `tools/studio run` gives the studio build/x64/bin/drive-d, which
# lasts between runs like the studio's settings beside it; `tools/studio test`
# names a temporary drive for its tests.
studio_drive_d() { echo "${STUDIO_DRIVE_D:-$PWD/drive-d}"; }

# Points drive D: at studio_drive_d and names it in STUDIO_DRIVE_D for what the
# program and the run start: helpers started in other folders (the local
# servers' tools) keep the program's drive. The link changes at once, never
# missing in between: programs of the prefix may be reading D:.
studio_map_drive_d() {
    local link=$WINEPREFIX/dosdevices/d:
    STUDIO_DRIVE_D=$(studio_drive_d)
    export STUDIO_DRIVE_D
    mkdir -p "$STUDIO_DRIVE_D" || return 1
    [ "$(readlink "$link")" != "$STUDIO_DRIVE_D" ] || return 0
    ln -sfn "$STUDIO_DRIVE_D" "$link.$$" && mv -fT "$link.$$" "$link"
}

# A tool ends the Wine programs it started, and no others: every program of a
# prefix shares its Wine server, so ending the server (wineserver -k) would end
# the programs that others started on it too. A tool marks its programs instead:
# STUDIO_WINE_OWNER in the environment, which Wine hands on to every process a
# program starts. studio_own_wine_programs makes the caller the owner of what it
# starts from now on; studio_end_own_wine_programs ends those programs by their
# process ids. Wine's server and its shared processes (services, the desktop) are
# no one's: they serve every program of the prefix and end by themselves after
# the last one.
studio_own_wine_programs() {
    STUDIO_WINE_OWNER="$$.$(date +%s%N)"
    export STUDIO_WINE_OWNER
}

# studio_own_wine_pids: the processes of Wine programs that carry this owner's mark.
studio_own_wine_pids() {
    [ -n "${STUDIO_WINE_OWNER:-}" ] || return 0
    local exe dir program
    # Wine programs run in Wine's loader.
    for exe in $(find /proc -mindepth 2 -maxdepth 2 -name exe \( -lname '*/wine' -o -lname '*/wine64' \
        -o -lname '*/wine-preloader' -o -lname '*/wine64-preloader' \) 2>/dev/null); do
        dir=${exe%/exe}
        grep -qxzF "STUDIO_WINE_OWNER=$STUDIO_WINE_OWNER" "$dir/environ" 2>/dev/null || continue
        program=$(head -z -n 1 "$dir/cmdline" 2>/dev/null | tr -d '\0')
        case "${program,,}" in
            *\\services.exe | *\\winedevice.exe | *\\plugplay.exe | *\\svchost.exe | *\\rpcss.exe | *\\explorer.exe) continue ;;
        esac
        echo "${dir#/proc/}"
    done
}

studio_end_own_wine_programs() {
    local pids i
    pids=$(studio_own_wine_pids)
    [ -n "$pids" ] || return 0
    # A program may end by itself between the listing and the signal.
    # shellcheck disable=SC2086
    kill -TERM $pids 2>/dev/null || true
    for i in $(seq 1 50); do
        pids=$(studio_own_wine_pids)
        [ -n "$pids" ] || return 0
        sleep 0.1
    done
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null || true
    return 0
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

# The test display has the studio's two monitors side by side: a 1920 x 1080
# primary monitor and, at x = 1920, the 1080 x 1920 portrait monitor that the
# output window fills. Xvfb makes one 3000 x 1920 screen; RandR monitors divide
# it, and Wine reads them through Xinerama (the prefix turns off Wine's own
# RandR reading, which would see one screen). Openbox manages the windows, so
# that minimise, restore and maximise behave as on a desktop.
STUDIO_SCREEN_SIZE=3000x1920
STUDIO_MONITORS=("1920/508x1080/286+0+0" "1080/286x1920/508+1920+0")

# Starts the test display when no display is set. As a display manager does,
# it gives the X server an authority file with a fresh cookie and names the file
# in XAUTHORITY for the programs started here: no other local user may read the
# screen or send input to the programs under test. STUDIO_XVFB_PID, STUDIO_WM_PID
# and STUDIO_DISPLAY_DIR (the authority's folder) name what studio_stop_display
# ends; they stay in this shell, so that a tool ends only a display it started.
studio_ensure_display() {
    if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
    STUDIO_DISPLAY_DIR=$(mktemp -d "${TMPDIR:-/tmp}/studio-display.XXXXXX") || return 1
    local auth=$STUDIO_DISPLAY_DIR/Xauthority n
    for n in $(seq 90 140); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        rm -f "$auth"
        if ! (umask 077 && : >"$auth" && xauth -q -f "$auth" add ":$n" . "$(mcookie)"); then
            echo "could not write the test display's authority file (xauth)" >&2
            break
        fi
        # No reset when the last client leaves: the monitors would go with it.
        Xvfb ":$n" -auth "$auth" -screen 0 "${STUDIO_SCREEN_SIZE}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
        STUDIO_XVFB_PID=$!
        local i
        for i in $(seq 1 50); do
            # Another checkout may have taken the number between our check and
            # our start: its server refuses our cookie, and ours has exited.
            if DISPLAY=":$n" XAUTHORITY=$auth xdpyinfo >/dev/null 2>&1; then
                kill -0 "$STUDIO_XVFB_PID" 2>/dev/null || break
                export DISPLAY=":$n" XAUTHORITY=$auth
                if studio_lay_out_monitors && studio_start_window_manager; then return 0; fi
                studio_stop_display
                return 1
            fi
            kill -0 "$STUDIO_XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$STUDIO_XVFB_PID" 2>/dev/null || true
        wait "$STUDIO_XVFB_PID" 2>/dev/null || true
    done
    unset STUDIO_XVFB_PID
    rm -rf "$STUDIO_DISPLAY_DIR"
    unset STUDIO_DISPLAY_DIR
    echo "could not start Xvfb" >&2
    return 1
}

# The first monitor takes the screen's output and is the primary one.
studio_lay_out_monitors() {
    xrandr --setmonitor studio-primary "${STUDIO_MONITORS[0]}" screen >/dev/null &&
        xrandr --setmonitor studio-portrait "${STUDIO_MONITORS[1]}" none >/dev/null &&
        [ "$(xrandr --listmonitors | head -n 1)" = "Monitors: 2" ] ||
        { echo "could not lay out the test display's two monitors" >&2; return 1; }
}

studio_start_window_manager() {
    openbox --sm-disable --config-file "$STUDIO_ROOT/tools/lib/openbox-rc.xml" >/dev/null 2>&1 &
    STUDIO_WM_PID=$!
    # Managing once it names itself on the root window.
    local i
    for i in $(seq 1 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$STUDIO_WM_PID" 2>/dev/null || break
        sleep 0.05
    done
    echo "the window manager (openbox) did not start" >&2
    return 1
}

studio_stop_display() {
    if [ -n "${STUDIO_WM_PID:-}" ]; then
        kill "$STUDIO_WM_PID" 2>/dev/null || true
        wait "$STUDIO_WM_PID" 2>/dev/null || true
        unset STUDIO_WM_PID
    fi
    if [ -n "${STUDIO_XVFB_PID:-}" ]; then
        kill "$STUDIO_XVFB_PID" 2>/dev/null || true
        wait "$STUDIO_XVFB_PID" 2>/dev/null || true
        unset STUDIO_XVFB_PID
    fi
    if [ -n "${STUDIO_DISPLAY_DIR:-}" ]; then
        rm -rf "$STUDIO_DISPLAY_DIR"
        unset STUDIO_DISPLAY_DIR
    fi
}

# studio_display_started: the display is one that this shell started.
studio_display_started() { [ -n "${STUDIO_XVFB_PID:-}" ]; }

# Starts the local servers (tools/local-servers/serve.py: song database, song
# server and store on the loopback) for the Windows programs in <programs folder>
# and waits until they listen; their data folder, $STUDIO_BUILD/local-servers, is
# made on the first start. They end with this shell (or studio_stop_local_servers).
# Further arguments go to serve.py. Sets STUDIO_SERVERS_DIR, which holds
# addresses.ini (the address settings pointing at them) and requests.log.
studio_start_local_servers() {
    studio_launch_local_servers "$@"
    studio_wait_local_servers
}

# The two halves of studio_start_local_servers, for a caller with other work to
# do while the servers start.
studio_launch_local_servers() {
    local programs=$1
    shift
    STUDIO_SERVERS_DIR=$(mktemp -d "${TMPDIR:-/tmp}/studio-servers.XXXXXX")
    python3 "$STUDIO_ROOT/tools/local-servers/serve.py" --data "$STUDIO_BUILD/local-servers" \
        --programs "$programs" --addresses "$STUDIO_SERVERS_DIR/addresses.ini" \
        --log "$STUDIO_SERVERS_DIR/requests.log" --parent $$ "$@" \
        </dev/null >"$STUDIO_SERVERS_DIR/serve.log" 2>&1 &
    STUDIO_SERVERS_PID=$!
}

studio_wait_local_servers() {
    while [ ! -s "$STUDIO_SERVERS_DIR/addresses.ini" ]; do
        if ! kill -0 "$STUDIO_SERVERS_PID" 2>/dev/null; then
            tail -n 20 "$STUDIO_SERVERS_DIR/serve.log" >&2
            STUDIO_SERVERS_PID=
            return 1
        fi
        sleep 0.05
    done
}

studio_stop_local_servers() {
    if [ -n "${STUDIO_SERVERS_PID:-}" ]; then
        kill "$STUDIO_SERVERS_PID" 2>/dev/null || true
        wait "$STUDIO_SERVERS_PID" 2>/dev/null || true
        STUDIO_SERVERS_PID=
    fi
    [ -z "${STUDIO_SERVERS_DIR:-}" ] || rm -rf "$STUDIO_SERVERS_DIR"
    STUDIO_SERVERS_DIR=
}
