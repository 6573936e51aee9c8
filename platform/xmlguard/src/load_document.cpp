#include <string>

#include "parser_text.h"
#include "xmlguard/XmlGuard.h"

namespace xmlguard {

bool LoadDocument(FILE* file, TiXmlDocument& document) {
    document.Clear();
    if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file);
    if (size < 0 || size > kMaxBytes) return false;
    std::string bytes((size_t)size, '\0');
    std::rewind(file);
    if (size > 0 && std::fread(&bytes[0], 1, bytes.size(), file) != bytes.size()) return false;
    // The parser reads the text that was checked, never the file again: a file
    // changed after this read would reach the parser unchecked.
    const std::string text = ParserText(bytes.data(), bytes.size());
    const int depth = NestingDepth(text.data(), text.size());
    if (depth < 0 || depth > kMaxDepth) return false;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    return !document.Error();
}

bool LoadDocument(const char* path, TiXmlDocument& document) {
    FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        document.Clear();
        return false;
    }
    const bool loaded = LoadDocument(file, document);
    std::fclose(file);
    return loaded;
}

}  // namespace xmlguard
