#include "updater/install_paths.h"

namespace install_paths {

bool IsInsideProgramFolder(const CString& localFilePath) {
    CString path = localFilePath;
    path.Replace(L'\\', L'/');
    if (path.IsEmpty() || path[0] == L'/') return false;
    // A drive ("C:"), a stream ("name:stream") or a device path all need a colon.
    if (path.Find(L':') >= 0) return false;
    int start = 0;
    while (start <= path.GetLength()) {
        int end = path.Find(L'/', start);
        if (end < 0) end = path.GetLength();
        CString segment = path.Mid(start, end - start);
        // Windows drops trailing dots and spaces, so ".. " is ".." too.
        segment.TrimRight(L". ");
        if (segment.IsEmpty() && end - start >= 2) return false;
        start = end + 1;
    }
    return true;
}

CString FileNameOf(const CString& path) {
    const int slash = path.ReverseFind(L'/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

CString WindowsPath(const CString& path) {
    CString out = path;
    out.Replace(L'/', L'\\');
    // Keep a leading "\\" (a share), fold the rest.
    CString prefix;
    if (out.Left(2) == L"\\\\") {
        prefix = L"\\\\";
        out = out.Mid(2);
    }
    while (out.Replace(L"\\\\", L"\\") > 0) {
    }
    return prefix + out;
}

bool IsReplaceableDestination(const CString& folder, const CString& relativePath) {
    CString path = WindowsPath(folder);
    path.TrimRight(L'\\');
    const CString relative = WindowsPath(relativePath);
    // Each part from the program folder down, as the system will resolve it.
    for (int start = 0; start < relative.GetLength();) {
        int end = relative.Find(L'\\', start);
        if (end < 0) end = relative.GetLength();
        path += L"\\" + relative.Mid(start, end - start);
        start = end + 1;
        // Nothing there (or nothing readable): neither is anything below it, and
        // the move itself decides.
        const DWORD attributes = ::GetFileAttributesW(path);
        if (attributes == INVALID_FILE_ATTRIBUTES) return true;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;
        if (end == relative.GetLength() && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    }
    return true;
}

void MakeFoldersFor(const CString& filePath) {
    const CString path = WindowsPath(filePath);
    for (int at = path.Find(L'\\'); at >= 0; at = path.Find(L'\\', at + 1)) {
        if (at == 0 || path[at - 1] == L':') continue;  // the root of a drive
        ::CreateDirectoryW(path.Left(at), nullptr);
    }
}

CString MainProgramPath(const CString& folder, const CString& exeName) {
    if (exeName.IsEmpty() || exeName.FindOneOf(L"\\/:") >= 0) return CString();
    if (exeName.GetLength() <= 4 || exeName.Right(4).CompareNoCase(L".exe") != 0) return CString();
    CString base = WindowsPath(folder);
    base.TrimRight(L'\\');
    return base + L"\\" + exeName;
}

}  // namespace install_paths
