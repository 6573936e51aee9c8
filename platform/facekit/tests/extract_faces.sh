#!/usr/bin/env bash
# Extracts dlib's example face photos and their two landmark files from the dlib
# source tarball of the source cache (fetched with apt-get when missing) into
# the folder given. Nothing of it is committed.
set -euo pipefail
dest=${1:?usage: extract_faces.sh <folder>}
[ -f "$dest/.complete" ] && exit 0
cache=${STUDIO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qelmora-studio}/sources
find_tarball() { ls "$cache"/dlib_*.orig.tar.* 2>/dev/null | head -n 1; }
tarball=$(find_tarball || true)
if [ -z "$tarball" ]; then
    mkdir -p "$cache"
    (cd "$cache" && apt-get source --download-only --tar-only -q dlib >/dev/null)
    tarball=$(find_tarball)
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
tar -xf "$tarball" -C "$tmp" --wildcards '*/examples/faces/*.jpg' '*/examples/faces/*_with_face_landmarks.xml'
mkdir -p "$dest"
cp "$tmp"/*/examples/faces/* "$dest"/
touch "$dest/.complete"
