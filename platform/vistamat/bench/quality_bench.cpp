// Keying quality over many scenes: every named scene and the broad sweeps over
// fresh seeds (keying_scenes.h), each keyed by the engine as the studio keys
// it and by FFmpeg's chromakey at its best, judged against the truth. Prints
// each scene's figures and the goals it misses (keying_judge.h), then totals
// for each group of scenes and screen: scenes meeting every goal, the mean
// figures of both keys, the worst holes, screen left and settling; and where
// chromakey's best figures no longer match those recorded for the quality
// test's scenes (recorded_chromakey.h), the lines to record.
//
// VISTAMAT_BENCH_SCENES=<text> keys only the scenes whose name holds the text;
// STUDIO_SWEEP_SEED=<n> moves the sweeps to seeds from n on.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Vistamat1080.h"
#include "keying_judge.h"
#include "keying_scenes.h"
#include "recorded_chromakey.h"

using namespace vistamat_test;

namespace {

struct Totals {
    int scenes = 0, allGoals = 0, settled = 0, worstSettle = 0;
    double seconds = 0, worstHoles = 0, worstScreenLeft = 0;
    KeyQuality engine, chromakey;  // sums
    double chromakeyEdge = 0;      // chromakey's best edge error, summed

    void Add(const KeyingFigures& f, bool allMet, double s) {
        ++scenes;
        allGoals += allMet;
        settled += f.engine.settleFrames <= kMaxSettleFrames;
        worstSettle = std::max(worstSettle, f.engine.settleFrames);
        seconds += s;
        const KeyQuality& e = f.engine.quality;
        worstHoles = std::max(worstHoles, e.holes);
        worstScreenLeft = std::max(worstScreenLeft, e.screenLeft);
        Sum(e, &engine);
        Sum(f.chromakey.frame, &chromakey);
        chromakeyEdge += f.chromakey.edgeError;
    }

    static void Sum(const KeyQuality& q, KeyQuality* to) {
        to->alphaError += q.alphaError;
        to->edgeError += q.edgeError;
        to->holes += q.holes;
        to->screenLeft += q.screenLeft;
        to->colourError += q.colourError;
        to->spillLeft += q.spillLeft;
    }

    void Print(const std::string& label) const {
        if (scenes == 0) return;
        const double n = scenes;
        std::printf("%-26s %3d scenes, %3d meet every goal, %3d settle | engine frame %.4f edge %.4f colour %5.2f "
                    "holes %5.2f %% screen left %5.2f %% | chromakey frame %.4f best edge %.4f colour %5.2f | worst: "
                    "holes %5.2f %%, screen left %5.2f %%, settles after %d | %.0f s\n",
                    label.c_str(), scenes, allGoals, settled, engine.alphaError / n, engine.edgeError / n,
                    engine.colourError / n, 100 * engine.holes / n, 100 * engine.screenLeft / n,
                    chromakey.alphaError / n, chromakeyEdge / n, chromakey.colourError / n, 100 * worstHoles,
                    100 * worstScreenLeft, worstSettle, seconds);
    }
};

struct Group {
    std::string label;
    Totals screens[2];  // green, blue
};

// The quality test holds the engine to chromakey's figures recorded for its
// scenes: a sweep that no longer gives them is told, with the line to record.
struct Records {
    int checked = 0;
    std::vector<std::string> differing;
};

void CheckRecord(const std::string& scene, const ChromakeyBest& swept, Records* records) {
    const RecordedChromakey* recorded = RecordedChromakeyOf(scene);
    if (recorded == nullptr) return;
    ++records->checked;
    if (AgreesWithRecord(swept, *recorded)) return;
    std::printf("%-24s chromakey's figures differ from those the quality test holds: record %s\n", scene.c_str(),
                RecordLine(scene, swept).c_str());
    records->differing.push_back(RecordLine(scene, swept));
}

template <class Case>
void KeyAll(const std::string& label, const std::vector<Case>& cases, const char* only, std::vector<Group>* groups,
            Records* records) {
    Group group{label, {}};
    for (const Case& c : cases) {
        if (only != nullptr && c.name.find(only) == std::string::npos) continue;
        const auto begin = std::chrono::steady_clock::now();
        const Scene scene = MakeCaseScene(c);
        const KeyJudge judge(scene);
        const KeyingFigures f = KeyBesideChromakey(judge, c.name, false);
        const std::vector<std::string> missed = MissedGoals(f, c.blue, true);
        CheckRecord(c.name, f.chromakey, records);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (missed.empty()) {
            std::printf("%-24s every goal met (%.1f s)\n", c.name.c_str(), seconds);
        } else {
            std::string text;
            for (const std::string& m : missed) text += (text.empty() ? "" : "; ") + m;
            std::printf("%-24s MISSED: %s (%.1f s)\n", c.name.c_str(), text.c_str(), seconds);
        }
        std::fflush(stdout);
        group.screens[c.blue ? 1 : 0].Add(f, missed.empty(), seconds);
    }
    groups->push_back(group);
}

}  // namespace

int main() {
    const char* only = std::getenv("VISTAMAT_BENCH_SCENES");
    if (only != nullptr && *only == 0) only = nullptr;
    std::printf("Vistamat1080 keying quality against FFmpeg's chromakey at its best%s%s\n",
                only ? ", scenes holding " : "", only ? only : "");
    LoadFinished();
    const auto begin = std::chrono::steady_clock::now();
    std::vector<Group> groups;
    Records records;
    KeyAll("named", NamedScenes(), only, &groups, &records);
    KeyAll("named measured", NamedMeasuredScenes(), only, &groups, &records);
    KeyAll("sweep", SweepScenes(SweepSeed(100)), only, &groups, &records);
    KeyAll("measured sweep", MeasuredSweepScenes(SweepSeed(300)), only, &groups, &records);
    KeyAll("spilled sweep", SpilledSweepScenes(SweepSeed(500)), only, &groups, &records);
    std::printf("\nTotals (measured scenes are not held to every goal yet):\n");
    for (const Group& g : groups)
        for (int blue = 0; blue < 2; ++blue) {
            g.screens[blue].Print(g.label + (blue ? ", blue" : ", green"));
        }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("all scenes keyed in %.0f s\n", seconds);
    std::printf("chromakey's figures recorded for the quality test: %d scenes swept, %zu differ%s\n", records.checked,
                records.differing.size(), records.differing.empty() ? "" : " (lines for recorded_chromakey.cpp):");
    for (const std::string& line : records.differing) std::printf("    %s\n", line.c_str());
    ExitSystem();
    return 0;
}
