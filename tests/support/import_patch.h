// Putting a test's own function in place of one that a module imports, through
// the module's import address table: the module's calls reach the replacement
// while the patch lives, and the imported function again afterwards. For faults
// that only show between two calls a module makes into the system (a file read
// twice, a buffer handed over), which no public interface exposes.
#pragma once

#include <windows.h>

class ImportPatch {
public:
    // Replaces `function` (imported by name) in module's table; Active() is false
    // when the module does not import it.
    template <typename Function>
    ImportPatch(HMODULE module, const char* function, Function replacement)
        : ImportPatch(module, function, reinterpret_cast<ULONG_PTR>(replacement)) {}
    ~ImportPatch();

    bool Active() const { return m_slot != nullptr; }
    // The imported function, for the replacement to call on.
    template <typename Function>
    Function Original() const {
        return reinterpret_cast<Function>(m_original);
    }

private:
    ImportPatch(HMODULE module, const char* function, ULONG_PTR replacement);
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    ULONG_PTR* m_slot = nullptr;
    ULONG_PTR m_original = 0;
};
