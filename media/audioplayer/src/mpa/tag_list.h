// The tags of a song and the span of audio data between them.
#pragma once

#include "tags.h"

#include <memory>
#include <vector>

class CTagList {
public:
    // Finds the tags at the end (ID3v1, MusicMatch, ID3v2 footer, Lyrics3, APE,
    // repeatedly) and then at the start (ID3v2, APE, repeatedly) of
    // [begin, end); afterwards begin and end bound the audio data.
    CTagList(CMPAStream* stream, DWORD& begin, DWORD& end);

    const std::vector<std::unique_ptr<CTag>>& Tags() const { return m_tags; }
    DWORD GetBegin() const { return m_dwBegin; }
    DWORD GetEnd() const { return m_dwEnd; }

private:
    // Runs one finder; a finder that throws finds nothing.
    template <typename Tag>
    bool FindTag(CMPAStream* stream, bool appended, DWORD& begin, DWORD& end);

    std::vector<std::unique_ptr<CTag>> m_tags;
    DWORD m_dwBegin;
    DWORD m_dwEnd;
};
