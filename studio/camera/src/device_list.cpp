/*
 * Builds and shares the list of video sources. An entry is one string: "name$@path" for a capture
 * device, with a number after "$" for a repeated name, and "NDI:source@" for a network source. The
 * enumeration callback appends to whichever list the living DeviceListBuilder has registered, and
 * the finished list is put into the shared DeviceList. Tags let a combo box item keep naming its
 * entry after the list is replaced. Each shared object has its own lock.
 */
#include "camera/device_list.h"

#include <algorithm>

#include "libqcap.h"

namespace {

const wchar_t kNetworkPrefix[] = L"NDI:";

// The callback has no argument for a target, so the list being built is reached through this
// pointer, null outside a builder's life.
std::mutex g_builderLock;
DeviceEntries* g_builder = nullptr;

std::mutex g_formatLock;
std::vector<CString> g_formats;

}  // namespace

// "Cam$1@path" shows as "Cam1": the text after the last "@" goes, then each "$".
CString EntryItemText(const CString& entry) {
    const int at = entry.ReverseFind(L'@');
    CString text = at >= 0 ? entry.Left(at) : entry;
    text.Remove(L'$');
    return text;
}

// Empty for a network entry, whose "@" is its last character.
CString EntryDevicePath(const CString& entry) {
    const int at = entry.ReverseFind(L'@');
    return at >= 0 ? entry.Mid(at + 1) : CString();
}

bool IsNetworkEntry(const CString& entry) {
    return entry.Left(4) == kNetworkPrefix && entry.Right(1) == L"@";
}

// Removes the closing "@" only, so "NDI:" stays part of the path. Call it on network entries.
CString NetworkSourcePath(const CString& entry) { return entry.Left(entry.GetLength() - 1); }

// The "$" in the stem keeps "Cam" from counting "Cam2". A second "Cam" finds one earlier entry and
// becomes "Cam$1@path".
void AppendCaptureDevice(DeviceEntries& entries, const CString& name, const CString& path) {
    const CString stem = name + L"$";
    const auto earlier = std::count_if(entries.begin(), entries.end(),
                                       [&](const CString& e) { return e.Left(stem.GetLength()) == stem; });
    CString entry = stem;
    if (earlier > 0) entry.AppendFormat(L"%d", static_cast<int>(earlier));
    entries.push_back(entry + L"@" + path);
}

// Only names followed by a comma are taken: "A,B," gives two entries, "A,B" just the first. An
// empty name ends the loop.
void AppendNetworkSources(DeviceEntries& entries, const CString& names) {
    CString rest = names;
    for (int comma = rest.Find(L','); comma > 0; comma = rest.Find(L',')) {
        entries.push_back(kNetworkPrefix + rest.Left(comma) + L"@");
        rest = rest.Mid(comma + 1);
    }
}

void DeviceList::Replace(DeviceEntries entries) {
    std::lock_guard<std::mutex> guard(lock_);
    entries_.swap(entries);
}

bool DeviceList::Entry(int index, CString* entry) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (index < 0 || index >= static_cast<int>(entries_.size())) return false;
    *entry = entries_[index];
    return true;
}

DeviceEntries DeviceList::Entries() const {
    std::lock_guard<std::mutex> guard(lock_);
    return entries_;
}

// Tags are positions in tagged_ plus one, so 0 stands for no entry. The same text gets the same
// tag again, and Replace leaves tagged_ alone.
DWORD_PTR DeviceList::Tag(const CString& entry) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = std::find(tagged_.begin(), tagged_.end(), entry);
    if (found != tagged_.end()) return DWORD_PTR(found - tagged_.begin()) + 1;
    tagged_.push_back(entry);
    return tagged_.size();
}

bool DeviceList::TaggedEntry(DWORD_PTR tag, CString* entry) const {
    std::lock_guard<std::mutex> guard(lock_);
    if (tag == 0 || tag > tagged_.size()) return false;
    *entry = tagged_[tag - 1];
    return true;
}

DeviceList& CaptureDeviceList() {
    static DeviceList list;
    return list;
}

// The list must outlive the builder, and a second builder would take over the pointer from the
// first.
DeviceListBuilder::DeviceListBuilder(DeviceEntries& entries) {
    std::lock_guard<std::mutex> guard(g_builderLock);
    g_builder = &entries;
}

DeviceListBuilder::~DeviceListBuilder() {
    std::lock_guard<std::mutex> guard(g_builderLock);
    g_builder = nullptr;
}

int CaptureDeviceEnumCallback(int kind, const wchar_t* name, const wchar_t* path) {
    if (kind != LIBQCAP_KIND_VIDEO || name == nullptr) return 0;
    const CString device = name;
    if (device == L"Qelmora VCam" || device.Left(3) == L"OBS") return 0;
    std::lock_guard<std::mutex> guard(g_builderLock);
    // Once the builder is gone, a late call finds null and its device is dropped.
    if (g_builder != nullptr) AppendCaptureDevice(*g_builder, device, path != nullptr ? path : L"");
    return 0;
}

int CaptureFormatEnumCallback(int kind, int format) {
    if (kind != LIBQCAP_KIND_VIDEO) return 0;
    CString formatName;
    if (format == LIBQCAP_FORMAT_MJPG) formatName = L"MJPG";
    else if (format == LIBQCAP_FORMAT_YUY2) formatName = L"YUY2";
    else if (format == LIBQCAP_FORMAT_RGB24) formatName = L"RGB24";
    std::lock_guard<std::mutex> guard(g_formatLock);
    // A format reported several times is kept once, in the order of first report.
    if (std::find(g_formats.begin(), g_formats.end(), formatName) == g_formats.end()) g_formats.push_back(formatName);
    return 0;
}

std::vector<CString> CaptureFormats() {
    std::lock_guard<std::mutex> guard(g_formatLock);
    return g_formats;
}

void ClearCaptureFormats() {
    std::lock_guard<std::mutex> guard(g_formatLock);
    g_formats.clear();
}
