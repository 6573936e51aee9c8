#include "chromakey_sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "ffmpeg_runner.h"

namespace vistamat_test {
namespace {

// The reading runs: chromakey with a wide blend gives a pixel's chroma distance
// in 255 steps over [similarity, similarity + blend]. Three of them read it
// from chromakey's least similarity, 0.01, to 0.61, beyond which every setting
// of the grid is opaque; finer near the screen, where most pixels lie.
constexpr ChromakeySetting kProbes[] = {{0.01, 0.1}, {0.11, 0.25}, {0.36, 0.25}};
constexpr int kProbeCount = 3;
constexpr int kSteps = 255 * kProbeCount;  // distance index kSteps: beyond the probes

double DistanceOf(int index) {
    if (index == 0) return 0.005;  // at or below chromakey's least similarity
    const ChromakeySetting& p = kProbes[index / 255];
    return p.similarity + (index % 255 + 0.5) * p.blend / 255;
}

std::vector<ChromakeySetting> Grid() {
    std::vector<ChromakeySetting> grid;
    for (int s = 1; s <= 40; ++s)
        for (const double blend : {0.0, 0.005, 0.01, 0.02, 0.03, 0.05, 0.08, 0.12, 0.2})
            grid.push_back(ChromakeySetting{0.01 * s, blend});
    return grid;
}

// chromakey's alpha (0..255) for a chroma distance.
int AlphaAt(double distance, const ChromakeySetting& s) {
    if (s.blend > 0.0001) return static_cast<int>(std::clamp((distance - s.similarity) / s.blend, 0.0, 1.0) * 255.0);
    return distance > s.similarity ? 255 : 0;
}

// Runs chromakey once per setting; one alpha plane per setting, none on failure.
std::vector<std::string> RunChromakey(const Scene& s, const std::string& input, const std::string& name,
                                      const std::vector<ChromakeySetting>& settings) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%02X%02X%02X", int(std::lround(s.screen[0])), int(std::lround(s.screen[1])),
                  int(std::lround(s.screen[2])));
    std::string graph = "[0:v]format=yuva444p,split=" + std::to_string(settings.size());
    for (size_t i = 0; i < settings.size(); ++i) graph += "[s" + std::to_string(i) + "]";
    std::string outputs;
    for (size_t i = 0; i < settings.size(); ++i) {
        char filter[160];
        std::snprintf(filter, sizeof filter, ";[s%zu]chromakey=color=%s:similarity=%.4f:blend=%.4f,alphaextract[o%zu]", i,
                      colour, settings[i].similarity, settings[i].blend, i);
        graph += filter;
        outputs += " -map \"[o" + std::to_string(i) + "]\" -f rawvideo -pix_fmt gray " + name + "_" + std::to_string(i) +
                   ".gray";
    }
    const std::string args = "-f rawvideo -pix_fmt yuyv422 -s " + std::to_string(s.width) + "x" +
                             std::to_string(s.height) + " -i " + input + " -filter_complex \"" + graph + "\"" + outputs;
    // Under Wine a run has failed without a word on a loaded machine: it is
    // tried once more before the sweep gives up (each failure is told).
    for (int attempt = 1;; ++attempt) {
        const RunResult run = RunFfmpeg(std::wstring(args.begin(), args.end()));
        std::vector<std::string> planes;
        for (size_t i = 0; i < settings.size(); ++i) {
            const std::string file = name + "_" + std::to_string(i) + ".gray";
            planes.push_back(ReadFile(file));
            std::remove(file.c_str());
        }
        bool whole = run.started && run.exitCode == 0;
        for (const auto& p : planes) whole = whole && p.size() == s.alpha.size();
        if (whole) return planes;
        std::fprintf(stderr, "  ffmpeg %s (exit code %lu), run %d of 2\n", run.started ? "failed" : "did not start",
                     static_cast<unsigned long>(run.exitCode), attempt);
        if (attempt == 2) return {};
    }
}

// The alpha figures of every setting of the grid, from the pixels' distances.
class GridJudge {
public:
    GridJudge(const KeyJudge& judge, const std::vector<uint16_t>& index) {
        const Scene& s = judge.scene();
        for (auto* v : {&zero_, &zeroEdge_, &one_, &oneEdge_}) v->assign(kSteps + 1, 0);
        for (size_t i = 0; i < s.alpha.size(); ++i) {
            const float t = s.alpha[i];
            const bool edge = (judge.ClassOf(i) & kEdgePixel) != 0;
            if (t == 0.0f) {
                ++zero_[index[i]];
                if (edge) ++zeroEdge_[index[i]];
            } else if (t == 1.0f) {
                ++one_[index[i]];
                if (edge) ++oneEdge_[index[i]];
            } else {
                mixed_.push_back(Mixed{index[i], t, judge.ClassOf(i)});
            }
            if (edge) ++edges_;
        }
        pixels_ = s.alpha.size();
    }

    // Alpha error over the frame and over the edges.
    std::pair<double, double> Errors(const ChromakeySetting& setting) const {
        double alpha[kSteps + 1];
        for (int k = 0; k <= kSteps; ++k) alpha[k] = (k == kSteps ? 255 : AlphaAt(DistanceOf(k), setting)) / 255.0;
        double frame = 0, edge = 0;
        for (int k = 0; k <= kSteps; ++k) {
            frame += zero_[k] * alpha[k] + one_[k] * (1 - alpha[k]);
            edge += zeroEdge_[k] * alpha[k] + oneEdge_[k] * (1 - alpha[k]);
        }
        for (const Mixed& m : mixed_) {
            const double e = std::fabs(alpha[m.index] - m.truth);
            frame += e;
            if (m.classes & kEdgePixel) edge += e;
        }
        return {frame / pixels_, edges_ ? edge / edges_ : 0.0};
    }

private:
    struct Mixed {
        uint16_t index;
        float truth;
        uint8_t classes;
    };
    std::vector<double> zero_, zeroEdge_, one_, oneEdge_;
    std::vector<Mixed> mixed_;
    size_t pixels_ = 0, edges_ = 0;
};

}  // namespace

ChromakeyBest SweepChromakey(const KeyJudge& judge, const std::string& name) {
    ChromakeyBest best;
    const Scene& s = judge.scene();
    const std::string input = name + ".yuv";
    if (!WriteFile(input, s.yuyv.data(), s.yuyv.size())) return best;

    // Every pixel's chroma distance, from the reading runs.
    const std::vector<std::string> read =
        RunChromakey(s, input, name, std::vector<ChromakeySetting>(kProbes, kProbes + kProbeCount));
    if (read.empty()) {
        std::remove(input.c_str());
        return best;
    }
    std::vector<uint16_t> index(s.alpha.size());
    for (size_t i = 0; i < index.size(); ++i) {
        int k = kSteps;
        for (int p = 0; p < kProbeCount; ++p) {
            const int a = static_cast<uint8_t>(read[p][i]);
            if (a < 255) {
                k = 255 * p + a;
                break;
            }
        }
        index[i] = static_cast<uint16_t>(k);
    }

    // The grid judged from the distances; the three best settings for the frame
    // and for the edges are run for real.
    const GridJudge grid(judge, index);
    const std::vector<ChromakeySetting> settings = Grid();
    std::vector<std::pair<double, int>> byFrame, byEdge;
    for (size_t i = 0; i < settings.size(); ++i) {
        const auto [frame, edge] = grid.Errors(settings[i]);
        byFrame.emplace_back(frame, static_cast<int>(i));
        byEdge.emplace_back(edge, static_cast<int>(i));
    }
    constexpr size_t kFinalists = 3;
    std::partial_sort(byFrame.begin(), byFrame.begin() + kFinalists, byFrame.end());
    std::partial_sort(byEdge.begin(), byEdge.begin() + kFinalists, byEdge.end());
    std::set<int> chosen;
    for (size_t i = 0; i < kFinalists; ++i) {
        chosen.insert(byFrame[i].second);
        chosen.insert(byEdge[i].second);
    }
    std::vector<ChromakeySetting> finalists;
    for (const int i : chosen) finalists.push_back(settings[i]);
    const std::vector<std::string> planes = RunChromakey(s, input, name, finalists);
    std::remove(input.c_str());
    if (planes.empty()) return best;

    best.frame.alphaError = best.edgeError = 1e9;
    const std::string* bestPlane = nullptr;
    for (size_t f = 0; f < finalists.size(); ++f) {
        const std::string& plane = planes[f];
        KeyQuality q;
        judge.JudgeAlpha(
            [&](int x, int y) { return static_cast<uint8_t>(plane[static_cast<size_t>(y) * s.width + x]) / 255.0; }, &q);
        if (q.alphaError < best.frame.alphaError) {
            best.frame = q;
            best.frameSetting = finalists[f];
            bestPlane = &plane;
        }
        if (q.edgeError < best.edgeError) {
            best.edgeError = q.edgeError;
            best.edgeSetting = finalists[f];
        }
    }
    // chromakey passes colours through: the camera's picture over grey with its alpha.
    std::vector<uint8_t> composite(s.rgb.size());
    for (size_t i = 0; i < s.alpha.size(); ++i) {
        const double a = static_cast<uint8_t>((*bestPlane)[i]) / 255.0;
        for (int c = 0; c < 3; ++c)
            composite[3 * i + c] = static_cast<uint8_t>(std::lround(a * s.rgb[3 * i + c] + (1 - a) * 128));
    }
    judge.JudgeColour(PlanarFrame(RgbToPlanar(composite.data(), s.width, s.height).data()), &best.frame);
    best.compared = static_cast<int>(settings.size());
    best.ran = true;
    return best;
}

}  // namespace vistamat_test
