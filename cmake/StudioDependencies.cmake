# Imported targets for the cross-built third-party libraries in STUDIO_DEPS_PREFIX.
# Every library is static; pkg-config (with --static) gives the system libraries
# each one needs, so the link lines stay right when a recipe changes.

if(NOT STUDIO_DEPS_PREFIX OR NOT EXISTS "${STUDIO_DEPS_PREFIX}/.complete")
    message(FATAL_ERROR "STUDIO_DEPS_PREFIX must name a finished dependency build "
                        "(tools/deps/build-deps <triplet>)")
endif()

find_program(STUDIO_PKG_CONFIG pkg-config REQUIRED)
set(_deps_lib "${STUDIO_DEPS_PREFIX}/lib")
set(_deps_inc "${STUDIO_DEPS_PREFIX}/include")

# deps_pkg(<target> <pkg-config modules...> [DEFINES defs...] [DROP flags...])
function(deps_pkg target)
    cmake_parse_arguments(P "" "" "DEFINES;DROP" ${ARGN})
    set(env PKG_CONFIG_LIBDIR=${_deps_lib}/pkgconfig PKG_CONFIG_PATH=
            PKG_CONFIG_SYSROOT_DIR= PKG_CONFIG_ALLOW_SYSTEM_LIBS=1 PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env}
                        ${STUDIO_PKG_CONFIG} --static --libs ${P_UNPARSED_ARGUMENTS}
                    OUTPUT_VARIABLE libs OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "pkg-config ${P_UNPARSED_ARGUMENTS}: ${err}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env}
                        ${STUDIO_PKG_CONFIG} --static --cflags-only-I ${P_UNPARSED_ARGUMENTS}
                    OUTPUT_VARIABLE incs OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(libs UNIX_COMMAND "${libs}")
    list(REMOVE_ITEM libs ${P_DROP})
    separate_arguments(incs UNIX_COMMAND "${incs}")
    list(TRANSFORM incs REPLACE "^-I" "")
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${_deps_inc};${incs}"
        INTERFACE_LINK_LIBRARIES "${libs}"
        INTERFACE_COMPILE_DEFINITIONS "${P_DEFINES}")
endfunction()

# deps_static(<target> <archive names...> [DEFINES defs...] [LINK libs...])
function(deps_static target)
    cmake_parse_arguments(P "" "" "DEFINES;LINK" ${ARGN})
    set(files)
    foreach(name ${P_UNPARSED_ARGUMENTS})
        if(NOT EXISTS "${_deps_lib}/lib${name}.a")
            message(FATAL_ERROR "missing ${_deps_lib}/lib${name}.a")
        endif()
        list(APPEND files "${_deps_lib}/lib${name}.a")
    endforeach()
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${_deps_inc}"
        INTERFACE_LINK_LIBRARIES "${files};${P_LINK}"
        INTERFACE_COMPILE_DEFINITIONS "${P_DEFINES}")
endfunction()

deps_static(deps::zlib z)

if(STUDIO_TRIPLET STREQUAL "x86_64-w64-mingw32")
    deps_static(deps::minizip minizip LINK deps::zlib)
    deps_pkg(deps::png libpng16)
    deps_static(deps::tinyxml tinyxml DEFINES TIXML_USE_STL)
    deps_static(deps::mad mad)
    deps_pkg(deps::soundtouch soundtouch)
    deps_pkg(deps::portaudio portaudio-2.0 DEFINES PA_USE_DS=1 PA_USE_WMME=1 PA_USE_WASAPI=1)
    # Console and test programs own their main(): no SDL_main, no -mwindows.
    deps_pkg(deps::sdl2 sdl2 DEFINES SDL_MAIN_HANDLED DROP -lSDL2main -mwindows -Dmain=SDL_main)
    deps_pkg(deps::curl libcurl DEFINES CURL_STATICLIB)
    # Header-only.
    if(NOT EXISTS "${_deps_inc}/nlohmann/json.hpp")
        message(FATAL_ERROR "missing ${_deps_inc}/nlohmann/json.hpp")
    endif()
    add_library(deps::nlohmann_json INTERFACE IMPORTED GLOBAL)
    set_target_properties(deps::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_deps_inc}")
    deps_pkg(deps::ffmpeg libavdevice libavfilter libavformat libavcodec libswresample libswscale libavutil)
    set(STUDIO_FFMPEG_EXE "${STUDIO_DEPS_PREFIX}/bin/ffmpeg.exe" CACHE FILEPATH "" FORCE)
    set(STUDIO_FFPROBE_EXE "${STUDIO_DEPS_PREFIX}/bin/ffprobe.exe" CACHE FILEPATH "" FORCE)
    deps_static(deps::dlib dlib LINK ws2_32 winmm)
    find_package(benchmark CONFIG REQUIRED)
endif()

find_package(GTest CONFIG REQUIRED)
