# Google Benchmark.
src=$(fetch_source benchmark)
cd "$src"
mkdir -p _b && cd _b
cmake_cross .. -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
    -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DGIT_VERSION=0.0.0
ninja -j"$JOBS"
ninja install
