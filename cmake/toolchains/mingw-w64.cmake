# Shared part of the MinGW-w64 toolchain files: cross build for Windows with
# Debian's compilers (posix thread model). The including file sets STUDIO_TRIPLET.
set(CMAKE_SYSTEM_NAME Windows)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${STUDIO_TRIPLET}")

set(CMAKE_C_COMPILER   ${STUDIO_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${STUDIO_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${STUDIO_TRIPLET}-windres)
set(CMAKE_AR           /usr/bin/${STUDIO_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       /usr/bin/${STUDIO_TRIPLET}-ranlib CACHE FILEPATH "")

# STUDIO_DEPS_PREFIX is the cache folder tools/deps/build-deps printed.
set(CMAKE_FIND_ROOT_PATH "${STUDIO_DEPS_PREFIX}" /usr/${STUDIO_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES STUDIO_DEPS_PREFIX STUDIO_TRIPLET)

# Test programs run under Wine through the project's runner.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../../tools/wine-run")
