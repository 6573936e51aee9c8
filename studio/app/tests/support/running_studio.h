// Qelmora-Video.exe as a person meets it: started in the test's working folder
// (laid out like the run folder), its windows found by what they hold, clicked
// and typed into with posted mouse and keyboard messages, closed through its own
// close question, with the local servers (STUDIO_WITH_SERVERS) behind it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace apptest {

// Sets one key of the working folder's .//SetInfo.ini.
void SetSetting(const wchar_t* section, const wchar_t* key, const std::wstring& value);
// Writes the local servers' address settings (STUDIO_SERVERS_INI, which the
// runner hands over with STUDIO_WITH_SERVERS) into .//SetInfo.ini; false when
// there are none.
bool UseLocalServers();
// The lines of the local servers' request log so far (STUDIO_SERVERS_LOG).
std::vector<std::string> ServerRequests();
// Request log lines that contain every one of the parts.
int CountRequests(const std::vector<std::string>& parts);
// A file of the local servers' data folder (build/local-servers), as the
// servers send it.
std::string ServerFile(const std::wstring& relativePath);
// A file's bytes ("" when it cannot be read).
std::string ReadFileBytes(const std::wstring& path);

class RunningStudio {
public:
    RunningStudio() = default;
    // Ends a program that is still running (a failed test's).
    ~RunningStudio();
    RunningStudio(const RunningStudio&) = delete;
    RunningStudio& operator=(const RunningStudio&) = delete;

    // Starts the program in the working folder and waits for its main window.
    bool Start(double seconds = 120);
    // Answers the close question with OK and waits for the program's end; true
    // when it ended by itself with exit code 0.
    bool Close();

    HANDLE Process() const { return m_process; }
    HWND Main() const { return m_main; }
    // The full-screen output window (its top-level window at x = 1920).
    HWND Output() const;
    // The left panel with the preview and the play controls.
    HWND VideoPanel() const;
    // The settings panel on the right, whose side bar picks its pages.
    HWND SettingsPanel() const;
    HWND MusicTab() const;
    HWND SongList() const;
    HWND SearchEdit() const;
    HWND StoreTab() const;
    // The store's browser window inside the store tab.
    HWND Browser() const;
    // A visible message box of the program whose texts contain `text`.
    HWND MessageBoxWith(const std::wstring& text) const;

    // Picks a page of the settings panel through its side bar (0 store, 4 music).
    void ShowSettingsPage(int index) const;

private:
    HWND Find(const wchar_t* className, int id) const;

    HANDLE m_process = nullptr;
    HWND m_main = nullptr;
};

// A person's input, posted to a window of another process (client coordinates).
void Click(HWND window, POINT at);
void DoubleClick(HWND window, POINT at);
// Key presses of a virtual key (down and up).
void PressKeyIn(HWND window, WORD key);
// Characters as typed.
void TypeText(HWND window, const std::wstring& text);

}  // namespace apptest
