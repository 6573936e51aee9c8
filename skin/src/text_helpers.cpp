// CDrawHelpers: mnemonics and font lookups.
#include "skin/DrawHelpers.h"
#include "skin/SystemVersion.h"

void CDrawHelpers::StripMnemonics(CString& text) {
    // An ampersand goes and the character after it stays, so "&&" leaves one "&".
    CString out;
    const int n = text.GetLength();
    for (int i = 0; i < n; ++i) {
        if (text[i] == L'&') {
            // A lone ampersand at the end is dropped: "a&&b&" becomes "a&b".
            if (++i >= n) break;
        }
        out += text[i];
    }
    text = out;
}

// Works in place: the write position never passes the read position, so the result fits the
// buffer. LPSTR_TEXTCALLBACKW is a marker, not an address of text, and must not be read.
void CDrawHelpers::StripMnemonics(LPWSTR pText) {
    if (pText == nullptr || pText == LPSTR_TEXTCALLBACKW) return;
    LPWSTR out = pText;
    for (LPCWSTR in = pText; *in != 0; ++in) {
        if (*in == L'&') {
            // A single ampersand is skipped and the next round copies the letter after it.
            if (in[1] != L'&') continue;
            ++in;
        }
        *out++ = *in;
    }
    *out = 0;
}

namespace {

struct FamilySearch {
    LPCWSTR face;
    bool found;
};

// Ignores case. A match ends the enumeration, so a later family cannot reset found.
int CALLBACK MatchFamily(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM lParam) {
    FamilySearch* search = reinterpret_cast<FamilySearch*>(lParam);
    search->found = _wcsicmp(lf->lfFaceName, search->face) == 0;
    return search->found ? 0 : 1;  // 0 stops the enumeration
}

LOGFONTW DefaultGuiLogFont() {
    LOGFONTW lf = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    return lf;
}

}  // namespace

BOOL CDrawHelpers::FontExists(LPCWSTR face) {
    if (face == nullptr) return FALSE;
    HDC hDC = ::GetDC(nullptr);
    LOGFONTW lf = {};
    // With this character set and an empty face name, the enumeration covers all installed
    // families.
    lf.lfCharSet = DEFAULT_CHARSET;
    FamilySearch search = {face, false};
    ::EnumFontFamiliesExW(hDC, &lf, MatchFamily, reinterpret_cast<LPARAM>(&search), 0);
    ::ReleaseDC(nullptr, hDC);
    return search.found;
}

CString CDrawHelpers::GetDefaultFontName() {
    return CString(DefaultGuiLogFont().lfFaceName);
}

CString CDrawHelpers::GetVerticalFontName(BOOL bPreferTahoma) {
    const LOGFONTW lf = DefaultGuiLogFont();
    // The comparison rules out the ANSI, default and symbol character sets, so only systems with
    // another set keep their own face here.
    const bool systemFace = lf.lfCharSet > SYMBOL_CHARSET && SystemVersion()->IsWin2KOrGreater() &&
                            _wcsicmp(lf.lfFaceName, L"MS Shell Dlg") != 0;
    // Arial is tested before Tahoma, so without Arial the system face is returned even when
    // bPreferTahoma is set.
    if (systemFace || !FontExists(L"Arial")) return CString(lf.lfFaceName);
    if (bPreferTahoma && FontExists(L"Tahoma")) return CString(L"Tahoma");
    return CString(L"Arial");
}
