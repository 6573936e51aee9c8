// The entries of the camera lists: capture devices through the capture layer's
// callback, network sources from the media source player's text.
#include <gtest/gtest.h>

#include "camera/device_list.h"
#include "libqcap.h"

namespace {

// Keeps the order of the entries, so a test can compare the whole list as a user would read it.
std::vector<CString> Shown(const DeviceEntries& entries) {
    std::vector<CString> texts;
    for (const CString& entry : entries) texts.push_back(EntryItemText(entry));
    return texts;
}

}  // namespace

TEST(DeviceList, NamesCaptureDevicesThroughTheCallback) {
    DeviceEntries entries;
    {
        // Callback calls reach these entries only while the builder lives; the block ends its life
        // before the "Late" call below, which must add nothing.
        DeviceListBuilder builder(entries);
        CaptureDeviceEnumCallback(LIBQCAP_KIND_VIDEO, L"Cam", L"\\\\?\\usb#1");
        CaptureDeviceEnumCallback(LIBQCAP_KIND_VIDEO, L"OBS Virtual", L"\\\\?\\obs");
        CaptureDeviceEnumCallback(LIBQCAP_KIND_VIDEO, L"Cam", L"\\\\?\\usb#2");
        CaptureDeviceEnumCallback(LIBQCAP_KIND_AUDIO, L"Cam", L"\\\\?\\mic");
        CaptureDeviceEnumCallback(LIBQCAP_KIND_VIDEO, L"Qelmora VCam", L"\\\\?\\vcam");
        CaptureDeviceEnumCallback(LIBQCAP_KIND_VIDEO, L"obs lower", L"\\\\?\\obs2");
        CaptureDeviceEnumCallback(LIBQCAP_KIND_VIDEO, L"Cam", L"\\\\?\\usb#3");
        CaptureDeviceEnumCallback(LIBQCAP_KIND_VIDEO, L"Camera", L"\\\\?\\usb#4");
    }
    CaptureDeviceEnumCallback(LIBQCAP_KIND_VIDEO, L"Late", L"x");  // no pass: nowhere
    // Eight calls were made during the pass. The audio device, "OBS Virtual" and "Qelmora VCam"
    // leave no entry, while "obs lower" stays, which leaves five.
    ASSERT_EQ(5u, entries.size());
    EXPECT_EQ(L"Cam$@\\\\?\\usb#1", entries[0]);
    // A repeated name gets a counter between "$" and "@": the second "Cam" carries 1 and the third
    // 2, and "Camera" does not count as a repeat. The shown text joins name and counter and drops
    // the path, so this entry reads "Cam1".
    EXPECT_EQ(L"Cam$1@\\\\?\\usb#2", entries[1]);
    EXPECT_EQ(L"Cam$2@\\\\?\\usb#3", entries[3]);
    EXPECT_EQ((std::vector<CString>{L"Cam", L"Cam1", L"obs lower", L"Cam2", L"Camera"}), Shown(entries));
    EXPECT_EQ(L"\\\\?\\usb#2", EntryDevicePath(entries[1]));
    EXPECT_FALSE(IsNetworkEntry(entries[0]));
}

TEST(DeviceList, ParsesNetworkSources) {
    // A name counts only once a comma ends it, so "A" alone gives nothing. An empty name ends the
    // reading: "A,,B," yields A but not B.
    const struct {
        const wchar_t* text;
        std::vector<CString> entries;
    } cases[] = {
        {L"A,B,", {L"NDI:A@", L"NDI:B@"}},
        {L",A,", {}},
        {L"A$B,", {L"NDI:A$B@"}},
        {L"A,,B,", {L"NDI:A@"}},
        {L"A", {}},
    };
    for (const auto& c : cases) {
        DeviceEntries entries;
        AppendNetworkSources(entries, c.text);
        EXPECT_EQ(c.entries, entries) << CStringA(c.text).GetString();
    }
    // The shown text loses the "$" even where it belongs to the source's own name; the path used
    // to reach the source must keep it.
    EXPECT_EQ(L"NDI:AB", EntryItemText(L"NDI:A$B@"));
    EXPECT_EQ(L"NDI:A$B", NetworkSourcePath(L"NDI:A$B@"));
    EXPECT_TRUE(IsNetworkEntry(L"NDI:A$B@"));
    EXPECT_EQ(L"", EntryDevicePath(L"NDI:A$B@"));
}

TEST(DeviceList, OnlyWatcherMadeEntriesAreNetworkSources) {
    DeviceEntries entries;
    AppendCaptureDevice(entries, L"NDI Capture", L"\\\\?\\pci#ndi");
    // A device name may itself begin with "NDI:", so that prefix alone must not turn an entry with
    // a device path into a network source.
    AppendCaptureDevice(entries, L"NDI:x", L"\\\\?\\pci#x");
    EXPECT_EQ(L"NDI Capture", EntryItemText(entries[0]));
    EXPECT_FALSE(IsNetworkEntry(entries[0]));
    EXPECT_FALSE(IsNetworkEntry(entries[1]));
}

TEST(DeviceList, LookupOutsideTheListFails) {
    DeviceList list;
    list.Replace({L"Cam$@p"});
    CString entry;
    EXPECT_TRUE(list.Entry(0, &entry));
    EXPECT_FALSE(list.Entry(1, &entry));
    EXPECT_FALSE(list.Entry(-1, &entry));
}

TEST(DeviceList, FormatNamesOnce) {
    ClearCaptureFormats();
    // Names keep the order of first arrival and the second 4 adds nothing. Code 7 has no name but
    // still takes a place, as empty text.
    for (int code : {4, 1, 4, 2, 7}) CaptureFormatEnumCallback(LIBQCAP_KIND_VIDEO, code);
    CaptureFormatEnumCallback(LIBQCAP_KIND_AUDIO, 1);
    EXPECT_EQ((std::vector<CString>{L"MJPG", L"YUY2", L"RGB24", L""}), CaptureFormats());
    ClearCaptureFormats();
    EXPECT_TRUE(CaptureFormats().empty());
}
