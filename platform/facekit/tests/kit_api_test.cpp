// The kit's exported interface: the exports, refused packages and arguments,
// item handles, face information, the face limit and dropping tracking.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "face_fixture.h"
#include "kit_session.h"

using namespace facetest;
namespace fs = std::filesystem;

namespace {

// The names in a DLL file's export directory.
std::set<std::string> ExportNames(const std::string& path) {
    const std::vector<unsigned char> f = ReadFile(path);
    std::set<std::string> names;
    // Both readers give 0 past the end of the file, so a short or damaged file ends in an empty or
    // smaller set of names.
    auto u32 = [&](size_t at) { return at + 4 <= f.size() ? *reinterpret_cast<const uint32_t*>(&f[at]) : 0u; };
    auto u16 = [&](size_t at) { return at + 2 <= f.size() ? *reinterpret_cast<const uint16_t*>(&f[at]) : 0u; };
    // The DOS header keeps the offset of the PE header at 0x3C.
    const size_t pe = u32(0x3C);
    // Skips the 4-byte signature and the 20-byte file header.
    const size_t optional = pe + 24;
    const uint32_t exportRva = u32(optional + 112);  // PE32+ data directory 0
    // The section table follows the optional header, whose size is stored at pe + 20.
    const size_t sections = optional + u16(pe + 20);
    // Turns a memory address of the loaded image into a position in the file: with a section at
    // 0x2000 stored from 0x1400, address 0x2010 becomes 0x1410. Returns 0 when no section holds
    // the address, since the file's own header lies there.
    auto offset = [&](uint32_t rva) -> size_t {
        for (uint32_t i = 0; i < u16(pe + 6); ++i) {
            const size_t s = sections + size_t(i) * 40;
            const uint32_t va = u32(s + 12), size = u32(s + 8), raw = u32(s + 20);
            if (rva >= va && rva < va + size) return raw + (rva - va);
        }
        return 0;
    };
    const size_t dir = offset(exportRva);
    if (dir == 0) return names;
    // The export directory holds the number of names at 24 and the address of the name table at
    // 32. Exports by ordinal alone don't appear in this table.
    const uint32_t count = u32(dir + 24);
    const size_t table = offset(u32(dir + 32));
    for (uint32_t i = 0; i < count; ++i) names.insert(reinterpret_cast<const char*>(&f[offset(u32(table + 4 * i))]));
    return names;
}

// Builds a package: a 12-byte header of magic, version, type and payload length, then the payload.
// The length is the true one unless claimed is given, which lets a test announce more bytes than
// follow, such as 500 over a payload of 45.
std::vector<unsigned char> Package(uint16_t type, const std::string& payload, uint16_t version = 1,
                                   uint32_t claimed = 0xFFFFFFFF) {
    std::string p = "QKPK";
    p.append(reinterpret_cast<const char*>(&version), 2);
    p.append(reinterpret_cast<const char*>(&type), 2);
    const uint32_t length = claimed == 0xFFFFFFFF ? uint32_t(payload.size()) : claimed;
    p.append(reinterpret_cast<const char*>(&length), 4);
    p += payload;
    return std::vector<unsigned char>(p.begin(), p.end());
}

// One record of a payload: four tag characters, a 32-bit length, then the data. The tag must have
// at least four characters, as exactly four are read.
std::string Record(const char* tag, const std::string& data) {
    const uint32_t n = uint32_t(data.size());
    return std::string(tag, 4) + std::string(reinterpret_cast<const char*>(&n), 4) + data;
}

// The session is shared by all tests here, so items, the face limit and a tracked face outlive a
// test; those that depend on them set them up anew.
class KitApiTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kit_.Ready()) << kit_.Error(); }
    const FacekitFunctions& fu() const { return kit_.Fu(); }
    KitSession& kit_ = KitSession::Get();
};

TEST_F(KitApiTest, ExportsExactlyTheFourteenFunctions) {
    const std::set<std::string> expected = {
        "fuSetup", "fuLoadAnimModel", "fuCreateItemFromPackage", "fuSetExpressionCalibration", "fuItemSetParamd",
        "fuItemSetParams", "fuSetDefaultOrientation", "fuSetMaxFaces", "fuRenderItemsEx2", "fuGetFaceInfo",
        "fuDestroyAllItems", "fuOnDeviceLost", "fuOnCameraChange", "fuIsTracking"};
    // Compares whole sets, so an extra export fails as well as a missing one. The names come from
    // the file on disk, not from the loaded module.
    EXPECT_EQ(expected, ExportNames(PacksFolder() + "Qel3DShaderModer.enqel"));
}

TEST_F(KitApiTest, SetupRefusesBadPackagesAndModelNamesAndKeepsWorking) {
    // Cuts the 24 data bytes of the skin record out of the real package: 12 for the package
    // header, 8 for the first record's header, 37 for the model's file name and 8 for the next
    // record's header put them at byte 65.
    const std::string skin(reinterpret_cast<const char*>(kit_.Package(1)) + 12 + 8 + 37 + 8, 24);
    // Each entry departs from a good package in one way: no full header, wrong version, wrong
    // type, a length beyond the data, a model name with a folder or drive in it, a model that
    // doesn't exist, a record left out or too short. The index printed on failure tells which.
    const std::vector<std::vector<unsigned char>> refused = {
        {1, 2, 3},
        Package(1, Record("MODL", "shape_predictor_68_face_landmarks.dat"), 2),
        Package(2, Record("MODL", "shape_predictor_68_face_landmarks.dat")),
        Package(1, Record("MODL", "shape_predictor_68_face_landmarks.dat"), 1, 500),
        Package(1, Record("MODL", "..\\shape_predictor_68_face_landmarks.dat")),
        Package(1, Record("MODL", "packs/shape_predictor_68_face_landmarks.dat")),
        Package(1, Record("MODL", "C:shape.dat")),
        Package(1, Record("MODL", "missing_model.dat")),
        Package(1, Record("SKIN", skin)),
        Package(1, Record("MODL", "shape_predictor_68_face_landmarks.dat") + Record("SKIN", "short")),
        // A file that is not a model.
        Package(1, Record("MODL", "Qel3DShaderData.enqel")),
    };
    for (size_t i = 0; i < refused.size(); ++i) {
        EXPECT_EQ(0, fu().fuSetup(refused[i].data(), int(refused[i].size()))) << i;
    }
    // A null pointer is refused even when the size claims there is data.
    EXPECT_EQ(0, fu().fuSetup(nullptr, 100));
    // A second good set-up is accepted, and the kit still tracks.
    EXPECT_EQ(1, fu().fuSetup(kit_.Package(1), kit_.PackageSize(1)));
    const Picture portrait = LoadPhoto("Tom_Cruise_avp_2014_4.jpg");
    Picture frame = GreyFrame();
    DrawPhoto(portrait, FitHeight(portrait, frame), frame);
    // Tracking a real face shows that the refused set-ups left the kit in working order, which a
    // return value alone would not.
    EXPECT_GT(kit_.TrackUntil(frame, 1, 12), 0);
    // The face model is refused when malformed.
    EXPECT_EQ(0, fu().fuLoadAnimModel(refused[0].data(), int(refused[0].size())));
    // Header and type are right for a face model; what is refused is the content, a lone WARP
    // record of four zero bytes.
    const auto noMean = Package(2, Record("WARP", std::string(4, '\0')));
    EXPECT_EQ(0, fu().fuLoadAnimModel(noMean.data(), int(noMean.size())));
    EXPECT_EQ(1, fu().fuLoadAnimModel(kit_.Package(2), kit_.PackageSize(2)));
}

TEST_F(KitApiTest, TheModelIsReadFromTheKitsFolderWhateverItsName) {
    // Characters outside the usual ANSI code pages and a space in the path: the kit finds its
    // model here only if it handles its own folder as wide text.
    const fs::path folder = fs::path(BuildFolder("testrun/facekit_kit_api_test")) / fs::u8path(u8"人脸 资源");
    // Clears what an earlier run may have left behind, as copy_file fails on an existing file.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* file : {"Qel3DShaderModer.enqel", "shape_predictor_68_face_landmarks.dat"}) {
        // Copies, not hard links: Wine checks sharing per underlying file, so a
        // link could not be removed while another test process has the packs open.
        fs::copy_file(fs::path(PacksFolder()) / file, folder / file);
    }
    // Loaded from another path, this is a module of its own with its own state; the session's kit
    // is not touched by what follows.
    HMODULE copy = ::LoadLibraryW((folder / "Qel3DShaderModer.enqel").wstring().c_str());
    ASSERT_NE(nullptr, copy);
    FacekitFunctions other;
    ASSERT_TRUE(BindFacekit(copy, other));
    EXPECT_EQ(1, other.fuSetup(kit_.Package(1), kit_.PackageSize(1)));
    // The first render waits for the rest of the model: then the file is no longer read.
    Picture grey = GreyFrame(64, 48);
    // No items and no face: the call is made only for its wait, after which the model file can be
    // deleted.
    EXPECT_EQ(0, other.fuRenderItemsEx2(0, grey.pixels.data(), 0, grey.pixels.data(), 64, 48, 0, nullptr, 0, 0,
                                        nullptr));
    ::FreeLibrary(copy);
    // Without the model beside it, a fresh copy refuses.
    fs::remove(folder / "shape_predictor_68_face_landmarks.dat");
    // A different file name shows that the model is looked up by folder and not by the name of the
    // library.
    fs::copy_file(folder / "Qel3DShaderModer.enqel", folder / "Second.enqel");
    HMODULE second = ::LoadLibraryW((folder / "Second.enqel").wstring().c_str());
    ASSERT_NE(nullptr, second);
    // The pointers in other led into the library just freed, so they must be bound again before
    // the next call.
    ASSERT_TRUE(BindFacekit(second, other));
    EXPECT_EQ(0, other.fuSetup(kit_.Package(1), kit_.PackageSize(1)));
    ::FreeLibrary(second);
}

// The model's head is checked when the kit is set up; the rest is read behind it
// and waited for by the first render, so a model cut short is noticed only there.
TEST_F(KitApiTest, SetupTakesAModelByItsHeadAndTrackingWaitsForTheRest) {
    const fs::path folder = fs::path(BuildFolder("testrun/facekit_kit_api_test")) / "cut model";
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(fs::path(PacksFolder()) / "Qel3DShaderModer.enqel", folder / "Cut.enqel");
    const std::vector<unsigned char> model = ReadFile(PacksFolder() + "shape_predictor_68_face_landmarks.dat");
    // Makes sure that half of the file still holds the complete head that set-up checks.
    ASSERT_GT(model.size(), 1000000u);
    // Writes the first half of the model. The stream is a temporary that closes at the end of the
    // statement, so the file is complete on disk before the library loads.
    std::ofstream(folder / "shape_predictor_68_face_landmarks.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(model.data()), std::streamsize(model.size() / 2));
    HMODULE cut = ::LoadLibraryW((folder / "Cut.enqel").wstring().c_str());
    ASSERT_NE(nullptr, cut);
    FacekitFunctions other;
    ASSERT_TRUE(BindFacekit(cut, other));
    EXPECT_EQ(1, other.fuSetup(kit_.Package(1), kit_.PackageSize(1)));
    const Picture portrait = LoadPhoto("Tom_Cruise_avp_2014_4.jpg");
    Picture frame = GreyFrame();
    DrawPhoto(portrait, FitHeight(portrait, frame), frame);
    int tracked = 0;
    for (int i = 1; i <= 12; ++i) {
        // Rendering works in place, so each frame starts from a new copy of the portrait.
        Picture work = frame;
        // The cut model doesn't make rendering fail: it still returns 0, and the only sign is that
        // no face is ever tracked.
        EXPECT_EQ(0, other.fuRenderItemsEx2(0, work.pixels.data(), 0, work.pixels.data(), work.width, work.height, i,
                                            nullptr, 0, 0, nullptr));
        // Adds up over all twelve frames, so a face tracked for just one of them would show.
        tracked += other.fuIsTracking();
    }
    EXPECT_EQ(0, tracked);
    ::FreeLibrary(cut);
}

TEST_F(KitApiTest, ItemsComeFromItemPackagesOnlyAndDieTogether) {
    // Packs 1 and 2 are the set-up data and the face model: good packages, but not items.
    EXPECT_EQ(0, kit_.ItemFromPack(1));
    EXPECT_EQ(0, kit_.ItemFromPack(2));
    const auto truncated = Package(3, Record("FILT", std::string(100, 'x')));
    EXPECT_EQ(0, fu().fuCreateItemFromPackage(truncated.data(), int(truncated.size())));
    // The record announces 16 bytes of data and ends right after its header. The length of 8 is
    // passed because the text contains zero bytes.
    const auto shortRecord = Package(5, std::string("FADE\x10\0\0\0", 8));
    EXPECT_EQ(0, fu().fuCreateItemFromPackage(shortRecord.data(), int(shortRecord.size())));
    EXPECT_EQ(0, fu().fuCreateItemFromPackage(nullptr, 10));
    const int beauty = kit_.ItemFromPack(4), companion = kit_.ItemFromPack(3), extra = kit_.ItemFromPack(5);
    const int prop = kit_.ItemFromPropFile(PacksFolder() + "QelShaderEff/qelmora.enqel");
    EXPECT_GT(beauty, 0);
    // Handles grow with each creation, which also shows that all four are different.
    EXPECT_GT(companion, beauty);
    EXPECT_GT(extra, companion);
    EXPECT_GT(prop, extra);
    EXPECT_EQ(1, fu().fuItemSetParamd(beauty, "blur_level", 3));
    EXPECT_EQ(0, fu().fuItemSetParamd(beauty, "no_such_parameter", 3));
    // A live handle isn't enough: the parameter must belong to that kind of item.
    EXPECT_EQ(0, fu().fuItemSetParamd(prop, "blur_level", 3));
    EXPECT_EQ(0, fu().fuItemSetParamd(123456, "blur_level", 3));
    EXPECT_EQ(0, fu().fuItemSetParams(beauty, "filter_name", nullptr));
    fu().fuDestroyAllItems();
    // The handle was good a few lines above; after the destruction it counts as unknown.
    EXPECT_EQ(0, fu().fuItemSetParamd(beauty, "blur_level", 3));
    // Destroyed and unknown items are skipped: the frame comes out unchanged.
    const Picture ramp = GreyFrame();
    EXPECT_TRUE(kit_.Render(ramp, {beauty, 0, prop, companion, -5}).pixels == ramp.pixels);
}

// Sets the processor refusal switch for its lifetime.
class RefusingProcessor {
public:
    // The switch is an environment variable of the whole process. It takes effect on a kit that is
    // already set up, so it must be off again before the next test; the destructor sees to that by
    // deleting the variable.
    RefusingProcessor() { ::SetEnvironmentVariableA("FACEKIT_REFUSE_PROCESSOR", "1"); }
    ~RefusingProcessor() { ::SetEnvironmentVariableA("FACEKIT_REFUSE_PROCESSOR", nullptr); }
};

TEST_F(KitApiTest, AProcessorWithoutAvx2IsRefusedByEveryFunction) {
    const Picture portrait = LoadPhoto("Tom_Cruise_avp_2014_4.jpg");
    Picture frame = GreyFrame();
    DrawPhoto(portrait, FitHeight(portrait, frame), frame);
    // A tracked face and a live item come first, so there is something that the refused calls
    // could damage.
    ASSERT_GT(kit_.TrackUntil(frame, 1, 12), 0);
    const int beauty = kit_.ItemFromPack(4);
    ASSERT_GT(beauty, 0);
    {
        RefusingProcessor refusing;
        EXPECT_EQ(0, fu().fuSetup(kit_.Package(1), kit_.PackageSize(1)));
        EXPECT_EQ(0, fu().fuLoadAnimModel(kit_.Package(2), kit_.PackageSize(2)));
        EXPECT_EQ(0, kit_.ItemFromPack(4));
        EXPECT_EQ(0, fu().fuItemSetParamd(beauty, "blur_level", 3));
        EXPECT_EQ(0, fu().fuItemSetParams(beauty, "filter_name", "warm"));
        // Otherwise this returns the previous limit, which is at least 1, so 0 can only mean
        // refused.
        EXPECT_EQ(0, fu().fuSetMaxFaces(2));
        // The face is still tracked inside the kit; the refusal merely hides it, as the same call
        // after the block shows.
        EXPECT_EQ(0, fu().fuIsTracking());
        float buffer[150] = {};
        EXPECT_EQ(0, fu().fuGetFaceInfo(0, "landmarks", buffer, 150));
        Picture out = frame;
        EXPECT_EQ(-1, fu().fuRenderItemsEx2(0, out.pixels.data(), 0, out.pixels.data(), out.width, out.height, 1,
                                            &beauty, 1, 0, nullptr));
        // A refused render leaves the output as it was, so the caller keeps its picture.
        EXPECT_TRUE(out.pixels == frame.pixels);
        // These three return nothing to check. Had they acted, the face and the item would be gone
        // after the block.
        fu().fuOnCameraChange();
        fu().fuOnDeviceLost();
        fu().fuDestroyAllItems();
    }
    // Nothing of the kit was changed: the face is still tracked, the item lives.
    EXPECT_EQ(1, fu().fuIsTracking());
    EXPECT_EQ(1, fu().fuItemSetParamd(beauty, "blur_level", 3));
}

TEST_F(KitApiTest, BadRenderArgumentsDoNothing) {
    Picture frame = GreyFrame(64, 48);
    // One odd byte sets this frame apart from plain grey, so the copy at the end can be told from
    // an output never written.
    frame.pixels[100] = 7;
    const Picture original = frame;
    const int item = 0;
    unsigned char* p = frame.pixels.data();
    // Each call spoils a single argument and keeps the others usable: the two format values, the
    // output, the input, width, height, and a null item list with a count of 1.
    EXPECT_EQ(-1, fu().fuRenderItemsEx2(1, p, 0, p, 64, 48, 0, &item, 1, 0, nullptr));
    EXPECT_EQ(-1, fu().fuRenderItemsEx2(0, p, 2, p, 64, 48, 0, &item, 1, 0, nullptr));
    EXPECT_EQ(-1, fu().fuRenderItemsEx2(0, nullptr, 0, p, 64, 48, 0, &item, 1, 0, nullptr));
    EXPECT_EQ(-1, fu().fuRenderItemsEx2(0, p, 0, nullptr, 64, 48, 0, &item, 1, 0, nullptr));
    EXPECT_EQ(-1, fu().fuRenderItemsEx2(0, p, 0, p, 0, 48, 0, &item, 1, 0, nullptr));
    EXPECT_EQ(-1, fu().fuRenderItemsEx2(0, p, 0, p, 64, -1, 0, &item, 1, 0, nullptr));
    EXPECT_EQ(-1, fu().fuRenderItemsEx2(0, p, 0, p, 64, 48, 0, nullptr, 1, 0, nullptr));
    EXPECT_TRUE(frame.pixels == original.pixels);
    // A separate output receives the input.
    Picture out = GreyFrame(64, 48);
    // Here the null item list is accepted because the count is 0.
    EXPECT_EQ(0, fu().fuRenderItemsEx2(0, out.pixels.data(), 0, p, 64, 48, 0, nullptr, 0, 0x11F0, nullptr));
    EXPECT_TRUE(out.pixels == original.pixels);
}

TEST_F(KitApiTest, FaceInfoLimitsAndDroppingTracking) {
    fu().fuOnCameraChange();
    float buffer[150];
    // Fills the buffer with a value no refused call may overwrite; it is checked again after the
    // whole row of refusals.
    std::fill(std::begin(buffer), std::end(buffer), -7.0f);
    EXPECT_EQ(0, fu().fuGetFaceInfo(0, "landmarks", buffer, 150));
    EXPECT_EQ(-7.0f, buffer[0]);
    const Picture portrait = LoadPhoto("Tom_Cruise_avp_2014_4.jpg");
    Picture frame = GreyFrame();
    DrawPhoto(portrait, FitHeight(portrait, frame), frame);
    ASSERT_GT(kit_.TrackUntil(frame, 1, 12), 0);
    // 75 points of x and y need 150 floats. One fewer is refused outright instead of being filled
    // in part.
    EXPECT_EQ(0, fu().fuGetFaceInfo(0, "landmarks", buffer, 149));
    EXPECT_EQ(0, fu().fuGetFaceInfo(0, "rotation", buffer, 150));
    EXPECT_EQ(0, fu().fuGetFaceInfo(1, "landmarks", buffer, 150));
    EXPECT_EQ(0, fu().fuGetFaceInfo(-1, "landmarks", buffer, 150));
    EXPECT_EQ(-7.0f, buffer[0]);
    // Success returns the number of floats written.
    EXPECT_EQ(150, fu().fuGetFaceInfo(0, "landmarks", buffer, 150));
    // The nose tip lies on the face in the middle of the frame.
    EXPECT_NEAR(960, buffer[60], 200);
    // Each point takes two floats, so point 30 sits at 60 and 61. The wide margins ask only for
    // the right part of the frame.
    EXPECT_NEAR(650, buffer[61], 250);

    // Each call returns the limit that was in force before it, so the next call reveals what the
    // last one stored: 0 is raised to 1, and 20 is cut to 8.
    fu().fuSetMaxFaces(4);
    EXPECT_EQ(4, fu().fuSetMaxFaces(0));
    EXPECT_EQ(1, fu().fuSetMaxFaces(20));
    EXPECT_EQ(8, fu().fuSetMaxFaces(4));
    fu().fuOnDeviceLost();
    EXPECT_EQ(0, fu().fuIsTracking());
    // The face has to be found again, or the camera change would have nothing to drop.
    ASSERT_GT(kit_.TrackUntil(frame, 1, 12), 0);
    fu().fuOnCameraChange();
    EXPECT_EQ(0, fu().fuIsTracking());
    EXPECT_EQ(1, fu().fuSetExpressionCalibration(1));
    fu().fuSetDefaultOrientation(0);
}

}  // namespace
