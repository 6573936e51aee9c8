/*
 * Checks the XML theme list in both directions and the text converters that go with it. Most cases
 * write records or raw XML to a file in a scratch folder, read it with ReadThemeList and compare
 * the result with what went in. Reading appends to the caller's vector, so a test that wants just
 * the file's records starts with an empty one. Writing returns 1 or -1 and leaves no ".tmp" file
 * beside the target in the cases checked.
 */
#include "net/theme_list.h"
#include "net/utf8_convert.h"

#include "net_test_support.h"

#include <gtest/gtest.h>

#include <atlconv.h>

namespace {

// File name and URL get fixed, non-empty texts, so the tests can show that neither reaches the
// file nor comes back.
ThemeInfoRecord Record(int classId, const wchar_t* className, int themeId, const wchar_t* themeName) {
    ThemeInfoRecord r;
    r.classId = classId;
    r.className = className;
    r.themeId = themeId;
    r.themeName = themeName;
    r.fileName = L"pack.zip";
    r.downloadUrl = L"https://store.example/pack.zip";
    return r;
}

std::string Utf8(const wchar_t* text) { return std::string(CW2A(text, CP_UTF8)); }

void ExpectSame(const std::vector<ThemeInfoRecord>& read, const std::vector<ThemeInfoRecord>& written) {
    // The sizes must match before the loop indexes both lists. A failed ASSERT leaves just this
    // helper, and the calling test goes on.
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].classId, written[i].classId);
        EXPECT_EQ(read[i].className, written[i].className);
        EXPECT_EQ(read[i].themeId, written[i].themeId);
        EXPECT_EQ(read[i].themeName, written[i].themeName);
        // File name and URL are not kept in the list.
        EXPECT_TRUE(read[i].fileName.IsEmpty());
        EXPECT_TRUE(read[i].downloadUrl.IsEmpty());
    }
}

class ThemeListTest : public ::testing::Test {
protected:
    // Declared before path, which is built from it. Each test gets a new fixture object and with
    // it a new folder.
    ScratchFolder folder;
    CString path = folder / L"TrivoxTheme.xml";
};

}  // namespace

TEST_F(ThemeListTest, WritesTheFileLayout) {
    ASSERT_EQ(WriteThemeList(path, {Record(3, L"背景", 41, L"海边")}), 1);
    std::string text = ReadFileBytes(path);
    // rfind with position 0 can match at the very start alone, so a byte order mark in front would
    // make it fail.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n", 0), 0u);  // no BOM
    EXPECT_NE(text.find("<TrivoxThemeXml type=\"theme\">"), std::string::npos);
    EXPECT_NE(text.find("<class_id>3</class_id>"), std::string::npos);
    EXPECT_NE(text.find("<class_name>" + Utf8(L"背景") + "</class_name>"), std::string::npos);
    EXPECT_NE(text.find("<theme_id>41</theme_id>"), std::string::npos);
    EXPECT_NE(text.find("<theme_name>" + Utf8(L"海边") + "</theme_name>"), std::string::npos);
    EXPECT_LT(text.find("class_id"), text.find("class_name"));
    EXPECT_LT(text.find("class_name"), text.find("theme_id"));
    EXPECT_EQ(text.find("pack.zip"), std::string::npos);
    EXPECT_FALSE(PathExists(path + L".tmp"));

    // The second write replaces the earlier records, and an empty list leaves just the root
    // element.
    ASSERT_EQ(WriteThemeList(path, {}), 1);
    text = ReadFileBytes(path);
    EXPECT_NE(text.find("<TrivoxThemeXml type=\"theme\" />"), std::string::npos);
    EXPECT_EQ(text.find("ThemeInfo"), std::string::npos);
}

TEST_F(ThemeListTest, ReadsBackAndAppends) {
    CString longName(L'长', 300);  // past the converters' inline buffers
    // "a&b <c>" comes back unchanged only if markup characters are escaped on writing. The long
    // name takes 3 bytes a character in UTF-8, 900 in all.
    std::vector<ThemeInfoRecord> written = {Record(1, L"背景", 10, L"a&b <c>"), Record(2, longName, 11, L"")};
    ASSERT_EQ(WriteThemeList(path, written), 1);
    std::vector<ThemeInfoRecord> read;
    ReadThemeList(path, read);
    ExpectSame(read, written);

    // The store appends a downloaded material and saves the whole list; a material
    // downloaded twice is listed twice.
    read.push_back(Record(1, L"背景", 10, L"a&b <c>"));
    ASSERT_EQ(WriteThemeList(path, read), 1);
    std::vector<ThemeInfoRecord> again = {Record(9, L"kept", 9, L"kept")};
    ReadThemeList(path, again);  // appends to what the list holds
    // One entry was in the vector and three are in the file, which makes four; the file's records
    // start at index 1.
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again[0].themeName, CString(L"kept"));
    EXPECT_EQ(again[3].themeId, 10);
    EXPECT_EQ(again[1].themeId, again[3].themeId);
}

TEST_F(ThemeListTest, MissingOrBrokenFilesAddNothing) {
    std::string deep = "<TrivoxThemeXml>";  // refused before parsing: the recursion would end the program
    // The text is finished before deep.c_str() is taken below, because appending later could move
    // the buffer.
    for (int i = 0; i < 10000; ++i) deep += "<ThemeInfo>";
    struct Case {
        const char* name;
        const char* text;  // null: no file
    } cases[] = {
        {"missing", nullptr},
        {"not well-formed", "<?xml version=\"1.0\"?><TrivoxThemeXml><ThemeInfo><class_id>1</class_"},
        {"other root", "<Other><ThemeInfo><theme_id>5</theme_id></ThemeInfo></Other>"},
        {"empty", ""},
        {"10,000 levels deep", deep.c_str()},
    };
    for (const Case& c : cases) {
        // Removes the previous row's file, so the "missing" row really has none.
        DeleteFileW(path);
        if (c.text != nullptr) WriteFileBytes(path, c.text);
        // One entry is there beforehand, so a count of 1 shows both that nothing was added and
        // that the list was not cleared.
        std::vector<ThemeInfoRecord> list = {Record(7, L"x", 7, L"x")};
        ReadThemeList(path, list);
        EXPECT_EQ(list.size(), 1u) << c.name;
    }
}

TEST_F(ThemeListTest, ElementsAreMatchedByName) {
    WriteFileBytes(path,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<TrivoxThemeXml>\n"
                   "  <Note>ignored</Note>\n"
                   "  <ThemeInfo/>\n"
                   "  <ThemeInfo><theme_name>late</theme_name><theme_id>8x</theme_id><extra>1</extra>"
                   "<theme_id>12</theme_id><class_id>abc</class_id><class_name><b>nested</b></class_name></ThemeInfo>\n"
                   "</TrivoxThemeXml>\n");
    std::vector<ThemeInfoRecord> list;
    ReadThemeList(path, list);
    // Two records come from two ThemeInfo elements: the empty one still adds a record with zeros
    // and empty texts, while Note adds nothing.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].classId, 0);
    EXPECT_EQ(list[0].themeId, 0);
    EXPECT_TRUE(list[0].themeName.IsEmpty());
    // Because 12 overwrites whatever "8x" gave, this does not show how "8x" is read by itself.
    EXPECT_EQ(list[1].themeId, 12);  // the later element wins
    EXPECT_EQ(list[1].classId, 0);   // no number
    EXPECT_EQ(list[1].themeName, CString(L"late"));
    EXPECT_TRUE(list[1].className.IsEmpty());  // first child is no text
}

TEST_F(ThemeListTest, WriteFailureKeepsTheEarlierList) {
    ASSERT_EQ(WriteThemeList(path, {Record(1, L"a", 1, L"a")}), 1);
    // The writer does not create a missing folder; it reports -1.
    EXPECT_EQ(WriteThemeList(folder / L"missing\\TrivoxTheme.xml", {}), -1);
    // A list that cannot be put in place (its name is taken by a folder) is not written.
    CString blocked = folder / L"blocked.xml";
    CreateDirectoryW(blocked, nullptr);
    EXPECT_EQ(WriteThemeList(blocked, {}), -1);
    // The temporary file must be gone after a failure as well, or it would stay beside the blocked
    // name.
    EXPECT_FALSE(PathExists(blocked + L".tmp"));
    std::vector<ThemeInfoRecord> list;
    ReadThemeList(path, list);
    EXPECT_EQ(list.size(), 1u);
}

TEST(Utf8Convert, InlineAndHeapTexts) {
    CUtf8ToWide none(nullptr);
    // A null text stays null instead of turning into an empty string.
    EXPECT_EQ(none.GetText(), nullptr);
    EXPECT_EQ(CWideToUtf8(nullptr).GetText(), nullptr);

    std::string shortText = Utf8(L"图片");
    CUtf8ToWide wide(shortText.c_str());
    EXPECT_STREQ(wide.GetText(), L"图片");
    // GetLength counts wide characters here: two for the text and one for the end.
    EXPECT_EQ(wide.GetLength(), 3);  // with the terminator

    std::wstring longWide(400, L'歌');
    CWideToUtf8 longUtf8(longWide.c_str());
    // In this direction the length counts bytes: 400 characters of 3 bytes and the terminator make
    // 1201.
    EXPECT_EQ(longUtf8.GetLength(), 400 * 3 + 1);
    CUtf8ToWide back(longUtf8.GetText());
    EXPECT_EQ(std::wstring(back.GetText()), longWide);
    EXPECT_EQ(back.GetLength(), 401);
}
