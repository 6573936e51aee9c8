# zlib, and minizip from its contrib folder (the zip reader and writer).
src=$(fetch_source zlib)
cd "$src"
# zlib's own configure picks the cross tools from CC/AR/RANLIB; CHOST must stay unset.
unset CHOST
./configure --static --prefix="$PREFIX"
make -j"$JOBS" libz.a
make install-libs install-headers 2>/dev/null || make install
cd contrib/minizip
for f in ioapi unzip zip iowin32; do
    "$CC" -O2 -I../.. -DNOCRYPT=0 -c $f.c -o $f.o
done
"$AR" rcs libminizip.a ioapi.o unzip.o zip.o iowin32.o
install -m644 libminizip.a "$PREFIX/lib/"
mkdir -p "$PREFIX/include/minizip"
install -m644 ioapi.h unzip.h zip.h iowin32.h crypt.h "$PREFIX/include/minizip/"
