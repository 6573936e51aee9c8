/*
 * Builds canvas rows from the bottom layer up: background or black, second video, person, front
 * picture, then the placed pictures. ComposeRows writes only rows y0 up to y1, so a canvas can be
 * composed in bands. FindCoveredSpans and FindCoveredRuns scan alpha beforehand so that blending
 * can skip transparent columns; their results must belong to the very picture being composed, or
 * covered pixels are lost.
 */
#include "compositor.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <cstring>

namespace vistamat {

namespace {

void BlendSampled(const Image& image, const LayerSampler& sampler, bool opaque, uint32_t* canvasRow, int y,
                  SamplerScratch& scratch, const KernelSet& k) {
    if (sampler.Empty() || y < sampler.YBegin() || y >= sampler.YEnd()) return;
    const int x0 = sampler.XBegin(), count = sampler.XEnd() - sampler.XBegin();
    if (opaque) {
        // An opaque layer is sampled straight into the canvas; any other is sampled first and then
        // blended over what the row already holds.
        sampler.SampleRow(image, y, canvasRow + x0, scratch, k);
    } else {
        k.overRow(canvasRow + x0, sampler.RowPointer(image, y, scratch, k), count);
    }
}

// The keyed person: only the target columns that read covered source columns.
void BlendPerson(const SceneLayers& scene, uint32_t* canvasRow, int y, SamplerScratch& scratch, const KernelSet& k) {
    const LayerSampler& sampler = scene.personSampler;
    if (sampler.Empty() || y < sampler.YBegin() || y >= sampler.YEnd()) return;
    int first, count;
    sampler.SourceRows(y, &first, &count);
    const auto& spans = *scene.personSpans;
    // The union of the spans of all source rows this target row reads: spans 10 to 20 and 15 to 40
    // give 10 to 40. Empty rows are left out, as their bounds would widen it; if all are empty, s1
    // stays below s0 and nothing is drawn.
    int s0 = INT_MAX, s1 = INT_MIN;
    for (int r = first; r < first + count; ++r)
        if (spans[2 * r + 1] > spans[2 * r]) {
            s0 = std::min(s0, spans[2 * r]);
            s1 = std::max(s1, spans[2 * r + 1]);
        }
    if (s1 <= s0) return;
    int x0, x1;
    sampler.TargetColumns(s0, s1, &x0, &x1);
    if (x1 <= x0) return;
    const uint32_t* src = sampler.RowPointer(*scene.person, y, x0, x1, scratch, k);
    if (scene.personOpaque)
        std::memcpy(canvasRow + x0, src, sizeof(uint32_t) * (x1 - x0));
    else
        k.overRow(canvasRow + x0, src, x1 - x0);
}

}  // namespace

void ComposeRows(const SceneLayers& scene, Image& canvas, int y0, int y1, SamplerScratch& scratch,
                 const KernelSet& k) {
    const int width = canvas.Width();
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = canvas.Row(y);
        // The background only where the opaque second video leaves it visible.
        int coverFrom = 0, coverTo = 0;
        const LayerSampler& second = scene.secondSampler;
        if (scene.second && !second.Empty() && y >= second.YBegin() && y < second.YEnd()) {
            coverFrom = second.XBegin();
            coverTo = second.XEnd();
        }
        // Fills the columns left and right of the second video, which overwrites its own. With a
        // width of 1920 and cover from 400 to 1000 these are 0 to 400 and 1000 to 1920; without
        // cover the first range is empty and the second is the whole row.
        for (const auto& [from, to] : {std::pair{0, coverFrom}, std::pair{coverTo, width}}) {
            if (to <= from) continue;
            if (scene.background)
                std::memcpy(row + from, scene.background->Row(y) + from, sizeof(uint32_t) * (to - from));
            else
                std::fill_n(row + from, to - from, 0xFF000000u);
        }
        if (scene.second) BlendSampled(*scene.second, second, true, row, y, scratch, k);
        if (scene.person) {
            if (scene.personSpans)
                BlendPerson(scene, row, y, scratch, k);
            else
                BlendSampled(*scene.person, scene.personSampler, scene.personOpaque, row, y, scratch, k);
        }
        if (scene.front) {
            if (scene.frontRuns) {
                const auto& c = *scene.frontRuns;
                // Runs are stored as begin and end pairs, hence the step of 2, and both index the
                // same flat list for all rows.
                for (int r = c.rowStart[y]; r < c.rowStart[y + 1]; r += 2)
                    k.overRow(row + c.runs[r], scene.front->Row(y) + c.runs[r], c.runs[r + 1] - c.runs[r]);
            } else {
                k.overRow(row, scene.front->Row(y), width);
            }
        }
        for (const auto& picture : scene.pictures)
            BlendSampled(*picture.image, picture.sampler, false, row, y, scratch, k);
    }
}

// Stores each row's first covered column and the one past its last, indexed by picture row. Rows
// outside the area are not written, so the caller must size the list and set those entries. A
// fully transparent row gets area.x1 twice, which reads as empty.
void FindCoveredSpans(const Image& picture, const Rect& area, int y0, int y1, std::vector<int32_t>& spans) {
    for (int y = std::max(y0, area.y0); y < std::min(y1, area.y1); ++y) {
        const uint32_t* row = picture.Row(y);
        int first = area.x0, end = area.x1;
        while (first < end && (row[first] >> 24) == 0) ++first;
        while (end > first && (row[end - 1] >> 24) == 0) --end;
        spans[2 * y] = first;
        spans[2 * y + 1] = end;
    }
}

void FindCoveredRuns(const Image& picture, int minGap, CoveredRuns& covered) {
    covered.runs.clear();
    covered.rowStart.assign(static_cast<size_t>(picture.Height()) + 1, 0);
    for (int y = 0; y < picture.Height(); ++y) {
        covered.rowStart[y] = static_cast<int32_t>(covered.runs.size());
        const uint32_t* row = picture.Row(y);
        const int w = picture.Width();
        int x = 0;
        while (x < w) {
            // Four transparent pixels at a time (an overlay is mostly transparent).
            while (x + 4 <= w && ((row[x] | row[x + 1] | row[x + 2] | row[x + 3]) >> 24) == 0) x += 4;
            while (x < w && (row[x] >> 24) == 0) ++x;
            if (x >= w) break;
            const int begin = x;
            int end = x;
            // Extend over covered pixels and over gaps too short to be worth a new run.
            while (x < w) {
                // Here x probes ahead while end stays just past the last covered pixel, so a run
                // never ends in a gap. With minGap 4, pixels covered at 0 to 10 and 14 to 20
                // become one run, as the covered test comes first; a gap of 5 splits them.
                if ((row[x] >> 24) != 0) {
                    end = ++x;
                } else if (x - end < minGap) {
                    ++x;
                } else {
                    break;
                }
            }
            covered.runs.push_back(begin);
            covered.runs.push_back(end);
            x = std::max(x, end);
        }
    }
    // The extra closing entry lets the last row find its end through rowStart[y + 1] like the
    // others; a row without runs has two equal entries.
    covered.rowStart[picture.Height()] = static_cast<int32_t>(covered.runs.size());
}

}  // namespace vistamat
