// DEruzir's static members for the library as a whole.
#include <portaudio.h>

#include "framedeck/DEruzir.h"
#include "library_state.h"
#include "ndi_sources.h"

namespace vezevaruri {

// Gives 0 on the first successful call, 1 when already prepared and -1 when a subsystem fails to
// start.
int DEruzir::prepare_all() { return PrepareLibrary(); }

int DEruzir::clear_all() { return ClearLibrary(); }

int DEruzir::init_get_ndi_sources() { return 0; }

// No size is passed in, so the caller's buffer must hold at least NDI_SOURCES_BUFFER_SIZE bytes.
int DEruzir::get_ndi_sources(char* buffer) {
    if (!buffer) return -1;
    return FormatSourceList(CurrentNetworkSources(), buffer, NDI_SOURCES_BUFFER_SIZE);
}

int DEruzir::get_default_audio_output_device() { return Pa_GetDefaultOutputDevice(); }

int DEruzir::get_audio_device_count() { return -1; }

int DEruzir::get_default_audio_input_device() { return -1; }

const char* DEruzir::get_audio_device_info(int) { return ""; }

}  // namespace vezevaruri
