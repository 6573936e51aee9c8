// The capture device watcher: a thread that rebuilds the two camera lists,
// restores their selections and, on its first pass, opens camera 1. It rests
// (is paused) after its first pass; each pause request is cancelled by one
// resume, and a resume of a running watcher does nothing. A pause takes effect
// only between passes or during the wait, never inside a capture-layer call or
// while the device list is locked.
#pragma once

#include <afx.h>

#include <condition_variable>
#include <mutex>

#include "camera/device_list.h"

class DeviceWatcher {
public:
    DeviceWatcher() = default;
    ~DeviceWatcher();
    DeviceWatcher(const DeviceWatcher&) = delete;
    DeviceWatcher& operator=(const DeviceWatcher&) = delete;

    // Starts the thread (DeviceWatchThread) that fills the two list boxes.
    // `threadArgument` is what the thread procedure is given.
    HANDLE Start(HWND firstList, HWND secondList, void* threadArgument);
    void RequestPause();
    void Resume();
    // Ends the thread: wakes it and waits for it, answering the messages it
    // sends to this thread's windows meanwhile. Returns at once when no thread runs.
    void Stop();

    bool IsPaused() const;
    int PassCount() const;
    // The device paths recorded at the thread's start ([SetInfo] CamIndex and CamIndex1);
    // with none recorded for camera 1, its first pass takes the first capture device listed.
    CString FirstCameraPath() const;
    CString SecondCameraPath() const;

    // The thread's body (DeviceWatchThread runs it).
    void Run();

    // Time between passes while not paused (tests shorten it).
    DWORD m_dwPeriodMs = 5000;

private:
    void Pass(bool first);
    void TakeFirstCaptureDeviceWhenNoneRecorded(const DeviceEntries& entries);
    void FillLists(const DeviceEntries& entries, const CString& firstPath, const CString& secondPath);
    // False when the watcher is to end.
    bool WaitBetweenPasses();
    bool Stopping() const;

    HWND firstList_ = nullptr;
    HWND secondList_ = nullptr;
    HANDLE thread_ = nullptr;

    mutable std::mutex lock_;
    std::condition_variable wake_;
    int pauses_ = 0;
    bool stop_ = false;
    int passes_ = 0;
    CString firstPath_;
    CString secondPath_;
};

// The thread procedure: the argument is the camera and keying window.
DWORD WINAPI DeviceWatchThread(LPVOID window);
