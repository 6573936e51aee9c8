/*
 * Builds the table of beauty calls: four lambdas pass their work to CallBeautifyAdapter, the last
 * calls setbeauty directly. BeautyAdapter hands out one shared table by reference, so an entry
 * replaced there changes what later callers reach.
 */
#include "settings/beauty_adapter_calls.h"

#include "Vistamat1080.h"
#include "video/beautify_adapter.h"

BeautyAdapterCalls RealBeautyAdapter() {
    return {
        // In order, after the adapter's set-up, on its thread.
        [](bool on) { CallBeautifyAdapter([on] { g_QelmoraLib.Qelmoralib_SetQelmoraShader(on); }); },
        [](int which, bool on) {
            // Captured by value, so the work does not lean on this frame.
            CallBeautifyAdapter([which, on] { g_QelmoraLib.Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(which, on); });
        },
        [](int which, float value) {
            CallBeautifyAdapter([which, value] { g_QelmoraLib.Qelmoralib_SetQelmoraShaderBeauty(which, value); });
        },
        [](CString file) { CallBeautifyAdapter([file] { g_QelmoraLib.Qelmoralib_SetQelmoraShaderEff(file); }); },
        [](int on) { setbeauty(on); },
    };
}

BeautyAdapterCalls& BeautyAdapter() {
    static BeautyAdapterCalls calls = RealBeautyAdapter();
    return calls;
}
