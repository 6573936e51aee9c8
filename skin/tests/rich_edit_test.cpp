// The message display: "http://" addresses turned into links inside appended text,
// the selection kept, links on a background, RTF saved and loaded, the copy command,
// bitmaps inserted through the image data object, and picture files through the
// outside image control (a stand-in registered in this process).
#include <gtest/gtest.h>

#include <string>

#include "dialog_answerer.h"
#include "image_control_stand_in.h"
#include "picture_files.h"
#include "skin/ZDMFC_RichEdit.h"

namespace {

// Runs a real ZDMFC_RichEdit in a visible parent window and checks what it did by asking the
// control itself. Every test starts with a new parent and an empty edit, fills it through the
// insert or load methods, then reads text, character formats and embedded objects back through
// rich edit messages. Formats can only be read from the selection, so the format helpers move it;
// a test that cares about the selection has to look at it before using them. Files are named
// relative to the current directory, which the tests therefore have to leave as they found it.
class RichEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // OLE has to be running on this thread before the edit exists, since the control embeds
        // objects through it.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)::GetStockObject(WHITE_BRUSH)),
                                    L"messages", WS_POPUP | WS_VISIBLE, 30, 30, 500, 300, nullptr, nullptr));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, CRect(10, 10, 480, 280), &parent, 70));
    }
    void TearDown() override {
        // The edit goes first, so whatever it still embeds is released while OLE is up;
        // OleUninitialize comes last.
        edit.DestroyWindow();
        parent.DestroyWindow();
        ::OleUninitialize();
    }
    // The embedded objects' count, and the first one's description without its
    // interfaces (cbStruct 0 when there is none).
    int ObjectCount() {
        IRichEditOle* ole = nullptr;
        // The message hands out a counted reference, which is why the interface is released below.
        // A count of -1 means no interface, as opposed to 0 for no objects.
        edit.SendMessage(EM_GETOLEINTERFACE, 0, (LPARAM)&ole);
        if (ole == nullptr) return -1;
        const int count = ole->GetObjectCount();
        ole->Release();
        return count;
    }
    REOBJECT FirstObject() {
        REOBJECT object = {};
        // GetObject reads cbStruct to learn the structure's size, so it is set before the call and
        // reused afterwards as the failure mark.
        object.cbStruct = sizeof(object);
        IRichEditOle* ole = nullptr;
        edit.SendMessage(EM_GETOLEINTERFACE, 0, (LPARAM)&ole);
        // REO_GETOBJ_NO_INTERFACES leaves the interface pointers unset, so the returned copy holds
        // nothing a caller must release.
        if (ole == nullptr || ole->GetObject(0, &object, REO_GETOBJ_NO_INTERFACES) != S_OK) object.cbStruct = 0;
        if (ole) ole->Release();
        return object;
    }
    CHARFORMAT2W FormatAt(long at) {
        // Selects exactly one character, because SCF_SELECTION over several would blend their
        // formats. The caller's selection is lost.
        edit.SetSel(at, at + 1);
        CHARFORMAT2W format = {};
        format.cbSize = sizeof(format);
        edit.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
        return format;
    }
    // 'L' for each linked character, '.' for plain ones.
    std::string LinkPattern() {
        std::string pattern;
        const long length = edit.GetTextLength();
        for (long i = 0; i < length; ++i) pattern += (FormatAt(i).dwEffects & CFE_LINK) ? 'L' : '.';
        return pattern;
    }
    std::wstring Text() {
        CString text;
        edit.GetWindowText(text);
        return text.GetString();
    }
    CWnd parent;
    ZDMFC_RichEdit edit;
};

TEST_F(RichEditTest, AddressesInAppendedTextBecomeLinks) {
    struct Case {
        const wchar_t* text;
        const char* links;
    } cases[] = {
        {L"see http://a.b/c?d=1 now", "....LLLLLLLLLLLLLLLL...."},
        {L"http://x.y-z", "LLLLLLLLLL.."},
        {L"end http://", "..........."},
        {L"http:// x", "........."},
        {L"HTTP://x.y", ".........."},
        {L"http://a.b!", "LLLLLLLLLL."},
        {L"http://a http://b", "LLLLLLLL.LLLLLLLL"},
    };
    for (const Case& c : cases) {
        // Emptying the edit makes character i of the case text sit at position i in the control.
        edit.CleanScreen();
        EXPECT_TRUE(edit.InsertString(c.text, 0xFF0000));
        EXPECT_EQ(c.text, Text());
        EXPECT_EQ(c.links, LinkPattern()) << std::string(c.text, c.text + wcslen(c.text));
        // Linked characters must carry the requested colour too. 0xFF0000 is blue, as a COLORREF
        // keeps red in its low byte.
        for (long i = 0; i < (long)wcslen(c.text); ++i) EXPECT_EQ(0xFF0000u, FormatAt(i).crTextColor);
    }
}

TEST_F(RichEditTest, SelectionKeptLinkBackgroundsAndCopy) {
    edit.InsertString(L"abcdef", 0x000000);
    // Selects "bcd". The next insert must go to the end instead of replacing it, and must put this
    // selection back.
    edit.SetSel(1, 4);
    edit.InsertString(L" more", 0x0000FF);
    long start = 0, end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(1, start);
    EXPECT_EQ(4, end);
    EXPECT_EQ(L"abcdef more", Text());

    // The command copies the current selection, so it also depends on 1 to 4 having been restored
    // above.
    edit.SendMessage(WM_COMMAND, 1227);
    ASSERT_TRUE(::OpenClipboard(parent.m_hWnd));
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    // The clipboard owns this memory: the text is copied out before the clipboard is closed, and
    // the handle is unlocked but not freed.
    std::wstring copied = data ? static_cast<const wchar_t*>(::GlobalLock(data)) : L"";
    if (data) ::GlobalUnlock(data);
    ::CloseClipboard();
    EXPECT_EQ(L"bcd", copied);

    edit.CleanScreen();
    edit.InsertHyperLink(L"go", 0x00FF00);
    const CHARFORMAT2W link = FormatAt(0);
    EXPECT_TRUE(link.dwEffects & CFE_LINK);
    // The colour passed for a hyperlink ends up behind the text, not as its text colour.
    EXPECT_EQ(0x00FF00u, link.crBackColor);
}

TEST_F(RichEditTest, RtfSavedAndLoaded) {
    edit.InsertString(L"kept line http://q.r", 0x2020C0);
    ASSERT_TRUE(edit.SaveMessage(L"messages.rtf"));
    // Cleared first, so the text found after loading can only have come from the file.
    edit.CleanScreen();
    EXPECT_EQ(L"", Text());
    EXPECT_TRUE(edit.LoadMessage(L"messages.rtf"));
    EXPECT_EQ(L"kept line http://q.r", Text());
    // Position 2 lies in "kept", outside the link, so this is the plain text's colour after the
    // round trip.
    EXPECT_EQ(0x2020C0u, FormatAt(2).crTextColor);
    EXPECT_FALSE(edit.LoadMessage(L"no such file.rtf"));
    EXPECT_FALSE(edit.LoadMessage(nullptr));
    EXPECT_FALSE(edit.SaveMessage(L"no such folder\\messages.rtf"));
}

TEST_F(RichEditTest, CancelledSaveDialogWritesNothing) {
    // Remembered because the folder change affects the whole process, and other tests use relative
    // names.
    wchar_t previous[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, previous);
    // An empty folder of its own, where the dialog opens: any file saved would show.
    const std::wstring folder = std::wstring(previous) + L"\\cancelled_save";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    ASSERT_TRUE(::SetCurrentDirectoryW(folder.c_str()));
    edit.InsertString(L"not to be saved", 0);
    bool saved = false;
    int dialogs = 0;
    {
        // Has to exist before the save starts: with a null name SaveMessage shows a modal dialog
        // and does not return until that is closed.
        DialogAnswerer cancel = DialogAnswerer::PressButton(IDCANCEL);
        saved = edit.SaveMessage(nullptr);
        dialogs = cancel.Count();
    }
    WIN32_FIND_DATAW found = {};
    HANDLE search = ::FindFirstFileW((folder + L"\\*.*").c_str(), &found);
    std::wstring files;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            // Skips the "." and ".." entries that a folder search also returns.
            if (found.cFileName[0] != L'.') files += std::wstring(found.cFileName) + L"|";
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::SetCurrentDirectoryW(previous);
    // Checked only now, after the old directory is back, so that no failure can leave the process
    // in the other folder.
    EXPECT_TRUE(saved) << "a cancelled save counts as success";
    EXPECT_EQ(1, dialogs) << "the save dialog was shown and cancelled";
    EXPECT_EQ(L"", files);
}

TEST_F(RichEditTest, BitmapsGoInAsCopiesAndMissingImageControlFails) {
    CImageDataObject* empty = new CImageDataObject;
    EXPECT_EQ(2u, empty->AddRef()) << "the creator holds the first reference";
    EXPECT_EQ(1u, empty->Release());
    STGMEDIUM medium = {};
    FORMATETC format = {CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    // Without a bitmap the object has nothing to hand out, so it answers E_HANDLE.
    EXPECT_EQ(E_HANDLE, empty->GetData(&format, &medium));
    REOBJECT reobject = {};
    EXPECT_FALSE(empty->IntercalateReObject(reobject, nullptr, 1));
    // Drops the creator's reference, the last one; the pointer must not be used after this.
    EXPECT_EQ(0u, empty->Release());

    CClientDC screen(nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 24, 16));
    edit.InsertString(L"picture:", 0);
    EXPECT_TRUE(edit.InsertImage(&bitmap, 9));
    BITMAP info = {};
    // GetObject returns the structure's size for a live bitmap and 0 for a deleted handle.
    EXPECT_EQ((int)sizeof(info), bitmap.GetObject(sizeof(info), &info)) << "the caller's bitmap stays alive";
    EXPECT_EQ(1, ObjectCount());
    const REOBJECT inserted = FirstObject();
    ASSERT_NE(0u, inserted.cbStruct);
    // The number given to InsertImage travels with the object in dwUser.
    EXPECT_EQ(9u, inserted.dwUser);

    EXPECT_FALSE(edit.InsertImage(L"picture.png", 3)) << "no image control registered";
    EXPECT_EQ(1, ObjectCount());
}

TEST_F(RichEditTest, PictureFilesGoInThroughTheImageControl) {
    ASSERT_TRUE(WriteFile(L"control_picture.bmp", EncodeBmp(Picture(12, 10, {200, 40, 40, 255}), 24)));
    ImageControlStandIn control;
    ASSERT_TRUE(control.Registered());
    edit.InsertString(L"picture:", 0);
    EXPECT_FALSE(edit.InsertImage(L"no such picture.bmp", 4)) << "the control fails to load it";
    EXPECT_TRUE(edit.InsertImage(L"control_picture.bmp", 7));
    // Both attempts reach the control, in call order, the failed one included.
    EXPECT_EQ(L"no such picture.bmp|control_picture.bmp|", ImageControlStandIn::LoadedPaths());

    EXPECT_EQ(1, ObjectCount());
    const REOBJECT inserted = FirstObject();
    ASSERT_NE(0u, inserted.cbStruct);
    EXPECT_EQ(7u, inserted.dwUser);
    EXPECT_TRUE(inserted.dwFlags & REO_BELOWBASELINE);
    // "picture:" fills positions 0 to 7, so the object takes position 8.
    EXPECT_EQ(8, inserted.cp) << "appended after the text";
}

}  // namespace
