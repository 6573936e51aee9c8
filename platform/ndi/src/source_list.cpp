/*
 * Turns settings text into name and url pairs in file order. The reader loads the whole file into
 * a string and hands it to the parser, which touches no file and so can be fed literal text.
 */
#include "source_list.h"

#include <fstream>
#include <sstream>

namespace ndi {

namespace {

std::string Trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::vector<ListedSource> ParseSourceList(const std::string& text) {
    std::vector<ListedSource> sources;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        // Only the first '=' splits the line, so a url may hold more of them: "a=b=c" gives the
        // name "a" and the url "b=c".
        ListedSource source{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
        if (source.name.empty()) continue;
        sources.push_back(std::move(source));
    }
    return sources;
}

std::vector<ListedSource> ReadSourceList(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    std::ostringstream text;
    text << file.rdbuf();
    return ParseSourceList(text.str());
}

}  // namespace ndi
