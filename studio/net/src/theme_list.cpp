/*
 * Loads theme records from an XML file and writes them back through TinyXML. Reading walks the
 * theme elements under the expected root and turns each into a record; writing builds the same
 * tree in memory, prints it to a temporary file and moves that over the target. Text is UTF-8 in
 * the tree and wide in the records.
 */
#include "net/theme_list.h"

#include "net/utf8_convert.h"

#include <stdio.h>
#include <tinyxml.h>

#include "xmlguard/XmlGuard.h"

namespace {

const char* const kRoot = "TrivoxThemeXml";
const char* const kTheme = "ThemeInfo";

void AddTextChild(TiXmlElement* parent, const char* name, const char* text) {
    TiXmlElement* child = new TiXmlElement(name);
    // LinkEndChild takes ownership of the node, so nothing here deletes the new elements; they go
    // when the document is destroyed.
    child->LinkEndChild(new TiXmlText(text));
    parent->LinkEndChild(child);
}

void AddNumberChild(TiXmlElement* parent, const char* name, int value) {
    // The longest int, -2147483648, takes 11 characters and a terminator, so 16 bytes are enough.
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    AddTextChild(parent, name, text);
}

// The text of the element's first child when that is a text node, else "".
CString ElementText(const TiXmlElement* element) {
    const TiXmlNode* child = element->FirstChild();
    const TiXmlText* text = child != nullptr ? child->ToText() : nullptr;
    return CString(CUtf8ToWide(text != nullptr ? text->Value() : "").GetText());
}

ThemeInfoRecord ReadTheme(const TiXmlElement* theme) {
    ThemeInfoRecord record;
    // The children may come in any order. Unknown names are skipped, and a repeated name
    // overwrites the earlier value.
    for (const TiXmlElement* e = theme->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        CString name(e->Value());
        if (name == L"class_id")
            record.classId = _wtoi(ElementText(e));
        else if (name == L"class_name")
            record.className = ElementText(e);
        else if (name == L"theme_id")
            record.themeId = _wtoi(ElementText(e));
        else if (name == L"theme_name")
            record.themeName = ElementText(e);
    }
    return record;
}

}  // namespace

// Records are appended without clearing the list. A file that fails to load or lacks the root
// leaves the list as it was.
void ReadThemeList(const wchar_t* path, std::vector<ThemeInfoRecord>& list) {
    if (path == nullptr) return;
    CStringA ansiPath(path);
    TiXmlDocument doc;
    if (!xmlguard::LoadDocument(ansiPath.GetString(), doc)) return;
    const TiXmlElement* root = doc.FirstChildElement(kRoot);
    if (root == nullptr) return;
    for (const TiXmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
        if (strcmp(e->Value(), kTheme) == 0) list.push_back(ReadTheme(e));
}

int WriteThemeList(const wchar_t* path, const std::vector<ThemeInfoRecord>& list) {
    if (path == nullptr) return -1;
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    TiXmlElement* root = new TiXmlElement(kRoot);
    root->SetAttribute("type", "theme");
    doc.LinkEndChild(root);
    for (const ThemeInfoRecord& record : list) {
        TiXmlElement* theme = new TiXmlElement(kTheme);
        AddNumberChild(theme, "class_id", record.classId);
        AddTextChild(theme, "class_name", CWideToUtf8(record.className).GetText());
        AddNumberChild(theme, "theme_id", record.themeId);
        AddTextChild(theme, "theme_name", CWideToUtf8(record.themeName).GetText());
        root->LinkEndChild(theme);
    }
    // Written beside the list and then put in its place: a failed write never
    // leaves a cut list behind.
    CStringA ansiPath(path);
    CStringA tempPath = ansiPath + ".tmp";
    FILE* file = fopen(tempPath.GetString(), "w");
    if (file == nullptr) return -1;
    doc.Print(file);
    bool ok = ferror(file) == 0;
    // fclose stands first so that the file is closed even after a print error. It also flushes
    // buffered text, so its result can reveal a failed write, and it has to come before the move.
    ok = fclose(file) == 0 && ok;
    if (ok) ok = MoveFileExA(tempPath.GetString(), ansiPath.GetString(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    if (!ok) DeleteFileA(tempPath.GetString());
    return ok ? 1 : -1;
}
