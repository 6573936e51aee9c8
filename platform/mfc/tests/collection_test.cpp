// CArray, CList, CMap and the pointer and string collections.
#include <gtest/gtest.h>

#include "afxcoll.h"
#include "afxtempl.h"

namespace {

// Turns an array into text, so that one string comparison checks length, order and values
// together; 0,1,2 becomes "0,1,2," with a trailing comma, and an empty array becomes an empty
// string. The array cases are a table of edits run on the same starting contents. The list, map
// and typed pointer tests follow one collection through a series of edits, so later expectations
// depend on the earlier steps. Map walks add up or count entries and do not rely on their order.
CString Join(const CArray<int, int>& a) {
    CString s;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) s.AppendFormat(L"%d,", a[i]);
    return s;
}

struct ArrayCase {
    const wchar_t* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*op)(CArray<int, int>&);
    const wchar_t* expected;  // after starting from 0,1,2,3,4
};

// Gaps are filled with zeros: inserting at 7 into five elements creates 5 and 6 first. Removing 10
// elements from index 3 is cut to the two that exist.
const ArrayCase kArrayCases[] = {
    {L"Add", [](CArray<int, int>& a) { a.Add(5); }, L"0,1,2,3,4,5,"},
    {L"InsertAt middle", [](CArray<int, int>& a) { a.InsertAt(2, 9, 2); }, L"0,1,9,9,2,3,4,"},
    {L"InsertAt past end", [](CArray<int, int>& a) { a.InsertAt(7, 8); }, L"0,1,2,3,4,0,0,8,"},
    {L"RemoveAt", [](CArray<int, int>& a) { a.RemoveAt(1, 2); }, L"0,3,4,"},
    {L"RemoveAt clipped", [](CArray<int, int>& a) { a.RemoveAt(3, 10); }, L"0,1,2,"},
    {L"SetAtGrow", [](CArray<int, int>& a) { a.SetAtGrow(6, 6); }, L"0,1,2,3,4,0,6,"},
    {L"SetSize shrink", [](CArray<int, int>& a) { a.SetSize(2); }, L"0,1,"},
    {L"RemoveAll", [](CArray<int, int>& a) { a.RemoveAll(); }, L""},
    {L"Append self copy", [](CArray<int, int>& a) { CArray<int, int> b; b.Copy(a); a.Append(b); }, L"0,1,2,3,4,0,1,2,3,4,"},
    {L"InsertAt array", [](CArray<int, int>& a) { CArray<int, int> b; b.Add(7); b.Add(8); a.InsertAt(1, &b); }, L"0,7,8,1,2,3,4,"},
};

TEST(CollectionTest, ArrayOperations) {
    for (const ArrayCase& c : kArrayCases) {
        // Each case gets a fresh array, so the order of the table does not matter.
        CArray<int, int> a;
        for (int i = 0; i < 5; ++i) a.Add(i);
        c.op(a);
        EXPECT_STREQ(c.expected, Join(a)) << c.name;
        // For the emptied array this means an upper bound of -1.
        EXPECT_EQ(a.GetSize() - 1, a.GetUpperBound()) << c.name;
    }
}

TEST(CollectionTest, ArraysOfStringsKeepTheirElements) {
    CStringArray names;
    names.Add(L"first");
    names.Add(CString(L"second"));
    for (int i = 0; i < 100; ++i) names.Add(names[0]);  // an element of the array itself, while it grows
    names.InsertAt(1, L"inserted");
    names.RemoveAt(3, 50);
    // 2 names + 100 copies + 1 inserted - 50 removed = 53, so index 52 is the last.
    EXPECT_EQ(53, names.GetSize());
    EXPECT_STREQ(L"first", names[0]);
    EXPECT_STREQ(L"inserted", names[1]);
    EXPECT_STREQ(L"second", names[2]);
    EXPECT_STREQ(L"first", names[52]);

    CPtrArray ptrs;
    int x = 0;
    ptrs.Add(&x);
    // The array grows from one element to four, and the skipped slots 1 and 2 are null.
    ptrs.SetAtGrow(3, &x);
    EXPECT_EQ(4, ptrs.GetCount());
    EXPECT_EQ(nullptr, ptrs[1]);
    EXPECT_EQ(&x, ptrs[3]);
}

TEST(CollectionTest, ListWalksAndEdits) {
    CList<CString, const CString&> list;
    list.AddTail(L"b");
    list.AddHead(L"a");
    list.AddTail(L"d");
    POSITION posD = list.Find(L"d");
    ASSERT_NE(nullptr, posD);
    // Inserting does not disturb existing positions, so posD still marks "d" for the next call.
    list.InsertBefore(posD, L"c");
    list.InsertAfter(posD, L"e");

    CString forward, backward;
    // GetNext returns the element at p and moves p on; p becomes null after the last one, which
    // ends the loop.
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) forward += list.GetNext(p);
    for (POSITION p = list.GetTailPosition(); p != nullptr;) backward += list.GetPrev(p);
    EXPECT_STREQ(L"abcde", forward);
    EXPECT_STREQ(L"edcba", backward);

    // Index 2 is "c". Taking "a" and "e" off the ends then leaves "b" and "d".
    list.RemoveAt(list.FindIndex(2));
    EXPECT_STREQ(L"a", list.RemoveHead());
    EXPECT_STREQ(L"e", list.RemoveTail());
    EXPECT_EQ(2, list.GetCount());
    EXPECT_STREQ(L"b", list.GetHead());
    EXPECT_STREQ(L"d", list.GetTail());
    EXPECT_EQ(nullptr, list.Find(L"c"));
    EXPECT_EQ(nullptr, list.FindIndex(5));

    CPtrList ptrs;
    int v = 1;
    ptrs.AddTail(&v);
    EXPECT_EQ(&v, ptrs.GetHead());
}

TEST(CollectionTest, MapWithStringKeys) {
    // As the skin manager uses it: names to controls, 101 buckets.
    CMap<CString, LPCWSTR, int, int> map;
    map.InitHashTable(101);
    const wchar_t* names[] = {L"btnClose", L"btnMin", L"标题", L"", L"slider_1", L"slider_2"};
    for (int i = 0; i < 6; ++i) map.SetAt(names[i], i);
    map[L"btnMin"] = 10;  // replaces
    EXPECT_EQ(6, map.GetCount());
    EXPECT_EQ(101u, map.GetHashTableSize());

    int value = -1;
    EXPECT_TRUE(map.Lookup(L"标题", value));
    EXPECT_EQ(2, value);
    // The key comes from a separate string object, so the match has to be made on the text and not
    // on the pointer.
    EXPECT_TRUE(map.Lookup(CString(L"btnMin"), value));
    EXPECT_EQ(10, value);
    EXPECT_FALSE(map.Lookup(L"missing", value));
    // The empty string is a valid key. The second removal finds nothing and returns FALSE.
    EXPECT_TRUE(map.RemoveKey(L""));
    EXPECT_FALSE(map.RemoveKey(L""));

    int seen = 0, sum = 0;
    for (POSITION p = map.GetStartPosition(); p != nullptr;) {
        CString key;
        int v;
        map.GetNextAssoc(p, key, v);
        ++seen;
        sum += v;
    }
    EXPECT_EQ(5, seen);
    // The values left are 0, the replaced 10, 2, 4 and 5; the 3 went with the empty key.
    EXPECT_EQ(0 + 10 + 2 + 4 + 5, sum);
}

TEST(CollectionTest, MapWithIntegerKeysAndManyEntries) {
    // Radio groups: WORD to arrays of controls.
    CMap<WORD, WORD, CPtrArray*, CPtrArray*> groups;
    // The index operator adds a missing key, so this loop creates 500 entries.
    for (WORD g = 0; g < 500; ++g) groups[g] = nullptr;
    CPtrArray* arr = new CPtrArray();
    groups[321] = arr;
    CPtrArray* found = nullptr;
    EXPECT_TRUE(groups.Lookup(321, found));
    EXPECT_EQ(arr, found);
    EXPECT_EQ(500, groups.GetCount());
    // Removes the even keys, 250 of them. Key 321 is odd and must survive.
    for (WORD g = 0; g < 500; g += 2) EXPECT_TRUE(groups.RemoveKey(g));
    EXPECT_EQ(250, groups.GetCount());
    EXPECT_TRUE(groups.Lookup(321, found));
    // The map stores just the pointer, so the array has to be freed here.
    delete arr;
    groups.RemoveAll();
    EXPECT_TRUE(groups.IsEmpty());
    EXPECT_EQ(nullptr, groups.GetStartPosition());
}

TEST(CollectionTest, TypedPointerCollectionsCastOverTheUntypedOnes) {
    struct Item { int id; };
    Item a{1}, b{2}, c{3};

    CTypedPtrArray<CPtrArray, Item*> items;
    items.Add(&a);
    items.InsertAt(0, &b);
    // The contents are now b, a, null, c.
    items.SetAtGrow(3, &c);
    ASSERT_EQ(4, items.GetSize());
    EXPECT_EQ(2, items[0]->id);
    EXPECT_EQ(1, items.GetAt(1)->id);
    EXPECT_EQ(nullptr, items[2]);
    items[2] = &a;
    EXPECT_EQ(&a, items.ElementAt(2));

    CTypedPtrList<CPtrList, Item*> list;
    list.AddTail(&a);
    list.AddTail(&b);
    list.AddHead(&c);
    EXPECT_EQ(&c, list.GetHead());
    EXPECT_EQ(&b, list.GetTail());
    POSITION pos = list.Find(&a);
    ASSERT_NE(nullptr, pos);
    EXPECT_EQ(1, list.GetAt(pos)->id);
    // The search starts after pos, and &a occurs once, so nothing more is found.
    EXPECT_EQ(nullptr, list.Find(&a, pos));
    int sum = 0;
    for (POSITION p = list.GetHeadPosition(); p != nullptr;) sum += list.GetNext(p)->id;
    EXPECT_EQ(6, sum);
    EXPECT_EQ(&c, list.RemoveHead());
    EXPECT_EQ(2, list.GetCount());

    CTypedPtrMap<CMapPtrToPtr, HWND, Item*> map;
    // Made-up values that serve as keys; no window is ever looked up through them.
    HWND w1 = (HWND)(UINT_PTR)0x10010, w2 = (HWND)(UINT_PTR)0x20020;
    map.SetAt(w1, &a);
    map[w2] = &b;
    Item* found = nullptr;
    EXPECT_TRUE(map.Lookup(w2, found));
    EXPECT_EQ(&b, found);
    EXPECT_FALSE(map.Lookup((HWND)(UINT_PTR)0x30030, found));
    int seen = 0;
    for (POSITION p = map.GetStartPosition(); p != nullptr;) {
        HWND key;
        Item* value;
        map.GetNextAssoc(p, key, value);
        // The expected value is chosen by key, so either order of the walk passes.
        EXPECT_EQ(key == w1 ? &a : &b, value);
        ++seen;
    }
    EXPECT_EQ(2, seen);
    EXPECT_TRUE(map.RemoveKey(w1));
    EXPECT_FALSE(map.RemoveKey(w1));
    EXPECT_EQ(1, map.GetCount());
}

}  // namespace
