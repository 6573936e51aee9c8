/*
 * Loads a skin document, finds a window's element in it and converts between TinyXML's UTF-8 and
 * wide strings.
 */
#include "skin_xml.h"

#include <stdio.h>

#include <string>

#include "xmlguard/XmlGuard.h"

namespace skin {

CString FromUtf8(const char* text) {
    if (text == nullptr || *text == '\0') return CString();
    // With length -1 the count includes the terminator, which ReleaseBuffer needs to find the
    // string's end.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    CString out;
    ::MultiByteToWideChar(CP_UTF8, 0, text, -1, out.GetBuffer(n), n);
    out.ReleaseBuffer();
    return out;
}

static std::string ToUtf8(LPCWSTR text) {
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // n counts the terminator: "abc" gives n = 4 and a string of 3, whose own terminator receives
    // the fourth byte.
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
    return out;
}

bool LoadSkinDocument(LPCWSTR skinFile, TiXmlDocument& document) {
    // A wide open: a name outside the ANSI code page still opens.
    FILE* file = ::_wfopen(skinFile, L"rb");
    if (file == nullptr) return false;
    const bool loaded = xmlguard::LoadDocument(file, document);
    ::fclose(file);
    return loaded;
}

TiXmlElement* FindWindowElement(TiXmlDocument& document, LPCWSTR windowName) {
    TiXmlElement* skin = document.FirstChildElement("skin");
    if (skin == nullptr) return nullptr;
    // The temporary UTF-8 string lives until the search has returned.
    return skin->FirstChildElement(ToUtf8(windowName).c_str());
}

}  // namespace skin
