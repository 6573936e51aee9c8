// Template collections: CArray, CList and CMap, with the element helpers they use.
#pragma once

#include "afx.h"
#include <utility>
#include <type_traits>

// --- element helpers ---------------------------------------------------------

template <class TYPE>
inline void AFXAPI ConstructElements(TYPE* p, INT_PTR n) {
    // Placement new on raw storage: the slots must hold no live objects. TYPE() value-initialises,
    // so integers and pointers start at zero.
    for (INT_PTR i = 0; i < n; ++i) ::new ((void*)(p + i)) TYPE();
}
template <class TYPE>
inline void AFXAPI DestructElements(TYPE* p, INT_PTR n) {
    // Ends the elements' lifetimes but leaves the memory alone; the caller frees or reuses it.
    for (INT_PTR i = 0; i < n; ++i) (p + i)->~TYPE();
}
template <class TYPE, class ARG_TYPE>
inline BOOL AFXAPI CompareElements(const TYPE* a, const ARG_TYPE* b) {
    // Uses the type's own ==, so plain character pointers compare by address, not by text. A
    // CString key compared with an LPCTSTR argument compares the characters.
    return *a == *b;
}
template <class TYPE>
inline void AFXAPI CopyElements(TYPE* dst, const TYPE* src, INT_PTR n) {
    // Assigns rather than constructs, so the destination elements must already be constructed.
    for (INT_PTR i = 0; i < n; ++i) dst[i] = src[i];
}

// Hash of a map key. Integers and pointers: the value shifted right by four bits.
template <class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key) {
    // Keys 0 to 15 all hash to 0, and 0x1230 hashes to 0x123. The cast to UINT also drops the high
    // bits of a 64-bit value.
    return (UINT)(((DWORD_PTR)key) >> 4);
}
// Strings: a multiplicative hash over the characters.
template <class C>
inline UINT QelmfcHashText(const C* p) {
    // Each step computes h * 33 + character: "ab" gives 97 * 33 + 98 = 3299, which is bucket 1 of
    // 17. Null hashes to 0, the same as an empty text.
    UINT h = 0;
    if (p != nullptr)
        while (*p) h = (h << 5) + h + (UINT)(typename std::make_unsigned<C>::type)*p++;
    return h;
}
// The specialisations are picked by a map's ARG_KEY. Without them a pointer key would be hashed by
// its address, and equal texts at different addresses would land in different buckets.
template <> inline UINT AFXAPI HashKey<LPCWSTR>(LPCWSTR key) { return QelmfcHashText(key); }
template <> inline UINT AFXAPI HashKey<LPCSTR>(LPCSTR key) { return QelmfcHashText(key); }
template <> inline UINT AFXAPI HashKey<LPWSTR>(LPWSTR key) { return QelmfcHashText<wchar_t>(key); }
template <> inline UINT AFXAPI HashKey<LPSTR>(LPSTR key) { return QelmfcHashText<char>(key); }
template <> inline UINT AFXAPI HashKey<const CStringW&>(const CStringW& key) { return QelmfcHashText(key.GetString()); }
template <> inline UINT AFXAPI HashKey<const CStringA&>(const CStringA& key) { return QelmfcHashText(key.GetString()); }
template <> inline UINT AFXAPI HashKey<CStringW>(CStringW key) { return QelmfcHashText(key.GetString()); }
template <> inline UINT AFXAPI HashKey<CStringA>(CStringA key) { return QelmfcHashText(key.GetString()); }

// --- CArray -------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    // No memory is taken until the first growth. A growth step of 0 selects the automatic step
    // worked out in SetSize.
    CArray() : m_pData(nullptr), m_nSize(0), m_nMaxSize(0), m_nGrowBy(0) {}
    ~CArray() override { RemoveAll(); }

    INT_PTR GetSize() const { return m_nSize; }
    INT_PTR GetCount() const { return m_nSize; }
    BOOL IsEmpty() const { return m_nSize == 0; }
    INT_PTR GetUpperBound() const { return m_nSize - 1; }

    // Resizes to nNewSize elements; new ones are default-constructed.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
        // The default of -1 keeps the step set earlier.
        if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
        if (nNewSize < 0) nNewSize = 0;
        if (nNewSize == 0) {
            // Size zero gives the buffer back as well, unlike other shrinking, which keeps the
            // capacity. RemoveAll and the destructor rely on this.
            DestructElements(m_pData, m_nSize);
            ::operator delete((void*)m_pData);
            m_pData = nullptr;
            m_nSize = m_nMaxSize = 0;
            return;
        }
        if (nNewSize > m_nMaxSize) {
            INT_PTR grow = m_nGrowBy;
            if (grow == 0) {
                // The automatic step is an eighth of the current size, held between 4 and 1024, so
                // that repeated Add calls don't reallocate each time.
                grow = m_nSize / 8;
                grow = grow < 4 ? 4 : (grow > 1024 ? 1024 : grow);
            }
            // Takes the larger of the request and one growth step: with 100 elements in a full
            // buffer of 100, asking for 101 allocates 112, while asking for 200 allocates exactly
            // 200.
            INT_PTR newMax = nNewSize < m_nMaxSize + grow ? m_nMaxSize + grow : nNewSize;
            // Raw memory, so slots between m_nSize and m_nMaxSize hold no objects and must be
            // constructed before they are assigned to.
            TYPE* p = static_cast<TYPE*>(::operator new(newMax * sizeof(TYPE)));
            // Each element is moved to the new block and its old slot destroyed. Pointers and
            // references into the array are invalid after this.
            for (INT_PTR i = 0; i < m_nSize; ++i) {
                ::new ((void*)(p + i)) TYPE(std::move(m_pData[i]));
                m_pData[i].~TYPE();
            }
            ::operator delete((void*)m_pData);
            m_pData = p;
            m_nMaxSize = newMax;
        }
        // Only the difference is constructed or destroyed; an unchanged size falls to the else
        // branch with a count of zero, which does nothing.
        if (nNewSize > m_nSize)
            ConstructElements(m_pData + m_nSize, nNewSize - m_nSize);
        else
            DestructElements(m_pData + nNewSize, m_nSize - nNewSize);
        m_nSize = nNewSize;
    }
    void FreeExtra() {
        if (m_nSize == m_nMaxSize) return;
        if (m_nSize == 0) { SetSize(0); return; }
        // Reallocates to exactly the current size, so the next growth has to allocate again.
        TYPE* p = static_cast<TYPE*>(::operator new(m_nSize * sizeof(TYPE)));
        for (INT_PTR i = 0; i < m_nSize; ++i) {
            ::new ((void*)(p + i)) TYPE(std::move(m_pData[i]));
            m_pData[i].~TYPE();
        }
        ::operator delete((void*)m_pData);
        m_pData = p;
        m_nMaxSize = m_nSize;
    }
    void RemoveAll() { SetSize(0); }

    const TYPE& GetAt(INT_PTR i) const { return m_pData[i]; }
    TYPE& GetAt(INT_PTR i) { return m_pData[i]; }
    void SetAt(INT_PTR i, ARG_TYPE e) { m_pData[i] = e; }
    const TYPE& ElementAt(INT_PTR i) const { return m_pData[i]; }
    TYPE& ElementAt(INT_PTR i) { return m_pData[i]; }
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }
    const TYPE& operator[](INT_PTR i) const { return m_pData[i]; }
    TYPE& operator[](INT_PTR i) { return m_pData[i]; }

    void SetAtGrow(INT_PTR i, ARG_TYPE e) {
        if (i < 0) return;
        if (i >= m_nSize) {
            TYPE copy(e);  // e may live in this array
            // Any gap is filled with value-initialised elements: with 3 elements, setting index 5
            // creates 3 and 4 as well and leaves a size of 6.
            SetSize(i + 1);
            m_pData[i] = std::move(copy);
        } else {
            m_pData[i] = e;
        }
    }
    INT_PTR Add(ARG_TYPE e) { INT_PTR i = m_nSize; SetAtGrow(i, e); return i; }
    INT_PTR Append(const CArray& src) {
        // The old size is also the index of the first appended element, which is what the caller
        // gets back.
        INT_PTR old = m_nSize, n = src.m_nSize;
        if (this == &src) return old;
        SetSize(old + n);
        CopyElements(m_pData + old, src.m_pData, n);
        return old;
    }
    void Copy(const CArray& src) {
        if (this == &src) return;
        // Resizing first makes every destination slot a constructed object, as CopyElements
        // requires.
        SetSize(src.m_nSize);
        CopyElements(m_pData, src.m_pData, src.m_nSize);
    }
    void InsertAt(INT_PTR nIndex, ARG_TYPE e, INT_PTR nCount = 1) {
        if (nIndex < 0 || nCount <= 0) return;
        // Taken before SetSize, because e may refer to an element of this array that the
        // reallocation or the shift would move.
        TYPE copy(e);
        if (nIndex >= m_nSize) {
            // Inserting past the end also creates the elements between the old end and nIndex.
            SetSize(nIndex + nCount);
        } else {
            INT_PTR old = m_nSize;
            SetSize(m_nSize + nCount);
            // Runs from the last element down so that no source is overwritten before it is moved.
            // Inserting 2 at index 1 of 4 elements moves 3 to 5, 2 to 4, then 1 to 3.
            for (INT_PTR i = old - 1; i >= nIndex; --i) m_pData[i + nCount] = std::move(m_pData[i]);
        }
        for (INT_PTR i = 0; i < nCount; ++i) m_pData[nIndex + i] = copy;
    }
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
        if (pNewArray == nullptr || pNewArray->m_nSize == 0) return;
        // Working from a private copy lets an array be inserted into itself.
        CArray copy;
        copy.Copy(*pNewArray);
        // Opens the gap in one shift by filling it with the first element; the loop below then
        // assigns the real values.
        InsertAt(nStartIndex, copy.m_pData[0], copy.m_nSize);
        for (INT_PTR i = 0; i < copy.m_nSize; ++i) m_pData[nStartIndex + i] = copy.m_pData[i];
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
        if (nIndex < 0 || nCount <= 0 || nIndex >= m_nSize) return;
        // Clamps the count to what is there: removing 10 from index 3 of 5 elements removes 2.
        if (nCount > m_nSize - nIndex) nCount = m_nSize - nIndex;
        // Runs upwards, since elements move towards the front. The last nCount slots are then
        // surplus and are destroyed below; the capacity stays.
        for (INT_PTR i = nIndex; i + nCount < m_nSize; ++i) m_pData[i] = std::move(m_pData[i + nCount]);
        DestructElements(m_pData + m_nSize - nCount, nCount);
        m_nSize -= nCount;
    }

protected:
    // Slots 0 to m_nSize - 1 hold live objects; m_nMaxSize counts the slots allocated.
    TYPE* m_pData;
    INT_PTR m_nSize;
    INT_PTR m_nMaxSize;
    INT_PTR m_nGrowBy;
};

// --- CList --------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    // A POSITION is the address of one of these nodes, so it stays valid while other nodes are
    // added or removed, and dies with its own node.
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
        explicit CNode(ARG_TYPE e) : pNext(nullptr), pPrev(nullptr), data(e) {}
    };

public:
    // The block size is accepted for MFC compatibility and ignored; each node is allocated on its
    // own.
    explicit CList(INT_PTR nBlockSize = 10) : m_pNodeHead(nullptr), m_pNodeTail(nullptr), m_nCount(0) {
        (void)nBlockSize;
    }
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { return m_pNodeHead->data; }
    const TYPE& GetHead() const { return m_pNodeHead->data; }
    TYPE& GetTail() { return m_pNodeTail->data; }
    const TYPE& GetTail() const { return m_pNodeTail->data; }

    // The list must not be empty. The value is moved out first because Unlink deletes the node.
    TYPE RemoveHead() {
        CNode* n = m_pNodeHead;
        TYPE v = std::move(n->data);
        Unlink(n);
        return v;
    }
    TYPE RemoveTail() {
        CNode* n = m_pNodeTail;
        TYPE v = std::move(n->data);
        Unlink(n);
        return v;
    }
    // On an empty list the head is null, and InsertBefore then makes the new node both head and
    // tail.
    POSITION AddHead(ARG_TYPE e) { return InsertBefore(reinterpret_cast<POSITION>(m_pNodeHead), e); }
    POSITION AddTail(ARG_TYPE e) { return InsertAfter(reinterpret_cast<POSITION>(m_pNodeTail), e); }
    void AddHead(CList* pNewList) {
        // Walks the source from its tail so its order survives: adding [1, 2] to [3] puts 2, then
        // 1, in front and gives [1, 2, 3].
        for (POSITION p = pNewList->GetTailPosition(); p != nullptr;) AddHead(pNewList->GetPrev(p));
    }
    void AddTail(CList* pNewList) {
        for (POSITION p = pNewList->GetHeadPosition(); p != nullptr;) AddTail(pNewList->GetNext(p));
    }
    void RemoveAll() {
        while (m_pNodeHead != nullptr) Unlink(m_pNodeHead);
    }

    POSITION GetHeadPosition() const { return reinterpret_cast<POSITION>(m_pNodeHead); }
    POSITION GetTailPosition() const { return reinterpret_cast<POSITION>(m_pNodeTail); }
    TYPE& GetNext(POSITION& rPosition) {
        CNode* n = Node(rPosition);
        // The position moves on before the element is returned, so a caller that saved the old
        // position can remove that node and carry on.
        rPosition = reinterpret_cast<POSITION>(n->pNext);
        return n->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const {
        CNode* n = Node(rPosition);
        rPosition = reinterpret_cast<POSITION>(n->pNext);
        return n->data;
    }
    TYPE& GetPrev(POSITION& rPosition) {
        CNode* n = Node(rPosition);
        rPosition = reinterpret_cast<POSITION>(n->pPrev);
        return n->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const {
        CNode* n = Node(rPosition);
        rPosition = reinterpret_cast<POSITION>(n->pPrev);
        return n->data;
    }
    TYPE& GetAt(POSITION position) { return Node(position)->data; }
    const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE e) { Node(pos)->data = e; }
    void RemoveAt(POSITION position) { Unlink(Node(position)); }

    // Inserts before position (at the head when position is null).
    POSITION InsertBefore(POSITION position, ARG_TYPE e) {
        CNode* n = new CNode(e);
        CNode* at = Node(position);
        if (at == nullptr) at = m_pNodeHead;
        n->pNext = at;
        n->pPrev = at ? at->pPrev : nullptr;
        // A node without a neighbour on one side is an end of the list, so the head or tail
        // pointer takes the place of the neighbour's link.
        if (n->pPrev) n->pPrev->pNext = n; else m_pNodeHead = n;
        if (at) at->pPrev = n; else m_pNodeTail = n;
        ++m_nCount;
        return reinterpret_cast<POSITION>(n);
    }
    // Inserts after position (at the tail when position is null).
    POSITION InsertAfter(POSITION position, ARG_TYPE e) {
        CNode* n = new CNode(e);
        CNode* at = Node(position);
        if (at == nullptr) at = m_pNodeTail;
        n->pPrev = at;
        n->pNext = at ? at->pNext : nullptr;
        if (n->pNext) n->pNext->pPrev = n; else m_pNodeTail = n;
        if (at) at->pNext = n; else m_pNodeHead = n;
        ++m_nCount;
        return reinterpret_cast<POSITION>(n);
    }
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
        // The search excludes startAfter itself, so passing the previous result finds the next
        // match.
        CNode* n = startAfter ? Node(startAfter)->pNext : m_pNodeHead;
        for (; n != nullptr; n = n->pNext)
            if (CompareElements<TYPE, TYPE>(&n->data, &searchValue)) return reinterpret_cast<POSITION>(n);
        return nullptr;
    }
    POSITION FindIndex(INT_PTR nIndex) const {
        // An index out of range gives null; otherwise the cost grows with the index, as nodes are
        // followed one by one from the head.
        if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
        CNode* n = m_pNodeHead;
        while (nIndex-- > 0) n = n->pNext;
        return reinterpret_cast<POSITION>(n);
    }

private:
    static CNode* Node(POSITION p) { return reinterpret_cast<CNode*>(p); }
    void Unlink(CNode* n) {
        // Joins the neighbours to each other, or moves the head or tail when there is none, before
        // the node is deleted. The removal methods all end here, which keeps m_nCount right.
        if (n->pPrev) n->pPrev->pNext = n->pNext; else m_pNodeHead = n->pNext;
        if (n->pNext) n->pNext->pPrev = n->pPrev; else m_pNodeTail = n->pPrev;
        --m_nCount;
        delete n;
    }

    CNode* m_pNodeHead;
    CNode* m_pNodeTail;
    INT_PTR m_nCount;
};

// --- CMap ---------------------------------------------------------------------

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
public:
    class CPair {
    public:
        // Constant because the key decides the bucket; changing it in place would leave the entry
        // where Find doesn't look.
        const KEY key;
        VALUE value;

    protected:
        explicit CPair(ARG_KEY keyval) : key(keyval), value() {}
    };

private:
    class CAssoc : public CPair {
        friend class CMap;
        CAssoc* pNext;
        // The full hash, kept so that iteration can work out an entry's bucket without hashing the
        // key again.
        UINT nHashValue;

    public:
        explicit CAssoc(ARG_KEY k) : CPair(k), pNext(nullptr), nHashValue(0) {}
    };

public:
    // The table of 17 buckets is allocated at the first insertion, unless InitHashTable does it
    // sooner.
    explicit CMap(INT_PTR nBlockSize = 10)
        : m_pHashTable(nullptr), m_nHashTableSize(17), m_nCount(0) { (void)nBlockSize; }
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return m_nHashTableSize; }

    // Sets the bucket count; only while the map is empty.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
        // Entries are placed by hash modulo the table size, so the size can't change under them.
        // The table doesn't grow by itself, and chains lengthen as entries are added; size it here
        // for a large map.
        if (m_nCount != 0 || hashSize == 0) return;
        delete[] m_pHashTable;
        m_pHashTable = nullptr;
        m_nHashTableSize = hashSize;
        if (bAllocNow) AllocTable();
    }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
        CAssoc* a = Find(key);
        if (a == nullptr) return FALSE;
        // On a miss rValue is left untouched.
        rValue = a->value;
        return TRUE;
    }
    const CPair* PLookup(ARG_KEY key) const { return Find(key); }
    CPair* PLookup(ARG_KEY key) { return Find(key); }
    // Inserts a value-initialised entry when the key is absent, so reading through it adds to the
    // map; use Lookup or PLookup to test for a key.
    VALUE& operator[](ARG_KEY key) {
        CAssoc* a = Find(key);
        if (a != nullptr) return a->value;
        if (m_pHashTable == nullptr) AllocTable();
        a = new CAssoc(key);
        a->nHashValue = HashKey<ARG_KEY>(key);
        UINT b = a->nHashValue % m_nHashTableSize;
        // New entries go to the front of their bucket's chain.
        a->pNext = m_pHashTable[b];
        m_pHashTable[b] = a;
        ++m_nCount;
        return a->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key) {
        if (m_pHashTable == nullptr) return FALSE;
        UINT b = HashKey<ARG_KEY>(key) % m_nHashTableSize;
        // pp points at the link that leads to the entry, either the bucket slot or the previous
        // entry's pNext, so the first entry and a later one are unlinked the same way.
        for (CAssoc** pp = &m_pHashTable[b]; *pp != nullptr; pp = &(*pp)->pNext) {
            if (CompareElements(&(*pp)->key, &key)) {
                CAssoc* a = *pp;
                *pp = a->pNext;
                delete a;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll() {
        if (m_pHashTable != nullptr) {
            for (UINT b = 0; b < m_nHashTableSize; ++b) {
                for (CAssoc* a = m_pHashTable[b]; a != nullptr;) {
                    // Read before the entry that holds it is deleted.
                    CAssoc* next = a->pNext;
                    delete a;
                    a = next;
                }
            }
            delete[] m_pHashTable;
            // The table goes but its size stays, so the next insertion allocates the same number
            // of buckets.
            m_pHashTable = nullptr;
        }
        m_nCount = 0;
    }

    // Iteration in bucket order: GetStartPosition, then GetNextAssoc until null.
    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
        CAssoc* a = reinterpret_cast<CAssoc*>(rNextPosition);
        // The start marker is not a real entry and is resolved here. The position must not be
        // null, which is what GetStartPosition returns for an empty map.
        if (rNextPosition == BEFORE_START_POSITION) a = FirstFrom(0);
        rKey = a->key;
        rValue = a->value;
        // Follows the chain, then looks from the next bucket on: hash 20 of 17 buckets is bucket
        // 3, so the search resumes at 4. The successor is already found, so the caller may remove
        // the key just returned.
        CAssoc* next = a->pNext ? a->pNext : FirstFrom(a->nHashValue % m_nHashTableSize + 1);
        rNextPosition = reinterpret_cast<POSITION>(next);
    }

private:
    void AllocTable() {
        m_pHashTable = new CAssoc*[m_nHashTableSize];
        for (UINT i = 0; i < m_nHashTableSize; ++i) m_pHashTable[i] = nullptr;
    }
    // Needs an allocated table; the iteration gets here only with at least one entry in the map.
    CAssoc* FirstFrom(UINT bucket) const {
        for (UINT b = bucket; b < m_nHashTableSize; ++b)
            if (m_pHashTable[b] != nullptr) return m_pHashTable[b];
        return nullptr;
    }
    // Equal keys must have equal hashes, since only one bucket is searched. A null result also
    // covers a table not yet allocated.
    CAssoc* Find(ARG_KEY key) const {
        if (m_pHashTable == nullptr) return nullptr;
        UINT b = HashKey<ARG_KEY>(key) % m_nHashTableSize;
        for (CAssoc* a = m_pHashTable[b]; a != nullptr; a = a->pNext)
            if (CompareElements(&a->key, &key)) return a;
        return nullptr;
    }

    CAssoc** m_pHashTable;
    UINT m_nHashTableSize;
    INT_PTR m_nCount;
};

// --- typed pointer collections --------------------------------------------------
// Thin wrappers over the untyped pointer collections that cast on the way in and out.

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
public:
    TYPE GetAt(INT_PTR i) const { return (TYPE)BASE_CLASS::GetAt(i); }
    // Reinterprets the stored pointer slot itself as a TYPE, so that assigning through the result
    // changes the array; TYPE must therefore be a pointer type.
    TYPE& ElementAt(INT_PTR i) { return (TYPE&)BASE_CLASS::ElementAt(i); }
    void SetAt(INT_PTR i, TYPE ptr) { BASE_CLASS::SetAt(i, (void*)ptr); }
    void SetAtGrow(INT_PTR i, TYPE ptr) { BASE_CLASS::SetAtGrow(i, (void*)ptr); }
    INT_PTR Add(TYPE ptr) { return BASE_CLASS::Add((void*)ptr); }
    void InsertAt(INT_PTR i, TYPE ptr, INT_PTR nCount = 1) { BASE_CLASS::InsertAt(i, (void*)ptr, nCount); }
    TYPE operator[](INT_PTR i) const { return (TYPE)BASE_CLASS::GetAt(i); }
    TYPE& operator[](INT_PTR i) { return (TYPE&)BASE_CLASS::ElementAt(i); }
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
public:
    explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
    // The non-const forms return the stored slot as a TYPE reference, the const forms a converted
    // copy of the pointer.
    TYPE& GetHead() { return (TYPE&)BASE_CLASS::GetHead(); }
    TYPE GetHead() const { return (TYPE)BASE_CLASS::GetHead(); }
    TYPE& GetTail() { return (TYPE&)BASE_CLASS::GetTail(); }
    TYPE GetTail() const { return (TYPE)BASE_CLASS::GetTail(); }
    TYPE RemoveHead() { return (TYPE)BASE_CLASS::RemoveHead(); }
    TYPE RemoveTail() { return (TYPE)BASE_CLASS::RemoveTail(); }
    POSITION AddHead(TYPE e) { return BASE_CLASS::AddHead((void*)e); }
    POSITION AddTail(TYPE e) { return BASE_CLASS::AddTail((void*)e); }
    TYPE& GetNext(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetNext(rPosition); }
    TYPE GetNext(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetNext(rPosition); }
    TYPE& GetPrev(POSITION& rPosition) { return (TYPE&)BASE_CLASS::GetPrev(rPosition); }
    TYPE GetPrev(POSITION& rPosition) const { return (TYPE)BASE_CLASS::GetPrev(rPosition); }
    TYPE& GetAt(POSITION position) { return (TYPE&)BASE_CLASS::GetAt(position); }
    TYPE GetAt(POSITION position) const { return (TYPE)BASE_CLASS::GetAt(position); }
    void SetAt(POSITION pos, TYPE e) { BASE_CLASS::SetAt(pos, (void*)e); }
    POSITION InsertBefore(POSITION position, TYPE e) { return BASE_CLASS::InsertBefore(position, (void*)e); }
    POSITION InsertAfter(POSITION position, TYPE e) { return BASE_CLASS::InsertAfter(position, (void*)e); }
    POSITION Find(TYPE e, POSITION startAfter = nullptr) const { return BASE_CLASS::Find((void*)e, startAfter); }
};

template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
public:
    explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
    BOOL Lookup(KEY key, VALUE& rValue) const {
        // The base writes a void*, so a local receives it and rValue is set only when the key is
        // found.
        void* v = nullptr;
        if (!BASE_CLASS::Lookup((void*)key, v)) return FALSE;
        rValue = (VALUE)v;
        return TRUE;
    }
    VALUE& operator[](KEY key) { return (VALUE&)BASE_CLASS::operator[]((void*)key); }
    void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt((void*)key, (void*)newValue); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey((void*)key); }
    void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
        // The untyped key and value go through locals, while rPosition is passed straight on so
        // that the base advances it.
        void* k = nullptr;
        void* v = nullptr;
        BASE_CLASS::GetNextAssoc(rPosition, k, v);
        rKey = (KEY)k;
        rValue = (VALUE)v;
    }
};
