/*
 * Redirects a function that a loaded module imports by name, by overwriting its slot in the import
 * address table. The constructor finds the slot, keeps the pointer it held and writes the
 * replacement; the destructor writes the kept pointer back. Two patches on one slot must therefore
 * end in reverse order, or the later one restores a stale pointer.
 */
#include "import_patch.h"

#include <cstring>

namespace {

// The table slot through which module calls the function it imports by that name.
ULONG_PTR* FindSlot(HMODULE module, const char* function) {
    BYTE* base = reinterpret_cast<BYTE*>(module);
    if (base == nullptr) return nullptr;
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return nullptr;
    for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name;
         ++entry) {
        if (entry->OriginalFirstThunk == 0) continue;  // no names to go by
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        // The two arrays run in parallel: the name at index 2 belongs to the address in slot 2, so
        // both pointers advance together, ordinal entries included.
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
                return reinterpret_cast<ULONG_PTR*>(&slots->u1.Function);
        }
    }
    return nullptr;
}

void Write(ULONG_PTR* slot, ULONG_PTR value) {
    // The page holding the slot may be read-only, so it is made writable for the store and then
    // given back its former protection.
    DWORD protection = 0;
    ::VirtualProtect(slot, sizeof(*slot), PAGE_READWRITE, &protection);
    *slot = value;
    ::VirtualProtect(slot, sizeof(*slot), protection, &protection);
}

}  // namespace

ImportPatch::ImportPatch(HMODULE module, const char* function, ULONG_PTR replacement) {
    m_slot = FindSlot(module, function);
    if (m_slot == nullptr) return;
    m_original = *m_slot;
    Write(m_slot, replacement);
}

ImportPatch::~ImportPatch() {
    if (m_slot != nullptr) Write(m_slot, m_original);
}
