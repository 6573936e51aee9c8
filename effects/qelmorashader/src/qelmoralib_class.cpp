// The exported class: every member works on the slot of the library-wide object
// counter, on the thread that owns the OpenGL context.
#include <afxwin.h>
#include <afxext.h>
#include <atlconv.h>

#include "LibQelmoraShader.h"
#include "adapter_state.h"
#include "enqel_media.h"
#include "hidden_context.h"
#include "kit_library.h"
#include "landmark_marks.h"
#include "slot_setup.h"

using namespace QelmoraExampleSpace;

namespace {

AFX_EXTENSION_MODULE g_module = {};

// The slot of an initialised object, or null (not initialised, or the counter
// points past the table).
QelShader* SlotAfterInit(bool initialised) {
    return initialised ? State().CurrentSlot() : nullptr;
}

// The CW2A buffer dies at the end of the full expression, so the text is copied into the string
// within it.
std::string ToAnsi(const CString& text) {
    return std::string(static_cast<const char*>(CW2A(text.GetString(), CP_THREAD_ACP)));
}

// The table is filled only once Bind succeeded, so callers first check attachedToKit or kitReady.
const KitFunctions& Fu() { return Kit().Functions(); }

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(g_module, instance)) return FALSE;
        // MFC keeps this object in its own list and deletes it in AfxTermExtensionModule, so it is
        // not deleted here.
        new CDynLinkLibrary(g_module);
    } else if (reason == DLL_PROCESS_DETACH) {
        AfxTermExtensionModule(g_module);
    }
    return TRUE;
}

QelmoralibClass::QelmoralibClass() : initialised(false) {
    // The counter is shared: after another object is built, calls on older objects also go to the
    // new current slot.
    ++State().objectCounter;
}

QelmoralibClass& QelmoralibClass::operator=(const QelmoralibClass& other) {
    initialised = other.initialised;
    return *this;
}

void QelmoralibClass::Qelmoralib_SetupSys() {
    CreateHiddenGlContext();
}

void QelmoralibClass::Qelmoralib_Init(int width, int height) {
    AdapterState& state = State();
    if (!state.CounterInRange()) return;
    auto slot = std::make_shared<QelShader>();
    // A repeated Init at the same counter replaces the slot with a fresh one. The flag is set
    // before InitSlot, so after a failed set-up the setters still change the slot's fields, while
    // attachedToKit keeps them away from the kit.
    state.slots[state.objectCounter] = slot;
    initialised = true;
    InitSlot(*slot, width, height);
}

void QelmoralibClass::Qelmoralib_SetQelmoraShader(bool on) {
    if (QelShader* slot = SlotAfterInit(initialised)) slot->enabled = on;
}

void QelmoralibClass::Qelmoralib_SetQelmoraShaderEff(CString name) {
    if (QelShader* slot = SlotAfterInit(initialised)) SelectProp(*slot, ToAnsi(name));
}

void QelmoralibClass::Qelmoralib_SetQelmoraShaderBeauty(int which, float value) {
    QelShader* slot = SlotAfterInit(initialised);
    if (slot == nullptr) return;
    // This comes before the index check, so even an index outside the table sets face shape 4
    // while beauty is visible.
    if (slot->beautyVisible != 0) SetFaceShape(*slot, 4);
    if (which < 0 || which >= kBeautyParameterCount || !slot->attachedToKit) return;
    Fu().fuItemSetParamd(slot->beautyItem, kBeautyParameters[which], value);
}

void QelmoralibClass::Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(int which, bool on) {
    QelShader* slot = SlotAfterInit(initialised);
    if (slot == nullptr) return;
    switch (which) {
    case 0:
        slot->beautyVisible = on;
        if (on) SetFaceShape(*slot, 0);
        break;
    // While this is off, SelectProp also ignores new names.
    case 1: slot->propVisible = on; break;
    case 2: slot->landmarksVisible = on; break;
    default: break;
    }
}

void QelmoralibClass::Qelmoralib_RenderItemsApp(BYTE* frame) {
    QelShader* slot = State().CurrentSlot();
    if (slot == nullptr || !slot->enabled || frame == nullptr) return;
    if (!slot->attachedToKit) return;  // no kit items: the frame passes unchanged
    const KitFunctions& fu = Fu();
    fu.fuSetMaxFaces(slot->maxFaces);
    int items[3];
    int count = 0;
    // Both switches on give three items, props alone two, beauty alone one. The prop's handle is
    // passed even when it is 0.
    if (slot->beautyVisible != 0) items[count++] = slot->beautyItem;
    if (slot->propVisible != 0) {
        items[count++] = slot->CurrentPropItem();
        items[count++] = slot->companionItem;
    }
    if (count > 0) {
        // Input and output are the same buffer, so the frame is changed in place.
        fu.fuRenderItemsEx2(FACEKIT_FORMAT_BGRA, frame, FACEKIT_FORMAT_BGRA, frame, slot->width, slot->height,
                            slot->frameCounter, items, count, 0x11F0, nullptr);
    }
    // Marks are drawn after rendering so that they lie on top, and for face 0 only. They do not
    // depend on any item being visible.
    if (slot->landmarksVisible) {
        float points[FACEKIT_LANDMARK_FLOATS];
        if (fu.fuGetFaceInfo(0, "landmarks", points, FACEKIT_LANDMARK_FLOATS) > 0) {
            DrawLandmarkMarks(frame, slot->width, slot->height, points, FACEKIT_LANDMARK_FLOATS / 2);
        }
    }
    ++slot->frameCounter;
}

void QelmoralibClass::Qelmoralib_FaceCount(int n) {
    if (QelShader* slot = State().CurrentSlot()) slot->maxFaces = n;
}

void QelmoralibClass::Qelmoralib_ReleaseShader() {
    AdapterState& state = State();
    if (!state.CounterInRange() || !state.kitReady) return;
    for (int i = 0; i < 2; ++i) {
        Fu().fuDestroyAllItems();
        Fu().fuOnDeviceLost();
    }
    // The kit destroyed every item of every slot.
    for (auto& slot : state.slots) {
        // Clearing the cache matters: a stale entry would make SelectProp reuse a destroyed item
        // instead of loading the file again.
        if (slot) slot->ForgetItems();
    }
}

void QelmoralibClass::Qelmoralib_EnqelMedia(CString source, CString target) {
    WriteEnqelMedia(ToAnsi(source), ToAnsi(target));
}
