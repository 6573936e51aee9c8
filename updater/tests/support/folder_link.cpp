/*
 * Makes one folder lead to another for the life of an object and takes the link away again. The
 * constructor first asks the file system for a junction; if that fails, it translates both paths
 * to host paths and has the host's shell run ln. The destructor follows the same order, with
 * RemoveDirectoryW first and the host's rm second. Either way of making the link counts as done
 * only once the path shows the reparse-point attribute.
 */
#include "folder_link.h"

#include <windows.h>

#include <winioctl.h>

#include <cstring>
#include <vector>

#include "updater_test_env.h"

namespace updatertest {
namespace {

// The mount-point form of REPARSE_DATA_BUFFER (ntifs.h, not in the SDK headers).
struct MountPointData {
    DWORD tag;
    WORD dataLength;
    WORD reserved;
    // All four are in bytes. Offsets start right behind this header, and lengths leave out the
    // terminating zero.
    WORD substituteOffset, substituteLength, printOffset, printLength;
};

std::wstring FullPath(const std::wstring& path) {
    wchar_t full[MAX_PATH];
    const DWORD n = ::GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    // A result of MAX_PATH or more is the size that would be needed, so it counts as a failure
    // just as 0 does.
    return n > 0 && n < MAX_PATH ? std::wstring(full, n) : std::wstring();
}

bool IsLink(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass as a link.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool MakeJunction(const std::wstring& link, const std::wstring& target) {
    const std::wstring print = FullPath(target);
    const std::wstring substitute = L"\\??\\" + print;
    if (print.empty() || !::CreateDirectoryW(link.c_str(), nullptr)) return false;
    const WORD substituteBytes = WORD(substitute.size() * sizeof(wchar_t));
    const WORD printBytes = WORD(print.size() * sizeof(wchar_t));
    // The two extra characters are the terminating zeros, which the vector already holds. For the
    // target C:\t the names take 16 and 8 bytes, so the buffer has 16 + 16 + 8 + 4 = 44 bytes,
    // dataLength is 44 - 8 = 36 and printOffset is 18.
    std::vector<BYTE> buffer(sizeof(MountPointData) + substituteBytes + printBytes + 2 * sizeof(wchar_t));
    MountPointData header = {IO_REPARSE_TAG_MOUNT_POINT, WORD(buffer.size() - 8), 0, 0, substituteBytes,
                             WORD(substituteBytes + sizeof(wchar_t)), printBytes};
    std::memcpy(buffer.data(), &header, sizeof(header));
    std::memcpy(buffer.data() + sizeof(header), substitute.c_str(), substituteBytes);
    std::memcpy(buffer.data() + sizeof(header) + header.printOffset, print.c_str(), printBytes);
    // A folder opens only with the backup flag; the other flag opens the link itself, not its
    // target.
    HANDLE folder = ::CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    DWORD returned = 0;
    const bool made = folder != INVALID_HANDLE_VALUE &&
                      ::DeviceIoControl(folder, FSCTL_SET_REPARSE_POINT, buffer.data(), (DWORD)buffer.size(), nullptr,
                                        0, &returned, nullptr);
    if (folder != INVALID_HANDLE_VALUE) ::CloseHandle(folder);
    // Frees the name for the fallback: with a real folder there, ln would put its link inside that
    // folder.
    if (!made) ::RemoveDirectoryW(link.c_str());
    return made && IsLink(link);
}

// Runs a shell command of the host under Wine and waits for it. Wine hands out
// no handle for a host program, so the command leaves a mark file when it is done.
bool RunOnHost(const std::string& command) {
    typedef wchar_t*(CDECL * DosName)(const char*);
    const FARPROC found = ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name");
    const DosName convert = reinterpret_cast<DosName>(reinterpret_cast<void (*)()>(found));
    if (convert == nullptr) return false;
    wchar_t* dosName = convert("/bin/sh");
    if (dosName == nullptr) return false;
    const std::wstring shell = dosName;
    ::HeapFree(::GetProcessHeap(), 0, dosName);
    wchar_t temp[MAX_PATH];
    const DWORD length = ::GetTempPathW(MAX_PATH, temp);
    if (length == 0 || length >= MAX_PATH) return false;
    // A mark left by an earlier run has to go first, or the wait below would end at once.
    const std::wstring mark = std::wstring(temp) + L"folder_link.done";
    ::DeleteFileW(mark.c_str());
    const std::string hostMark = HostPath(mark);
    std::wstring line = L"\"" + shell + L"\" -c \"" + Widen(command + "; touch '" + hostMark + "'") + L"\"";
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    if (hostMark.empty() ||
        !::CreateProcessW(shell.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    if (process.hProcess != nullptr) ::CloseHandle(process.hProcess);
    if (process.hThread != nullptr) ::CloseHandle(process.hThread);
    // Waits at most about 200 * 50 ms = 10 s. The touch follows a semicolon and so runs even after
    // a failed command: true means that the command ended, and the constructor still checks the
    // link.
    for (int i = 0; i < 200 && ::GetFileAttributesW(mark.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) ::Sleep(50);
    return ::DeleteFileW(mark.c_str()) != FALSE;
}

std::string Quoted(const std::string& hostPath) { return "'" + hostPath + "'"; }

}  // namespace

FolderLink::FolderLink(const std::wstring& link, const std::wstring& target) : m_link(link), m_made(false) {
    if (MakeJunction(link, target)) {
        m_made = true;
        return;
    }
    const std::string hostTarget = HostPath(target), hostLink = HostPath(link);
    m_made = !hostTarget.empty() && !hostLink.empty() &&
             RunOnHost("ln -sfn " + Quoted(hostTarget) + " " + Quoted(hostLink)) && IsLink(link);
}

FolderLink::~FolderLink() {
    if (!m_made || ::RemoveDirectoryW(m_link.c_str())) return;
    // Wine removes no link of the host (nor sees one whose folder is gone): the host's rm does.
    const std::string hostLink = HostPath(m_link);
    if (!hostLink.empty()) RunOnHost("rm -f " + Quoted(hostLink));
}

}  // namespace updatertest
