/*
 * Turns the text of skin attributes into colours, rectangles, flags, numbers and alignment bits.
 * Lists go through one forward-moving reader, while single numbers call the C parsers directly.
 * Null text is accepted throughout and gives zeros, false or the unchanged bits.
 */
#include "skin_values.h"

#include <wchar.h>

namespace skin {
namespace {

// Reads numbers one after the other, skipping exactly one character after each;
// never reads past the end of the text.
class NumberReader {
public:
    explicit NumberReader(LPCWSTR text) : m_p(text != nullptr ? text : L"") {}
    unsigned long NextUnsigned() { return Next<unsigned long>(wcstoul); }
    long NextSigned() { return Next<long>(wcstol); }

private:
    template <class T, class F>
    T Next(F parse) {
        wchar_t* end = nullptr;
        const T n = parse(m_p, &end, 10);
        // Where no digits are found, end equals the start, so the skip below still moves one
        // character on: "a,5" reads as 0, 0, 5.
        m_p = end;
        if (*m_p != 0) ++m_p;
        return n;
    }
    LPCWSTR m_p;
};

}  // namespace

COLORREF ParseColour(LPCWSTR value) {
    NumberReader reader(value);
    // Separate statements fix the reading order, which operands of one expression would not. 300
    // becomes 44.
    const BYTE r = (BYTE)reader.NextUnsigned();
    const BYTE g = (BYTE)reader.NextUnsigned();
    const BYTE b = (BYTE)reader.NextUnsigned();
    return RGB(r, g, b);
}

CRect ParsePos(LPCWSTR value) {
    NumberReader reader(value);
    const int x = (int)reader.NextSigned();
    const int y = (int)reader.NextSigned();
    const int w = (int)reader.NextSigned();
    const int h = (int)reader.NextSigned();
    // "10,20,100,30" becomes (10, 20, 110, 50).
    return CRect(x, y, x + w, y + h);
}

bool ParseFlag(LPCWSTR value) {
    return value != nullptr && wcscmp(value, L"true") == 0;
}

UINT ParseUnsigned(LPCWSTR value) {
    return value != nullptr ? (UINT)wcstoul(value, nullptr, 10) : 0;
}

int ParseInt(LPCWSTR value) {
    return value != nullptr ? (int)wcstol(value, nullptr, 10) : 0;
}

UINT ApplyAlignWords(UINT bits, LPCWSTR words) {
    if (words == nullptr) return bits;
    struct Word {
        const wchar_t* text;
        UINT set, clear;
    };
    static const Word kWords[] = {
        {L"center", 1, 2}, {L"left", 0, 1 | 2}, {L"right", 2, 1},
        {L"top", 0, 4 | 8}, {L"vcenter", 4, 8},  {L"bottom", 8, 4},
    };
    // Later words override earlier ones. From 0, "right vcenter" goes to 1 ("center" matches
    // inside "vcenter"), then 2, then 6.
    for (const Word& w : kWords) {
        if (wcsstr(words, w.text) != nullptr) bits = (bits & ~w.clear) | w.set;
    }
    return bits;
}

}  // namespace skin
