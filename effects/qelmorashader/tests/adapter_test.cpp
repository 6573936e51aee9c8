// The beautify adapter against a recording kit in a scratch tree laid out like the
// studio's folders (bin/ as the working folder, media/packs/ beside it), each
// scenario in a fresh process; and once against the real kit.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "adapter_scenarios.h"
#include "child_process.h"
#include "face_fixture.h"

namespace fs = std::filesystem;

namespace {

// Package sizes in bytes, in the order the packages lie in the data pack; together 3568260. The
// Init, kit and data pack tests repeat these numbers as literals, so a change here must be made
// there too.
const int kPackageSizes[5] = {2350883, 888212, 2111, 308558, 18496};
// Bytes that stand before the package in a prop file. The kit is handed only what follows, so a
// file of 2160 bytes made by Prop('Q', 64) is logged as size=64.
constexpr int kPropHeader = 2096;

fs::path BinaryDir() { return fs::path(facetest::BuildFolder("")); }

// Makes the parent folders first, so callers can name a path in a folder that does not exist yet.
// Binary mode keeps the fill bytes as they are, and the stream is a temporary, closed at the end
// of the statement and so before a child process opens the file.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The 'H' header differs from the fill letters used here, so a header byte passed on to the kit
// would turn the logged fill=N into a first=... line.
std::string Prop(char fill, size_t size) { return std::string(kPropHeader, 'H') + std::string(size, fill); }

// What a scratch tree holds.
struct Tree {
    std::string kit = "recording_kit.dll";  // empty: no kit
    // Bytes cut off the end of the data pack; 0 writes it complete.
    long packShortBy = 0;                    // < 0: no data pack
    bool firstProp = true;
};

// Lays out <testrun>/<name>/: bin/, media/packs/ with the kit, the data pack
// (package n filled with byte n) and props (qelmora: 64 x 'Q', shades: 96 x 'S',
// third: 32 x 'T'), and other/fourth.enqel (48 x 'F').
fs::path MakeTree(const std::string& name, const Tree& t) {
    // The name is the folder, so two trees with one name cannot exist side by side: the later call
    // wipes the earlier tree, together with whatever its child wrote there.
    const fs::path root = BinaryDir() / "testrun" / "qelmorashader_adapter_test" / name;
    fs::remove_all(root);
    fs::create_directories(root / "bin");
    const fs::path packs = root / "media" / "packs";
    fs::create_directories(packs / "QelShaderEff");
    // The kit is copied under the file name the adapter loads, so a test swaps kits by choosing
    // the source file alone.
    if (!t.kit.empty()) fs::copy_file(BinaryDir() / "bin" / t.kit, packs / "Qel3DShaderModer.enqel");
    if (t.packShortBy >= 0) {
        std::string pack;
        // The fill byte numbers the package: "size=308558 fill=4" in the log means the fourth
        // package was cut out at the right place. A wrong offset would mix two fills and be logged
        // as first=... instead.
        for (int i = 0; i < 5; ++i) pack += std::string(kPackageSizes[i], char(i + 1));
        // The cut comes off the end: 1 leaves only the fifth package one byte short, and 3568260
        // leaves a file of no bytes.
        pack.resize(pack.size() - t.packShortBy);
        WriteBytes(packs / "Qel3DShaderData.enqel", pack);
    }
    if (t.firstProp) WriteBytes(packs / "QelShaderEff" / "qelmora.enqel", Prop('Q', 64));
    WriteBytes(packs / "QelShaderEff" / "shades.enqel", Prop('S', 96));
    WriteBytes(packs / "QelShaderEff" / "third.enqel", Prop('T', 32));
    WriteBytes(root / "other" / "fourth.enqel", Prop('F', 48));
    return root;
}

Tree NoFirstProp() {
    Tree t;
    t.firstProp = false;
    return t;
}

// The scenario name is widened character by character, which holds for ASCII names only. The
// environment is set for this one child.
ChildResult RunScenarioIn(const std::string& scenario, const fs::path& root,
                const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    return RunSelf(L"--scenario " + std::wstring(scenario.begin(), scenario.end()), (root / "bin").wstring(),
                   environment);
}

// The output lines from the one starting with "mark: <from>" up to the next mark.
std::vector<std::string> Section(const ChildResult& r, const std::string& from) {
    // The mark has to match the whole line, so "both" does not pick up "both again". Collecting
    // stops at the next mark, so of two equal marks only the first counts. The result is empty
    // both for a mark with nothing after it and for a mark that was not printed.
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& line : r.Lines("")) {
        if (line.rfind("mark: ", 0) == 0) {
            if (in) break;
            in = line == "mark: " + from;
            continue;
        }
        if (in) out.push_back(line);
    }
    return out;
}

// Looks for the text anywhere in a line, so "items=[102,105,101]" is found inside a full render
// line.
bool Has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}

// Counts lines that contain the text, not occurrences: a line that holds it twice adds 1.
int Count(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const std::string& l : lines) n += l.find(text) != std::string::npos;
    return n;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// Item handles of the recording kit in the order Init makes them.
constexpr const char* kCompanion = "101";
constexpr const char* kBeauty = "102";
constexpr const char* kExtra = "103";
constexpr const char* kFirstProp = "104";

// The recording kit numbers items from 101 upwards in the order they are created, so the handles
// also pin the order of creation. Fill 81 is 'Q', the first prop, without its header.
TEST(AdapterTest, InitHandsTheKitItsFivePackagesAndTheBeautyValues) {
    const auto r = RunScenarioIn("init", MakeTree("init", {}));
    ASSERT_TRUE(r.finished) << r.output;
    EXPECT_EQ(0u, r.exitCode) << r.output;
    const std::vector<std::string> expected = {
        "fuSetup size=2350883 fill=1",
        "fuLoadAnimModel size=888212 fill=2",
        "fuCreateItemFromPackage size=2111 fill=3 -> 101",
        "fuSetExpressionCalibration 1",
        "fuCreateItemFromPackage size=308558 fill=4 -> 102",
        "fuItemSetParams 102 filter_name origin",
        "fuItemSetParamd 102 is_opengl_es 0",
        "fuItemSetParamd 102 color_level 0",
        "fuItemSetParamd 102 blur_level 0",
        "fuItemSetParamd 102 cheek_thinning 0",
        "fuItemSetParamd 102 eye_enlarging 0",
        "fuItemSetParamd 102 face_shape_level 0.99",
        "fuItemSetParamd 102 red_level 0.6",
        "fuItemSetParamd 102 blur_blend_ratio 0",
        "fuItemSetParamd 102 eye_bright 0",
        "fuItemSetParamd 102 tooth_whiten 0",
        "fuItemSetParamd 102 intensity_forehead 0",
        "fuItemSetParamd 102 intensity_chin 0",
        "fuItemSetParamd 102 intensity_nose 0",
        "fuItemSetParamd 102 intensity_mouth 0",
        "fuItemSetParamd 102 face_shape 3",
        "fuItemSetParamd 102 filter_level 1",
        "fuItemSetParamd 102 facewarp_version 1",
        "fuItemSetParamd 102 skin_detect 1",
        "fuCreateItemFromPackage size=18496 fill=5 -> 103",
        "fuCreateItemFromPackage size=64 fill=81 -> 104",
        "fuSetDefaultOrientation 0",
    };
    // The whole list is compared, so an extra, missing or reordered kit call fails the test.
    EXPECT_EQ(expected, r.Lines("kit: "));
    // Contains searches the raw output, where the carriage return that Lines strips is still
    // present; hence the two endings.
    EXPECT_TRUE(r.Contains("load prop data.\n") || r.Contains("load prop data.\r\n")) << r.output;
}

// The items are drawn in the order beauty, prop, companion, and a switch that is off leaves its
// items out. The frame number goes 0, 1, 2 and then 4: the "neither" step renders nothing but
// still uses up number 3.
TEST(AdapterTest, RendersTheItemsOfEachSwitchCaseInPlaceWithTheFrameCounter) {
    const auto r = RunScenarioIn("render_cases", MakeTree("render_cases", {}));
    ASSERT_EQ(0u, r.exitCode) << r.output;
    // same=1 means the kit got one pointer for input and output, that is, the frame is rendered in
    // place.
    const std::string common = "fuRenderItemsEx2 out=0 in=0 same=1 1920x1080 ";
    struct Case {
        const char* mark;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"before enabling", {"frame: untouched"}},
        {"both", {"kit: fuSetMaxFaces 4", "kit: " + common + "frame=0 items=[102,104,101] flags=0x11F0 masks=null",
                  "frame: rendered"}},
        {"prop only", {"kit: fuSetMaxFaces 4", "kit: " + common + "frame=1 items=[104,101] flags=0x11F0 masks=null",
                       "frame: rendered"}},
        {"beauty only", {"kit: fuItemSetParamd 102 face_shape 0", "kit: fuSetMaxFaces 4",
                         "kit: " + common + "frame=2 items=[102] flags=0x11F0 masks=null", "frame: rendered"}},
        {"neither", {"kit: fuSetMaxFaces 4", "frame: untouched"}},
        {"both again", {"kit: fuItemSetParamd 102 face_shape 0", "kit: fuSetMaxFaces 6",
                        "kit: " + common + "frame=4 items=[102,104,101] flags=0x11F0 masks=null", "frame: rendered"}},
        {"disabled", {"frame: untouched"}},
    };
    // Each section is compared whole, so a kit call made while the adapter is disabled would show
    // up as an extra line.
    for (const Case& c : cases) EXPECT_EQ(c.lines, Section(r, c.mark)) << c.mark;
}

// A setter first sends face_shape 4 and then its own parameter.
TEST(AdapterTest, BeautySettersNameTheParameterAndSetTheFaceShape) {
    const auto r = RunScenarioIn("beauty_setters", MakeTree("beauty_setters", {}));
    ASSERT_EQ(0u, r.exitCode) << r.output;
    const char* names[] = {"cheek_thinning", "intensity_chin", "intensity_forehead", "eye_enlarging", "blur_level",
                           "color_level",    "red_level",      "skin_detect",        "heavy_blur"};
    // -1 and 9 lie just outside the nine names: for them face_shape is still sent, but no
    // parameter follows.
    for (int which = -1; which <= 9; ++which) {
        std::vector<std::string> expected = {"kit: fuItemSetParamd 102 face_shape 4"};
        if (which >= 0 && which <= 8) {
            char value[32];
            // The same %g as in the recording kit, so the texts can be compared directly. For
            // which = 3 the value is 3.5 and the line ends in "eye_enlarging 3.5".
            std::snprintf(value, sizeof value, "%g", double(0.5f + which));
            expected.push_back(std::string("kit: fuItemSetParamd 102 ") + names[which] + " " + value);
        }
        EXPECT_EQ(expected, Section(r, "which " + std::to_string(which))) << which;
    }
    EXPECT_EQ(std::vector<std::string>{"kit: fuItemSetParamd 102 face_shape 0"}, Section(r, "beauty on"));
    EXPECT_TRUE(Section(r, "beauty off").empty());
    // While beauty is off the parameter still reaches the kit, but without the face_shape 4 that
    // goes before it otherwise.
    EXPECT_EQ(std::vector<std::string>{"kit: fuItemSetParamd 102 skin_detect 1"}, Section(r, "set while off"));
    EXPECT_TRUE(Section(r, "other switch").empty());
}

// Init has used up handles 101 to 104, so newly loaded props get 105, 106 and 107. A prop is
// recognised by its size and fill: 83 is 'S', 84 is 'T' and 70 is 'F'.
TEST(AdapterTest, PropsLoadOnceByNameAndBareNamesComeFromThePropFolder) {
    const auto r = RunScenarioIn("props", MakeTree("props", {}));
    ASSERT_EQ(0u, r.exitCode) << r.output;
    // Only the middle item changes with the prop; beauty 102 and companion 101 stay around it.
    auto items = [](const std::string& list) { return "items=[102," + list + ",101]"; };
    const auto shades = Section(r, "shades");
    EXPECT_TRUE(Has(shades, "fuCreateItemFromPackage size=96 fill=83 -> 105")) << Join(shades);
    EXPECT_TRUE(Has(shades, "load prop data.")) << Join(shades);
    EXPECT_TRUE(Has(shades, items("105")));
    const auto again = Section(r, "qelmora again");
    // Going back to a loaded prop must reuse its handle 104 without another create call.
    EXPECT_EQ(0, Count(again, "fuCreateItemFromPackage")) << Join(again);
    EXPECT_TRUE(Has(again, items("104")));
    EXPECT_TRUE(Has(Section(r, "shades again"), items("105")));
    // Switched off: the name is not even read, the current prop stays.
    const auto off = Section(r, "while off");
    EXPECT_EQ(0, Count(off, "fuCreateItemFromPackage"));
    EXPECT_FALSE(Has(off, "load prop data"));
    EXPECT_TRUE(Has(off, items("105")));
    const auto relative = Section(r, "relative path");
    EXPECT_TRUE(Has(relative, "fuCreateItemFromPackage size=32 fill=84 -> 106")) << Join(relative);
    EXPECT_TRUE(Has(relative, items("106")));
    const auto other = Section(r, "path with backslashes");
    // This file lies in other/, outside the prop folder, so a name with a path must not be looked
    // up among the props there.
    EXPECT_TRUE(Has(other, "fuCreateItemFromPackage size=48 fill=70 -> 107")) << Join(other);
    EXPECT_TRUE(Has(other, items("107")));
}

// A file that is no prop (a stray picture beside the props, a broken download)
// must not end the studio: it is refused and the prop before it stays.
TEST(AdapterTest, AnUnreadablePropIsRefusedAndThePreviousPropStays) {
    struct Case {
        const char* name;
        const char* content;  // null: no file
        size_t size;
    };
    // "short" has 2095 bytes, one less than the header, the largest size that must still be
    // refused as too short.
    for (const Case& c : {Case{"missing", nullptr, 0}, Case{"empty", "", 0}, Case{"short", "h", kPropHeader - 1}}) {
        const fs::path root = MakeTree(std::string("prop_") + c.name, {});
        // The content pointer only decides whether a file is written at all; the bytes come from
        // size, so "empty" gives a file of 0 bytes.
        if (c.content) WriteBytes(root / "media" / "packs" / "QelShaderEff" / "bad.enqel", std::string(c.size, 'h'));
        const auto r = RunScenarioIn("prop_fails", root);
        EXPECT_EQ(0u, r.exitCode) << c.name << "\n" << r.output;
        const auto select = Section(r, "select");
        EXPECT_TRUE(Has(select, "load prop data failed.")) << c.name << "\n" << Join(select);
        // 104 is the prop loaded at Init, still drawn after the refusal.
        EXPECT_TRUE(Has(select, "items=[102,104,101]")) << c.name << "\n" << Join(select);
        EXPECT_TRUE(r.Contains("mark: still running")) << c.name;
    }
    // Also the first prop, at Init: the studio starts without one.
    const auto r = RunScenarioIn("init", MakeTree("prop_at_init", NoFirstProp()));
    EXPECT_EQ(0u, r.exitCode) << r.output;
    EXPECT_TRUE(r.Contains("load prop data failed."));
    EXPECT_TRUE(r.Contains("mark: done"));
}

// Here the file itself is readable and the refusal comes from the kit, which answers 0. Size 96
// belongs to shades alone in this tree, so the items made at Init are not affected.
TEST(AdapterTest, APropTheKitRefusesKeepsThePreviousProp) {
    const auto r = RunScenarioIn("prop_refused", MakeTree("prop_refused", {}), {{"RECORDING_KIT_REFUSE_SIZE", "96"}});
    ASSERT_EQ(0u, r.exitCode) << r.output;
    const auto select = Section(r, "select");
    EXPECT_TRUE(Has(select, "fuCreateItemFromPackage size=96 fill=83 -> 0"));
    EXPECT_TRUE(Has(select, "load prop data failed."));
    EXPECT_TRUE(Has(select, "items=[102,104,101]")) << Join(select);
}

// Three stages at which start-up can stop. Without a kit file nothing is loaded; the partial kit
// lacks fuIsTracking, so binding fails before any kit call; with RECORDING_KIT_SETUP at 0 fuSetup
// is called and no call may follow it. The message box is the same in each case.
TEST(AdapterTest, AKitThatCannotBeLoadedBoundOrSetUpIsReportedAndFramesPassUnchanged) {
    struct Case {
        const char* name;
        std::string kit;
        const char* setup;
        std::vector<std::string> kitCalls;
    };
    const std::vector<Case> cases = {
        {"kit_missing", "", "1", {}},
        {"kit_partial", "recording_kit_partial.dll", "1", {}},
        {"kit_refuses", "recording_kit.dll", "0", {"fuSetup size=2350883 fill=1"}},
    };
    for (const Case& c : cases) {
        Tree t;
        // An empty name makes MakeTree leave the kit file out.
        t.kit = c.kit;
        const auto r = RunScenarioIn("failed_init", MakeTree(c.name, t), {{"RECORDING_KIT_SETUP", c.setup}});
        EXPECT_EQ(0u, r.exitCode) << c.name << "\n" << r.output;
        EXPECT_EQ(std::vector<std::string>{"QelLib_Init加载失败!"}, r.Lines("box: ")) << c.name;
        EXPECT_EQ(c.kitCalls, r.Lines("kit: ")) << c.name;
        EXPECT_EQ(std::vector<std::string>{"untouched"}, r.Lines("frame: ")) << c.name;
        EXPECT_TRUE(r.Contains("mark: done")) << c.name;
    }
}

TEST(AdapterTest, TheRealKitOnAProcessorWithoutAvx2IsReportedAndFramesPassUnchanged) {
    // The program's own layout with the built kit, its model and data pack; the
    // kit's processor check is made to fail as on an older processor.
    const auto r = RunSelf(L"--scenario failed_init", (BinaryDir() / "bin").wstring(),
                           {{"FACEKIT_REFUSE_PROCESSOR", "1"}});
    ASSERT_TRUE(r.finished) << r.output;
    EXPECT_EQ(0u, r.exitCode) << r.output;
    EXPECT_EQ(std::vector<std::string>{"QelLib_Init加载失败!"}, r.Lines("box: ")) << r.output;
    EXPECT_EQ(std::vector<std::string>{"untouched"}, r.Lines("frame: ")) << r.output;
    EXPECT_TRUE(r.Contains("mark: done")) << r.output;
}

TEST(AdapterTest, AMissingOrShortDataPackIsReportedBeforeTheKitIsTouched) {
    // -1 writes no data pack, 1 makes it one byte short, and 3568260, the sum of the five sizes,
    // leaves it empty.
    for (long shortBy : {-1L, 1L, 3568260L}) {
        Tree t;
        t.packShortBy = shortBy;
        const std::string name = "pack_" + std::to_string(shortBy);
        const auto r = RunScenarioIn("failed_init", MakeTree(name, t));
        EXPECT_EQ(0u, r.exitCode) << name << "\n" << r.output;
        EXPECT_EQ(std::vector<std::string>{"Qel3DShaderData加载失败!"}, r.Lines("box: ")) << name;
        // No kit line at all: the pack has to be checked before fuSetup. The box text also differs
        // from the one for a kit that fails.
        EXPECT_TRUE(r.Lines("kit: ").empty()) << name << "\n" << r.output;
        EXPECT_EQ(std::vector<std::string>{"untouched"}, r.Lines("frame: ")) << name;
    }
}

// Four objects still render. With a fifth one "frame: untouched" must be the only line of the
// section, so not even fuSetMaxFaces may be called.
TEST(AdapterTest, AFifthObjectLeavesEveryMemberWithoutEffect) {
    const auto r = RunScenarioIn("fifth_object", MakeTree("fifth_object", {}));
    ASSERT_EQ(0u, r.exitCode) << r.output;
    EXPECT_TRUE(Has(Section(r, "four objects"), "frame: rendered"));
    EXPECT_EQ(std::vector<std::string>{"frame: untouched"}, Section(r, "five objects"));
}

// The slot in use belongs to the process, not to the object: creating a second object also moves
// the first one to slot 1, which has no items until the next Init.
TEST(AdapterTest, EveryObjectWorksOnTheSlotOfTheNewestObject) {
    const auto r = RunScenarioIn("slot_moves", MakeTree("slot_moves", {}));
    ASSERT_EQ(0u, r.exitCode) << r.output;
    EXPECT_TRUE(Has(Section(r, "slot 0"), "frame=0 items=[102,104,101]"));
    // The second object moved every member to the empty slot 1.
    EXPECT_EQ((std::vector<std::string>{"frame: untouched", "frame: untouched"}), Section(r, "second object"));
    // A second Init resets the kit instead of setting it up; slot 1 has no companion.
    const auto second = Section(r, "second init");
    // The handles go on from 104: beauty is 105 and the prop 107, with 106 made between them. The
    // missing companion is passed as 0, and the frame counter of slot 1 starts at 0 again.
    EXPECT_EQ(0, Count(second, "fuSetup"));
    EXPECT_TRUE(Has(second, "fuOnDeviceLost"));
    EXPECT_TRUE(Has(second, "fuCreateItemFromPackage size=308558 fill=4 -> 105"));
    EXPECT_TRUE(Has(Section(r, "a on slot 1"), "frame=0 items=[105,107,0]")) << r.output;
    // Unlike the second Init, the third one sets the kit up anew.
    EXPECT_TRUE(Has(Section(r, "third init"), "fuSetup size=2350883 fill=1"));
}

// Before the assignment the setter sends nothing. Afterwards the same object reaches item 102,
// although it never created that item itself: the handles are in the shared slot, and only the
// flag comes with the copy.
TEST(AdapterTest, CopyAssignmentCopiesTheInitialisedFlag) {
    const auto r = RunScenarioIn("copy_flag", MakeTree("copy_flag", {}));
    ASSERT_EQ(0u, r.exitCode) << r.output;
    EXPECT_TRUE(Section(r, "not initialised").empty());
    EXPECT_EQ((std::vector<std::string>{"kit: fuItemSetParamd 102 face_shape 4", "kit: fuItemSetParamd 102 blur_level 2"}),
              Section(r, "copied"));
}

TEST(AdapterTest, ReleaseDestroysTheItemsAndTheSlotForgetsThem) {
    const auto r = RunScenarioIn("release", MakeTree("release", {}));
    ASSERT_EQ(0u, r.exitCode) << r.output;
    // The destroy and device-lost pair is expected twice, in this order.
    EXPECT_EQ((std::vector<std::string>{"kit: fuDestroyAllItems", "kit: fuOnDeviceLost", "kit: fuDestroyAllItems",
                                        "kit: fuOnDeviceLost"}),
              Section(r, "release"));
    // Rendering goes on after the release, with 0 in place of each handle.
    EXPECT_TRUE(Has(Section(r, "render"), "items=[0,0,0]"));
    const auto again = Section(r, "select again");
    // The same prop as at Init (64 bytes of 'Q') must be loaded again as 105; if its name were
    // still remembered, the destroyed handle 104 would be drawn. Beauty and companion stay 0
    // because only a prop was selected.
    EXPECT_TRUE(Has(again, "fuCreateItemFromPackage size=64 fill=81 -> 105")) << Join(again);
    EXPECT_TRUE(Has(again, "items=[0,105,0]"));
}

// The recording kit returns 150 floats, which are 75 x/y pairs: 12 chosen points, with the first
// one repeated for the other 63.
TEST(AdapterTest, LandmarkSquaresAreClippedToTheFrameAndOnlyForAReportedFace) {
    const auto r = RunScenarioIn("landmarks", MakeTree("landmarks", {}), {{"RECORDING_KIT_FACE", "1"}});
    ASSERT_EQ(0u, r.exitCode) << r.output;
    EXPECT_TRUE(r.Contains("kit: fuGetFaceInfo 0 landmarks 150"));
    // Marking the landmarks must not depend on a render call.
    EXPECT_FALSE(r.Contains("fuRenderItemsEx2"));
    // Each point is cut to whole pixels and gets a square of 3 x 3. (100.7, 200.2) becomes (100,
    // 200) and covers 99 to 101 by 199 to 201, so 102,202 stays grey; rounding would shift the
    // square to the right. (-1, 500) leaves only column 0 with rows 499 to 501, which is 3 pixels.
    const std::vector<std::string> expected = {
        "959,539 yellow", "961,541 yellow", "0,0 yellow",    "1,1 yellow",     "1919,1079 yellow", "1918,1078 yellow",
        "0,599 yellow",   "1919,301 yellow", "699,0 yellow", "801,1078 yellow", "0,499 yellow",     "1919,501 yellow",
        "99,199 yellow",  "101,201 yellow",  "102,202 grey", "962,542 grey"};
    EXPECT_EQ(expected, r.Lines("pixel: "));
    // Squares: 9 (centre) + 4 + 4 + 6 + 6 + 6 + 6 + 3 + 3 + 0 + 0 + 9, the centre once for the
    // 63 points that repeat it.
    EXPECT_EQ(std::vector<std::string>{"56"}, r.Lines("yellow: "));

    const auto none = RunScenarioIn("landmarks", MakeTree("landmarks_none", {}), {{"RECORDING_KIT_FACE", "0"}});
    EXPECT_EQ(std::vector<std::string>{"0"}, none.Lines("yellow: ")) << none.output;
}

TEST(AdapterTest, EnqelMediaWritesTheMeshHeaderAndTheSourceOrNothing) {
    const fs::path root = MakeTree("enqel_media", {});
    const fs::path bin = root / "bin";
    // Longer than the header on purpose: only the first 2096 of the 3000 bytes may be taken, which
    // gives a prop file of 2596 bytes with the source.
    WriteBytes(bin / "xbj_model.mesh", std::string(3000, 'M'));
    WriteBytes(bin / "source.bin", std::string(500, 'S'));
    WriteBytes(bin / "empty.bin", "");
    ASSERT_EQ(0u, RunScenarioIn("enqel_media", root).exitCode);
    std::string bytes;
    {
        // The inner block closes the file again; Windows would not let it be removed below while
        // this stream holds it open.
        std::ifstream made(bin / "made.enqel", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(made), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(std::string(kPropHeader, 'M') + std::string(500, 'S'), bytes);
    EXPECT_FALSE(fs::exists(bin / "from_empty.enqel"));
    EXPECT_FALSE(fs::exists(bin / "from_missing.enqel"));

    // A mesh file shorter than the header makes no prop file.
    fs::remove(bin / "made.enqel");
    // One byte less than the header. The file made by the first run had to be removed before this,
    // or the check for its absence would find the old one.
    WriteBytes(bin / "xbj_model.mesh", std::string(kPropHeader - 1, 'M'));
    ASSERT_EQ(0u, RunScenarioIn("enqel_media", root).exitCode);
    EXPECT_FALSE(fs::exists(bin / "made.enqel"));
}

TEST(AdapterTest, WithTheRealKitTheContextIsCurrentAndMarksAreClippedAtTheEdge) {
    // The program's own layout: bin/ of the build tree beside media/packs.
    const auto r = RunSelf(L"--scenario real_kit", (BinaryDir() / "bin").wstring());
    ASSERT_TRUE(r.finished) << r.output;
    ASSERT_EQ(0u, r.exitCode) << r.output;
    EXPECT_EQ(std::vector<std::string>{"current"}, r.Lines("context: "));
    EXPECT_EQ(std::vector<std::string>{"32 8 24 8 1 1"}, r.Lines("format: ")) << r.output;
    EXPECT_TRUE(r.Lines("box: ").empty()) << r.output;
    const auto edge = r.Lines("edge_marks: ");
    // Has to stop the test here, since the next line reads edge[0].
    ASSERT_EQ(1u, edge.size());
    EXPECT_GT(std::stoi(edge[0]), 0) << r.output;
    EXPECT_EQ(std::vector<std::string>{"facekit_beauty.png"}, r.Lines("screenshot: ")) << r.output;
}

}  // namespace

// The test program is also its own child: RunSelf starts this executable again with --scenario.
// The branch has to come before the tests are run, or each child would run the whole suite and
// start further children.
int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--scenario") return RunScenario(argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
