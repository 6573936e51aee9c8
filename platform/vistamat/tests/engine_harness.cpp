/*
 * Keeps the newest canvas handed to the save-data callback, and a running count that ResetEngine
 * does not zero, in file-level state shared by the functions below.
 */
#include "engine_harness.h"

#include <vector>

namespace vistamat_test {
namespace {

PlanarFrame g_last;
int g_saved = 0;

void OnSaveData(unsigned char* frame) {
    g_last = PlanarFrame(frame);
    ++g_saved;
}

}  // namespace

PlanarFrame GrabCanvas() {
    // The static's initialiser runs on the first call only, so later grabs reuse the same
    // registration.
    static const bool registered = [] {
        savedata(OnSaveData);
        return true;
    }();
    (void)registered;
    // OnSaveData has to run before this returns, since g_last is read straight after without
    // waiting.
    grabvideo();
    return g_last;
}

int SavedFrames() { return g_saved; }

void ResetEngine() {
    resetall();
    setdispcap1(1);
    setcap2dist(0);
    setcap2tran90(0);
    sethorizonpic(1);
    const std::vector<uint8_t> black = SolidYuyv(1080, 1920, 0, 0, 0);
    copympegbuf(1080, 1920, black.data());
    cleanfrantbuf();
    for (int layer = 2; layer <= 7; ++layer) SetCZState(layer, false);
    for (int id = 0; id < 32; ++id) {
        // deletepic takes no id, so the selection must come first.
        selectpicc(id);
        deletepic();
    }
    clearselectpicc();
    SetKeyPara(0, 0, 0, 3, 3, 3, 3);
    KeyBlueGreen(0);
    setkeystate(1);
    setkeycolor(1);
    setbeauty(0);
    RunframeCallBack(nullptr);
    // Identity curves: level 100 maps to 100.
    for (int i = 0; i < 256; ++i) {
        SetColorFrantR(i, static_cast<unsigned char>(i));
        SetColorFrantG(i, static_cast<unsigned char>(i));
        SetColorFrantB(i, static_cast<unsigned char>(i));
        SetColorFrantY(i, static_cast<unsigned char>(i));
    }
}

}  // namespace vistamat_test
