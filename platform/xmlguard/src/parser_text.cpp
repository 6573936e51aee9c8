/*
 * Normalises line ends in one forward pass, so the result is never longer than the input and holds
 * no CR or NUL.
 */
#include "parser_text.h"

namespace xmlguard {

std::string ParserText(const char* bytes, size_t length) {
    std::string text;
    text.reserve(length + 8);
    for (size_t i = 0; i < length && bytes[i] != '\0'; ++i) {
        if (bytes[i] != '\r') {
            text += bytes[i];
            continue;
        }
        text += '\n';
        if (i + 1 < length && bytes[i + 1] == '\n') ++i;
    }
    return text;
}

}  // namespace xmlguard
