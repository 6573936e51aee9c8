// The skin XML file both readers share: loading, and finding a window's element.
#pragma once

#include <tinyxml.h>

#include "afxwin.h"

namespace skin {

// Opens the file by its wide name (any characters the file system takes) and parses it.
bool LoadSkinDocument(LPCWSTR skinFile, TiXmlDocument& document);
// The first window element named windowName under the first top-level "skin"; null when missing.
TiXmlElement* FindWindowElement(TiXmlDocument& document, LPCWSTR windowName);
CString FromUtf8(const char* text);

}  // namespace skin
