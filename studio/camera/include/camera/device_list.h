// The entries of the two camera lists: capture devices as the capture layer
// reports them and network sources as the media source player reports them.
//
// A capture device entry is the device name, "$", the count of entries already
// listed under that name (only when above 0), "@" and the device path; a
// network source entry is "NDI:", the source name and "@" (no device path).
// The lists show the part before the last "@" without any "$".
#pragma once

#include <afx.h>

#include <mutex>
#include <vector>

using DeviceEntries = std::vector<CString>;

// The text the lists show for an entry.
CString EntryItemText(const CString& entry);
// The part after the last "@".
CString EntryDevicePath(const CString& entry);
// An entry the watcher made for a network source: "NDI:" and no device path
// (a capture device whose name begins with "NDI" is none).
bool IsNetworkEntry(const CString& entry);
// What the media source player opens for a network entry: the entry without its "@".
CString NetworkSourcePath(const CString& entry);

// Appends the entry of a capture device under the rules of the device list.
void AppendCaptureDevice(DeviceEntries& entries, const CString& name, const CString& path);
// Appends "NDI:" + name + "@" for every name of "name,name,...," in order; a
// comma at the start of what is left ends the scan.
void AppendNetworkSources(DeviceEntries& entries, const CString& names);

// The process-wide device list: rebuilt privately by each pass of the watcher
// and swapped in whole; any thread.
//
// The list is replaced before the two list boxes are filled again, so a choice
// must not look its item up by position: each item carries a tag for its entry
// (its item data), which names the same entry for the life of the process.
class DeviceList {
public:
    void Replace(DeviceEntries entries);
    // False when there is no entry at the index.
    bool Entry(int index, CString* entry) const;
    DeviceEntries Entries() const;

    // The tag of an entry (never 0); the same entry always gets the same tag.
    DWORD_PTR Tag(const CString& entry);
    // False for a tag this list never gave.
    bool TaggedEntry(DWORD_PTR tag, CString* entry) const;

private:
    mutable std::mutex lock_;
    DeviceEntries entries_;
    DeviceEntries tagged_;  // every entry ever tagged, at its tag - 1
};
DeviceList& CaptureDeviceList();

// While one exists, CaptureDeviceEnumCallback appends to its entries (one
// pass of the watcher at a time).
class DeviceListBuilder {
public:
    explicit DeviceListBuilder(DeviceEntries& entries);
    ~DeviceListBuilder();
    DeviceListBuilder(const DeviceListBuilder&) = delete;
    DeviceListBuilder& operator=(const DeviceListBuilder&) = delete;
};

// The capture layer's device callback: video devices only, without the
// studio's own virtual camera "Qelmora VCam" and devices whose name begins
// with "OBS" (case-sensitive).
int CaptureDeviceEnumCallback(int kind, const wchar_t* name, const wchar_t* path);

// The format list: names of format codes 4 "MJPG", 1 "YUY2", 2 "RGB24" (others
// an empty name), each once; video calls only.
int CaptureFormatEnumCallback(int kind, int format);
std::vector<CString> CaptureFormats();
void ClearCaptureFormats();
