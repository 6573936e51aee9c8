#include <string>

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
    const int depth = NestingDepth(bytes.data(), bytes.size());
    if (depth < 0 || depth > kMaxDepth) return false;
    return document.LoadFile(file, TIXML_ENCODING_UTF8);  // reads the file again from its start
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
