/*
 * Peels tags off both ends of a file until only audio is left between begin and end. Whenever a
 * finder succeeds, the matching bound moves inward and the list keeps the tag.
 */
#include "tag_list.h"

#include "mpa_exception.h"

template <typename Tag>
bool CTagList::FindTag(CMPAStream* stream, bool appended, DWORD& begin, DWORD& end) {
    Tag* tag = nullptr;
    try {
        tag = Tag::FindTag(stream, appended, begin, end);
    } catch (CMPAException&) {
        tag = nullptr;
    }
    if (tag == nullptr) return false;
    if (appended)
        end = tag->GetOffset();
    else
        begin = tag->GetEnd();
    m_tags.emplace_back(tag);
    return true;
}

CTagList::CTagList(CMPAStream* stream, DWORD& begin, DWORD& end) {
    for (;;) {
        // After a hit the scan restarts with the first finder, because the new end may expose a
        // tag of another kind. Removing a 128-byte ID3v1 tag from 1,000,000 bytes, for example,
        // makes the next search end at 999,872.
        if (FindTag<CID3V1Tag>(stream, true, begin, end)) continue;
        if (FindTag<CMusicMatchTag>(stream, true, begin, end)) continue;
        if (FindTag<CID3V2Tag>(stream, true, begin, end)) continue;
        if (FindTag<CLyrics3Tag>(stream, true, begin, end)) continue;
        if (FindTag<CAPETag>(stream, true, begin, end)) continue;
        break;
    }
    for (;;) {
        if (FindTag<CID3V2Tag>(stream, false, begin, end)) continue;
        if (FindTag<CAPETag>(stream, false, begin, end)) continue;
        break;
    }
    m_dwBegin = begin;
    m_dwEnd = end;
}
