# Helpers shared by the dependency recipes. Each recipe runs in a subshell with
# TRIPLET, PREFIX, WORK, SRC_CACHE, JOBS and DEPS_HERE set.

export CC="$TRIPLET-gcc-posix" CXX="$TRIPLET-g++-posix"
export AR="$TRIPLET-ar" RANLIB="$TRIPLET-ranlib" STRIP="$TRIPLET-strip"
export RC="$TRIPLET-windres" WINDRES="$TRIPLET-windres" NM="$TRIPLET-nm"
export PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" PKG_CONFIG_PATH=""
export CPPFLAGS="-I$PREFIX/include" LDFLAGS="-L$PREFIX/lib"
export CFLAGS="-O2" CXXFLAGS="-O2"
case "$TRIPLET" in
    x86_64-*) export ARCH=x86_64 ;;
    i686-*) export ARCH=x86 ;;
esac

# fetch_source <source package> [--tar-only]
# Downloads the package's sources into SRC_CACHE once and unpacks them (with
# Debian's patches applied) into $WORK/<package>; prints that folder.
fetch_source() {
    local pkg=$1 tar_only=${2:-}
    local dest="$WORK/$pkg"
    (
        cd "$SRC_CACHE"
        local uris empty
        # apt lists the files only when they are not in the current folder.
        empty=$(mktemp -d)
        uris=$(cd "$empty" && apt-get source --print-uris $tar_only "$pkg" 2>/dev/null | grep "^'") \
            || { echo "no source package $pkg: is a deb-src line configured?" >&2; exit 1; }
        rmdir "$empty"
        local need=0 f
        for f in $(echo "$uris" | awk '{print $2}'); do [ -s "$f" ] || need=1; done
        if [ $need = 1 ]; then
            apt-get source --download-only -q $tar_only "$pkg" >/dev/null 2>&1 \
                || apt-get source --download-only $tar_only "$pkg"
        fi
        rm -rf "$dest"
        if [ -n "$tar_only" ]; then
            local tarball
            tarball=$(echo "$uris" | awk '{print $2}' | grep -E '\.orig\.tar\.' | head -n 1)
            mkdir -p "$dest"
            tar -xf "$tarball" -C "$dest" --strip-components=1
        else
            local dsc
            dsc=$(echo "$uris" | awk '{print $2}' | grep -E '\.dsc$' | head -n 1)
            dpkg-source --no-check -x "$dsc" "$dest" >/dev/null
        fi
    ) || return 1
    echo "$dest"
}

# Keeps autotools from regenerating files that Debian's patches touched.
freeze_autotools() {
    find . \( -name 'aclocal.m4' -o -name 'configure' -o -name 'Makefile.in' -o -name 'config.h.in' \) \
        -exec touch {} +
}

cmake_cross() {
    local system=Windows
    cmake -G Ninja -DCMAKE_SYSTEM_NAME=$system -DCMAKE_SYSTEM_PROCESSOR="${TRIPLET%%-*}" \
        -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_RC_COMPILER="$RC" \
        -DCMAKE_FIND_ROOT_PATH="$PREFIX;/usr/$TRIPLET" \
        -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY \
        -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DBUILD_SHARED_LIBS=OFF "$@"
}

configure_cross() {
    ./configure --host="$TRIPLET" --prefix="$PREFIX" --enable-static --disable-shared "$@"
}
