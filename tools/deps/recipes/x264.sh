# x264 (H.264 encoding through FFmpeg). GPL: the distributed program is GPL too.
src=$(fetch_source x264)
cd "$src"
./configure --host="$TRIPLET" --cross-prefix="$TRIPLET-" --prefix="$PREFIX" \
    --enable-static --disable-cli --disable-opencl --disable-lavf --disable-swscale \
    --disable-ffms --disable-gpac --disable-lsmash --bit-depth=8 --chroma-format=all
make -j"$JOBS"
make install-lib-static
