// SlideAutomation.exe as a client sees it: registered under the presentation
// program's ProgID, answering its four calls across processes, refusing the
// rest, exporting the fixture's slides and ending after Quit.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "slide_server_control.h"
#include "test_windows.h"

namespace {

// The test's working folder (testrun/slide_server_test of the build tree).
std::wstring WorkingFolder() {
    wchar_t folder[MAX_PATH * 2] = L"";
    GetCurrentDirectoryW(MAX_PATH * 2, folder);
    return folder;
}

// Calls id on the object with the arguments in call order (reversed into DISPPARAMS).
HRESULT Call(IDispatch* object, DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result,
             std::wstring* description = nullptr) {
    // A shallow copy: the strings are shared with args and still belong to it. They are therefore
    // cleared once, through args, after the call.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr, (UINT)reversed.size(), 0};
    EXCEPINFO excep = {};
    UINT argErr = 0;
    if (result != nullptr) VariantInit(result);
    HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &excep, &argErr);
    // The description is copied out here because its BSTR is freed just below.
    if (description != nullptr && excep.bstrDescription != nullptr) *description = excep.bstrDescription;
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
    for (VARIANT& v : args) VariantClear(&v);
    return hr;
}

// The string inside belongs to the receiver. Call clears its arguments, so a value made here
// should be passed to it once and not reused.
VARIANT Text(const std::wstring& s) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(s.c_str());
    return v;
}

VARIANT Int(LONG n) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

// Registers the server once for the whole suite and starts it for each test through COM, as a real
// client would. SetUp leaves an application and its collection ready; TearDown releases them and
// checks that the process ends, so the next test begins with a new server.
class SlideServerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(0u, RunSlideServer(L"/RegServer")); }
    static void TearDownTestSuite() {
        EXPECT_EQ(0u, RunSlideServer(L"/UnregServer"));
        CLSID clsid;
        EXPECT_FAILED_PROGID(clsid);
    }
    static void EXPECT_FAILED_PROGID(CLSID& clsid) {
        // Runs from TearDownTestSuite, after the last test has closed COM, so it needs its own
        // initialisation.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        EXPECT_TRUE(FAILED(CLSIDFromProgID(L"PowerPoint.Application", &clsid)));
        CoUninitialize();
    }

    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&gdiplus_, &input, nullptr);
        CLSID clsid;
        ASSERT_TRUE(SUCCEEDED(CLSIDFromProgID(L"PowerPoint.Application", &clsid)));
        // CLSCTX_LOCAL_SERVER makes COM start the registered executable as a separate process, so
        // the calls in these tests cross a process boundary.
        ASSERT_TRUE(SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, (void**)&app_)));
        VARIANT v;
        ASSERT_EQ(S_OK, Call(app_, 2001, DISPATCH_PROPERTYGET, {}, &v));
        ASSERT_EQ(VT_DISPATCH, v.vt);
        presentations_ = v.pdispVal;
    }
    void TearDown() override {
        // The collection goes first, so that the application is the last object left and its
        // release brings the server's count to zero. The null checks matter because TearDown also
        // runs after a failed assertion in SetUp.
        if (presentations_ != nullptr) presentations_->Release();
        if (app_ != nullptr) {
            VARIANT none;
            EXPECT_EQ(S_OK, Call(app_, 2021, DISPATCH_METHOD, {}, &none));
            app_->Release();
        }
        // Quit and the last release end the server.
        EXPECT_TRUE(PumpMessagesUntil([] { return !SlideServerRunning(); }, 30000));
        Gdiplus::GdiplusShutdown(gdiplus_);
        CoUninitialize();
    }

    // Passes read-only and untitled as 1 and with-window as 0. The returned reference belongs to
    // the test, which must release it before TearDown or the server would not end; null means that
    // opening failed.
    IDispatch* Open(const std::wstring& path) {
        VARIANT v;
        if (Call(presentations_, 2005, DISPATCH_METHOD, {Text(path), Int(1), Int(1), Int(0)}, &v) != S_OK ||
            v.vt != VT_DISPATCH)
            return nullptr;
        return v.pdispVal;
    }

    ULONG_PTR gdiplus_ = 0;
    IDispatch* app_ = nullptr;
    IDispatch* presentations_ = nullptr;
};

// Exports the fixture in both file formats and checks the names, number, size and colours of the
// pictures.
TEST_F(SlideServerTest, ExportsEverySlideAsNumberedPictures) {
    ASSERT_TRUE(SlideServerRunning());
    struct Slide {
        int r, g, b;
    };
    // One expected fill per slide, in slide order: red, green, blue. A picture saved under the
    // wrong number therefore fails the colour check.
    const Slide colours[] = {{0xe0, 0x20, 0x20}, {0x20, 0xc0, 0x20}, {0x20, 0x40, 0xe0}};
    for (const wchar_t* name : {L"three_slides.pptx", L"three_slides.ppt"}) {
        SCOPED_TRACE(testing::Message() << (const char*)(name == std::wstring(L"three_slides.ppt") ? "ppt" : "pptx"));
        const std::wstring folder = WorkingFolder() + L"\\export " + name;
        // Clears what an earlier run may have left; an old fourth picture would break the count
        // check below.
        RemoveFolderTree(folder.c_str());
        IDispatch* presentation = Open(SlideFixturePath(name));
        ASSERT_NE(nullptr, presentation);
        VARIANT none;
        std::wstring why;
        // An expectation rather than an assertion, so the presentation is still released when the
        // export fails.
        EXPECT_EQ(S_OK, Call(presentation, 2038, DISPATCH_METHOD, {Text(folder), Text(L"jpg"), Int(1280), Int(720)},
                             &none, &why))
            << std::string(why.begin(), why.end());
        presentation->Release();
        // Goes one past the three slides: numbers 1 to 3 must be readable pictures, and number 4
        // must not exist.
        for (int n = 1; n <= 4; ++n) {
            const std::wstring picture = folder + L"\\幻灯片" + std::to_wstring(n) + L".JPG";
            if (n == 4) {
                EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(picture.c_str()));
                break;
            }
            // GDI+ keeps the file open while the bitmap lives. It goes out of scope on each pass,
            // before the folder is removed.
            Gdiplus::Bitmap bitmap(picture.c_str());
            ASSERT_EQ(Gdiplus::Ok, bitmap.GetLastStatus()) << "slide " << n;
            EXPECT_EQ(1280u, bitmap.GetWidth());
            EXPECT_EQ(720u, bitmap.GetHeight());
            // The centre and two points close to opposite corners. In a 1280 by 720 picture the
            // last pixel is (1279, 719), so (1274, 714) lies five pixels inside it; a border
            // around the slide would show there.
            for (POINT at : {POINT{640, 360}, POINT{5, 5}, POINT{1274, 714}}) {
                Gdiplus::Color c;
                bitmap.GetPixel(at.x, at.y, &c);
                const Slide& want = colours[n - 1];
                // JPEG compression shifts colours slightly, so each channel may differ by 24: for
                // 0xe0, which is 224, values from 200 to 248 pass.
                EXPECT_NEAR(want.r, c.GetR(), 24) << "slide " << n << " at " << at.x << "," << at.y;
                EXPECT_NEAR(want.g, c.GetG(), 24) << "slide " << n;
                EXPECT_NEAR(want.b, c.GetB(), 24) << "slide " << n;
            }
        }
        RemoveFolderTree(folder.c_str());
    }
}

// Walks through the refusals: unknown members, a missing file, a wrong argument count and an
// unsupported filter.
TEST_F(SlideServerTest, RefusesOtherCallsAndMissingFiles) {
    VARIANT v;
    std::wstring why;
    // Unknown ids on each object, and a known id on the wrong object.
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Call(app_, 2002, DISPATCH_PROPERTYGET, {}, &v));
    // Export belongs to the presentation. The empty argument list also shows that the member check
    // comes before the count check, which would answer DISP_E_BADPARAMCOUNT.
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Call(app_, 2038, DISPATCH_METHOD, {}, &v));
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Call(presentations_, 2001, DISPATCH_PROPERTYGET, {}, &v));
    // A missing presentation is an exception with a description.
    EXPECT_EQ(DISP_E_EXCEPTION,
              Call(presentations_, 2005, DISPATCH_METHOD,
                   {Text(L"Z:\\nowhere\\missing.pptx"), Int(1), Int(1), Int(0)}, &v, &why));
    // The message has to carry the path, so that a client can tell which file was refused.
    EXPECT_NE(std::wstring::npos, why.find(L"missing.pptx"));
    // One argument where Open requires exactly four.
    EXPECT_EQ(DISP_E_BADPARAMCOUNT, Call(presentations_, 2005, DISPATCH_METHOD, {Int(1)}, &v));

    IDispatch* presentation = Open(SlideFixturePath(L"three_slides.pptx"));
    ASSERT_NE(nullptr, presentation);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Call(presentation, 2005, DISPATCH_METHOD, {}, &v));
    const std::wstring folder = WorkingFolder() + L"\\refused";
    EXPECT_EQ(DISP_E_EXCEPTION,
              Call(presentation, 2038, DISPATCH_METHOD, {Text(folder), Text(L"png"), Int(1280), Int(720)}, &v));
    // The filter is refused before the export starts, so the target folder must not have been
    // created.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(folder.c_str()));
    presentation->Release();
}

}  // namespace
