#include "script_line.h"

namespace glyphstage {
namespace {

constexpr int kNumberLimit = 99999999;  // 27 hours in milliseconds

// Field `index` of `text` split at `separator`; empty when there are fewer fields.
CString Field(const CString& text, wchar_t separator, int index) {
    int from = 0;
    for (int i = 0; i < index; ++i) {
        const int at = text.Find(separator, from);
        if (at < 0) return CString();
        from = at + 1;
    }
    const int end = text.Find(separator, from);
    return end < 0 ? text.Mid(from) : text.Mid(from, end - from);
}

}  // namespace

int LeadingNumber(const CString& text) {
    int i = 0;
    const int n = text.GetLength();
    while (i < n && (text[i] == L' ' || text[i] == L'\t')) ++i;
    long long value = 0;
    for (; i < n && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > kNumberLimit) return kNumberLimit;
    }
    return static_cast<int>(value);
}

int ParseScriptTime(const CString& field) {
    const int minutes = LeadingNumber(field.Mid(0, 2));
    const int seconds = LeadingNumber(field.Mid(3, 2));
    const int millis = LeadingNumber(field.Mid(6, 3));
    return (minutes * 60 + seconds) * 1000 + millis;
}

std::vector<int> ParseDurations(const CString& list) {
    std::vector<int> durations;
    int from = 0;
    for (;;) {
        const int comma = list.Find(L',', from);
        durations.push_back(LeadingNumber(comma < 0 ? list.Mid(from) : list.Mid(from, comma - from)));
        if (comma < 0) break;
        from = comma + 1;
    }
    return durations;
}

bool ParseScriptLine(const CString& line, ScriptLine& out) {
    CString keyword = line.Left(11);
    keyword.MakeLower();
    if (keyword != L"karaoke.add") return false;

    // Past "karaoke.add('": the fields, quoted and separated by "', '".
    CString body = line.Mid(13);
    body.Replace(L"');", L"");
    body.Replace(L"', '", L"|");
    body.Remove(L'[');
    body.Remove(L']');
    if (body.Find(L'-') >= 0) return false;

    CString text = Field(body, L'|', 2);
    if (text.IsEmpty()) return false;
    CString durations = Field(body, L'|', 3);
    // A line with a colon (a speaker's name before it) gets a silent first word,
    // and its parentheses are dropped.
    if (text.Find(L':') >= 0) {
        text.Remove(L'(');
        text.Remove(L')');
        durations = L"0,0" + durations;
    }

    out.startMs = ParseScriptTime(Field(body, L'|', 0));
    out.endMs = ParseScriptTime(Field(body, L'|', 1));
    out.text = text;
    out.durations = ParseDurations(durations);
    return true;
}

}  // namespace glyphstage
