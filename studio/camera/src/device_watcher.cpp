/*
 * Watches for video sources on its own thread and fills both camera lists. Run reads the stored
 * camera paths, then alternates Pass with WaitBetweenPasses until the watcher or the program
 * stops. The first pass also opens the first camera and then asks for a pause, so later passes
 * wait for Resume. lock_ guards the pause and pass counts, the stop flag and the two paths; it is
 * not held while messages go to the lists, since the window thread takes it too.
 */
#include "camera/device_watcher.h"

#include <chrono>
#include <vector>

#include "camera/device_list.h"
#include "capture_slots.h"
#include "closing_flag.h"
#include "framedeck/DEruzir.h"
#include "libqcap.h"
#include "settings_file.h"
#include "startup_trace.h"

namespace {

constexpr int kItemHeight = 25;

CString AnsiToWide(const char* text) {
    // The count includes the closing zero: 0 means the conversion failed and 1 means empty text.
    const int chars = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (chars <= 1) return CString();
    CString wide;
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide.GetBuffer(chars), chars);
    wide.ReleaseBuffer();
    return wide;
}

}  // namespace

DeviceWatcher::~DeviceWatcher() { Stop(); }

// The list handles are stored before the thread starts, because its passes use them. Stop closes
// the returned handle, so the caller must not.
HANDLE DeviceWatcher::Start(HWND firstList, HWND secondList, void* threadArgument) {
    firstList_ = firstList;
    secondList_ = secondList;
    thread_ = ::CreateThread(nullptr, 0, DeviceWatchThread, threadArgument, 0, nullptr);
    return thread_;
}

// Pauses are counted: two requests need two Resume calls. A pass already running goes on to its
// end.
void DeviceWatcher::RequestPause() {
    std::lock_guard<std::mutex> guard(lock_);
    ++pauses_;
}

void DeviceWatcher::Resume() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        // A Resume without a pause is ignored, so the count cannot drop below zero.
        if (pauses_ == 0) return;
        --pauses_;
    }
    wake_.notify_all();
}

// Call it on the thread that owns the lists. A second call, such as the destructor's, finds no
// thread and returns.
void DeviceWatcher::Stop() {
    if (thread_ == nullptr) return;
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    // A pass may be filling the lists with SendMessage to this thread's windows.
    while (::MsgWaitForMultipleObjects(1, &thread_, FALSE, INFINITE, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
        // Peeking delivers the waiting sent messages, which lets a pass blocked in SendMessage
        // finish; posted messages stay queued.
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    ::CloseHandle(thread_);
    thread_ = nullptr;
}

bool DeviceWatcher::IsPaused() const {
    std::lock_guard<std::mutex> guard(lock_);
    return pauses_ > 0;
}

int DeviceWatcher::PassCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return passes_;
}

CString DeviceWatcher::FirstCameraPath() const {
    std::lock_guard<std::mutex> guard(lock_);
    return firstPath_;
}

CString DeviceWatcher::SecondCameraPath() const {
    std::lock_guard<std::mutex> guard(lock_);
    return secondPath_;
}

bool DeviceWatcher::Stopping() const {
    std::lock_guard<std::mutex> guard(lock_);
    return stop_ || IsProgramClosing();
}

void DeviceWatcher::Run() {
    LIBQCAP_INIT_ALL();
    {
        std::lock_guard<std::mutex> guard(lock_);
        firstPath_ = ReadSetting(setting::kCamIndex);
        secondPath_ = ReadSetting(setting::kCamIndex1);
    }
    bool first = true;
    while (!Stopping()) {
        Pass(first);
        first = false;
        if (!WaitBetweenPasses()) break;
    }
}

void DeviceWatcher::Pass(bool first) {
    DeviceEntries entries;
    {
        // The inner scope unregisters the list before the network names are added to it.
        DeviceListBuilder builder(entries);
        LIBQCAP_ENUM_DEVICE(LIBQCAP_KIND_VIDEO, CaptureDeviceEnumCallback);
    }
    // The player bounds what it writes to the buffer's size; a stale tail must not survive.
    std::vector<char> names(vezevaruri::NDI_SOURCES_BUFFER_SIZE, 0);
    // A negative result adds no network sources, and the capture devices are still listed.
    if (vezevaruri::DEruzir::get_ndi_sources(names.data()) >= 0) {
        names.back() = 0;
        AppendNetworkSources(entries, AnsiToWide(names.data()));
    }
    CaptureDeviceList().Replace(entries);
    if (first) TakeFirstCaptureDeviceWhenNoneRecorded(entries);
    const CString firstPath = FirstCameraPath();
    if (!Stopping()) FillLists(entries, firstPath, SecondCameraPath());
    if (first) {
        if (!entries.empty()) OpenCaptureSlot(kFirstVideoSlot, firstPath);
        TraceStartupStep("first camera opened");
        // From here the lists are refreshed only after OnCamera1DropDown takes this pause back.
        RequestPause();
    }
    // Counted last, so PassCount covers only finished passes.
    std::lock_guard<std::mutex> guard(lock_);
    ++passes_;
}

void DeviceWatcher::TakeFirstCaptureDeviceWhenNoneRecorded(const DeviceEntries& entries) {
    // The capture layer opens its first device for an empty path: camera 1
    // opens the first capture device of the list instead, and the list shows
    // it, rather than nothing while a camera plays. Nothing is stored until
    // the user chooses.
    std::lock_guard<std::mutex> guard(lock_);
    if (!firstPath_.IsEmpty()) return;
    for (const CString& entry : entries) {
        if (IsNetworkEntry(entry)) continue;
        firstPath_ = EntryDevicePath(entry);
        return;
    }
}

// The selection is set by entry number, so both lists must keep their items in the order they were
// added.
void DeviceWatcher::FillLists(const DeviceEntries& entries, const CString& firstPath, const CString& secondPath) {
    const HWND lists[] = {firstList_, secondList_};
    const CString* recorded[] = {&firstPath, &secondPath};
    for (HWND list : lists) ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const CString text = EntryItemText(entries[i]);
        const CString path = EntryDevicePath(entries[i]);
        const DWORD_PTR tag = CaptureDeviceList().Tag(entries[i]);
        for (int n = 0; n < 2; ++n) {
            const LRESULT item = ::SendMessageW(lists[n], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
            // A choice opens what its item shows, whatever the device list holds by then.
            ::SendMessageW(lists[n], CB_SETITEMDATA, item, tag);
            ::SendMessageW(lists[n], CB_SETITEMHEIGHT, item, kItemHeight);
            // An empty recorded path names no device: it must not pick a network source.
            if (!path.IsEmpty() && path == *recorded[n]) {
                ::InvalidateRect(lists[n], nullptr, TRUE);
                ::SendMessageW(lists[n], CB_SETCURSEL, i, 0);
            }
        }
    }
}

// True means another pass is due, false that the watcher should end. The deadline is fixed on
// entry: if a pause outlasts it, the pass follows at once on Resume.
bool DeviceWatcher::WaitBetweenPasses() {
    std::unique_lock<std::mutex> guard(lock_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_dwPeriodMs);
    while (!stop_) {
        if (pauses_ > 0) {
            wake_.wait(guard);
        } else if (wake_.wait_until(guard, deadline) == std::cv_status::timeout) {
            // RequestPause wakes nobody, so a pause asked for during the timed wait is noticed
            // here and the loop waits on.
            if (pauses_ == 0) return !IsProgramClosing();
        }
    }
    return false;
}
