// Loading through the guard: what the program's files hold loads as before; files
// nested too deeply or too large are refused before the parser sees them.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "import_patch.h"
#include "test_documents.h"
#include "xmlguard/XmlGuard.h"

namespace {

// Each case goes through both overloads, by path and by open file, and both must agree. The pair
// 256 and 257 pins the nesting limit from either side.
TEST(LoadDocumentTest, LoadsOrdinaryFilesAndRefusesDeepOnes) {
    struct Case {
        const char* name;
        std::string text;
        bool loads;
    } cases[] = {
        {"ordinary", "<?xml version=\"1.0\" ?>\r\n<scene scenename=\"s\"><Object name=\"o\"/></scene>", true},
        {"as deep as allowed", Repeat("<a>", 256) + Repeat("</a>", 256), true},
        {"one deeper", Repeat("<a>", 257) + Repeat("</a>", 257), false},
        {"10,000 deep", "<scene>" + Repeat("<a>", 10000), false},
        {"broken at the end", "<r>t\xF0", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteText("guarded.xml", c.text));
        TiXmlDocument byPath, byFile;
        EXPECT_EQ(c.loads, xmlguard::LoadDocument("guarded.xml", byPath)) << c.name;
        FILE* file = std::fopen("guarded.xml", "rb");
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(c.loads, xmlguard::LoadDocument(file, byFile)) << c.name;
        // The file is still the caller's after the load, so it is closed here whether the load
        // succeeded or not.
        std::fclose(file);
        // A refusal must leave the document without any node, not half built.
        if (!c.loads) {
            EXPECT_EQ(nullptr, byPath.FirstChild()) << c.name;
        }
    }
    std::remove("guarded.xml");
    TiXmlDocument missing;
    EXPECT_FALSE(xmlguard::LoadDocument("no such file.xml", missing));
    EXPECT_FALSE(xmlguard::LoadDocument((FILE*)nullptr, missing));
}

TEST(LoadDocumentTest, RefusesALargerFile) {
    FILE* file = std::fopen("large.xml", "wb");
    ASSERT_NE(nullptr, file);
    std::fputs("<r>", file);
    // Four more bytes written from this offset make the file kMaxBytes + 4 bytes long.
    std::fseek(file, xmlguard::kMaxBytes, SEEK_SET);  // the gap reads as zero bytes
    std::fputs("</r>", file);
    std::fclose(file);
    TiXmlDocument document;
    EXPECT_FALSE(xmlguard::LoadDocument("large.xml", document));
    std::remove("large.xml");
}

// A file that another program rewrites right after the guard has read it: what
// loads is what was checked, never the new content (here nested past the limit).
struct ChangeAfterFirstRead {
    // Static, because the function standing in for fread has no object to carry state; the test
    // sets these before it loads.
    static ImportPatch* patch;
    static const char* path;
    static std::string changeTo;
    static int reads;

    static size_t __cdecl Read(void* buffer, size_t size, size_t count, FILE* file) {
        const size_t got = patch->Original<decltype(&std::fread)>()(buffer, size, count, file);
        // Only read 1 triggers the rewrite, after the real fread has filled the buffer: the caller
        // holds the old bytes, while opening the file again would find the new ones.
        if (++reads == 1) WriteText(path, changeTo);
        return got;
    }
};
ImportPatch* ChangeAfterFirstRead::patch = nullptr;
const char* ChangeAfterFirstRead::path = nullptr;
std::string ChangeAfterFirstRead::changeTo;
int ChangeAfterFirstRead::reads = 0;

TEST(LoadDocumentTest, ParsesTheBytesItCheckedWhenTheFileChangesBehindIt) {
    const std::string checked = "<scene scenename=\"s\"><Object name=\"o\"/></scene>";
    ChangeAfterFirstRead::path = "changing.xml";
    // 300 levels exceed the 256 allowed and the root is a, not scene, so using the new content
    // would show as a refusal or a wrong root.
    ChangeAfterFirstRead::changeTo = Repeat("<a>", 300) + Repeat("</a>", 300);
    for (bool byPath : {true, false}) {
        SCOPED_TRACE(byPath ? "by path" : "by file");
        // The pass before left the deep content on disk, so the file is written afresh.
        ASSERT_TRUE(WriteText("changing.xml", checked));
        FILE* file = byPath ? nullptr : std::fopen("changing.xml", "rb");
        TiXmlDocument document;
        bool loaded = false;
        {
            // A null module name means the running executable, so its import of fread is the one
            // replaced. The patch object lives just for this block, around the load.
            ImportPatch patch(::GetModuleHandleW(nullptr), "fread", &ChangeAfterFirstRead::Read);
            ASSERT_TRUE(patch.Active());
            ChangeAfterFirstRead::patch = &patch;
            ChangeAfterFirstRead::reads = 0;
            loaded = byPath ? xmlguard::LoadDocument("changing.xml", document) : xmlguard::LoadDocument(file, document);
        }
        if (file != nullptr) std::fclose(file);
        // Without an intercepted read the file never changed, and the checks below would prove
        // nothing.
        EXPECT_GE(ChangeAfterFirstRead::reads, 1);
        ASSERT_TRUE(loaded);
        ASSERT_NE(nullptr, document.RootElement());
        EXPECT_STREQ("scene", document.RootElement()->Value());
        EXPECT_STREQ("s", document.RootElement()->Attribute("scenename"));
    }
    std::remove("changing.xml");
}

}  // namespace
