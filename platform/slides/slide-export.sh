#!/bin/sh
# Host half of the slide export: presentation -> PDF (LibreOffice Impress,
# headless, private profile) -> one JPEG a page (pdftoppm) in the work folder.
# Usage: slide-export.sh <presentation> <work folder> <width> <height>
# Writes <work>/page-N.jpg, then <work>/done ("ok" or "failed: <why>") last:
# the server waits for that marker.
PATH=/usr/bin:/bin
export PATH
presentation=$1 work=$2 width=$3 height=$4
finish() {
    printf '%s\n' "$1" >"$work/done.tmp" && mv "$work/done.tmp" "$work/done"
    exit 0
}
[ -d "$work" ] || exit 1
[ -f "$presentation" ] || finish "failed: no such presentation"
case "$presentation" in
    *.[pP][pP][tT][xX]) ext=pptx ;;
    *.[pP][pP][tT]) ext=ppt ;;
    *.[oO][dD][pP]) ext=odp ;;
    *) ext=pptx ;;
esac
# A plain copy: the office suite then never sees odd names (blanks, leading "-").
cp -- "$presentation" "$work/presentation.$ext" || finish "failed: cannot copy the presentation"
HOME=${HOME:-/tmp}
export HOME
# One private profile, kept between exports (making one takes long) and used
# by one export at a time.
profile=${XDG_CACHE_HOME:-$HOME/.cache}/qelmora-studio/slide-profile
mkdir -p "$profile" || finish "failed: cannot make the office profile"
(
    flock -w 30 9 || exit 1
    # A new profile can make the suite restart itself once: try twice.
    for attempt in 1 2; do
        timeout -k 5 90 soffice --headless --norestore --nolockcheck \
            "-env:UserInstallation=file://$profile" \
            --convert-to pdf --outdir "$work" "$work/presentation.$ext"
        [ -s "$work/presentation.pdf" ] && break
    done
) 9>"$profile.lock" >"$work/soffice.log" 2>&1
[ -s "$work/presentation.pdf" ] || finish "failed: the office suite made no PDF"
timeout 60 pdftoppm -jpeg -scale-to-x "$width" -scale-to-y "$height" \
    "$work/presentation.pdf" "$work/page" >"$work/pdftoppm.log" 2>&1 || finish "failed: rasterising the pages"
ls "$work"/page-*.jpg >/dev/null 2>&1 || finish "failed: no page"
finish ok
