// The push source's answers to the renderer (its media types, buffer size and
// fill) and the frame copy into samples with a wider stride.
#include "frame_copy.h"
#include "renderer_filter.h"

#include <amvideo.h>
#include <gtest/gtest.h>
#include <uuids.h>
#include <vector>
#include <vfwmsgs.h>

namespace {

// Gives each test a fresh 320 x 240 source. The reference is taken before the assertion, so that
// TearDown can release the filter even when construction reported an error. The pin is borrowed
// from the filter and must not be used after that release.
class RendererPin : public ::testing::Test {
protected:
    void SetUp() override {
        HRESULT hr = S_OK;
        filter = new CQelRendererFilter(&hr, 320, 240);
        filter->AddRef();
        ASSERT_EQ(hr, S_OK);
        pin = filter->OutputPin();
    }
    void TearDown() override { filter->Release(); }

    CQelRendererFilter* filter = nullptr;
    CQelRendererPin* pin = nullptr;
};

TEST_F(RendererPin, OffersOneYuy2TypeAtFivePositions) {
    EXPECT_EQ(pin->GetMediaType(0, nullptr), E_POINTER);
    CMediaType mt;
    // The positions on either side of the valid range 0 to 4: below it is an error, above it the
    // end of the list.
    EXPECT_EQ(pin->GetMediaType(-1, &mt), E_INVALIDARG);
    EXPECT_EQ(pin->GetMediaType(5, &mt), VFW_S_NO_MORE_ITEMS);
    CMediaType first;
    ASSERT_EQ(pin->GetMediaType(0, &first), S_OK);
    // The same mt is filled again on each pass, so this also covers writing over a type that
    // already has a format block.
    for (int i = 1; i <= 4; ++i) {
        ASSERT_EQ(pin->GetMediaType(i, &mt), S_OK);
        EXPECT_TRUE(mt == first) << i;
    }
    EXPECT_TRUE(IsEqualGUID(*first.Type(), MEDIATYPE_Video));
    EXPECT_TRUE(IsEqualGUID(*first.Subtype(), MEDIASUBTYPE_YUY2));
    EXPECT_FALSE(first.bTemporalCompression);
    // 320 x 240 pixels at 2 bytes each, 153600, the same figure as biSizeImage below.
    EXPECT_EQ(first.lSampleSize, 320u * 240 * 2);
    const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(first.Format());
    EXPECT_EQ(vih->bmiHeader.biSize, 40u);
    EXPECT_EQ(vih->bmiHeader.biWidth, 320);
    EXPECT_EQ(vih->bmiHeader.biHeight, 240);
    EXPECT_EQ(vih->bmiHeader.biPlanes, 1);
    EXPECT_EQ(vih->bmiHeader.biBitCount, 16);
    EXPECT_EQ(vih->bmiHeader.biCompression, MAKEFOURCC('Y', 'U', 'Y', '2'));
    EXPECT_EQ(vih->bmiHeader.biSizeImage, 320u * 240 * 2);
    EXPECT_TRUE(IsRectEmpty(&vih->rcSource));
    EXPECT_EQ(vih->AvgTimePerFrame, 0);

    EXPECT_EQ(pin->CheckMediaType(&first), S_OK);
    // Each variant starts from the accepted type and changes one GUID, so every refusal can be
    // traced to that GUID alone.
    CMediaType other(first);
    other.SetSubtype(&MEDIASUBTYPE_RGB32);
    EXPECT_EQ(pin->CheckMediaType(&other), E_INVALIDARG);
    other = first;
    other.SetType(&MEDIATYPE_Audio);
    EXPECT_EQ(pin->CheckMediaType(&other), E_INVALIDARG);
    other = first;
    other.SetFormatType(&FORMAT_VideoInfo2);
    EXPECT_EQ(pin->CheckMediaType(&other), E_INVALIDARG);

    PIN_INFO info;
    ASSERT_EQ(pin->QueryPinInfo(&info), S_OK);
    EXPECT_STREQ(info.achName, L"Output Pin");
    // QueryPinInfo hands out the filter with an added reference; without this release the filter
    // would outlive the fixture.
    info.pFilter->Release();
    LPWSTR id = nullptr;
    ASSERT_EQ(pin->QueryId(&id), S_OK);
    EXPECT_STREQ(id, L"Output");
    // The id string is the caller's to free, with COM's task allocator.
    CoTaskMemFree(id);
    EXPECT_EQ(pin->FillBuffer(nullptr), E_POINTER);
}

// Checks the buffer request against the system's memory allocator, which grants it, and then
// against a stub that reports success but grants half.
TEST_F(RendererPin, AsksForOneFrameBufferAndRefusesLess) {
    CoInitialize(nullptr);
    IMemAllocator* alloc = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                               reinterpret_cast<void**>(&alloc)),
              S_OK);
    // Asks for no buffers and no bytes, only an alignment of 1, so the values read back below must
    // come from DecideBufferSize.
    ALLOCATOR_PROPERTIES request = {0, 0, 1, 0};
    EXPECT_EQ(pin->DecideBufferSize(alloc, &request), S_OK);
    ALLOCATOR_PROPERTIES actual;
    alloc->GetProperties(&actual);
    EXPECT_EQ(actual.cBuffers, 1);
    EXPECT_EQ(actual.cbBuffer, 320 * 240 * 2);
    alloc->Release();

    // An allocator that grants a smaller buffer than asked for.
    struct SmallAllocator : IMemAllocator {
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        // The stub lives on the stack, so its reference counts are fixed and Release deletes
        // nothing.
        ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
        ULONG STDMETHODCALLTYPE Release() override { return 1; }
        HRESULT STDMETHODCALLTYPE SetProperties(ALLOCATOR_PROPERTIES* req, ALLOCATOR_PROPERTIES* got) override {
            *got = *req;
            // Half of 153600 is 76800. S_OK is still returned, so only the comparison of sizes can
            // catch the shortfall.
            got->cbBuffer = req->cbBuffer / 2;
            return S_OK;
        }
        HRESULT STDMETHODCALLTYPE GetProperties(ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE Commit() override { return S_OK; }
        HRESULT STDMETHODCALLTYPE Decommit() override { return S_OK; }
        HRESULT STDMETHODCALLTYPE GetBuffer(IMediaSample**, REFERENCE_TIME*, REFERENCE_TIME*, DWORD) override {
            return E_NOTIMPL;
        }
        HRESULT STDMETHODCALLTYPE ReleaseBuffer(IMediaSample*) override { return S_OK; }
    } small;
    EXPECT_EQ(pin->DecideBufferSize(&small, &request), E_FAIL);
    CoUninitialize();
}

// Fills a frame with a pattern that tells rows apart: at 8 pixels wide, row 0 starts with 0 and
// row 1, at byte 16, with 112 + 1 = 113. A row copied to the wrong place therefore shows up.
std::vector<BYTE> Frame(int width, int height) {
    std::vector<BYTE> f(static_cast<size_t>(width) * height * 2);
    for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<BYTE>(i * 7 + i / 13);
    return f;
}

TEST(FrameCopy, SameLayoutCopiesTheWholeFrame) {
    auto frame = Frame(8, 4);
    std::vector<BYTE> dest(frame.size(), 0);
    EXPECT_EQ(CopyFrameToSample(frame.data(), (long)frame.size(), 8, 4, 8, 4, dest.data(), (long)dest.size()),
              (long)frame.size());
    EXPECT_EQ(dest, frame);
}

// Rows of 16 bytes go into slots of 24. The 0xEE filling shows that the 8 padding bytes of each
// row stay untouched, while the returned 96 includes them.
TEST(FrameCopy, WiderStrideGetsTheFrameRowByRow) {
    auto frame = Frame(8, 4);
    const int stride = 12;
    std::vector<BYTE> dest(stride * 4 * 2, 0xEE);
    EXPECT_EQ(CopyFrameToSample(frame.data(), (long)frame.size(), 8, 4, stride, 4, dest.data(), (long)dest.size()),
              (long)dest.size());
    for (int row = 0; row < 4; ++row) {
        for (int x = 0; x < 16; ++x) EXPECT_EQ(dest[row * stride * 2 + x], frame[row * 16 + x]) << row << " " << x;
        for (int x = 16; x < stride * 2; ++x) EXPECT_EQ(dest[row * stride * 2 + x], 0xEE);
    }
}

TEST(FrameCopy, StaysInsideBothBuffers) {
    auto frame = Frame(8, 4);
    // A caller that claims more bytes than the sample holds.
    std::vector<BYTE> small(40, 0);
    std::vector<BYTE> big(frame.size() * 4, 0);
    memcpy(big.data(), frame.data(), frame.size());
    // Source and claimed length are both 256 bytes, but the destination is declared as 32 of its
    // real 40, so an overrun would land in small[32]. The frame's byte there is 226, not 0.
    EXPECT_EQ(CopyFrameToSample(big.data(), (long)big.size(), 8, 4, 8, 4, small.data(), 32), 32);
    EXPECT_EQ(small[32], 0);
    // A short frame with a wider stride: only the complete rows are copied.
    std::vector<BYTE> dest(12 * 4 * 2, 0xEE);
    // 40 bytes hold two whole 16-byte rows; the third would need 48. Two slots of 24 make the
    // returned 48, and the 8 leftover bytes are not copied.
    EXPECT_EQ(CopyFrameToSample(frame.data(), 40, 8, 4, 12, 4, dest.data(), (long)dest.size()), 48);
    EXPECT_EQ(dest[48], 0xEE);
    // A sample too small for all the rows.
    EXPECT_EQ(CopyFrameToSample(frame.data(), (long)frame.size(), 8, 4, 12, 4, dest.data(), 60), 48);
    EXPECT_EQ(dest[48], 0xEE);
}

}  // namespace
