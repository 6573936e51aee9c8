// The exported functions: each forwards to the process's engine. After
// ExitSystem every call does nothing.
#include "Vistamat1080.h"

#include "engine.h"
#include "logo.h"

using vistamat::Engine;
using vistamat::ToneCurves;

namespace {

// Gives the exports their engine, or null once Exited() reports true. Each export asks anew on
// every call instead of keeping the pointer, so a call made after the exit takes the null branch
// and returns without reaching the engine.
Engine* Live() {
    Engine& engine = Engine::Instance();
    return engine.Exited() ? nullptr : &engine;
}

}  // namespace

extern "C" {

// ---- Layer inputs ----------------------------------------------------------------

void copypeompgbuf(int width, int height, const unsigned char* yuv422) {
    if (Engine* e = Live()) e->CopyFirstVideo(width, height, yuv422);
}

// Only a slide of exactly 1 counts as set: 2 or -1 is passed on as false, unlike the other int
// flags here, where any nonzero value is true.
void copycap2buf(int width, int height, const unsigned char* pixels, int slide) {
    if (Engine* e = Live()) e->CopySecondVideo(width, height, pixels, slide == 1);
}

void copympegbuf(int width, int height, const unsigned char* yuv422) {
    if (Engine* e = Live()) e->CopyBackground(width, height, yuv422);
}

void copyfrantmpg(int width, int height, const unsigned char* yuv422) {
    if (Engine* e = Live()) e->CopyFront(width, height, yuv422);
}

void cleanfrantbuf(void) {
    if (Engine* e = Live()) e->ClearFront();
}

// Does the same as cleanfrantbuf: there is one front layer to clear, the one copyfrantmpg fills,
// so calling either is enough.
void cleanfranttgb(void) {
    if (Engine* e = Live()) e->ClearFront();
}

// ---- Picture overlays and switches ------------------------------------------------------

void selectpicc(int id) {
    if (Engine* e = Live()) e->SelectPicture(id);
}

void copypic(int id, int width, int height, int x, int y, const unsigned char* bgra) {
    if (Engine* e = Live()) e->CopyPicture(id, width, height, x, y, bgra);
}

// A nonzero argument shows the picture and 0 hides it, whatever the name suggests. No id is passed
// here, nor to deletepic, picresize and picdragmovxy, so which picture they act on rests with the
// engine's own state.
void picdispoff(int shown) {
    if (Engine* e = Live()) e->ShowPicture(shown != 0);
}

void deletepic(void) {
    if (Engine* e = Live()) e->DeletePicture();
}

void clearselectpicc(void) {
    if (Engine* e = Live()) e->ClearPictureSelection();
}

void picresize(int step) {
    if (Engine* e = Live()) e->ResizePicture(step);
}

void picdragmovxy(int x, int y) {
    if (Engine* e = Live()) e->DragPicture(x, y);
}

void mousemovxy(int x, int y) {
    if (Engine* e = Live()) e->PickPicture(x, y);
}

void setcap2tran90(int preset) {
    if (Engine* e = Live()) e->SetSecondPreset(preset);
}

void setcap2dist(int shown) {
    if (Engine* e = Live()) e->ShowSecondVideo(shown != 0);
}

// The sense is the reverse of setcap2dist: nonzero hides the first video here, while nonzero shows
// the second one there.
void setdispcap1(int flag) {
    if (Engine* e = Live()) e->HideFirstVideo(flag != 0);
}

void sethorizonpic(int flag) {
    if (Engine* e = Live()) e->SetUpright(flag != 0);
}

// ---- Caption layers --------------------------------------------------------------------

void SetCZCopy(int layer, int width, int height, int columns, const unsigned char* bgra) {
    if (Engine* e = Live()) e->CopyCaption(layer, width, height, columns, bgra);
}

void SetCZState(int layer, bool on) {
    if (Engine* e = Live()) e->ShowCaption(layer, on);
}

// The fourth argument is accepted and ignored; it holds its place so that show stays the fifth for
// callers.
void SetCZDisp(int layer, int x, int y, int, bool show) {
    if (Engine* e = Live()) e->PlaceCaption(layer, x, y, show);
}

// ---- Keying --------------------------------------------------------------------------

void SetKeyPara(int maxValue, int minValue, int bridgeValue, int cutTop, int cutBottom, int cutLeft, int cutRight) {
    if (Engine* e = Live()) e->SetKeyValues(maxValue, minValue, bridgeValue, cutTop, cutBottom, cutLeft, cutRight);
}

void KeyBlueGreen(int blue) {
    if (Engine* e = Live()) e->SetBlueScreen(blue != 0);
}

void setkeystate(int on) {
    if (Engine* e = Live()) e->SetKeying(on != 0);
}

void setkeycolor(int flag) {
    if (Engine* e = Live()) e->SetColourRemoval(flag != 0);
}

// The result is gathered in a local first, so each output pointer may be null on its own and the
// caller receives just the fields it asked for.
void autotestkey(bool* blue, int* highValue, int* lowValue, int* rangeMax, int* rangeMin) {
    vistamat::AutoKeyResult r;
    if (Engine* e = Live()) r = e->AutoKey();
    if (blue) *blue = r.blue;
    if (highValue) *highValue = r.highValue;
    if (lowValue) *lowValue = r.lowValue;
    if (rangeMax) *rangeMax = r.rangeMax;
    if (rangeMin) *rangeMin = r.rangeMin;
}

// This and the next three exports set one entry of one curve each through the same SetCurve, told
// apart by the channel constant. The index is passed on as given, while the value is held to
// 0..255 by its type.
void SetColorFrantR(int index, unsigned char value) {
    if (Engine* e = Live()) e->SetCurve(ToneCurves::kRed, index, value);
}

void SetColorFrantG(int index, unsigned char value) {
    if (Engine* e = Live()) e->SetCurve(ToneCurves::kGreen, index, value);
}

void SetColorFrantB(int index, unsigned char value) {
    if (Engine* e = Live()) e->SetCurve(ToneCurves::kBlue, index, value);
}

void SetColorFrantY(int index, unsigned char value) {
    if (Engine* e = Live()) e->SetCurve(ToneCurves::kBrightness, index, value);
}

void setbeauty(int on) {
    if (Engine* e = Live()) e->SetBeauty(on != 0);
}

// ---- Layout --------------------------------------------------------------------------

void camresize(float sx, float sy) {
    if (Engine* e = Live()) {
        // Layout() gives access to state shared between calls, so the lock has to be held while
        // the setter runs. It needs a name: an unnamed temporary would be destroyed at the end of
        // its own statement, before the layout is changed. The other layout exports follow the
        // same pattern.
        auto lock = e->StateLock();
        e->Layout().SetCameraScale(sx, sy);
    }
}

void cammove(int x, int y) {
    if (Engine* e = Live()) {
        auto lock = e->StateLock();
        e->Layout().SetCameraOffset(x, y);
    }
}

void setrolexy(int x, int y) {
    if (Engine* e = Live()) {
        auto lock = e->StateLock();
        e->Layout().SetPersonPosition(x, y);
    }
}

void setrolesize(float scale) {
    if (Engine* e = Live()) {
        auto lock = e->StateLock();
        e->Layout().SetPersonScale(scale);
    }
}

// Reports the layout through pointers, any of which may be null. After the exit the outputs are
// still written, with the values of a default-constructed layout.
void getresizepara(double* cameraSx, double* cameraSy, double* cameraX, double* cameraY, double* personScale,
                   double* personX, double* personY) {
    vistamat::CameraLayout layout;
    if (Engine* e = Live()) {
        auto lock = e->StateLock();
        // The whole layout is copied under the lock, so all seven values belong to one moment even
        // if another thread moves the camera meanwhile. The outputs are then written from the copy
        // with the lock already released.
        layout = e->Layout();
    }
    if (cameraSx) *cameraSx = layout.CameraSx();
    if (cameraSy) *cameraSy = layout.CameraSy();
    if (cameraX) *cameraX = layout.CameraX();
    if (cameraY) *cameraY = layout.CameraY();
    if (personScale) *personScale = layout.PersonScale();
    if (personX) *personX = layout.PersonX();
    if (personY) *personY = layout.PersonY();
}

// Takes differences, where cammove takes a position, so repeating a call is not the same as making
// it once.
void touchmove(int dx, int dy) {
    if (Engine* e = Live()) {
        auto lock = e->StateLock();
        e->Layout().MoveCamera(dx, dy);
    }
}

void touchresize(float delta) {
    if (Engine* e = Live()) {
        auto lock = e->StateLock();
        e->Layout().GrowCamera(delta);
    }
}

void resetall(void) {
    if (Engine* e = Live()) {
        auto lock = e->StateLock();
        // The reset runs under a single lock, so getresizepara sees the layout either before it or
        // after it, never half reset.
        e->Layout().Reset();
    }
}

// ---- Output and callbacks ----------------------------------------------------------------

void Setdisp(HWND preview, int x, int y, int width, int height) {
    if (Engine* e = Live()) e->SetPreview(preview, x, y, width, height);
}

void SetdispResize(int x, int y, int width, int height) {
    if (Engine* e = Live()) e->SetPreviewDestination(x, y, width, height);
}

void SetdispFull(HWND fullScreen) {
    if (Engine* e = Live()) e->SetFullScreen(fullScreen);
}

// Takes the consumer side of the frame slots, which allows one consumer at a time.
void grabvideo(void) {
    if (Engine* e = Live()) e->Grab();
}

// The hook is handed on without a check, null included, as are the pointers in RunVolCallBack and
// savedata.
void RunframeCallBack(VistamatFrameHook hook) {
    if (Engine* e = Live()) e->SetFrameHook(hook);
}

void RunVolCallBack(VistamatLevelGetter left, VistamatLevelGetter right) {
    if (Engine* e = Live()) e->SetLevelGetters(left, right);
}

void savedata(VistamatSaveData callback) {
    if (Engine* e = Live()) e->SetSaveData(callback);
}

// ---- Start and end ------------------------------------------------------------------------

void OpenIconFile(const char* path, bool lit) {
    // A null path returns before the engine is looked up at all.
    if (!path) return;
    if (Engine* e = Live()) e->OpenIcon(path, lit);
}

void LoadFinished(void) {
    if (Engine* e = Live()) e->StartWorkers();
}

void losdini(void) {
    if (Engine* e = Live()) e->ReadOptions();
}

// Does not go through Live(), so it returns the logo's pixels after the exit as well.
unsigned char* getlobgr(void) { return vistamat::LogoPixels(); }

// Uses Instance() rather than Live(), so a repeated call reaches Exit() again.
void ExitSystem(void) { Engine::Instance().Exit(); }

}  // extern "C"
