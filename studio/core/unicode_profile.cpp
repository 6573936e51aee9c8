/*
 * Decides from a settings file's first bytes and the value about to be stored whether the file
 * must become UTF-16. The file is read whole into memory; a missing one is created with just the
 * mark, and one without a mark is converted when the value doesn't fit the ANSI code page. The
 * caller has to do this before its profile write, because the value itself is not written here.
 */
#include "unicode_profile.h"

#include <string>

#include "ansi_text.h"

namespace {

const char kUtf16Mark[] = "\xFF\xFE";

// False means missing, locked, unreadable or at least 16,777,216 bytes (1 << 24) long, so the
// caller must find out which. Sharing for write lets the read succeed while another program has
// the file open for writing.
bool ReadBytes(LPCWSTR file, std::string* bytes) {
    HANDLE handle = ::CreateFileW(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    bool ok = ::GetFileSizeEx(handle, &size) != FALSE && size.QuadPart < (1 << 24);
    if (ok) {
        bytes->resize(size_t(size.QuadPart));
        DWORD read = 0;
        // An empty file counts as read without a ReadFile call; a short read counts as a failure,
        // so a partial text is never converted.
        ok = bytes->empty() || (::ReadFile(handle, &(*bytes)[0], DWORD(bytes->size()), &read, nullptr) &&
                                read == bytes->size());
    }
    ::CloseHandle(handle);
    return ok;
}

// The disposition decides what happens to an existing file: CREATE_NEW fails on it, CREATE_ALWAYS
// empties it first.
bool WriteBytes(LPCWSTR file, const std::string& bytes, DWORD disposition) {
    HANDLE handle = ::CreateFileW(file, GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = ::WriteFile(handle, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    ::CloseHandle(handle);
    return ok;
}

bool HasByteOrderMark(const std::string& bytes) {
    return bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0 ||
           bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
}

// The ANSI text as UTF-16 LE behind its byte-order mark, written beside the
// file and moved over it, so that a failure leaves the old file whole.
void ConvertToUtf16(LPCWSTR file, const std::string& ansi) {
    std::string converted(kUtf16Mark, 2);
    if (!ansi.empty()) {
        // The first call only measures. The explicit length keeps a terminating null out of the
        // count, so "A" ends up as the four bytes FF FE 41 00.
        const int units = ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), nullptr, 0);
        if (units <= 0) return;
        std::wstring wide(size_t(units), L'\0');
        ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), &wide[0], units);
        converted.append(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
    }
    const CString temporary = CString(file) + L".new";
    if (!WriteBytes(temporary, converted, CREATE_ALWAYS) ||
        !::MoveFileExW(temporary, file, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        ::DeleteFileW(temporary);
}

}  // namespace

void PrepareSettingsFile(LPCWSTR file, const CString& value) {
    std::string bytes;
    if (!ReadBytes(file, &bytes)) {
        // CREATE_NEW: a file another writer made meanwhile is not replaced.
        if (::GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES) WriteBytes(file, std::string(kUtf16Mark, 2), CREATE_NEW);
        return;
    }
    // An empty file has no mark either, so it takes this path and becomes the mark alone.
    if (!HasByteOrderMark(bytes) && !FitsCodePage(value, CP_ACP)) ConvertToUtf16(file, bytes);
}
