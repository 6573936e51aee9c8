# libmad (MP3 decoding). Debian's diff is not on the archive, so the upstream
# tarball is used; its configure passes -fforce-mem, which GCC 12 rejects.
src=$(fetch_source libmad --tar-only)
cd "$src"
sed -i 's/ -fforce-mem//' configure
touch aclocal.m4 configure Makefile.in config.h.in
case "$ARCH" in x86_64) fpm=64bit ;; *) fpm=intel ;; esac
configure_cross --enable-fpm=$fpm --disable-debugging
make -j"$JOBS"
make install
