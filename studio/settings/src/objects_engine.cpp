/*
 * Holds the call tables through which the objects page reaches the engine and the video window.
 * The Exports functions return constant tables of the real calls, while ObjectsEngine and
 * ObjectsPanel return writable copies, so replacing an entry there leaves the originals intact.
 */
#include "settings/objects_engine.h"

#include "Vistamat1080.h"
#include "video/ChlidVideoDlg.h"

const ObjectsEngineCalls& ObjectsEngineExports() {
    // Filled by position: the order must match the fields of ObjectsEngineCalls.
    static const ObjectsEngineCalls exports = {copycap2buf, selectpicc, picdispoff, deletepic, setcap2tran90, copypic};
    return exports;
}

ObjectsEngineCalls& ObjectsEngine() {
    static ObjectsEngineCalls calls = ObjectsEngineExports();
    return calls;
}

const ObjectsPanelCalls& VideoPanelExports() {
    static const ObjectsPanelCalls exports = {
        [](unsigned id) {
            // Without a video window the call does nothing.
            if (g_pVideoDlg != nullptr) g_pVideoDlg->DuiMessageHandler(id, nullptr);
        },
        [](int number) {
            if (g_pVideoDlg != nullptr) g_pVideoDlg->LoadCameraPreset(number);
        },
        [] {
            if (g_pVideoDlg != nullptr) g_pVideoDlg->m_pBtnShowCam1->SetCheck(g_pVideoDlg->m_bShowCam1, true);
        },
        [] {
            if (g_pVideoDlg != nullptr) g_pVideoDlg->MarkSecondSourceShown();
        },
    };
    return exports;
}

ObjectsPanelCalls& ObjectsPanel() {
    static ObjectsPanelCalls calls = VideoPanelExports();
    return calls;
}
