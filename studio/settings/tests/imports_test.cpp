// The material imports of the objects and backgrounds pages, each started as a
// click starts it: one file dialog at a time, an import that outlives its page,
// and presentation names that must not reach outside "PPTImage".
#include <gtest/gtest.h>

#include <windows.h>
#include <dlgs.h>

#include <atomic>
#include <functional>
#include <vector>
#include <string>
#include <thread>

#include "dialog_answerer.h"
#include "media_import.h"
#include "settings/CChildSetView_TabDlg_ObjSel.h"
#include "settings/CChlidSetView_TabDlg_VerticalBK.h"
#include "settings/objects_engine.h"
#include "test_windows.h"

namespace {

constexpr DWORD kLimitMs = 60000;

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring FullPath(const wchar_t* relative) {
    wchar_t full[MAX_PATH] = L"";
    ::GetFullPathNameW(relative, MAX_PATH, full, nullptr);
    return full;
}

void WriteBytes(const wchar_t* path, const char* text) {
    HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(file, text, DWORD(strlen(text)), &written, nullptr);
    ::CloseHandle(file);
}

// The visible file dialogs of this process.
std::vector<HWND> FileDialogs() {
    std::vector<HWND> found;
    ::EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            wchar_t name[16] = L"";
            ::GetClassNameW(window, name, 16);
            if (process == ::GetCurrentProcessId() && wcscmp(name, L"#32770") == 0 && ::IsWindowVisible(window) &&
                (::GetDlgItem(window, cmb13) != nullptr || ::GetDlgItem(window, edt1) != nullptr))
                reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Waits, messages flowing, until no import of the gate is left; file dialogs
// still open on the way are cancelled (nothing is left behind when a test fails).
bool EndImports(ImportGate& gate) {
    std::atomic<bool> done{false};
    std::thread taker([&] {
        ImportGate::Turn turn(gate);
        done = true;
    });
    const bool ended = PumpMessagesUntil(
        [&] {
            for (HWND dialog : FileDialogs()) ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return done.load();
        },
        kLimitMs);
    if (ended) taker.join();
    else taker.detach();  // a hung import: the test has failed already
    return ended;
}

// One of the two pages with an import button, in a window of its own.
struct ImportPage {
    const char* name;
    std::function<CWnd*(CWnd* host)> open;
    std::function<void(CWnd* page)> pressAdd;
    std::function<ImportGate&()> gate;
};

const ImportPage kPages[] = {
    {"objects",
     [](CWnd* host) -> CWnd* {
         auto* page = new CChildSetView_TabDlg_ObjSel;
         page->Create(CChildSetView_TabDlg_ObjSel::IDD, host);
         return page;
     },
     [](CWnd* page) { page->SendMessage(10454, CChildSetView_TabDlg_ObjSel::kAddContent, 0); },
     []() -> ImportGate& { return CChildSetView_TabDlg_ObjSel::ImportTurn(); }},
    {"backgrounds",
     [](CWnd* host) -> CWnd* {
         auto* page = new CChlidSetView_TabDlg_VerticalBK;
         page->Create(CChlidSetView_TabDlg_VerticalBK::IDD, host);
         return page;
     },
     [](CWnd* page) {
         auto* backgrounds = static_cast<CChlidSetView_TabDlg_VerticalBK*>(page);
         backgrounds->DuiMessageHandler(CChlidSetView_TabDlg_VerticalBK::kAddId, backgrounds->m_pBtnAddBK);
     },
     []() -> ImportGate& { return CChlidSetView_TabDlg_VerticalBK::ImportTurn(); }},
};

class ImportsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ObjectsEngine() = {
            [](int, int, const unsigned char*, int) {}, [](int) {}, [](int) {}, [] {}, [](int) {},
            [](int, int, int, int, int, const unsigned char*) {},
        };
        InstallProgramPictures();
    }
    void SetUp() override {
        for (const wchar_t* folder : {L"Obj", L"PPTImage", L"outside"}) RemoveFolderTree(folder);
        for (const wchar_t* folder : {L"Obj", L"Obj\\content", L"Obj\\bk", L"PPTImage", L"outside"})
            ::CreateDirectoryW(folder, nullptr);
        host.CreateEx(0, AfxRegisterWndClass(0), L"imports test", WS_POPUP | WS_VISIBLE, 20, 20, 700, 900, nullptr,
                      nullptr);
    }
    void TearDown() override {
        for (const ImportPage& kind : kPages) EndImports(kind.gate());
        delete page;
        page = nullptr;
        host.DestroyWindow();
    }
    void Open(const ImportPage& kind) {
        page = kind.open(&host);
        page->MoveWindow(10, 10, 676, 882);
        page->ShowWindow(SW_SHOW);
    }

    CWnd host;
    CWnd* page = nullptr;
};

// A double click on the import button: the second import waits for the first
// and shows its dialog only when the first has ended.
TEST_F(ImportsTest, ADoubleClickOpensOneFileDialogAtATime) {
    for (const ImportPage& kind : kPages) {
        SCOPED_TRACE(kind.name);
        Open(kind);
        ImportGate& gate = kind.gate();
        {
            // Both clicks' imports queue up behind a turn held here, then it passes on.
            ImportGate::Turn held(gate);
            kind.pressAdd(page);
            kind.pressAdd(page);
            ASSERT_TRUE(PumpMessagesUntil([&] { return gate.Waiting() == 2; }, kLimitMs));
        }
        ASSERT_TRUE(PumpMessagesUntil([] { return !FileDialogs().empty(); }, kLimitMs));
        EXPECT_FALSE(PumpMessagesUntil([] { return FileDialogs().size() > 1; }, 1500)) << "two file dialogs at once";
        EXPECT_EQ(1, gate.Waiting());
        for (int round = 0; round < 2; ++round) {
            HWND dialog = nullptr;
            ASSERT_TRUE(PumpMessagesUntil([&] { return FileDialogs().size() == 1 && (dialog = FileDialogs()[0]); },
                                          kLimitMs))
                << round;
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            ASSERT_TRUE(PumpMessagesUntil([&] { return !::IsWindow(dialog); }, kLimitMs));
        }
        ASSERT_TRUE(EndImports(gate));
        EXPECT_TRUE(FileDialogs().empty());
        delete page;
        page = nullptr;
    }
}

// The page is gone (the program closed) while its file dialog is still open:
// the chosen file is not brought in.
TEST_F(ImportsTest, AnImportThatOutlivesItsPageDoesNothing) {
    WriteBytes(L"outside\\late.jpg", "a picture in name only");
    Open(kPages[0]);
    kPages[0].pressAdd(page);
    HWND dialog = nullptr;
    ASSERT_TRUE(PumpMessagesUntil([&] { return !FileDialogs().empty() && (dialog = FileDialogs()[0]); }, kLimitMs));
    delete page;
    page = nullptr;
    AnswerFileDialog(dialog, FullPath(L"outside\\late.jpg"));
    ASSERT_TRUE(EndImports(CChildSetView_TabDlg_ObjSel::ImportTurn()));
    EXPECT_FALSE(Exists(L"Obj\\content\\late.jpg"));
}

// A presentation name that is empty, only dots or a path would make the slide
// folder "PPTImage" itself or a folder outside it, whose files the clean-up of
// an export without slides deletes. (Wine's file dialog turns such names into
// others, so the import thread's export is called as it calls it.)
TEST_F(ImportsTest, PresentationNamesStayInsideTheSlideFolder) {
    WriteBytes(L"keep.ini", "[kept]\r\n");
    WriteBytes(L"PPTImage\\keep.txt", "kept");
    ::CreateDirectoryW(L"PPTImage\\deck", nullptr);
    WriteBytes(L"PPTImage\\deck\\幻灯片1.JPG", "slide");
    for (const wchar_t* name : {L"..", L".", L"...", L"", L" ", L"deck\\..\\..", L"..\\outside", L"C:\\"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        CString folder = L"unset";
        EXPECT_EQ(0, CChildSetView_TabDlg_ObjSel::ExportSlides(L"Z:\\nowhere\\x.pptx", name, &folder));
        EXPECT_TRUE(folder.IsEmpty());
        EXPECT_TRUE(Exists(L"keep.ini"));
        EXPECT_TRUE(Exists(L"PPTImage\\keep.txt"));
        EXPECT_TRUE(Exists(L"PPTImage\\deck\\幻灯片1.JPG"));
    }
    // A folder of its own that gets no slides goes; one that was there stays.
    CString folder;
    EXPECT_EQ(0, CChildSetView_TabDlg_ObjSel::ExportSlides(L"Z:\\nowhere\\x.pptx", L"new talk", &folder));
    EXPECT_FALSE(Exists(std::wstring(folder)));
    ::CreateDirectoryW(L"PPTImage\\empty", nullptr);
    WriteBytes(L"PPTImage\\empty\\notes.txt", "mine");
    EXPECT_EQ(0, CChildSetView_TabDlg_ObjSel::ExportSlides(L"Z:\\nowhere\\x.pptx", L"empty", &folder));
    EXPECT_TRUE(Exists(L"PPTImage\\empty\\notes.txt"));
    EXPECT_EQ(1, CChildSetView_TabDlg_ObjSel::ExportSlides(L"Z:\\nowhere\\x.pptx", L"deck", &folder));
}

}  // namespace
