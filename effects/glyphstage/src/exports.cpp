// The DLL's entry and its exported functions: one stage for the process, drawing
// into the keying engine.
#include <afxwin.h>
#include <afxext.h>

#include "GlyphStage.h"
#include "glyph_stage.h"

namespace {

AFX_EXTENSION_MODULE g_module = {};

glyphstage::GlyphStage& Stage() {
    // Never destroyed: at process exit the render thread is already gone.
    static glyphstage::GlyphStage* stage = new glyphstage::GlyphStage(glyphstage::EngineLayerSink());
    return *stage;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(g_module, instance)) return FALSE;
        new CDynLinkLibrary(g_module);
    } else if (reason == DLL_PROCESS_DETACH) {
        AfxTermExtensionModule(g_module);
    }
    return TRUE;
}

int KaraokeLyricOpen(CString path, CString title, CString singer) { return Stage().Open(path, title, singer); }
int GetTotalLine() { return Stage().TotalLines(); }
int GetMidWordTime() { return Stage().MidWordTime(); }
void InitializaVar() { Stage().Initialize(); }
int KaraokeLyricPlay() { return Stage().Play(); }
int KaraokeLyricPause() { return Stage().Pause(); }
void KaraokeLyricStop() { Stage().Stop(); }
int KaraokeLyricSetPos(int ms) { return Stage().SetPosition(ms); }
void SetHorVLyric(bool landscape) { Stage().SetLandscape(landscape); }
void SetCZCap(bool show) { Stage().ShowCaptions(show); }
void SetCZSingle(bool single) { Stage().SetSingleLine(single); }
void SetMVCZMode(bool on) { Stage().SetMvMode(on); }
void SetShowMode() {}
