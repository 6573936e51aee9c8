#include "settings/beauty_adapter_calls.h"

#include "Vistamat1080.h"
#include "video/beautify_adapter.h"

BeautyAdapterCalls RealBeautyAdapter() {
    return {
        [](bool on) { g_QelmoraLib.Qelmoralib_SetQelmoraShader(on); },
        [](int which, bool on) { g_QelmoraLib.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(which, on); },
        [](int which, float value) { g_QelmoraLib.Qelmoralib_SetQelmoraShaderBeauty(which, value); },
        [](CString file) { g_QelmoraLib.Qelmoralib_SetQelmoraShaderEff(file); },
        [](int on) { setbeauty(on); },
    };
}

BeautyAdapterCalls& BeautyAdapter() {
    static BeautyAdapterCalls calls = RealBeautyAdapter();
    return calls;
}
