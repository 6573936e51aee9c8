# Recipe of the project's Wine prefix. Changing this file makes a new prefix.

studio_make_prefix() {
    set -e
    mkdir -p "$WINEPREFIX"
    DISPLAY= "$STUDIO_WINE" wineboot --init
    "$STUDIO_WINESERVER" -w
    local reg="$WINEPREFIX/studio.reg"
    # The face names the programs ask for resolve to the CJK font installed on
    # the host (fonts-wqy-microhei); crashes print a backtrace instead of
    # opening a dialog that would wait for a click. The monitors are read through
    # Xinerama, which reports the test display's RandR monitors (Wine's RandR
    # reading sees one screen), and the programs draw their own window frames
    # under the test display's window manager, as they do without one.
    iconv -f UTF-8 -t UTF-16 >"$reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"微软雅黑"="WenQuanYi Micro Hei"
"Microsoft YaHei"="WenQuanYi Micro Hei"
"宋体"="WenQuanYi Micro Hei"
"SimSun"="WenQuanYi Micro Hei"
"新宋体"="WenQuanYi Micro Hei"
"NSimSun"="WenQuanYi Micro Hei"
"黑体"="WenQuanYi Micro Hei"
"SimHei"="WenQuanYi Micro Hei"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]
"微软雅黑"="WenQuanYi Micro Hei"
"宋体"="WenQuanYi Micro Hei"
"新宋体"="WenQuanYi Micro Hei"
"黑体"="WenQuanYi Micro Hei"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Audio"="alsa"

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"UseXRandR"="N"
"Decorated"="N"
REG
    DISPLAY= "$STUDIO_WINE" regedit /S "$reg"
    "$STUDIO_WINESERVER" -w
}
