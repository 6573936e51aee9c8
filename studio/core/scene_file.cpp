/*
 * Writes scenes as XML and reads them back into nested maps. Saving builds the whole TinyXML tree
 * in memory before it opens the file. Loading fills a local map first and touches the caller's
 * outputs only after the document has parsed and its "scene" element is found. Names and values
 * cross between CString and XML as UTF-8 through Utf8 and Wide.
 */
#include "scene_file.h"

#include <cstdio>

#include <tinyxml.h>

#include "ansi_text.h"
#include "xmlguard/XmlGuard.h"
#include "net/utf8_convert.h"

namespace {

std::string Utf8(const CString& text) { return std::string(CWideToUtf8(text.GetString()).GetText()); }

// TinyXML returns null for a missing attribute; it is read here as empty text.
CString Wide(const char* utf8) { return CString(CUtf8ToWide(utf8 != nullptr ? utf8 : "").GetText()); }

}  // namespace

int SaveSceneFile(CString path, CString sceneName, const SceneObjects& objects) {
    TiXmlDocument document;
    // LinkEndChild hands the node to its parent, which deletes it; that is why nothing allocated
    // here is freed by hand.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    auto* scene = new TiXmlElement("scene");
    scene->SetAttribute("version", "0.0.1");
    scene->SetAttribute("scenename", Utf8(sceneName));
    document.LinkEndChild(scene);
    for (const auto& object : objects) {
        auto* element = new TiXmlElement("Object");
        element->SetAttribute("name", Utf8(object.first));
        element->SetAttribute("type", "StaticEntity");
        for (const auto& property : object.second) {
            auto* child = new TiXmlElement("Property");
            child->SetAttribute("name", Utf8(property.first));
            child->SetAttribute("value", Utf8(property.second));
            element->LinkEndChild(child);
        }
        scene->LinkEndChild(element);
    }
    FILE* file = std::fopen(ToThreadAnsi(path), "w");
    if (file == nullptr) return -1;
    const bool printed = document.SaveFile(file);
    const bool failed = std::ferror(file) != 0;
    // fclose comes first in the condition so that the file is closed in every case. Its result
    // counts because buffered text may reach the disk only then.
    return (std::fclose(file) == 0 && printed && !failed) ? 1 : -1;
}

int LoadSceneFile(CString path, CString& sceneName, SceneObjects& objects) {
    TiXmlDocument document;
    if (!xmlguard::LoadDocument(ToThreadAnsi(path), document)) return -1;
    const TiXmlElement* scene = document.FirstChildElement("scene");
    if (scene == nullptr) return -1;
    SceneObjects loaded;
    for (const TiXmlElement* object = scene->FirstChildElement(); object != nullptr;
         object = object->NextSiblingElement()) {
        // Other elements directly under "scene" are skipped, while the loop below takes child
        // elements of any name as properties.
        if (object->ValueStr() != "Object") continue;
        SceneProperties properties;
        for (const TiXmlElement* property = object->FirstChildElement(); property != nullptr;
             property = property->NextSiblingElement())
            properties.emplace(Wide(property->Attribute("name")), Wide(property->Attribute("value")));
        // emplace ignores a name it already holds, so the first of two objects with the same name
        // wins.
        loaded.emplace(Wide(object->Attribute("name")), std::move(properties));
    }
    sceneName = Wide(scene->Attribute("scenename"));
    // Objects already in the caller's map keep their first properties.
    for (auto& object : loaded) objects.emplace(object.first, std::move(object.second));
    return 1;
}
