// SlideAutomation.exe: a local COM server that stands in for the presentation
// program's automation object. It answers the few calls the studio makes:
// the presentations collection, opening a presentation and exporting its slides
// as pictures, and quitting.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

namespace slides {

// The class the server registers under the ProgID "PowerPoint.Application".
// {E22EEAB9-EE6C-4ECC-841C-89E18447D470}
extern const CLSID CLSID_SlideAutomation;
extern const wchar_t kProgId[];

// Dispatch ids the server answers; every other one is DISP_E_MEMBERNOTFOUND.
enum : DISPID {
    kDispPresentations = 2001,  // application: property get, the collection
    kDispOpen = 2005,           // collection: Open(path, readOnly, untitled, withWindow)
    kDispQuit = 2021,           // application: Quit()
    kDispExport = 2038,         // presentation: Export(folder, filter, width, height)
};

// Server lifetime: every live object counts; the server ends when the count
// drops to zero once an object was made (or after Quit, at the last release).
void ServerObjectCreated();
void ServerObjectReleased();
void ServerQuitRequested();

// Creates a new application object (one reference).
IDispatch* NewApplication();

// Sets *excep for a DISP_E_EXCEPTION answer.
HRESULT FailWithException(EXCEPINFO* excep, const std::wstring& description);

}  // namespace slides
