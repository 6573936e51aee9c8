# PortAudio 19.6 with the WMME, DirectSound and WASAPI host APIs. The WASAPI
# code must see MinGW's own headers, not the copies bundled in mingw-include.
src=$(fetch_source portaudio19)
cd "$src"
sed -i 's|-I\\$(top_srcdir)/src/hostapi/wasapi/mingw-include ||' configure
patch -p1 <"$DEPS_HERE/patches/portaudio-wasapi-mingw.patch"
touch aclocal.m4 configure Makefile.in
configure_cross --with-winapi=wmme,directx,wasapi --with-dxdir="/usr/$TRIPLET"
make -j"$JOBS" AR="$AR"
make install AR="$AR"
