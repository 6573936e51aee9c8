#include "net/song_db_client.h"

#include <string_view>

namespace {

// Fields "column::value##" of one row, each taken within the row's own text.
SongDbRow ParseRow(std::string_view row) {
    SongDbRow fields;
    size_t pos = 0;
    while (row.size() - pos >= 2) {
        size_t end = row.find("##", pos);
        if (end == std::string_view::npos) break;  // text after the last "##" is dropped
        std::string_view field = row.substr(pos, end - pos);
        pos = end + 2;
        size_t sep = field.find("::");
        if (field.size() < 2 || sep == std::string_view::npos) continue;
        // emplace keeps an existing column: the first field of a column wins.
        fields.emplace(std::string(field.substr(0, sep)), std::string(field.substr(sep + 2)));
    }
    return fields;
}

}  // namespace

void ParseSongDbReply(const std::string& reply, std::vector<SongDbRow>& rows) {
    rows.clear();
    std::string_view text(reply);
    size_t pos = 0;
    for (;;) {
        size_t end = text.find("||", pos);
        if (end == std::string_view::npos) break;  // text after the last "||" is dropped
        rows.push_back(ParseRow(text.substr(pos, end - pos)));
        pos = end + 2;
    }
}
