# libpng 1.6 for the skin library's PNG decoding.
src=$(fetch_source libpng1.6)
cd "$src"
freeze_autotools
configure_cross --disable-maintainer-mode
make -j"$JOBS" libpng16.la
make install-libLTLIBRARIES install-pkgincludeHEADERS install-nodist_pkgincludeHEADERS \
     install-pkgconfigDATA install-header-links install-library-links install-libpng-pc
