// The network-source (NDI) discovery interface the media libraries call.
//
// This machine has no NDI runtime, so sources are "discovered" from a settings
// file: every line of "ndi-sources.txt" in the working directory names one
// source as `name=url`, where url is anything FFmpeg opens (a stream URL or a
// media file). Blank lines and lines starting with '#' are ignored.
#pragma once

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// One source seen by a finder. Both texts stay valid until the next call of
// NDIlib_find_get_current_sources on the same finder, or its destruction.
typedef struct NDIlib_source_t {
    const char* p_ndi_name;     // the source's name as users see it
    const char* p_url_address;  // where the source's stream is read from
} NDIlib_source_t;

typedef struct NDIlib_find_create_t {
    bool show_local_sources;    // kept for callers; every listed source is shown
    const char* p_groups;       // unused
    const char* p_extra_ips;    // unused
} NDIlib_find_create_t;

typedef struct NDIlib_find_instance_type* NDIlib_find_instance_t;

// True when sources can be discovered on this machine.
bool NDIlib_initialize(void);
// Ends the library; finders must be destroyed first.
void NDIlib_destroy(void);

// A finder that reports the sources in sight from now on; null settings mean
// the defaults. Null when the library is not initialised.
NDIlib_find_instance_t NDIlib_find_create2(const NDIlib_find_create_t* p_create_settings);
void NDIlib_find_destroy(NDIlib_find_instance_t p_instance);

// The sources the finder knows now, without waiting; *p_no_sources is their
// count. Null when there are none.
const NDIlib_source_t* NDIlib_find_get_current_sources(NDIlib_find_instance_t p_instance,
                                                       uint32_t* p_no_sources);

// Name of the settings file, relative to the working directory.
#define NDILIB_SOURCES_FILE "ndi-sources.txt"

#ifdef __cplusplus
}
#endif
