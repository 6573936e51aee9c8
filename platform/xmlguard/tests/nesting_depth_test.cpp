// The nesting the guard measures: exact on the hard cases named below, and never
// below what TinyXML's parser really builds, on documents from several seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "test_documents.h"
#include "xmlguard/XmlGuard.h"

namespace {

int Depth(const std::string& text) { return xmlguard::NestingDepth(text.data(), text.size(), 1 << 20); }

TEST(NestingDepthTest, HardCases) {
    struct Case {
        const char* name;
        std::string text;
        int depth;
    } cases[] = {
        {"flat", "<r><a/><b x='1'>t</b><c></c></r>", 2},
        {"unclosed", "<scene>" + Repeat("<a>", 40), 41},
        {"closed again", Repeat("<a>", 5) + Repeat("</a>", 5) + "<b><c/></b>", 5},
        {"comment", "<r><!-- <a><a><a> --><b/></r>", 1},
        {"cdata", "<r><![CDATA[<a><a>]]><b/></r>", 1},
        {"quoted end marks", "<r>" + Repeat("<a x=\"/>\" y='</a>'>", 6), 7},
        {"declaration with quoted end marks",
         "<r>" + Repeat("<a><?xml version=\">\" encoding='</a>' ?>", 5), 6},
        {"unknown nodes", "<r><!DOCTYPE x><?pi ?><1><a>", 2},
        {"lead byte hides an end tag", "<r>" + Repeat("<a>t\xF0</a>", 7), 8},
        {"lead byte in a value hides an end tag", "<r>" + Repeat("<a x=\"\xF0\"></a>\">", 4), 5},
        {"entity spans an end tag", "<r>" + Repeat("<a>&#xZ</a>x1;", 6), 7},
        {"decimal entity spans an end tag", "<r>" + Repeat("<a>&#</a>#1;", 3), 4},
        {"byte-order marks as white space", "\xEF\xBB\xBF<r>\xEF\xBB\xBF<a>\xEF\xBF\xBF</a  >", 2},
        {"carriage returns", "<r>\r\n<a\r>\r</a\r\n>\r<b>", 2},
        {"text stops at a NUL", std::string("<r><a>", 6) + std::string(1, '\0') + "<a><a><a>", 2},
        {"space after '<' is no element", "<r>< a>< a>", 1},
        {"names start with '_' or a high byte", "<r><_a><\xE4\xB8\xAD>", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(c.depth, Depth(c.text)) << c.name;
    // A broken character at the very end would make the parser read past the text.
    EXPECT_EQ(-1, Depth("<r>t\xF0"));
    // The count stops soon after the limit.
    const std::string deep = Repeat("<a>", 10000);
    EXPECT_EQ(257, xmlguard::NestingDepth(deep.data(), deep.size(), 256));
}

// The depth of the tree TinyXML built (elements only), whether or not it failed.
int TreeDepth(const TiXmlNode* node) {
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child != nullptr; child = child->NextSibling())
        if (child->ToElement() != nullptr) deepest = std::max(deepest, 1 + TreeDepth(child));
    return deepest;
}

TEST(NestingDepthTest, NeverBelowWhatTheParserBuilds) {
    const std::vector<std::string> pieces = {
        "<a>", "<a>", "<a>", "<b x='1'>", "<c/>", "</a>", "</b>", "</a >", "t", " ", "\n", "\r\n", "\r",
        "&amp;", "&#x41;", "&#xZ", "x1;", "&#", "#2;", ";", "\xF0", "\xE4\xB8", "\xC3", "\xEF\xBB\xBF",
        "<!-- ", " -->", "<![CDATA[", "]]>", "<?xml version=\"", "encoding='", "standalone", "?>", "<!D",
        "<?pi", "<1>", "< a>", "<_u>", "'", "\"", ">", "/", "/>", "<", "=", "<a y=\"", "<a y=", "&lt;"};
    for (unsigned seed : {1u, 2u, 3u, 42u, 2024u}) {
        std::mt19937 random(seed);
        for (int doc = 0; doc < 60; ++doc) {
            std::string text = "<r>";
            const int count = 20 + (int)(random() % 1200);
            for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
            const int measured = Depth(text);
            if (measured < 0) continue;  // refused: the parser never sees it
            const std::string path = "nesting_" + std::to_string(seed) + ".xml";
            ASSERT_TRUE(WriteText(path.c_str(), text));
            TiXmlDocument document;
            document.LoadFile(path.c_str(), TIXML_ENCODING_UTF8);
            // An element whose start tag the parser began but did not finish, or an
            // empty one, sits one below the deepest open element.
            ASSERT_LE(TreeDepth(&document), measured + 1) << "seed " << seed << " document " << doc << ": " << text;
            std::remove(path.c_str());
        }
    }
}

}  // namespace
