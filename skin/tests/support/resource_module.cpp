/*
 * Makes a loadable module carrying chosen resources: the constructor copies the empty DLL beside
 * the running program, writes the entries into the copy and loads it, and the destructor frees it.
 * A failed copy, open or commit returns early with a null handle, which the destructor skips.
 */
#include "resource_module.h"

ResourceModule::ResourceModule(const std::wstring& fileName, const std::vector<Entry>& entries)
    : m_hModule(nullptr) {
    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring source(exe);
    source = source.substr(0, source.find_last_of(L"\\/") + 1) + L"skin_test_resources.dll";
    if (!::CopyFileW(source.c_str(), fileName.c_str(), FALSE)) return;
    HANDLE update = ::BeginUpdateResourceW(fileName.c_str(), FALSE);
    if (update == nullptr) return;
    for (const Entry& e : entries)
        ::UpdateResourceW(update, e.type, e.name, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), (void*)e.data.data(),
                          (DWORD)e.data.size());
    if (!::EndUpdateResourceW(update, FALSE)) return;
    m_hModule = ::LoadLibraryW(fileName.c_str());
}

ResourceModule::~ResourceModule() {
    if (m_hModule != nullptr) ::FreeLibrary(m_hModule);
}
