// The stored (".xm") form: whole-song round trips, the reader's piecewise
// decoding from any frame start, and what must not parse as a stored song.
#include "ffmpeg_encoder.h"
#include "mp3_bytes.h"
#include "mpa/mpa_exception.h"
#include "mpa/mpa_file.h"
#include "stored_file.h"
#include "stored_form.h"

#include <gtest/gtest.h>
#include <random>

using namespace mp3bytes;

namespace {

// A LAME song with an ID3v2 tag in front (holding the frame mark byte) and an
// ID3v1 tag behind.
class StoredSong : public ::testing::Test {
protected:
    // Runs once before the suite's first test. The tests share the static data and the files
    // song.mp3 and song.xm, so a test must only read them; a change would reach the tests after
    // it.
    static void SetUpTestSuite() {
        ASSERT_TRUE(testsongs::EncodeToneSong("stored_src.mp3", 6.0, 44100, "-c:a libmp3lame -b:a 128k"));
        std::vector<BYTE> audio;
        ASSERT_TRUE(storedform::ReadWholeFile(L"stored_src.mp3", &audio));
        Bytes tag = Id3v2(3, 0, 300, false);
        // Puts the mark at tag offsets 20, 27 and so on up to 153: twenty places where the mark
        // stands outside any frame and must not be taken for a frame start.
        for (int i = 0; i < 20; ++i) tag[20 + i * 7] = storedform::kFrameMark;
        plain.assign(tag.begin(), tag.end());
        plain.insert(plain.end(), audio.begin(), audio.end());
        Bytes v1 = Id3v1(true);
        v1[50] = storedform::kFrameMark;
        plain.insert(plain.end(), v1.begin(), v1.end());
        ASSERT_TRUE(storedform::WriteWholeFile(L"song.mp3", plain));
        std::string error;
        ASSERT_TRUE(storedform::StoreFile(L"song.mp3", L"song.xm", &error)) << error;
        ASSERT_TRUE(storedform::ReadWholeFile(L"song.xm", &stored));
        // Listed from the plain file: each entry holds a frame's offset and size there. Stored
        // offsets are derived from these by adding 2 bytes for each frame in front.
        ASSERT_TRUE(storedform::ListFrames(L"song.mp3", &frames, &error)) << error;
    }

    static std::vector<BYTE> plain, stored;
    static storedform::FrameList frames;
};
std::vector<BYTE> StoredSong::plain, StoredSong::stored;
storedform::FrameList StoredSong::frames;

TEST_F(StoredSong, IsTwoBytesLongerAFrameAndComesBackUnchanged) {
    // A 4-byte frame header becomes a 6-byte start and body bytes map one to one, so only the
    // frame count adds to the size; the tags add nothing.
    EXPECT_EQ(stored.size(), plain.size() + 2 * frames.size());
    EXPECT_NE(stored, plain);
    std::string error;
    ASSERT_TRUE(storedform::RestoreFile(L"song.xm", L"restored.mp3", &error)) << error;
    std::vector<BYTE> restored;
    ASSERT_TRUE(storedform::ReadWholeFile(L"restored.mp3", &restored));
    EXPECT_EQ(restored, plain);
}

TEST_F(StoredSong, ParsesWithFrameOffsetsOfTheStoredFile) {
    CMPAFile mp3(L"song.mp3");
    CMPAFile xm(L"song.xm", 0, true);
    EXPECT_EQ(xm.GetBegin(), mp3.GetBegin());
    // The growth lies wholly inside the frames, so the begin stays put and the end moves by the
    // sum of it.
    EXPECT_EQ(xm.GetEnd(), mp3.GetEnd() + 2 * frames.size());
    EXPECT_NEAR(double(xm.GetLengthSec()), double(mp3.GetLengthSec()), 1.0);
    ASSERT_NE(xm.GetVBRHeader(), nullptr);  // the Info frame is read through the substitution
    EXPECT_EQ(xm.GetVBRHeader()->m_dwFrames, mp3.GetVBRHeader()->m_dwFrames);
    size_t k = 0;
    for (CMPAFrame* f = xm.GetFrame(CMPAFile::First); f != nullptr; f = xm.GetFrame(CMPAFile::Next, f, true), ++k) {
        ASSERT_LT(k, frames.size());
        // Frame k has k lengthened frames before it: frame 3 lies 6 bytes further on than in the
        // plain file, and is itself 2 bytes longer.
        EXPECT_EQ(f->m_dwOffset, frames[k].first + 2 * k) << k;
        EXPECT_EQ(f->m_dwFrameSize, frames[k].second + 2) << k;
    }
    // Catches a walk that ends too early; the assertion in the loop catches one that finds too
    // many frames.
    EXPECT_EQ(k, frames.size());
}

TEST_F(StoredSong, DecodesInPiecesFromAnyFrameStart) {
    std::mt19937 random(11);
    for (size_t startFrame : {size_t(0), size_t(1), size_t(37), frames.size() - 1}) {
        // The same place in both files. Start 0 means the top of the file with its tag, the others
        // a frame: frame 37 is 74 bytes further on in the stored file.
        const size_t storedAt = startFrame == 0 ? 0 : frames[startFrame].first + 2 * startFrame;
        const size_t plainAt = startFrame == 0 ? 0 : frames[startFrame].first;
        storedform::StreamDecoder decoder;
        std::vector<BYTE> out;
        // Pieces are at most 2048 bytes, but a call may also give out bytes held back from earlier
        // ones, so the output needs room beyond the input size.
        std::vector<BYTE> piece(3000 + storedform::kStartBytes);
        for (size_t at = storedAt; at < stored.size();) {
            // Random lengths from 1 to 2048 cut frame starts at varying places; the fixed seed
            // repeats the same cuts on each run.
            DWORD n = DWORD(std::min<size_t>(1 + random() % 2048, stored.size() - at));
            DWORD got = decoder.Decode(&stored[at], n, piece.data());
            out.insert(out.end(), piece.begin(), piece.begin() + got);
            at += n;
        }
        // The decoder may still hold bytes that could have begun a frame start. Without the flush
        // the end of the song could be missing.
        DWORD got = decoder.Flush(piece.data());
        out.insert(out.end(), piece.begin(), piece.begin() + got);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), plain.begin() + plainAt, plain.end()) &&
                    out.size() == plain.size() - plainAt)
            << "from frame " << startFrame;
    }
}

TEST(StoredForm, AFrameStartNeedsItsMarkAndCheck) {
    const BYTE header[4] = {0xFF, 0xFB, 0x90, 0x64};
    BYTE start[6];
    storedform::EncodeFrameStart(header, start);
    BYTE back[4];
    ASSERT_TRUE(storedform::DecodeFrameStart(start, back));
    EXPECT_EQ(memcmp(back, header, 4), 0);
    // Flips the lowest bit of one byte at a time: none of the six may be ignored by the mark and
    // the check.
    for (int i = 0; i < 6; ++i) {
        BYTE changed[6];
        memcpy(changed, start, 6);
        changed[i] ^= 0x01;
        EXPECT_FALSE(storedform::DecodeFrameStart(changed, back)) << i;
    }
    for (int b = 0; b < 256; ++b) EXPECT_EQ(storedform::DecodeBodyByte(storedform::EncodeBodyByte(BYTE(b))), b);
}

TEST(StoredForm, PlainSongsAndGarbageDoNotParseAsStored) {
    ASSERT_TRUE(testsongs::EncodeToneSong("plain.mp3", 4.0, 44100, "-c:a libmp3lame -b:a 128k"));
    // The same file must open as plain and throw as stored, so the third argument alone decides
    // the outcome.
    EXPECT_NO_THROW(CMPAFile(L"plain.mp3", 0, false));
    EXPECT_THROW(CMPAFile(L"plain.mp3", 0, true), CMPAException);

    // In 120,000 random bytes a given value turns up about 470 times, so the reader meets many
    // chance marks and must reject them by what follows.
    std::mt19937 random(3);
    for (int round = 0; round < 3; ++round) {
        std::vector<BYTE> garbage(120000);
        for (auto& b : garbage) b = BYTE(random());
        ASSERT_TRUE(storedform::WriteWholeFile(L"garbage.xm", garbage));
        try {
            CMPAFile xm(L"garbage.xm", 0, true);
            ADD_FAILURE() << "garbage parsed as a stored song (round " << round << ")";
        } catch (CMPAException& e) {
            EXPECT_EQ(e.GetErrorID(), CMPAException::NoFrameInTolerance);
        }
    }
}

// The frame walk accepts a frame up to 3 bytes before where the one before it
// ends: such frames overlap and cannot be stored.
TEST(StoredForm, RefusesOverlappingFrames) {
    FrameSpec f;
    Bytes file = Frames(f, 4);
    const size_t size = size_t(FrameBytes(f));
    Bytes late = Frame(f, 0x22);
    // The fourth frame loses its last 2 bytes while its header still announces the full size, so
    // its computed end lies inside the next frame.
    file.resize(4 * size - 2);  // the fifth frame starts 2 bytes early
    Append(file, late);
    Append(file, Frames(f, 4));
    ASSERT_TRUE(storedform::WriteWholeFile(L"overlap.mp3", std::vector<BYTE>(file.begin(), file.end())));
    std::string error;
    storedform::FrameList frames;
    EXPECT_FALSE(storedform::ListFrames(L"overlap.mp3", &frames, &error));
    EXPECT_NE(error.find("overlap"), std::string::npos) << error;
    // Emptied so that the message checked below can only come from StoreFile.
    error.clear();
    EXPECT_FALSE(storedform::StoreFile(L"overlap.mp3", L"overlap.xm", &error));
    EXPECT_FALSE(error.empty());
    // A refused song must not leave an output file behind, not even a partial one.
    EXPECT_EQ(GetFileAttributesW(L"overlap.xm"), INVALID_FILE_ATTRIBUTES);
}

TEST(StoredForm, RefusesFilesWithoutFrames) {
    // The letter x is 0x78, so the file holds no 0xFF byte with which an MPEG frame header would
    // have to begin.
    std::vector<BYTE> text(5000, 'x');
    ASSERT_TRUE(storedform::WriteWholeFile(L"text.mp3", text));
    std::string error;
    EXPECT_FALSE(storedform::StoreFile(L"text.mp3", L"text.xm", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(GetFileAttributesW(L"text.xm"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
