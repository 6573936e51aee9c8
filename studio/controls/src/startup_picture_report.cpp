/*
 * Collects the names of pictures that could not be loaded and turns them into one message. Begin
 * opens a collection and empties the list, Note adds names only while it is open, and End closes
 * it and hands the list over for MessageFor to format. One mutex guards the flag and the list.
 */
#include "controls/startup_picture_report.h"

#include <mutex>

namespace {

// More names would make the box taller than the screen.
constexpr size_t kNamesShown = 15;

std::mutex g_lock;
bool g_active = false;
std::vector<CString> g_names;

}  // namespace

void StartupPictureReport::Begin() {
    std::lock_guard<std::mutex> lock(g_lock);
    g_active = true;
    g_names.clear();
}

bool StartupPictureReport::Active() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_active;
}

void StartupPictureReport::Note(const CString& name) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_active) g_names.push_back(name);
}

std::vector<CString> StartupPictureReport::End() {
    std::lock_guard<std::mutex> lock(g_lock);
    g_active = false;
    std::vector<CString> names;
    // The swap leaves the shared list empty without copying the names.
    names.swap(g_names);
    return names;
}

CString StartupPictureReport::MessageFor(const std::vector<CString>& names) {
    CString text = L"以下图片加载失败，已跳过：";
    for (size_t i = 0; i < names.size() && i < kNamesShown; ++i) text += L"\r\n" + names[i];
    // With 20 names, 15 are listed and the last line gives the total of 20.
    if (names.size() > kNamesShown) text.AppendFormat(L"\r\n……（共 %d 个）", (int)names.size());
    return text;
}
