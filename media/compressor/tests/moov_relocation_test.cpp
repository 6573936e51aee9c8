/*
 * Feeds small hand-built files to MoveMoovToFront and checks its return value, its messages and
 * the output file. Result 0 covers both a finished move and a file that needs none, so the tests
 * tell them apart by whether an output exists. Result 1 means refusal, and then no output may be
 * left. The central check follows each chunk offset in input and output and compares the bytes it
 * reaches. The fixture deletes both files around each test, so a leftover cannot pass for a
 * result.
 */
#include "atom_builder.h"
#include "moov_relocation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace atoms;
using compressor::MoveMoovToFront;

class MoovRelocation : public testing::Test {
protected:
    void SetUp() override {
        std::remove(kIn);
        std::remove(kOut);
    }
    void TearDown() override { SetUp(); }

    static constexpr const char* kIn = "relocation in.mp4";
    static constexpr const char* kOut = "relocation out.mp4";
};

// The bytes each offset points at must be the same before and after: that is
// what the shifted offsets are for.
void ExpectOffsetsPointAtTheSameBytes(const Bytes& in, const Bytes& out, size_t in_table, size_t out_table,
                                      int width) {
    // A table atom starts with 4 bytes of size, 4 of type and 4 of version and flags. The entry
    // count is therefore at 12 and the entries begin at 16.
    const uint64_t count = ReadBe(in, in_table + 12, 4);
    ASSERT_EQ(ReadBe(out, out_table + 12, 4), count);
    for (uint64_t e = 0; e < count; ++e) {
        const size_t at = 16 + static_cast<size_t>(e) * static_cast<size_t>(width);
        const uint64_t before = ReadBe(in, in_table + at, width), after = ReadBe(out, out_table + at, width);
        // Ends this helper before a wrong offset is used as an index into the output.
        ASSERT_LT(after, out.size());
        EXPECT_EQ(out[after], in[before]) << "entry " << e;
    }
}

// Returns where the atom starts, 4 bytes before its type, or SIZE_MAX when the type is not found.
// It scans bytes and does not walk the atoms, so it finds nested ones too and takes the first
// match. The rising pattern of Mdat cannot spell the types searched for here.
size_t Find(const Bytes& data, const char* type) {
    for (size_t i = 0; i + 4 <= data.size(); ++i)
        if (std::equal(type, type + 4, data.begin() + static_cast<std::ptrdiff_t>(i))) return i - 4;
    return SIZE_MAX;
}

TEST_F(MoovRelocation, MovesAnIndexAtTheEndToTheFrontAndShiftsEveryOffset) {
    struct Case {
        const char* name;
        bool wide;
        bool large_moov;
    } cases[] = {{"stco", false, false}, {"co64", true, false}, {"co64 in a moov with a 64-bit size", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes ftyp = Ftyp(), mdat = Mdat(5000);
        // ftyp takes 24 bytes and the mdat header 8, so data is 32 and the offsets are 32, 1032
        // and 4353.
        const size_t data = ftyp.size() + 8;  // first payload byte of mdat
        const Bytes moov = Moov(OffsetTable(c.wide, {data, data + 1000, data + 4321}), c.large_moov);
        const Bytes in = Cat({ftyp, mdat, moov});
        ASSERT_TRUE(WriteFile(kIn, in));

        testing::internal::CaptureStdout();
        ASSERT_EQ(MoveMoovToFront(kIn, kOut), 0);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find(c.wide ? " patching co64 atom..." : " patching stco atom..."), std::string::npos);

        const Bytes out = ReadFile(kOut);
        // Moving the index adds and removes nothing, not even when its own size is in the 64-bit
        // form.
        ASSERT_EQ(out.size(), in.size());
        EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(ftyp.size())), ftyp);
        EXPECT_EQ(ReadBe(out, ftyp.size() + 4, 4), ReadBe(moov, 4, 4)) << "moov follows ftyp";
        const char* table = c.wide ? "co64" : "stco";
        const size_t out_table = Find(out, table);
        ASSERT_LT(out_table, ftyp.size() + moov.size());
        for (int e = 0; e < 3; ++e) {
            const int width = c.wide ? 8 : 4;
            const size_t at = 16 + static_cast<size_t>(e * width);
            // The media data slides back by exactly the length of the moov put before it. In the
            // stco case that is 96 bytes, so offset 32 becomes 128.
            EXPECT_EQ(ReadBe(out, out_table + at, width), ReadBe(in, Find(in, table) + at, width) + moov.size());
        }
        ExpectOffsetsPointAtTheSameBytes(in, out, Find(in, table), out_table, c.wide ? 8 : 4);
        // The media data follows unchanged.
        EXPECT_TRUE(std::equal(mdat.begin(), mdat.end(), out.begin() + static_cast<std::ptrdiff_t>(ftyp.size() + moov.size())));
    }
}

TEST_F(MoovRelocation, LeavesFilesAloneWhoseLastAtomIsNotTheIndex) {
    struct Case {
        const char* name;
        Bytes file;
        const char* said;
    } cases[] = {
        {"index in front already", Cat({Ftyp(), Moov(OffsetTable(false, {100})), Mdat(100)}),
         "last atom in file was not a moov atom"},
        {"not a QuickTime file", Cat({Ftyp(), Atom("RIFF", Bytes(8, 0)), Moov(OffsetTable(false, {1}))}),
         "encountered non-QT top-level atom"},
        {"empty file", Bytes(), "last atom in file was not a moov atom"},
    };
    // Finding nothing to move counts as success: the reason goes to stdout, no output appears and
    // the input keeps its bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(kIn, c.file));
        testing::internal::CaptureStdout();
        EXPECT_EQ(MoveMoovToFront(kIn, kOut), 0);
        EXPECT_NE(testing::internal::GetCapturedStdout().find(c.said), std::string::npos);
        EXPECT_FALSE(Exists(kOut));
        EXPECT_EQ(ReadFile(kIn), c.file);
    }
}

// Each file here ends in a moov that cannot be patched. The first claims 1,000 entries, 4,000
// bytes, but holds two. The last has an offset of 4,294,967,280, which plus the 88 bytes of its
// moov no longer fits a 32-bit entry.
TEST_F(MoovRelocation, RefusesDamagedOrUnsupportedIndexes) {
    const Bytes ftyp = Ftyp(), mdat = Mdat(64);
    Bytes compressed = Atom("moov", Atom("cmov", Bytes(12, 0)));
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"stco entry count past the end of moov", Cat({ftyp, mdat, Moov(OffsetTable(false, {40, 50}, 1000))})},
        {"co64 larger than moov", [&] {
             Bytes moov = Moov(OffsetTable(true, {40}));
             const size_t table = Find(moov, "co64");
             // The size is big-endian, so byte 2 counts units of 256: 24 (0x18) becomes 0x7F18, or
             // 32,536 bytes.
             moov[table + 2] = 0x7F;  // a size of millions inside a small moov
             return Cat({ftyp, mdat, moov});
         }()},
        {"compressed moov", Cat({ftyp, mdat, compressed})},
        {"moov size past the end of the file", [&] {
             Bytes moov = Moov(OffsetTable(false, {40}));
             // Byte 1 of the size counts units of 65,536, so this adds 1,048,576 bytes to a moov
             // of 88.
             moov[1] = 0x10;
             return Cat({ftyp, mdat, moov});
         }()},
        {"stco offset that would pass 4 GiB", Cat({ftyp, mdat, Moov(OffsetTable(false, {0xFFFFFFF0u}))})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(kIn, c.file));
        testing::internal::CaptureStdout();
        EXPECT_EQ(MoveMoovToFront(kIn, kOut), 1);
        // The text does not matter here, but the capture must end before the next round can start
        // one.
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(Exists(kOut));
    }
}

TEST_F(MoovRelocation, NeedsTwoDifferentFilesAndAReadableInput) {
    ASSERT_TRUE(WriteFile(kIn, Cat({Ftyp(), Mdat(10), Moov(OffsetTable(false, {40}))})));
    testing::internal::CaptureStderr();
    // The same path twice has to be caught up front, since opening a file for writing would empty
    // the input. The complaint goes to stderr, unlike the messages about the file's contents.
    EXPECT_EQ(MoveMoovToFront(kIn, kIn), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("input and output files need to be different"),
              std::string::npos);
    EXPECT_EQ(MoveMoovToFront("no such file.mp4", kOut), 1);
    EXPECT_FALSE(Exists(kOut));
}

}  // namespace
