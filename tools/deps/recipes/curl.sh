# libcurl (HTTP and HTTPS through Schannel; the Win32 resolver). Consumers
# define CURL_STATICLIB.
src=$(fetch_source curl)
cd "$src"
freeze_autotools
configure_cross --with-schannel --disable-pthreads --with-zlib="$PREFIX" \
    --without-libpsl --without-brotli --without-zstd --without-nghttp2 --without-libidn2 \
    --without-librtmp --without-libssh2 --disable-ldap --disable-ldaps --disable-rtsp \
    --disable-dict --disable-telnet --disable-tftp --disable-pop3 --disable-imap \
    --disable-smtp --disable-gopher --disable-mqtt --disable-smb --disable-manual \
    --disable-docs --disable-maintainer-mode
make -j"$JOBS" -C lib
make -C lib install
make -C include install
make install-pkgconfigDATA install-binSCRIPTS
