// Scene files: what is saved, byte for byte, and what loading makes of files
// written by hand.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "scene_file.h"

namespace {

// Checks SaveSceneFile and LoadSceneFile through real files in the working directory. One test
// saves and loads back, one compares the saved bytes, and a table feeds hand-written documents to
// the loader. Loading adds to the objects passed in and does not replace what they hold, and a
// failed load leaves both the scene name and the objects as they were.
std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
// statement, before the loader opens the file.
void WriteAll(const char* path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace

TEST(SceneFile, RoundTripKeepsChineseAndMarkup) {
    SceneObjects objects;
    objects[L"人物"][L"位置"] = L"10,20";
    objects[L"人物"][L"a&b"] = L"<\"x\">'y'";
    objects[L"Background"][L"path"] = L"D:\\背景\\1.jpg";
    // Indexing alone creates an object with no properties, which must survive the trip too.
    objects[L"Empty"];
    ASSERT_EQ(1, SaveSceneFile(L"round trip.xml", L"场景 & <one>", objects));

    CString name;
    SceneObjects loaded;
    ASSERT_EQ(1, LoadSceneFile(L"round trip.xml", name, loaded));
    EXPECT_STREQ(L"场景 & <one>", name);
    EXPECT_TRUE(loaded == objects);
}

TEST(SceneFile, WritesTheDocumentExactly) {
    SceneObjects objects;
    // b goes in before A and z before Y, yet both levels are written sorted.
    objects[L"b"][L"z"] = L"1";
    objects[L"b"][L"Y"] = L"2";
    objects[L"A"];
    ASSERT_EQ(1, SaveSceneFile(L"exact.xml", L"S", objects));
    // Text mode: Windows line ends.
    EXPECT_EQ(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
        "<scene version=\"0.0.1\" scenename=\"S\">\r\n"
        "    <Object name=\"A\" type=\"StaticEntity\" />\r\n"
        "    <Object name=\"b\" type=\"StaticEntity\">\r\n"
        "        <Property name=\"Y\" value=\"2\" />\r\n"
        "        <Property name=\"z\" value=\"1\" />\r\n"
        "    </Object>\r\n"
        "</scene>\r\n",
        ReadAll("exact.xml"));
    EXPECT_EQ(-1, SaveSceneFile(L"no such folder\\x.xml", L"S", objects));
}

TEST(SceneFile, LoadTable) {
    const char* head = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    // For duplicates, the first value of p stays at 1 and the second object o is dropped whole, so
    // q never appears. Among other children, Light is skipped, yet an element called Anything
    // inside an Object still counts as a property, and one without a name gets the empty key,
    // hence =w ahead of n=v.
    const struct {
        const char* name;
        std::string text;
        int result;
        const wchar_t* scene;
        // Objects as "name:prop=value;prop=value|name:..."
        const wchar_t* objects;
    } cases[] = {
        {"malformed", std::string(head) + "<scene scenename=\"x\"><Object name=\"a\">", -1, L"keep", L"old:k=v"},
        {"no scene", std::string(head) + "<stage scenename=\"x\"/>", -1, L"keep", L"old:k=v"},
        {"duplicates", std::string(head) +
                           "<scene scenename=\"d\"><Object name=\"o\"><Property name=\"p\" value=\"1\"/>"
                           "<Property name=\"p\" value=\"2\"/></Object><Object name=\"o\"><Property name=\"q\" "
                           "value=\"3\"/></Object></scene>",
         1, L"d", L"o:p=1|old:k=v"},
        {"other children", std::string(head) +
                               "<scene scenename=\"c\"><Light name=\"l\"/><Object name=\"o\"><Anything "
                               "name=\"n\" value=\"v\"/><Property value=\"w\"/></Object></scene>",
         1, L"c", L"o:=w;n=v|old:k=v"},
        {"no attributes", std::string(head) + "<scene><Object/></scene>", 1, L"", L":|old:k=v"},
        {"object already held", std::string(head) + "<scene scenename=\"h\"><Object name=\"old\"/></scene>", 1,
         L"h", L"old:k=v"},
        // Refused before parsing: the parser's recursion would end the program.
        {"10,000 levels deep", std::string(head) + "<scene scenename=\"x\">" + Repeat("<a>", 10000), -1, L"keep",
         L"old:k=v"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll("table.xml", c.text);
        CString scene = L"keep";
        SceneObjects objects;
        // Seeded before each load, so a refused file shows both values untouched and an accepted
        // one shows old:k=v kept beside the new objects.
        objects[L"old"][L"k"] = L"v";
        EXPECT_EQ(c.result, LoadSceneFile(L"table.xml", scene, objects));
        EXPECT_STREQ(c.scene, scene);
        // Flattened in the container's own order, which is why the expected texts list empty names
        // first.
        CString flat;
        for (const auto& object : objects) {
            if (!flat.IsEmpty()) flat += L"|";
            flat += object.first + L":";
            bool first = true;
            for (const auto& property : object.second) {
                if (!first) flat += L";";
                first = false;
                flat += property.first + L"=" + property.second;
            }
        }
        EXPECT_STREQ(c.objects, flat);
    }
    CString scene = L"keep";
    SceneObjects objects;
    EXPECT_EQ(-1, LoadSceneFile(L"missing.xml", scene, objects));
    EXPECT_STREQ(L"keep", scene);
}
