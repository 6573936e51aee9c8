// The beautify page in a test window, its adapter calls recorded: the strengths
// read at start, slider releases, the auto-beauty switch and effect clicks.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "settings/CFaceMaskDlg.h"
#include "settings/beauty_adapter_calls.h"
#include "test_pictures.h"
#include "test_windows.h"

namespace {

// Drives a real beautify page inside a popup host window and checks what it asks of the beauty
// adapter. Recorder replaces the adapter with lambdas that turn a call into a line of text in
// g_calls, and tests compare those lines in order, often from a remembered index on through
// CallsFrom. SetUp has to swap the adapter and reset the settings file and media folder before
// Open creates the page, because creation already reads the stored strengths and calls the
// adapter.
std::vector<std::wstring> g_calls;

// Strengths are printed with four decimals, so the comparisons work on text such as "0.7500" and
// float rounding does not matter.
void Record(const wchar_t* format, ...) {
    wchar_t text[512];
    va_list args;
    va_start(args, format);
    vswprintf(text, 512, format, args);
    va_end(args);
    g_calls.push_back(text);
}

// The lambdas fill the struct by position, so their order has to match the order of its fields.
BeautyAdapterCalls Recorder() {
    return {
        [](bool on) { Record(L"shader %d", on ? 1 : 0); },
        [](int which, bool on) { Record(L"visible %d %d", which, on ? 1 : 0); },
        [](int which, float value) { Record(L"beauty %d %.4f", which, (double)value); },
        [](CString file) { Record(L"effect %ls", (const wchar_t*)file); },
        [](int on) { Record(L"engine beauty %d", on); },
    };
}

// A missing key and an empty value both come back as an empty string, which lets a test prove that
// nothing was stored.
std::wstring Stored(const wchar_t* key) {
    wchar_t text[64] = L"";
    ::GetPrivateProfileStringW(L"Beauty", key, L"", text, 64, L".//SetInfo.ini");
    return text;
}

class BeautifyTabTest : public ::testing::Test {
protected:
    // The page reads "../media": the shared working folders' parent holds the
    // build's own media folder, so the test works one level further down where
    // "../media" is its own.
    static void SetUpTestSuite() {
        ::CreateDirectoryW(L"beautify", nullptr);
        ::CreateDirectoryW(L"beautify\\program", nullptr);
        // The two folders may be left from an earlier run, so only the change of folder decides.
        // The flag keeps SetUp and TearDown from deleting a "..\\media" that belongs to someone
        // else.
        inOwnFolder = ::SetCurrentDirectoryW(L"beautify\\program") != FALSE;
    }
    static void TearDownTestSuite() { ::SetCurrentDirectoryW(L"..\\.."); }
    void SetUp() override {
        // Has to come before the deletions below. TearDown runs even when this assertion fails,
        // hence its own check of the flag.
        ASSERT_TRUE(inOwnFolder);
        g_calls.clear();
        // Swapped in before a page exists, so the calls made during creation are recorded too.
        BeautyAdapter() = Recorder();
        ::DeleteFileW(L"SetInfo.ini");
        RemoveFolderTree(L"..\\media");
        ::CreateDirectoryW(L"..\\media", nullptr);
        ::CreateDirectoryW(L"..\\media\\packs", nullptr);
        ::CreateDirectoryW(L"..\\media\\packs\\QelShaderEff", nullptr);
        host.CreateEx(0, AfxRegisterWndClass(0), L"beautify test", WS_POPUP | WS_VISIBLE, 20, 20, 480, 700, nullptr,
                      nullptr);
    }
    void TearDown() override {
        // The page is a child of host and goes first; a test that failed before Open has no page
        // window to destroy.
        if (page.GetSafeHwnd() != nullptr) page.DestroyWindow();
        host.DestroyWindow();
        BeautyAdapter() = RealBeautyAdapter();
        if (inOwnFolder) RemoveFolderTree(L"..\\media");
    }
    // Kept apart from SetUp so that a test can store strengths or write effect pictures first. The
    // height of 680 is the cy that the layout test counts from.
    void Open() {
        ASSERT_TRUE(page.Create(CFaceMaskDlg::IDD, &host));
        page.MoveWindow(0, 0, 460, 680);
        page.ShowWindow(SW_SHOW);
    }
    static void Store(const wchar_t* key, const wchar_t* value) {
        ::WritePrivateProfileStringW(L"Beauty", key, value, L".//SetInfo.ini");
    }
    // The calls recorded from `first` on.
    static std::vector<std::wstring> CallsFrom(size_t first) {
        // Takes an index rather than an iterator, since g_calls may reallocate while further calls
        // are recorded.
        return std::vector<std::wstring>(g_calls.begin() + (ptrdiff_t)first, g_calls.end());
    }

    static bool inOwnFolder;
    CWnd host;
    CFaceMaskDlg page;
};

bool BeautifyTabTest::inOwnFolder = false;

// Out-of-range and unreadable values are covered: 999 is cut to 150 and sent as 1.5000, while -20
// and "abc" become 0. Skin has its own scale, 400 / 40 = 10.0000, where the others divide by 100,
// as in 75 / 100 = 0.7500.
TEST_F(BeautifyTabTest, StartsWithEverythingOffAndTheStoredStrengths) {
    Store(L"skin", L"400");
    Store(L"thinface", L"75");
    Store(L"bigeye", L"999");  // above the slider's range
    Store(L"white", L"-20");
    Store(L"ruddy", L"abc");
    Open();
    const std::vector<std::wstring> expected = {
        L"shader 1",        L"visible 0 1",     L"visible 0 0",     L"visible 1 0",     L"visible 2 0",
        L"engine beauty 0", L"beauty 0 0.7500", L"beauty 1 0.0000", L"beauty 3 1.5000", L"beauty 2 0.0000",
        L"beauty 4 10.0000", L"beauty 5 0.0000", L"beauty 6 0.0000",
    };
    EXPECT_EQ(expected, g_calls);
    struct Case {
        UINT id;
        int pos;
    };
    // The sliders have to show the corrected values, not the stored text: 4101 stands at 150
    // although the file says 999.
    for (const Case& c : {Case{4104, 400}, Case{4100, 75}, Case{4101, 150}, Case{4105, 0}, Case{4106, 0}, Case{4102, 0}})
        EXPECT_EQ(c.pos, page.Slider(c.id)->GetPos()) << c.id;
    EXPECT_FALSE(page.m_pCheckAutoBeauty->GetCheck());
}

TEST_F(BeautifyTabTest, ControlsLieWhereThePageBottomPutsThem) {
    Open();
    const int cy = 680;
    struct Case {
        UINT id;
        int x, y;
    };
    // Rows are measured up from the bottom edge. With cy = 680 they start at 460, 505, 550 and
    // 590, in columns at 90 and 370.
    const Case cases[] = {{4100, 90, cy - 220}, {4101, 90, cy - 175}, {4104, 90, cy - 130}, {4102, 370, cy - 220},
                          {4103, 370, cy - 175}, {4105, 370, cy - 130}, {4106, 90, cy - 90}};
    for (const Case& c : cases) {
        CRect r;
        page.Slider(c.id)->GetWindowRect(&r);
        // GetWindowRect answers in screen coordinates, and the host stands at (20, 20), so the
        // rectangle is converted before comparing.
        page.ScreenToClient(&r);
        EXPECT_EQ(CRect(c.x, c.y, c.x + 180, c.y + 20), r) << c.id;
    }
    CRect list;
    page.m_effectList.GetWindowRect(&list);
    page.ScreenToClient(&list);
    EXPECT_EQ(CRect(0, 0, 460, cy - 270), list);
    // The box starts at 409 while the list ends at 410, so they share one pixel row.
    EXPECT_EQ(CRect(90, cy - 271, 120, cy - 241), page.m_pCheckAutoBeauty->GetPos());
}

TEST_F(BeautifyTabTest, ASliderReleaseHandsItsPositionOnAndStoresIt) {
    Open();
    struct Case {
        UINT id;
        int pos;
        const wchar_t* key;
        const wchar_t* call;
    };
    const Case cases[] = {{4104, 400, L"skin", L"beauty 4 10.0000"}, {4102, 30, L"thinchin", L"beauty 1 0.3000"},
                          {4106, 150, L"ruddy", L"beauty 6 1.5000"}};
    for (const Case& c : cases) {
        CMySliderCtrl* slider = page.Slider(c.id);
        slider->SetPos(c.pos);
        // The page goes by the focused slider, not by the id in the message, as the second half of
        // this test shows.
        slider->SetFocus();
        // Taken after SetPos and SetFocus, so that just the calls of the scroll message are
        // compared.
        const size_t first = g_calls.size();
        page.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), c.id);
        EXPECT_EQ(std::vector<std::wstring>{c.call}, CallsFrom(first)) << c.id;
        EXPECT_EQ(std::to_wstring(c.pos), Stored(c.key));
    }
    // Without a slider in focus, or while the thumb still moves, nothing happens.
    host.SetFocus();
    const size_t first = g_calls.size();
    page.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 4104);
    page.Slider(4100)->SetFocus();
    page.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 20), 4100);
    EXPECT_TRUE(CallsFrom(first).empty());
    EXPECT_EQ(L"", Stored(L"thinface"));
}

TEST_F(BeautifyTabTest, AutoBeautyTwiceLeavesBeautyOff) {
    Open();
    const size_t first = g_calls.size();
    // Each message flips m_bAutoBeauty, and the engine switch, the visibility and strength 7
    // follow in that order.
    page.DuiMessageHandler(CFaceMaskDlg::kAutoBeautyId, page.m_pCheckAutoBeauty);
    EXPECT_TRUE(page.m_bAutoBeauty);
    page.DuiMessageHandler(CFaceMaskDlg::kAutoBeautyId, page.m_pCheckAutoBeauty);
    EXPECT_FALSE(page.m_bAutoBeauty);
    const std::vector<std::wstring> expected = {L"engine beauty 1", L"visible 0 1", L"beauty 7 1.0000",
                                                L"engine beauty 0", L"visible 0 0", L"beauty 7 0.0000"};
    EXPECT_EQ(expected, CallsFrom(first));
}

TEST_F(BeautifyTabTest, EffectThumbnailsSwitchTheirEffectOnAndTheEmptyAreaOff) {
    for (const wchar_t* name : {L"cat.png", L"dog.png"})
        ASSERT_TRUE(studio_test::WritePicture((std::wstring(L"../media/packs/QelShaderEff/") + name).c_str(), 8, 8, 0));
    // The effect file lies beside its thumbnail and must not be listed: the count below stays at
    // 2.
    std::ofstream("..\\media\\packs\\QelShaderEff\\cat.enqel") << "x";
    Open();
    EXPECT_EQ(2, page.m_effectList.GetItemCount());
    ImageListItem item;
    item.path = page.m_effectList.GetItemPath(0);
    item.name = L"cat.png";
    const size_t first = g_calls.size();
    // A null item stands for a click on the empty area, which hides the effect without loading
    // one.
    page.SendMessage(WM_IMAGELIST_CLICK, 0, CFaceMaskDlg::kEffectListId);
    page.SendMessage(WM_IMAGELIST_CLICK, (WPARAM)&item, CFaceMaskDlg::kEffectListId);
    // The path loses its last three characters and gains the effect's extension: "cat.png" becomes
    // "cat.enqel".
    const std::wstring effect = L"effect " + std::wstring(item.path.Left(item.path.GetLength() - 3)) + L"enqel";
    const std::vector<std::wstring> expected = {L"visible 1 0", L"visible 1 1", effect};
    EXPECT_EQ(expected, CallsFrom(first));
    EXPECT_NE(std::wstring::npos, effect.find(L"QelShaderEff/"));
}

}  // namespace
