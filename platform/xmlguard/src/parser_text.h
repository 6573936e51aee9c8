// The text TinyXML's parser reads from a file's bytes.
#pragma once

#include <cstddef>
#include <string>

namespace xmlguard {

// What TiXmlDocument::LoadFile hands the parser: the bytes up to the first NUL,
// CR LF and lone CR turned into LF.
std::string ParserText(const char* bytes, size_t length);

}  // namespace xmlguard
