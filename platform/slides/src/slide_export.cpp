/*
 * Turns a presentation into numbered JPG files by running a shell script on the Wine host.
 * ExportSlidePictures translates the Windows paths to host paths, gives the script a fresh working
 * folder and polls for its marker file. It then moves the page pictures to the target folder in
 * page order. The working folder is the only channel back from the script, so it must stay until
 * the marker and pages have been read, and it is removed on success and failure alike.
 */
#include "slide_export.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <map>
#include <vector>

#include "process/command_line.h"

namespace slides {
namespace {

std::wstring ModuleFolder() {
    wchar_t path[MAX_PATH * 2];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

void RemoveFolder(const std::wstring& folder) {
    // The shell expects a list of paths that ends with two null characters, hence the copy into a
    // vector and the double push.
    std::vector<wchar_t> from(folder.begin(), folder.end());
    from.push_back(0);
    from.push_back(0);
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.data();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    SHFileOperationW(&op);
}

// A private working folder for one export.
std::wstring NewWorkFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[64];
        swprintf(name, 64, L"slide-export-%lu-%lu-%d", GetCurrentProcessId(), GetTickCount(), attempt);
        std::wstring folder = std::wstring(temp) + name;
        // Creation fails when the name already exists, so success means the folder is new. The
        // attempt number changes the name for the next try; after 100 failures the result is
        // empty.
        if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
    }
    return std::wstring();
}

std::string ReadSmallFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    char buffer[1024];
    DWORD got = 0;
    ReadFile(file, buffer, sizeof(buffer), &got, nullptr);
    CloseHandle(file);
    // At most the first 1024 bytes are returned. A file that cannot be opened gives an empty
    // string, which the export reports as a timeout.
    return std::string(buffer, got);
}

// The pages the script left, by number: "page-N.jpg" (pdftoppm pads N with zeros).
std::map<int, std::wstring> PagePictures(const std::wstring& folder) {
    std::map<int, std::wstring> pages;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\page-*.jpg").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return pages;
    do {
        // Skips the five characters of "page-"; _wtoi then stops at the dot, so "page-03.jpg"
        // gives 3. The map sorts by that number, so the order in which the files are found does
        // not matter.
        int number = _wtoi(found.cFileName + 5);
        if (number > 0) pages[number] = folder + L"\\" + found.cFileName;
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return pages;
}

// Starts the host script; Wine gives no usable handle for a host program, so the
// script reports through its marker file.
bool StartHostScript(const std::wstring& commandLine, std::wstring* error) {
    const std::wstring shell = L"Z:\\bin\\sh";
    if (!qelprocess::StartQuietProcess(shell, commandLine, nullptr)) {
        *error = L"cannot start the host's shell";
        return false;
    }
    return true;
}

}  // namespace

std::wstring HostPathOf(const std::wstring& path) {
    typedef char*(CDECL * UnixName)(const wchar_t*);
    // Looked up at run time because only Wine's kernel32 exports it; on Windows the lookup fails
    // and the path counts as having no host name.
    UnixName fn = (UnixName)(void*)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    if (fn == nullptr) return std::wstring();
    char* unix = fn(path.c_str());
    if (unix == nullptr) return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, unix, -1, nullptr, 0);
    // The converted length includes the terminator: "/tmp/a" gives n = 7 and a string of 6
    // characters.
    std::wstring result(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) MultiByteToWideChar(CP_UTF8, 0, unix, -1, &result[0], n);
    // Wine allocates the returned name on the process heap and leaves freeing it to the caller.
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

bool ExportSlidePictures(const ExportRequest& request, std::wstring* error) {
    wchar_t full[MAX_PATH * 4];
    std::wstring folder = GetFullPathNameW(request.folder.c_str(), MAX_PATH * 4, full, nullptr) ? full : request.folder;
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    const std::wstring script = ModuleFolder() + L"\\slide-export.sh";
    const std::wstring hostScript = HostPathOf(script);
    const std::wstring hostPresentation = HostPathOf(request.presentation);
    if (hostScript.empty() || GetFileAttributesW(script.c_str()) == INVALID_FILE_ATTRIBUTES) {
        *error = L"the export needs slide-export.sh beside the server, run under Wine";
        return false;
    }
    if (hostPresentation.empty()) {
        *error = L"the presentation has no host path";
        return false;
    }
    const std::wstring work = NewWorkFolder();
    const std::wstring hostWork = work.empty() ? std::wstring() : HostPathOf(work);
    if (hostWork.empty()) {
        *error = L"cannot make a working folder";
        if (!work.empty()) RemoveFolder(work);
        return false;
    }
    wchar_t size[64];
    swprintf(size, 64, L" %d %d", request.width, request.height);
    // The script receives the presentation, the working folder, the width and the height, in that
    // order. Paths are quoted because they may contain spaces; the leading "sh" is the shell's own
    // argument zero.
    const std::wstring commandLine = L"sh " + qelprocess::QuoteArgument(hostScript) + L" " + qelprocess::QuoteArgument(hostPresentation) + L" " +
                                     qelprocess::QuoteArgument(hostWork) + size;
    if (!StartHostScript(commandLine, error)) {
        RemoveFolder(work);
        return false;
    }
    // The script writes its marker last: "ok" once every page is in place.
    const std::wstring marker = work + L"\\done";
    // 120 seconds become 120000 milliseconds, and the loop looks for the marker about ten times a
    // second.
    const ULONGLONG deadline = GetTickCount64() + kExportLimitSeconds * 1000ULL;
    while (GetFileAttributesW(marker.c_str()) == INVALID_FILE_ATTRIBUTES && GetTickCount64() < deadline) Sleep(100);
    const std::string outcome = ReadSmallFile(marker);
    std::map<int, std::wstring> pages = PagePictures(work);
    // Only the first two characters are compared, so a line break after "ok" does no harm. An "ok"
    // without any page still counts as a failure.
    bool ok = outcome.compare(0, 2, "ok") == 0 && !pages.empty();
    if (!ok) {
        *error = outcome.empty() ? L"the export did not finish within its time limit"
                                 : L"the export failed: " + std::wstring(outcome.begin(), outcome.end());
    } else {
        SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
        int n = 0;
        for (const auto& page : pages) {
            wchar_t name[64];
            // Pictures are numbered by position rather than by the script's page number, so the
            // names run from 1 without gaps: pages 1 and 3 would become 1 and 2.
            swprintf(name, 64, L"\\幻灯片%d.JPG", ++n);
            // Copying is allowed because the temporary folder and the target may be on different
            // volumes, where a plain move fails.
            if (!MoveFileExW(page.second.c_str(), (folder + name).c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
                *error = L"cannot write " + folder + name;
                ok = false;
                break;
            }
        }
    }
    RemoveFolder(work);
    return ok;
}

}  // namespace slides
