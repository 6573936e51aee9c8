// CString, CStringA and the converters.
#include <gtest/gtest.h>

#include "afx.h"

namespace {

// Exercises the string classes and the wide/narrow converters. Extraction, editing and searching
// are table driven: each row holds a lambda, its input and the result, and a loop runs them.
// Formatting, shared buffers, direct buffer access, tokenizing and code pages need several steps
// on one object and have tests of their own.
struct StringCase {
    const wchar_t* name;
    CString (*op)(const CString&);
    const wchar_t* input;
    const wchar_t* expected;
};

// Positions and counts out of range are clamped, not refused. Mid(-2, 3) starts at 0 and keeps its
// count of 3, giving "abc"; Mid(4, 10) on six characters gives the last two; Insert at 9 in "abc"
// appends.
const StringCase kStringCases[] = {
    {L"Mid from", [](const CString& s) { return s.Mid(3); }, L"abcdef", L"def"},
    {L"Mid count", [](const CString& s) { return s.Mid(1, 2); }, L"abcdef", L"bc"},
    {L"Mid past end", [](const CString& s) { return s.Mid(4, 10); }, L"abcdef", L"ef"},
    {L"Mid negative", [](const CString& s) { return s.Mid(-2, 3); }, L"abcdef", L"abc"},
    {L"Left", [](const CString& s) { return s.Left(2); }, L"abcdef", L"ab"},
    {L"Left too long", [](const CString& s) { return s.Left(20); }, L"abc", L"abc"},
    {L"Right", [](const CString& s) { return s.Right(2); }, L"abcdef", L"ef"},
    {L"Right too long", [](const CString& s) { return s.Right(9); }, L"abc", L"abc"},
    {L"Trim", [](const CString& s) { CString t(s); return t.Trim(); }, L" \t a b \r\n", L"a b"},
    {L"TrimLeft char", [](const CString& s) { CString t(s); return t.TrimLeft(L'x'); }, L"xxabx", L"abx"},
    {L"TrimRight set", [](const CString& s) { CString t(s); return t.TrimRight(L"\\/"); }, L"C:\\dir\\/", L"C:\\dir"},
    {L"MakeUpper", [](const CString& s) { CString t(s); return t.MakeUpper(); }, L"Mixed Case", L"MIXED CASE"},
    {L"MakeLower", [](const CString& s) { CString t(s); return t.MakeLower(); }, L"Mixed Case", L"mixed case"},
    {L"MakeReverse", [](const CString& s) { CString t(s); return t.MakeReverse(); }, L"abc", L"cba"},
    {L"Replace string", [](const CString& s) { CString t(s); t.Replace(L"ab", L"xyz"); return t; }, L"abcabab", L"xyzcxyzxyz"},
    {L"Replace to empty", [](const CString& s) { CString t(s); t.Replace(L"//", L""); return t; }, L"a//b//", L"ab"},
    {L"Replace char", [](const CString& s) { CString t(s); t.Replace(L'/', L'\\'); return t; }, L"a/b/c", L"a\\b\\c"},
    {L"Remove", [](const CString& s) { CString t(s); t.Remove(L'-'); return t; }, L"1-2--3", L"123"},
    {L"Insert", [](const CString& s) { CString t(s); t.Insert(1, L"XY"); return t; }, L"abc", L"aXYbc"},
    {L"Insert past end", [](const CString& s) { CString t(s); t.Insert(9, L'!'); return t; }, L"abc", L"abc!"},
    {L"Delete", [](const CString& s) { CString t(s); t.Delete(1, 2); return t; }, L"abcdef", L"adef"},
    {L"SpanIncluding", [](const CString& s) { return s.SpanIncluding(L"0123456789"); }, L"123abc", L"123"},
    {L"SpanExcluding", [](const CString& s) { return s.SpanExcluding(L";,"); }, L"key;value", L"key"},
    {L"Chinese text", [](const CString& s) { return s.Mid(2, 2); }, L"确定退出？", L"退出"},
};

TEST(CStringTest, Operations) {
    for (const StringCase& c : kStringCases) {
        CString input(c.input);
        EXPECT_STREQ(c.expected, c.op(input).GetString()) << c.name;
        // The editing rows change a copy that may share its buffer with the input, so this catches
        // an edit that writes before it separates the two.
        EXPECT_STREQ(c.input, input.GetString()) << c.name << ": the source must not change";
    }
}

// Searches and comparisons both return an int, so one row type serves them.
struct FindCase {
    const wchar_t* text;
    int (*op)(const CString&);
    int expected;
};

// A start position beyond the end, such as 9 in "a.b.c", finds nothing instead of failing.
const FindCase kFindCases[] = {
    {L"a.b.c", [](const CString& s) { return s.Find(L'.'); }, 1},
    {L"a.b.c", [](const CString& s) { return s.Find(L'.', 2); }, 3},
    {L"a.b.c", [](const CString& s) { return s.Find(L'.', 9); }, -1},
    {L"a.b.c", [](const CString& s) { return s.ReverseFind(L'.'); }, 3},
    {L"abc", [](const CString& s) { return s.ReverseFind(L'.'); }, -1},
    {L"hello world", [](const CString& s) { return s.Find(L"wor"); }, 6},
    {L"hello world", [](const CString& s) { return s.Find(L"xyz"); }, -1},
    {L"path/to\\file", [](const CString& s) { return s.FindOneOf(L"\\/"); }, 4},
    {L"abc", [](const CString& s) { return s.Compare(L"abd"); }, -1},
    {L"abc", [](const CString& s) { return s.CompareNoCase(L"ABC"); }, 0},
    {L"b", [](const CString& s) { return s.Compare(L"a") > 0 ? 1 : 0; }, 1},
};

TEST(CStringTest, SearchAndCompare) {
    for (const FindCase& c : kFindCases) {
        int r = c.op(CString(c.text));
        // Only the sign of a comparison is fixed, so any negative result counts as -1. A failed
        // search already returns -1.
        EXPECT_EQ(c.expected, r < 0 ? -1 : r) << c.text;
    }
}

TEST(CStringTest, FormatFollowsWindowsConventions) {
    CString s;
    // In a wide format %s takes a wide string and %S a narrow one. %5.2f pads 3.14 to five places,
    // hence the space after the first bar.
    s.Format(L"%d|%5.2f|%s|%S|%x|%c", -42, 3.14159, L"宽", "narrow", 255, L'Z');
    EXPECT_STREQ(L"-42| 3.14|宽|narrow|ff|Z", s);
    s.AppendFormat(L"+%03d", 7);
    EXPECT_STREQ(L"-42| 3.14|宽|narrow|ff|Z+007", s);

    CString longText;
    // A variadic call does not convert its arguments, so the string is passed as a plain pointer
    // through GetString.
    longText.Format(L"%s%s", CString(L'x', 3000).GetString(), L"end");
    EXPECT_EQ(3003, longText.GetLength());
    EXPECT_STREQ(L"end", longText.Right(3));

    CStringA a;
    // In a narrow format the two are swapped: %s is narrow and %S is wide.
    a.Format("%s-%S-%d", "ansi", L"wide", 5);
    EXPECT_STREQ("ansi-wide-5", a);
}

TEST(CStringTest, CopiesShareUntilWritten) {
    CString a(L"shared text");
    CString b = a;
    EXPECT_EQ(a.GetString(), b.GetString());  // one block for both
    // The write has to give b a block of its own first, or a would change as well.
    b.SetAt(0, L'S');
    EXPECT_STREQ(L"shared text", a);
    EXPECT_STREQ(L"Shared text", b);

    CString c = a;
    // Source and target are the same buffer here, so growing it must not lose the text still to be
    // copied: 11 characters become 22.
    c += c;  // appending a string to itself
    EXPECT_STREQ(L"shared textshared text", c);
    // Offset 6 is the space after "shared", so the five characters are " text". The pointer leads
    // into the buffer that Append may have to replace.
    c.Append(c.GetString() + 6, 5);  // a part of its own buffer
    EXPECT_STREQ(L"shared textshared text text", c);
    EXPECT_STREQ(L"shared text", a);
}

TEST(CStringTest, BufferAccess) {
    CString s;
    wchar_t* p = s.GetBuffer(10);
    wcscpy(p, L"buffer");
    // Text written through the pointer does not update the length; ReleaseBuffer without an
    // argument counts up to the first null, here 6.
    s.ReleaseBuffer();
    EXPECT_EQ(6, s.GetLength());
    EXPECT_STREQ(L"buffer", s);

    p = s.GetBuffer(20);
    // A null in the middle ends the string at the next ReleaseBuffer, which leaves three
    // characters.
    p[3] = 0;
    s.ReleaseBuffer();
    EXPECT_STREQ(L"buf", s);

    p = s.GetBufferSetLength(5);
    memcpy(p, L"12345", 5 * sizeof(wchar_t));
    // The memcpy brought no terminator, so the length is given. It is one less than the five
    // characters written and drops the "5".
    s.ReleaseBuffer(4);
    EXPECT_STREQ(L"1234", s);

    CString empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ(L"", empty.GetString());
    empty.ReleaseBuffer();  // harmless on the shared empty string
    EXPECT_EQ(0, empty.GetLength());
}

TEST(CStringTest, TokenizeWalksAllTokens) {
    CString text(L"%one, two,,three%");
    CString tokens;
    int pos = 0;
    // Runs of delimiters count as one, so ",," yields no empty token. The loop tests pos and not
    // the token, because pos turns negative only when a call finds nothing more.
    for (CString t = text.Tokenize(L"%, ", pos); pos >= 0; t = text.Tokenize(L"%, ", pos)) tokens += t + L"|";
    EXPECT_STREQ(L"one|two|three|", tokens);
}

TEST(CStringTest, ConvertsThroughTheAnsiCodePage) {
    // Implicit conversions use the system's ANSI code page, whichever it is.
    const wchar_t* wide = ::GetACP() == 936 ? L"应用程序已启动!" : L"Caf\u00e9 cr\u00e8me";
    // The expected bytes come from the Windows conversion itself, which keeps the test independent
    // of the system's code page.
    char expected[64] = {};
    ::WideCharToMultiByte(CP_ACP, 0, wide, -1, expected, sizeof(expected), nullptr, nullptr);
    CStringA ansi(wide);
    EXPECT_STREQ(expected, ansi);
    CStringW back(ansi);
    EXPECT_STREQ(wide, back);
    // The converter is a temporary that owns its buffer, so the pointer is good only within this
    // one comparison.
    EXPECT_STREQ(expected, (LPSTR)CW2A(wide));
    EXPECT_STREQ(wide, (LPWSTR)CA2W(ansi));

    // Named code pages: GBK and UTF-8.
    const wchar_t* chinese = L"应用程序已启动!";
    // A named converter keeps its buffer alive for the two comparisons that follow.
    CW2A gbk(chinese, 936);
    EXPECT_STREQ("\xD3\xA6\xD3\xC3\xB3\xCC\xD0\xF2\xD2\xD1\xC6\xF4\xB6\xAF!", (LPSTR)gbk);
    EXPECT_STREQ(chinese, (LPWSTR)CA2W(gbk, 936));
    EXPECT_STREQ("\xC3\xA9\xE2\x82\xAC", (LPSTR)CW2A(L"\u00e9\u20ac", CP_UTF8));

    // Texts longer than the inline buffer.
    CString big(L'\u6C49', 1000);
    CW2A bigA(big, CP_UTF8);
    // This character takes three bytes in UTF-8, so 1000 of them make 3000.
    EXPECT_EQ(3000u, strlen(bigA));
    EXPECT_TRUE(big == (LPWSTR)CA2W(bigA, CP_UTF8));
}

TEST(CStringTest, OperatorsAndComparisons) {
    CString a(L"abc");
    EXPECT_TRUE(a == L"abc");
    EXPECT_TRUE(L"abc" == a);
    EXPECT_TRUE(a != CString(L"abd"));
    EXPECT_TRUE(a < CString(L"abd"));
    EXPECT_STREQ(L"xabcy", L"x" + a + L'y');
    EXPECT_STREQ(L"abcabc", a + a);
    CString r(L'-', 3);
    EXPECT_STREQ(L"---", r);
    // The BSTR is a separate allocation that the caller has to free.
    BSTR b = a.AllocSysString();
    EXPECT_EQ(3u, ::SysStringLen(b));
    ::SysFreeString(b);
}

}  // namespace
