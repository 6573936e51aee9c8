// Loading through the guard: what the program's files hold loads as before; files
// nested too deeply or too large are refused before the parser sees them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "test_documents.h"
#include "xmlguard/XmlGuard.h"

namespace {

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
        std::fclose(file);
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
    std::fseek(file, xmlguard::kMaxBytes, SEEK_SET);  // the gap reads as zero bytes
    std::fputs("</r>", file);
    std::fclose(file);
    TiXmlDocument document;
    EXPECT_FALSE(xmlguard::LoadDocument("large.xml", document));
    std::remove("large.xml");
}

}  // namespace
