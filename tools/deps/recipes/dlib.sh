# dlib 19.24 for the face-tracking kit: the HOG face detector and the landmark
# shape predictor. --tar-only: the source package's second tarball (the models,
# 200 MB) is kept in the source cache but never unpacked. Only the library is
# built: no GUI, image formats, BLAS/LAPACK, CUDA or SQLite.
src=$(fetch_source dlib --tar-only)
cd "$src"
mkdir -p _b && cd _b
cmake_cross ../dlib -DDLIB_NO_GUI_SUPPORT=ON -DDLIB_JPEG_SUPPORT=OFF -DDLIB_PNG_SUPPORT=OFF \
    -DDLIB_GIF_SUPPORT=OFF -DDLIB_WEBP_SUPPORT=OFF -DDLIB_USE_BLAS=OFF -DDLIB_USE_LAPACK=OFF \
    -DDLIB_USE_CUDA=OFF -DDLIB_LINK_WITH_SQLITE3=OFF -DDLIB_USE_MKL_FFT=OFF -DDLIB_ENABLE_ASSERTS=OFF \
    -DUSE_SSE4_INSTRUCTIONS=ON
ninja -j"$JOBS"
ninja install
