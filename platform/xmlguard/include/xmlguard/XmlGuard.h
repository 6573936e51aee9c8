// Loading XML documents that come from outside (users, the store, skin folders)
// without letting TinyXML's recursive parser run out of stack: a document is
// read only when the file is of a sane size and its elements nest no deeper than
// any real file of the program does.
#pragma once

#include <cstddef>
#include <cstdio>

#include "tinyxml.h"

namespace xmlguard {

constexpr int kMaxDepth = 256;                 // element nesting
constexpr long kMaxBytes = 16L * 1024 * 1024;  // file size

// The deepest element nesting TinyXML's parser enters for this file content
// (UTF-8, as the program reads its files): the number of open elements whose
// content it is reading at once. The count stops once it passes `limit`. -1 when
// the parser would read past the end of the text (a broken multi-byte character
// there): such a file is not parsed at all.
int NestingDepth(const char* bytes, size_t length, int limit = kMaxDepth);

// TiXmlDocument::LoadFile with the checks first: false (the document left empty)
// when the file is larger than kMaxBytes, nests deeper than kMaxDepth, or does
// not load. The file is read once, from its start, and the parser gets the text
// that was checked; the caller keeps and closes the file.
bool LoadDocument(FILE* file, TiXmlDocument& document);
// The same for a file named by a path in the thread's ANSI code page.
bool LoadDocument(const char* path, TiXmlDocument& document);

}  // namespace xmlguard
