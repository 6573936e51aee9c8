// Media types: deep copies, equality and matching against partial types.
#include "dshowbase/media_type.h"

#include <gtest/gtest.h>
#include <mmreg.h>
#include <uuids.h>

namespace {

// AllocFormatBuffer zeroes the block, so the fields not set here compare equal between two
// results.
CMediaType PcmType(DWORD rate) {
    CMediaType mt(&MEDIATYPE_Audio);
    mt.SetSubtype(&MEDIASUBTYPE_PCM);
    mt.SetFormatType(&FORMAT_WaveFormatEx);
    auto* wf = reinterpret_cast<WAVEFORMATEX*>(mt.AllocFormatBuffer(sizeof(WAVEFORMATEX)));
    wf->wFormatTag = WAVE_FORMAT_PCM;
    wf->nChannels = 2;
    wf->nSamplesPerSec = rate;
    return mt;
}

TEST(MediaType, CopiesOwnTheirFormatBlock) {
    CMediaType a = PcmType(44100);
    CMediaType b(a);
    ASSERT_NE(a.Format(), b.Format());
    EXPECT_TRUE(a == b);
    // Only b's block changes, so the inequality below shows that the two do not share memory.
    reinterpret_cast<WAVEFORMATEX*>(b.Format())->nSamplesPerSec = 48000;
    EXPECT_TRUE(a != b);

    AM_MEDIA_TYPE* heap = CreateMediaType(&a);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(heap->cbFormat, sizeof(WAVEFORMATEX));
    EXPECT_NE(heap->pbFormat, a.Format());
    DeleteMediaType(heap);

    b = a;
    EXPECT_TRUE(a == b);
    // Resetting frees the block as well as clearing the GUIDs, hence the zero length.
    b.InitMediaType();
    EXPECT_FALSE(b.IsValid());
    EXPECT_EQ(b.FormatLength(), 0u);
}

TEST(MediaType, PartialTypesMatchByTheirNamedParts) {
    CMediaType full = PcmType(44100);
    CMediaType audioOnly(&MEDIATYPE_Audio);
    CMediaType video(&MEDIATYPE_Video);
    CMediaType empty;
    EXPECT_TRUE(audioOnly.IsPartiallySpecified());
    EXPECT_FALSE(full.IsPartiallySpecified());
    EXPECT_TRUE(full.MatchesPartial(&audioOnly));
    // A default CMediaType has GUID_NULL in all three places and so matches everything.
    EXPECT_TRUE(full.MatchesPartial(&empty));
    EXPECT_FALSE(full.MatchesPartial(&video));
    // The three GUIDs and the format length agree with full; only the rate, 22050 against 44100,
    // differs, so the byte comparison decides.
    CMediaType other = PcmType(22050);
    EXPECT_FALSE(full.MatchesPartial(&other));
    EXPECT_TRUE(full.MatchesPartial(&full));
}

}  // namespace
