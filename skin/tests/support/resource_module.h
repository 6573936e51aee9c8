// A copy of the empty test DLL with resources the test writes into it.
#pragma once

#include <string>
#include <vector>

#include "afxwin.h"

class ResourceModule {
public:
    struct Entry {
        LPCWSTR type;  // a resource type name or MAKEINTRESOURCE id
        LPCWSTR name;
        std::vector<BYTE> data;
    };
    // Copies skin_test_resources.dll (beside the test program) to `fileName`,
    // adds the entries and loads it.
    ResourceModule(const std::wstring& fileName, const std::vector<Entry>& entries);
    ~ResourceModule();
    HINSTANCE handle() const { return m_hModule; }

private:
    HINSTANCE m_hModule;
};
