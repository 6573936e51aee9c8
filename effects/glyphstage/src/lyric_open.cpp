// Reading a lyric script into the stage.
#include <algorithm>
#include <utility>

#include "glyph_stage.h"
#include "scrambled_script.h"
#include "script_reader.h"

namespace glyphstage {

int GlyphStage::Open(const CString& path, const CString& title, const CString& singer) {
    if (state_ != LYRIC_STOPPED) Stop();

    CString script;
    bool unscrambled = false;
    if (path.Find(L".hrt") >= 0) {
        script = UnscrambledScriptPath();
        // An earlier script left behind must not be read in place of this one.
        DeleteFileW(script.GetString());
        UnscrambleScript(path, script);
        unscrambled = true;
    } else if (path.Find(L".ksc") >= 0) {
        script = path;
    } else {
        return 0;
    }

    CSingleLock hold(&lock_, TRUE);
    ScriptReader reader(tables_);
    const bool read = reader.Read(script);
    if (unscrambled) DeleteFileW(script.GetString());
    if (!read) return 0;
    tables_.title = title;
    tables_.singer = singer;
    FindLongestGap(tables_);
    return tables_.lineCount > 0 ? tables_.End(tables_.lineCount - 1) : 0;
}

int GlyphStage::TotalLines() {
    CSingleLock hold(&lock_, TRUE);
    return tables_.lineCount;
}

int GlyphStage::MidWordTime() {
    CSingleLock hold(&lock_, TRUE);
    std::vector<int>& durations = tables_.allWordDurations;
    constexpr int kSorted = 22;
    if (static_cast<int>(durations.size()) < kSorted) return 0;
    // Only the first 22 are put in order; the middle is taken from the whole list.
    for (int pass = kSorted - 1; pass >= 1; --pass)
        for (int i = 0; i < pass; ++i)
            if (durations[i + 1] < durations[i]) std::swap(durations[i], durations[i + 1]);
    return durations[durations.size() / 2];
}

}  // namespace glyphstage
