# GoogleTest and GoogleMock. pthreads stay off: with them on, programs can crash
# from a threading ABI mismatch under MinGW.
src=$(fetch_source googletest)
cd "$src"
mkdir -p _b && cd _b
cmake_cross .. -Dgtest_disable_pthreads=ON -DINSTALL_GTEST=ON
ninja -j"$JOBS"
ninja install
