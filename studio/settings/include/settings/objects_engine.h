// The keying engine's functions the objects and stickers pages and the sticker
// thread call, as a table: the program uses the engine DLL's exports, a test
// puts a recorder in their place before the pages exist.
#pragma once

struct ObjectsEngineCalls {
    void (*copycap2buf)(int width, int height, const unsigned char* pixels, int slide);
    void (*selectpicc)(int id);
    void (*picdispoff)(int shown);
    void (*deletepic)();
    void (*setcap2tran90)(int preset);
    void (*copypic)(int id, int width, int height, int x, int y, const unsigned char* bgra);
};

// The engine DLL's exports.
const ObjectsEngineCalls& ObjectsEngineExports();
// The table the tab calls through.
ObjectsEngineCalls& ObjectsEngine();

// What the page and its hot keys ask of the video panel, as a table for the
// same reason. Each does nothing while there is no panel.
struct ObjectsPanelCalls {
    void (*control)(unsigned id);       // the panel's control handler
    void (*loadPreset)(int number);     // saved layout 1 to 4
    void (*syncSecondSourceBox)();      // its second-source box takes its flag
    void (*markSecondSourceShown)();    // a content item became the second video
};
const ObjectsPanelCalls& VideoPanelExports();
ObjectsPanelCalls& ObjectsPanel();
