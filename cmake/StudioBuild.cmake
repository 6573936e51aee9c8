# Compiler flags and target helpers shared by every part of the build.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 11)
if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

# Floating-point results must not depend on whether the compiler fuses a multiply
# and an add: the image kernels are compared bit for bit with their references.
add_compile_options(-ffp-contract=off)

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

if(WIN32)
    add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                            _WIN32_WINNT=0x0601 WINVER=0x0601)
    # Self-contained binaries: they import only Windows system DLLs.
    add_link_options(-static -static-libgcc -static-libstdc++)
else()
    option(STUDIO_SANITIZE "Build the host tests with ASan and UBSan" ON)
    if(STUDIO_SANITIZE)
        add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                            -fno-omit-frame-pointer)
        add_link_options(-fsanitize=address,undefined)
    endif()
    # The benchmark lane (tools/studio bench) compares the benchmarks with peer
    # libraries; every other build looks for no optional package.
    option(STUDIO_BENCH_PEERS "Build the host benchmarks against their peers (each must be installed)" OFF)
endif()

# studio_target(<target>): warnings as errors for the project's own code.
function(studio_target target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
        $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>)
endfunction()

# studio_vector_sources(<files...>): flags for files holding SIMD code. MinGW's
# AVX spills to 32-byte aligned stack slots that Windows does not align.
function(studio_vector_sources)
    set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "-Wa,-muse-unaligned-vector-move")
endfunction()

# studio_add_test(<name> SOURCES ... [LIBS ...] [TIMEOUT s] [NO_MAIN] [READS_SCREEN] [NEEDS_FOREGROUND])
# One test program, run as one CTest entry (under Wine when cross-compiling),
# in its own empty working folder.
function(studio_add_test name)
    cmake_parse_arguments(T "NO_MAIN;READS_SCREEN;NEEDS_FOREGROUND" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    studio_target(${name})
    if(T_NO_MAIN)
        target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
    else()
        target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
    set(work ${CMAKE_BINARY_DIR}/testrun/${name})
    file(MAKE_DIRECTORY ${work})
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${work})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 600)
    endif()
    # 77: the runner cannot run this program on this machine (reported as skipped).
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} SKIP_RETURN_CODE 77
        ENVIRONMENT "STUDIO_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR};STUDIO_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")
    # The Windows tests share one display: a test that reads pixels off the
    # screen runs alone, so no other test's window covers what it reads.
    # A test that holds the mouse capture or tracks a popup menu runs alone too:
    # another test's window taking the foreground would end the capture or menu.
    if(T_READS_SCREEN OR T_NEEDS_FOREGROUND)
        set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
    endif()
endfunction()

# studio_add_benchmark(<name> SOURCES ... [LIBS ...]): a benchmark program that
# `tools/studio bench` runs (Google Benchmark or a plain program printing its figures).
function(studio_add_benchmark name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    studio_target(${name})
    target_link_libraries(${name} PRIVATE ${B_LIBS})
    set_property(GLOBAL APPEND PROPERTY STUDIO_BENCHMARKS "$<TARGET_FILE:${name}>")
endfunction()

# Writes benchmarks.txt in the build folder: the programs `tools/studio bench` runs.
function(studio_write_benchmark_list)
    get_property(list GLOBAL PROPERTY STUDIO_BENCHMARKS)
    string(REPLACE ";" "\n" text "${list}")
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/benchmarks.txt CONTENT "${text}\n")
endfunction()
