// Named scenes stored as XML: objects with named text properties.
#pragma once

#include <afx.h>

#include <map>

// Ordered by case-sensitive comparison, as the file lists them.
struct SceneNameLess {
    bool operator()(const CString& a, const CString& b) const { return wcscmp(a, b) < 0; }
};
typedef std::map<CString, CString, SceneNameLess> SceneProperties;
typedef std::map<CString, SceneProperties, SceneNameLess> SceneObjects;

// 1 on success, -1 when the file cannot be written.
int SaveSceneFile(CString path, CString sceneName, const SceneObjects& objects);
// 1 on success; -1 when the file is not well-formed XML or has no "scene"
// element, the outputs then untouched. Names already present keep their first
// entry.
int LoadSceneFile(CString path, CString& sceneName, SceneObjects& objects);
