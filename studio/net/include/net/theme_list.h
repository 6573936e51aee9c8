// The theme list file "Mould/TrivoxTheme.xml": which store materials have been
// downloaded and unpacked. UTF-8 XML, root TrivoxThemeXml (type="theme"), one
// ThemeInfo per material with class_id, class_name, theme_id and theme_name.
#pragma once

#include "net/theme_info_record.h"

#include <vector>

// Appends the file's entries to list; nothing when the file is missing, unreadable
// or not well-formed. File name and download URL of the records stay empty.
void ReadThemeList(const wchar_t* path, std::vector<ThemeInfoRecord>& list);

// Writes the whole list to the file, replacing it: 1 on success, -1 when the file
// cannot be written. The earlier file is replaced only by a completely written one.
int WriteThemeList(const wchar_t* path, const std::vector<ThemeInfoRecord>& list);
