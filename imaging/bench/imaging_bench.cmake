# Native benchmark of the library, against libyuv, OpenCV, libswscale and pixman
# in the benchmark lane. Built without sanitizers: the library's sources are
# compiled once more here, in this directory, so that their per-variant flags
# apply. Every host build compiles it, so that it cannot rot unnoticed.
find_package(benchmark CONFIG REQUIRED)

add_library(qelcutdisp_bench_lib STATIC ${qelcutdisp_sources})
studio_target(qelcutdisp_bench_lib)
target_include_directories(qelcutdisp_bench_lib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_compile_definitions(qelcutdisp_bench_lib PUBLIC QELCUTDISP_STATIC PRIVATE QELCUTDISP_BUILD)
target_compile_options(qelcutdisp_bench_lib PRIVATE -fno-sanitize=all)

studio_add_benchmark(imaging_bench SOURCES bench/imaging_bench.cpp bench/kernel_bench.cpp bench/resize_bench.cpp LIBS qelcutdisp_bench_lib benchmark::benchmark)
# The Windows build's timing program, run under Wine: the x64 lane's build tree
# lies beside this one.
target_compile_definitions(imaging_bench PRIVATE
    IMAGING_BENCH_WINE_RUN="${PROJECT_SOURCE_DIR}/tools/wine-run"
    IMAGING_BENCH_WINE_PROGRAM="${CMAKE_BINARY_DIR}/../x64/bin/qelcutdisp_wine_timing.exe")
target_compile_options(imaging_bench PRIVATE -fno-sanitize=all)
target_link_options(imaging_bench PRIVATE -fno-sanitize=all)

# The peers are looked for only when asked (STUDIO_BENCH_PEERS, the benchmark
# lane of `tools/studio bench`), and then each one must be there: the test build
# compiles the same program on every machine, whatever happens to be installed.
if(NOT STUDIO_BENCH_PEERS)
    return()
endif()

# imaging_bench_peer_missing(<package> <what>): stops the configuration, naming
# the Debian package to install.
function(imaging_bench_peer_missing package what)
    message(FATAL_ERROR "imaging benchmark: ${what} not found; install ${package} "
                        "(tools/lib/packages-bench.txt, installed by tools/studio bench)")
endfunction()

find_path(LIBYUV_INCLUDE_DIR libyuv/convert_from_argb.h)
find_library(LIBYUV_LIBRARY yuv)
if(NOT LIBYUV_INCLUDE_DIR OR NOT LIBYUV_LIBRARY)
    imaging_bench_peer_missing(libyuv-dev libyuv)
endif()
target_compile_definitions(imaging_bench PRIVATE IMAGING_BENCH_LIBYUV)
target_include_directories(imaging_bench PRIVATE ${LIBYUV_INCLUDE_DIR})
target_link_libraries(imaging_bench PRIVATE ${LIBYUV_LIBRARY})

find_path(OPENCV_INCLUDE_DIR opencv2/imgproc.hpp PATH_SUFFIXES opencv4)
find_library(OPENCV_CORE_LIBRARY opencv_core)
find_library(OPENCV_IMGPROC_LIBRARY opencv_imgproc)
if(NOT OPENCV_INCLUDE_DIR OR NOT OPENCV_CORE_LIBRARY OR NOT OPENCV_IMGPROC_LIBRARY)
    imaging_bench_peer_missing(libopencv-imgproc-dev "OpenCV's imgproc")
endif()
target_compile_definitions(imaging_bench PRIVATE IMAGING_BENCH_OPENCV)
target_include_directories(imaging_bench PRIVATE ${OPENCV_INCLUDE_DIR})
target_link_libraries(imaging_bench PRIVATE ${OPENCV_IMGPROC_LIBRARY} ${OPENCV_CORE_LIBRARY})

find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_SWSCALE QUIET IMPORTED_TARGET libswscale libavutil)
if(NOT BENCH_SWSCALE_FOUND)
    imaging_bench_peer_missing(libswscale-dev libswscale)
endif()
target_compile_definitions(imaging_bench PRIVATE IMAGING_BENCH_SWSCALE)
target_link_libraries(imaging_bench PRIVATE PkgConfig::BENCH_SWSCALE)

pkg_check_modules(BENCH_PIXMAN QUIET IMPORTED_TARGET pixman-1)
if(NOT BENCH_PIXMAN_FOUND)
    imaging_bench_peer_missing(libpixman-1-dev pixman)
endif()
target_compile_definitions(imaging_bench PRIVATE IMAGING_BENCH_PIXMAN)
target_link_libraries(imaging_bench PRIVATE PkgConfig::BENCH_PIXMAN)
