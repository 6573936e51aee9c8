# Native benchmark of the library against the peers that are installed (none is
# required). Built without sanitizers: the library's sources are compiled once
# more here, in this directory, so that their per-variant flags apply.
find_package(benchmark QUIET)
if(NOT benchmark_FOUND)
    message(STATUS "imaging benchmark: Google Benchmark not found, not built")
    return()
endif()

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

find_path(LIBYUV_INCLUDE_DIR libyuv/convert_from_argb.h)
find_library(LIBYUV_LIBRARY yuv)
if(LIBYUV_INCLUDE_DIR AND LIBYUV_LIBRARY)
    target_compile_definitions(imaging_bench PRIVATE IMAGING_BENCH_LIBYUV)
    target_include_directories(imaging_bench PRIVATE ${LIBYUV_INCLUDE_DIR})
    target_link_libraries(imaging_bench PRIVATE ${LIBYUV_LIBRARY})
endif()

find_path(OPENCV_INCLUDE_DIR opencv2/imgproc.hpp PATH_SUFFIXES opencv4)
find_library(OPENCV_CORE_LIBRARY opencv_core)
find_library(OPENCV_IMGPROC_LIBRARY opencv_imgproc)
if(OPENCV_INCLUDE_DIR AND OPENCV_CORE_LIBRARY AND OPENCV_IMGPROC_LIBRARY)
    target_compile_definitions(imaging_bench PRIVATE IMAGING_BENCH_OPENCV)
    target_include_directories(imaging_bench PRIVATE ${OPENCV_INCLUDE_DIR})
    target_link_libraries(imaging_bench PRIVATE ${OPENCV_IMGPROC_LIBRARY} ${OPENCV_CORE_LIBRARY})
endif()

find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
    pkg_check_modules(BENCH_SWSCALE QUIET IMPORTED_TARGET libswscale libavutil)
    if(BENCH_SWSCALE_FOUND)
        target_compile_definitions(imaging_bench PRIVATE IMAGING_BENCH_SWSCALE)
        target_link_libraries(imaging_bench PRIVATE PkgConfig::BENCH_SWSCALE)
    endif()
    pkg_check_modules(BENCH_PIXMAN QUIET IMPORTED_TARGET pixman-1)
    if(BENCH_PIXMAN_FOUND)
        target_compile_definitions(imaging_bench PRIVATE IMAGING_BENCH_PIXMAN)
        target_link_libraries(imaging_bench PRIVATE PkgConfig::BENCH_PIXMAN)
    endif()
endif()
