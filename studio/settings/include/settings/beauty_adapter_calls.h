// The calls the beautify page makes on the program's beautify adapter object and
// on the keying engine's own beauty switch, gathered in one table so that tests
// can put recorders in place of the real calls.
#pragma once

#include <afx.h>

struct BeautyAdapterCalls {
    void (*setShader)(bool on);                  // face effects on or off
    void (*setVisible)(int which, bool on);      // 0 beauty, 1 effect, 2 landmark marks
    void (*setBeauty)(int which, float value);   // one beauty parameter
    void (*setEffect)(CString file);             // the current effect file
    void (*setEngineBeauty)(int on);             // the engine's own skin smoothing
};

// The table in use; starts with the real adapter's and engine's calls.
BeautyAdapterCalls& BeautyAdapter();
// The real calls, to restore the table.
BeautyAdapterCalls RealBeautyAdapter();
