// ThemeInfoRecord: one store material, as the store page describes it and as the
// store keeps it. A plain value.
#pragma once

#include <afx.h>

struct ThemeInfoRecord {
    int classId = 0;         // the material's category on the store
    CString className;       // category name, also the sub-folder of "Mould" it is unpacked into
    int themeId = 0;         // the material's id: the key the page and the store use
    CString themeName;       // display name
    CString fileName;        // package file name in "Mould"
    CString downloadUrl;     // package URL
};
