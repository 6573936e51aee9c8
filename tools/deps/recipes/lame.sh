# LAME (MP3 encoding through FFmpeg).
src=$(fetch_source lame)
cd "$src"
freeze_autotools
configure_cross --disable-frontend --disable-decoder --disable-gtktest --disable-analyzer-hooks \
    --disable-maintainer-mode
make -j"$JOBS"
make install
