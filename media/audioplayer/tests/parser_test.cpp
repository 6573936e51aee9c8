// The MPEG audio parser over songs written byte by byte (every layer and MPEG
// version, VBR headers, tags at both ends) and songs encoded by FFmpeg:
// lengths, audio spans, tags and frame offsets against values worked out by
// the test itself.
#include "ffmpeg_encoder.h"
#include "mp3_bytes.h"
#include "mpa/mpa_exception.h"
#include "mpa/mpa_file.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

using namespace mp3bytes;

namespace {

void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring Wide(const std::string& s) {
    return std::wstring(s.begin(), s.end());
}

std::vector<DWORD> WalkWithParser(CMPAFile& file) {
    std::vector<DWORD> offsets;
    for (CMPAFrame* f = file.GetFrame(CMPAFile::First); f != nullptr; f = file.GetFrame(CMPAFile::Next, f, true))
        offsets.push_back(f->m_dwOffset);
    return offsets;
}

struct TagSeen {
    std::string name;
    float version;
    size_t size;
};

struct HandCase {
    const char* name;
    Bytes prefix;
    FrameSpec frame;
    Bytes firstFrame;  // a VBR header frame before the frames, if any
    int frames;
    Bytes suffix;
    std::vector<TagSeen> tags;  // in the order the parser finds them
    DWORD expectedLength;       // whole seconds, worked out below each case
};

FrameSpec Spec(int version, int layer, int kbps, int rate, bool mono = false) {
    FrameSpec f;
    f.version = version;
    f.layer = layer;
    f.kbps = kbps;
    f.sampleRate = rate;
    f.mono = mono;
    return f;
}

std::vector<HandCase> HandCases() {
    std::vector<HandCase> cases;
    {
        FrameSpec f = Spec(3, 3, 128, 44100);  // 417 bytes a frame, 16,000 bytes a second
        cases.push_back({"mpeg1_layer3_id3v2_and_id3v1", Id3v2(3, 0, 500, false), f, {}, 400,
                         Id3v1(true), {{"ID3", 1.1f, 128}, {"ID3", 2.3f, 510}}, 400 * 417 / 16000});
    }
    {
        FrameSpec f = Spec(2, 3, 64, 22050);  // MPEG 2: 208 bytes a frame
        Bytes suffix = ApeTag(2000, 3, true);
        Append(suffix, Id3v2(4, 0, 100, true));
        cases.push_back({"mpeg2_layer3_ape_and_id3v2_footer", {}, f, {}, 500, suffix,
                         {{"ID3", 2.4f, 120}, {"APE", 2.0f, 32 + 72 + 32}}, 500 * 208 / 8000});
    }
    {
        FrameSpec f = Spec(0, 3, 32, 11025, true);  // MPEG 2.5 mono: 208 bytes, below 48 kbit/s
        Bytes suffix = Lyrics3v2(300);
        Append(suffix, Id3v1(false));
        cases.push_back({"mpeg25_layer3_lyrics3v2_id3v1", {}, f, {}, 300, suffix,
                         {{"ID3", 1.0f, 128}, {"Lyrics3", 2.0f, 11 + 300 + 15}}, 300 * 208 / 4000});
    }
    {
        FrameSpec f = Spec(3, 2, 192, 48000);  // layer II: 576 bytes
        cases.push_back({"mpeg1_layer2_lyrics3v1", {}, f, {}, 250, Lyrics3v1(2000),
                         {{"Lyrics3", 1.0f, 11 + 2000 + 9}}, 250 * 576 / 24000});
    }
    {
        FrameSpec f = Spec(3, 1, 384, 32000);  // layer I: 576 bytes (144 slots of 4)
        cases.push_back({"mpeg1_layer1_musicmatch300_with_header", {}, f, {}, 300, MusicMatch("3.00", 1000, 0, true),
                         {{"MM", 3.0f, 256 + 4 + 1000 + 4 + 256 + 7868 + 20 + 48}}, 300 * 576 / 48000});
    }
    {
        FrameSpec f = Spec(3, 3, 160, 44100);  // 522 bytes
        Bytes suffix = MusicMatch("3.05", 200, 8004, false);
        cases.push_back({"mpeg1_layer3_ape_at_start_musicmatch305", ApeTag(2000, 2, true), f, {}, 300, suffix,
                         {{"MM", 3.05f, 4 + 200 + 4 + 256 + 8004 + 20 + 48}, {"APE", 2.0f, 32 + 48 + 32}},
                         300 * 522 / 20000});
    }
    {
        FrameSpec f = Spec(2, 1, 256, 24000);  // MPEG 2 layer I: 128 slots of 4 = 512 bytes
        cases.push_back({"mpeg2_layer1_no_tags", {}, f, {}, 200, {}, {}, 200 * 512 / 32000});
    }
    {
        FrameSpec f = Spec(3, 2, 32, 44100, true);  // single channel at 32 kbit/s: measured at that rate
        cases.push_back({"mpeg1_layer2_low_rate", {}, f, {}, 100, {}, {}, 100 * 104 / 4000});
    }
    {
        // A Xing header with a frame count and no byte count: the audio span
        // serves as byte count.
        FrameSpec f = Spec(3, 3, 128, 44100);
        const int n = 1000;
        Bytes xing = XingFrame(f, "Xing", n, -1, true, 60);
        const double seconds = 1152.0 * n / 44100;
        const DWORD span = DWORD(xing.size() + n * 417);
        const DWORD bytesPerSec = DWORD(span / seconds);
        cases.push_back({"xing_frames_without_bytes", {}, f, xing, n, {}, {}, span / bytesPerSec});
    }
    {
        FrameSpec f = Spec(3, 3, 128, 44100);
        const int n = 600;
        Bytes vbri = VbriFrame(f, 600 * 417, n, 10);
        const DWORD bytesPerSec = DWORD(600 * 417 / (1152.0 * n / 44100));
        const DWORD span = DWORD(vbri.size() + n * 417);
        cases.push_back({"vbri_header", {}, f, vbri, n, {}, {}, span / bytesPerSec});
    }
    return cases;
}

TEST(MpegAudioParser, MeasuresHandWrittenSongs) {
    for (const HandCase& c : HandCases()) {
        SCOPED_TRACE(c.name);
        Bytes file = c.prefix;
        Append(file, c.firstFrame);
        Append(file, Frames(c.frame, c.frames));
        const size_t audioEnd = file.size();
        Append(file, c.suffix);
        const std::string path = std::string(c.name) + ".mp3";
        WriteBytes(path, file);

        std::unique_ptr<CMPAFile> mpa;
        try {
            mpa.reset(new CMPAFile(Wide(path).c_str()));
        } catch (CMPAException& e) {
            FAIL() << e.GetErrorDescription();
        }
        EXPECT_EQ(mpa->GetBegin(), c.prefix.size());
        EXPECT_EQ(mpa->GetEnd(), audioEnd);
        EXPECT_EQ(mpa->GetFirstFrame()->m_dwOffset, c.prefix.size());
        EXPECT_EQ(mpa->GetLengthSec(), c.expectedLength);

        const auto& tags = mpa->GetTags()->Tags();
        ASSERT_EQ(tags.size(), c.tags.size());
        for (size_t i = 0; i < tags.size(); ++i) {
            EXPECT_EQ(tags[i]->GetName(), c.tags[i].name) << i;
            EXPECT_NEAR(tags[i]->GetVersion(), c.tags[i].version, 1e-4) << i;
            EXPECT_EQ(tags[i]->GetSize(), c.tags[i].size) << i;
        }

        std::vector<size_t> expected;
        if (!c.firstFrame.empty()) expected.push_back(c.prefix.size());
        for (size_t at : WalkFrames(file, c.prefix.size() + c.firstFrame.size(), audioEnd)) expected.push_back(at);
        std::vector<DWORD> walked = WalkWithParser(*mpa);
        EXPECT_EQ(std::vector<size_t>(walked.begin(), walked.end()), expected);
    }
}

TEST(MpegAudioParser, ReadsXingAndLameFields) {
    FrameSpec f = Spec(3, 3, 128, 44100);
    std::string lame = "LAME3.100";
    lame += char(0x24);          // tag revision 2, VBR method 4
    lame += char(195);           // low-pass 19,500 Hz
    lame += std::string(8, '\0');  // peak and replay gains
    lame += char(0x00);          // encoding flags
    lame += char(128);           // bit rate
    lame.resize(36, '\0');
    Bytes file = XingFrame(f, "Info", 100, 100 * 417, true, 57, lame);
    Append(file, Frames(f, 100));
    WriteBytes("xing_lame.mp3", file);
    CMPAFile mpa(L"xing_lame.mp3");
    const auto* xing = dynamic_cast<const CXINGHeader*>(mpa.GetVBRHeader());
    ASSERT_NE(xing, nullptr);
    EXPECT_EQ(xing->m_dwFrames, 100u);
    EXPECT_EQ(xing->m_dwBytes, 100u * 417);
    EXPECT_EQ(xing->m_dwQuality, 57u);
    // The table gives i * 256 / 100 for i percent: offsets grow with the percentage.
    EXPECT_EQ(xing->SeekPosition(0.0f), 0u);
    EXPECT_NEAR(double(xing->SeekPosition(50.0f)), 0.5 * 100 * 417, 417.0);
    ASSERT_NE(xing->m_pLAMETag, nullptr);
    EXPECT_EQ(xing->m_pLAMETag->m_strEncoder, "LAME3.100");
    EXPECT_EQ(xing->m_pLAMETag->m_dwTagRevision, 2u);
    EXPECT_STREQ(xing->m_pLAMETag->GetVBRMethodName(), "VBR2");
    EXPECT_EQ(xing->m_pLAMETag->m_dwLowpassFilterHz, 19500u);
    EXPECT_EQ(xing->m_pLAMETag->m_dwBitrate, 128u);
}

// A LAME version whose digits run to the tag's last byte is read from the
// tag's 36 bytes alone, whatever follows them in memory.
TEST(MpegAudioParser, ReadsALameVersionOnlyFromTheTagsBytes) {
    std::string digits = "LAME" + std::string(31, '0') + "3";  // major 3 ends on byte 35
    ASSERT_EQ(digits.size(), size_t(CLAMETag::kTagBytes));
    const std::string memory = digits + "7.5";  // what a reader past the end would take in
    std::unique_ptr<CLAMETag> tag(CLAMETag::FindTag(nullptr, 0, reinterpret_cast<const BYTE*>(memory.data()),
                                                    CLAMETag::kTagBytes));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->m_dwMajor, 3u);
    EXPECT_EQ(tag->m_dwMinor, 0u);
    EXPECT_FLOAT_EQ(tag->GetVersion(), 3.0f);
    EXPECT_TRUE(tag->m_bSimpleTag);  // before 3.90: no fields after the version

    // The same tag in a Xing frame, digits to its last byte.
    FrameSpec f = Spec(3, 3, 128, 44100);
    Bytes file = XingFrame(f, "Xing", 50, 50 * 417, true, 57, "LAME" + std::string(32, '9'));
    Append(file, Frames(f, 50));
    WriteBytes("xing_digits.mp3", file);
    CMPAFile mpa(L"xing_digits.mp3");
    const auto* xing = dynamic_cast<const CXINGHeader*>(mpa.GetVBRHeader());
    ASSERT_NE(xing, nullptr);
    ASSERT_NE(xing->m_pLAMETag, nullptr);
    EXPECT_TRUE(xing->m_pLAMETag->IsVersionAtLeast(3, 90));
}

TEST(MpegAudioParser, TakesTheCallersTotalBytes) {
    // 128 kbit/s is 16,000 bytes a second: 4,000,000 bytes last 250 seconds.
    FrameSpec f = Spec(3, 3, 128, 32000);
    WriteBytes("cbr128.mp3", Frames(f, 50));
    CMPAFile mpa(L"cbr128.mp3", 4000000);
    EXPECT_EQ(mpa.m_dwBytesPerSec, 16000u);
    EXPECT_EQ(mpa.GetLengthSec(), 250u);
}

TEST(MpegAudioParser, StopsWalkingAtAFrameOfAnotherSampleRate) {
    Bytes file = Frames(Spec(3, 3, 128, 44100), 20);
    Append(file, Frames(Spec(3, 3, 128, 48000), 20));
    WriteBytes("two_rates.mp3", file);
    CMPAFile mpa(L"two_rates.mp3");
    EXPECT_EQ(WalkWithParser(mpa).size(), 20u);
}

TEST(MpegAudioParser, RefusesGarbageAndCutFiles) {
    std::mt19937 random(7);
    Bytes garbage(80000);
    for (auto& b : garbage) b = uint8_t(random() % 255);  // never 0xFF: no sync at all
    struct Case {
        const char* name;
        Bytes bytes;
        int code;
    } cases[] = {
        {"garbage.mp3", garbage, CMPAException::NoFrameInTolerance},
        {"short_garbage.mp3", Bytes(garbage.begin(), garbage.begin() + 3000), CMPAException::EndOfFile},
        {"three_bytes.mp3", Bytes{0xFF, 0xFB, 0x90}, CMPAException::EndOfFile},
        {"empty.mp3", Bytes{}, CMPAException::EndOfFile},
    };
    for (const Case& c : cases) {
        WriteBytes(c.name, c.bytes);
        try {
            CMPAFile mpa(Wide(c.name).c_str());
            ADD_FAILURE() << c.name << " was accepted";
        } catch (CMPAException& e) {
            EXPECT_EQ(e.GetErrorID(), c.code) << c.name;
        }
    }
    try {
        CMPAFile mpa(L"no such file.mp3");
        ADD_FAILURE() << "a missing file was opened";
    } catch (CMPAException& e) {
        EXPECT_EQ(e.GetErrorID(), CMPAException::ErrOpenFile);
        EXPECT_NE(e.GetErrorDescription().find("CreateFile: 'no such file.mp3'\nCan't open the file."), std::string::npos)
            << e.GetErrorDescription();
    }
}

TEST(MpegAudioParser, MeasuresACutSong) {
    FrameSpec f = Spec(3, 3, 128, 44100);
    Bytes file = Frames(f, 100);
    file.resize(file.size() - 200);  // the last frame is cut
    WriteBytes("cut.mp3", file);
    CMPAFile mpa(L"cut.mp3");
    EXPECT_EQ(mpa.GetLengthSec(), DWORD(file.size() / 16000));
    // The cut frame's header is still there, so the walk reaches it.
    EXPECT_EQ(WalkWithParser(mpa).size(), 100u);
}

struct EncodedCase {
    const char* name;
    int sampleRate;
    const char* options;
    bool vbr;
};

TEST(MpegAudioParser, MeasuresSongsEncodedByFfmpeg) {
    const EncodedCase cases[] = {
        {"lame_cbr_44k.mp3", 44100, "-c:a libmp3lame -b:a 128k", false},
        {"lame_vbr_44k.mp3", 44100, "-c:a libmp3lame -q:a 4", true},
        {"lame_mpeg2_22k.mp3", 22050, "-c:a libmp3lame -b:a 64k", false},
        {"lame_mpeg25_11k.mp3", 11025, "-c:a libmp3lame -b:a 32k", false},
        {"mp2_layer2_44k.mp2", 44100, "-c:a mp2 -b:a 192k", false},
    };
    const double seconds = 12.0;
    for (const EncodedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testsongs::EncodeToneSong(c.name, seconds, c.sampleRate, c.options));
        Bytes file = ReadBytes(c.name);
        CMPAFile mpa(Wide(c.name).c_str());
        EXPECT_EQ(mpa.GetFirstFrame()->m_pHeader.m_dwSamplesPerSec, DWORD(c.sampleRate));
        // The encoder pads the song by up to a few frames.
        EXPECT_GE(mpa.GetLengthSec(), DWORD(seconds) - 1);
        EXPECT_LE(mpa.GetLengthSec(), DWORD(seconds) + 1);
        EXPECT_EQ(mpa.GetVBRHeader() != nullptr, std::string(c.name).find("lame") == 0);
        std::vector<size_t> expected = WalkFrames(file, mpa.GetBegin(), mpa.GetEnd());
        std::vector<DWORD> walked = WalkWithParser(mpa);
        EXPECT_EQ(std::vector<size_t>(walked.begin(), walked.end()), expected);
        EXPECT_GT(walked.size(), 100u);
    }
}

}  // namespace
