#include "off_ray_blocks.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "order_statistic.h"

namespace vistamat {
namespace {

// Adds n pixels of colour sums `colour` to the core bin of their brightness
// along the screen's ray, as an evenly coloured part (spread by the noise).
void AddToCore(int32_t* sums, const int32_t* colour, int n, float along, float noise) {
    const int bin = along < kDarkBin ? kCoreDark : along <= kLightBin ? kCoreMid : kCoreLight;
    int32_t* b = sums + kBinSums + bin * kBinFields;
    float square = 0;
    for (int c = 0; c < 3; ++c) {
        b[kBinB + c] += colour[c];
        const float mean = static_cast<float>(colour[c]) / n;
        square += mean * mean + noise * noise;
    }
    b[kBinCountField] += n;
    b[kBinSquares] += static_cast<int32_t>(std::lround(n * square));
}

// A block's pixels of the screen's colour: clean screen, and those darker than
// a neighbour (a stripe's edge pixels are).
void ScreenColoured(const int32_t* s, int32_t* colour, int* n) {
    for (int c = 0; c < 3; ++c) colour[c] = s[kScreenB + c] + s[kDimmedSums + kBinB + c];
    *n = s[kScreenCount] + s[kDimmedSums + kBinCountField];
}

// Above every drift: the end of a sorted list of them.
constexpr float kAbove = std::numeric_limits<float>::infinity();

// Merges the sorted values a[0, na) and b[0, nb), each followed by kAbove,
// into out[0, na + nb), followed by kAbove: for the three channels at once,
// their lists aNext, bNext and outNext apart. Without branches on the values
// (those of noisy drifts fall in no order a processor could predict), and
// the channels side by side: each one's next step waits on its comparison.
void MergeSorted(const float* a, size_t aNext, size_t na, const float* b, size_t bNext, size_t nb, float* out,
                 size_t outNext) {
    auto step = [](const float*& a, const float*& b, float* out) {
        const float x = *a, y = *b;
        const bool fromB = y < x;
        *out = fromB ? y : x;
        a += !fromB;
        b += fromB;
    };
    const float *a1 = a + aNext, *a2 = a1 + aNext, *b1 = b + bNext, *b2 = b1 + bNext;
    float *out1 = out + outNext, *out2 = out1 + outNext;
    for (size_t i = 0; i < na + nb; ++i) {
        step(a, b, out + i);
        step(a1, b1, out1 + i);
        step(a2, b2, out2 + i);
    }
    out[na + nb] = out1[na + nb] = out2[na + nb] = kAbove;
}

// Batcher's odd-even merge sort of kSortedLanes values: its first 1, 5 and 19
// comparisons sort the first 2, 4 and 8 values alone.
constexpr int kSortedLanes = 16;
constexpr uint8_t kSortPairs[63][2] = {
    {0, 1},   {2, 3},   {0, 2},   {1, 3},   {1, 2},   {4, 5},   {6, 7},   {4, 6},   {5, 7},   {5, 6},   {0, 4},
    {2, 6},   {2, 4},   {1, 5},   {3, 7},   {3, 5},   {1, 2},   {3, 4},   {5, 6},   {8, 9},   {10, 11}, {8, 10},
    {9, 11},  {9, 10},  {12, 13}, {14, 15}, {12, 14}, {13, 15}, {13, 14}, {8, 12},  {10, 14}, {10, 12}, {9, 13},
    {11, 15}, {11, 13}, {9, 10},  {11, 12}, {13, 14}, {0, 8},   {4, 12},  {4, 8},   {2, 10},  {6, 14},  {6, 10},
    {2, 4},   {6, 8},   {10, 12}, {1, 9},   {5, 13},  {5, 9},   {3, 11},  {7, 15},  {7, 11},  {3, 5},   {7, 9},
    {11, 13}, {1, 2},   {3, 4},   {5, 6},   {7, 8},   {9, 10},  {11, 12}, {13, 14}};

// Sorts v[0, count) lane by lane, the values after them (up to kSortedLanes)
// above all. A network of comparisons: no branch on the values (noisy drifts
// fall in no order a processor could predict), and four lanes at once.
void SortLanes(__m128* v, int count) {
    const int pairs = count <= 1 ? 0 : count <= 2 ? 1 : count <= 4 ? 5 : count <= 8 ? 19 : 63;
    for (int p = 0; p < pairs; ++p) {
        __m128& a = v[kSortPairs[p][0]];
        __m128& b = v[kSortPairs[p][1]];
        const __m128 least = _mm_min_ps(a, b);
        b = _mm_max_ps(a, b);
        a = least;
    }
}

// out[i] = a[i] + b[i] + c[i] for i < n (out apart from the others, so that
// the compiler adds several at once).
void AddThree(const int32_t* a, const int32_t* b, const int32_t* c, int32_t* __restrict out, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] = a[i] + b[i] + c[i];
}

}  // namespace

void OffRayBlocks::Move(BlockSums& sums, const ScreenMap& coarse, const ParallelFor& parallel) {
    if (!coarse.Valid()) return;
    const float noise = coarse.Noise();
    const int columns = sums.Columns(), rows = sums.Rows();
    const size_t blocks = static_cast<size_t>(columns) * rows;
    // Per block: the coarse screen colour at its centre, and, for the blocks
    // that are clean screen nearly throughout, the offset of their mean across that
    // colour's ray per unit of brightness: what the coarse hue misses there.
    // And its screen-coloured sums (b, g, r, count).
    if (hue_.size() < blocks * 3) {
        hue_.resize(blocks * 3);
        drift_.resize(blocks * 4);
        pure_.resize(blocks);
        own_.resize(blocks * 4);
    }
    // Across the course a shadow takes the screen's colour (from the camera's
    // shadow offset below black through it).
    const float o = coarse.ShadowOffset();
    auto across = [&](const float* h, const float* mean, float* along, float* perp) {
        const float s[3] = {h[0] + o, h[1] + o, h[2] + o}, m[3] = {mean[0] + o, mean[1] + o, mean[2] + o};
        const float norm2 = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
        *along = (m[0] * s[0] + m[1] * s[1] + m[2] * s[2]) / norm2;
        for (int c = 0; c < 3; ++c) perp[c] = m[c] - *along * s[c];
    };
    // What the coarse hue misses near each tile of kDriftTile x kDriftTile
    // blocks: the median drift of the clean screen's blocks within
    // kDriftReach blocks of the tile (one median per tile, not per block: the
    // drift changes slowly, and the medians are the step's cost). Each tile's
    // pure drifts are listed once; a tile's median takes the lists of the
    // tiles around it. (The median is a value of the drifts, whichever order
    // they come in: none is NaN or -0, each a clean screen's offset divided
    // by its positive brightness.) Only tiles holding a block to move need one.
    // Shared out by rows of tiles: their blocks and their tiles' lists, then
    // their tiles' medians and their blocks' moves, in a chain.
    static_assert(kDriftReach % kDriftTile == 0, "the blocks near a tile are whole tiles");
    static_assert(kDriftTile * kDriftTile == kSortedLanes, "a tile's drifts are sorted at once");
    constexpr int kTileBlocks = kDriftTile * kDriftTile, kTileReach = kDriftReach / kDriftTile;
    constexpr int kReachTiles = 2 * kTileReach + 1;
    // A tile's drifts a channel, sorted, and the value above all after them
    // (MergeSorted's end); a column's of kReachTiles tiles likewise.
    constexpr size_t kTileList = kTileBlocks + 1, kColumnList = kReachTiles * kTileBlocks + 1;
    constexpr size_t kNone = ~size_t{0};
    const int tileColumns = (columns + kDriftTile - 1) / kDriftTile, tileRows = (rows + kDriftTile - 1) / kDriftTile;
    const size_t tiles = static_cast<size_t>(tileColumns) * tileRows;
    if (tilePure_.size() < tiles) {
        tileDrifts_.resize(tiles * 3 * kTileList);
        tilePure_.resize(tiles);
        tileShift_.resize(tiles * 3);
    }
    auto listRow = [&](int ty) {
        for (int by = ty * kDriftTile; by < std::min(rows, (ty + 1) * kDriftTile); ++by) {
            for (int bx = 0; bx < columns; ++bx) {
                const size_t i = static_cast<size_t>(by) * columns + bx;
                const int32_t* s = sums.At(bx, by);
                int n = 0;
                ScreenColoured(s, &own_[4 * i], &n);
                own_[4 * i + 3] = n;
                pure_[i] = 0;
                float* h = &hue_[3 * i];
                if (!sums.ScreenAt(bx, by, h)) h[0] = h[1] = h[2] = 0;
                if (s[kScreenCount] < kMostlyScreen * sums.Pixels(bx, by) || h[0] + h[1] + h[2] <= 0) continue;
                float mean[3], along, perp[3];
                for (int c = 0; c < 3; ++c) mean[c] = static_cast<float>(s[kScreenB + c]) / s[kScreenCount];
                across(h, mean, &along, perp);
                if (along <= 0) continue;
                float drift2 = 0;
                for (int c = 0; c < 3; ++c) {
                    drift_[4 * i + c] = perp[c] / along;
                    drift2 += drift_[4 * i + c] * drift_[4 * i + c];
                }
                // A badge or a stripe of nearly the screen's hue may fill a block
                // too: the coarse hue misses the screen's by less.
                pure_[i] = drift2 <= kMaxDrift * kMaxDrift * (h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
            }
        }
        for (int tx = 0; tx < tileColumns; ++tx) {
            const size_t t = static_cast<size_t>(ty) * tileColumns + tx;
            float* list = &tileDrifts_[t * 3 * kTileList];
            // The drifts of its pure blocks (b, g, r lanes), kAbove after them.
            __m128 drifts[kSortedLanes];
            std::fill_n(drifts, kSortedLanes, _mm_set1_ps(kAbove));
            int count = 0;
            for (int by = ty * kDriftTile; by < std::min(rows, (ty + 1) * kDriftTile); ++by)
                for (int bx = tx * kDriftTile; bx < std::min(columns, (tx + 1) * kDriftTile); ++bx) {
                    const size_t j = static_cast<size_t>(by) * columns + bx;
                    if (!pure_[j]) continue;
                    drifts[count++] = _mm_loadu_ps(&drift_[4 * j]);
                }
            SortLanes(drifts, count);
            // Lanes to lists: each four values' transposed.
            for (int first = 0; first < count; first += 4) {
                _MM_TRANSPOSE4_PS(drifts[first], drifts[first + 1], drifts[first + 2], drifts[first + 3]);
                for (int c = 0; c < 3; ++c) _mm_storeu_ps(list + c * kTileList + first, drifts[first + c]);
            }
            for (int c = 0; c < 3; ++c) list[c * kTileList + count] = kAbove;
            tilePure_[t] = count;
        }
    };
    auto moveRow = [&](int ty) {
        // Per column of tiles, the sorted drifts of the tiles within reach of
        // this row (made as a tile first needs them).
        const int ny0 = std::max(0, ty - kTileReach), ny1 = std::min(tileRows - 1, ty + kTileReach);
        std::vector<float> columnDrifts(static_cast<size_t>(tileColumns) * 3 * kColumnList), merged(3 * kColumnList);
        std::vector<const float*> columnList(static_cast<size_t>(tileColumns) * 3);
        std::vector<size_t> columnPure(tileColumns, kNone);
        auto mergeColumn = [&](int nx) {
            size_t& count = columnPure[nx];
            if (count != kNone) return;
            const size_t t0 = static_cast<size_t>(ny0) * tileColumns + nx;
            const float* from = &tileDrifts_[t0 * 3 * kTileList];
            size_t next = kTileList;
            count = tilePure_[t0];
            // Merged row by row, the last into the column's own place.
            for (int ny = ny0 + 1; ny <= ny1; ++ny) {
                const size_t t = static_cast<size_t>(ny) * tileColumns + nx;
                float* to = (ny1 - ny) % 2 == 0 ? &columnDrifts[static_cast<size_t>(nx) * 3 * kColumnList] : merged.data();
                MergeSorted(from, next, count, &tileDrifts_[t * 3 * kTileList], kTileList, tilePure_[t], to, kColumnList);
                from = to;
                next = kColumnList;
                count += tilePure_[t];
            }
            for (int c = 0; c < 3; ++c) columnList[static_cast<size_t>(nx) * 3 + c] = from + c * next;
        };
        for (int tx = 0; tx < tileColumns; ++tx) {
            float* shift = &tileShift_[3 * (static_cast<size_t>(ty) * tileColumns + tx)];
            shift[0] = shift[1] = shift[2] = 0;
            bool moves = false;  // whether a block of the tile has screen-coloured pixels and a hue
            for (int by = ty * kDriftTile; by < std::min(rows, (ty + 1) * kDriftTile) && !moves; ++by)
                for (int bx = tx * kDriftTile; bx < std::min(columns, (tx + 1) * kDriftTile) && !moves; ++bx) {
                    const size_t i = static_cast<size_t>(by) * columns + bx;
                    const float* h = &hue_[3 * i];
                    moves = own_[4 * i + 3] != 0 && h[0] * h[0] + h[1] * h[1] + h[2] * h[2] > 0;
                }
            if (!moves) continue;
            // The columns of tiles within reach (those past the area's edge
            // empty).
            const float* lists[3][kReachTiles] = {};
            size_t counts[kReachTiles] = {}, near = 0;
            for (int r = 0; r < kReachTiles; ++r) {
                const int nx = tx - kTileReach + r;
                if (nx < 0 || nx >= tileColumns) continue;
                mergeColumn(nx);
                counts[r] = columnPure[nx];
                near += counts[r];
                for (int c = 0; c < 3; ++c) lists[c][r] = columnList[static_cast<size_t>(nx) * 3 + c];
            }
            if (near < kLeastDriftBlocks) continue;
            for (int c = 0; c < 3; ++c) shift[c] = KthSmallestOfSorted(lists[c], counts, near / 2);
        }
        // Each row's screen-coloured sums with those of the blocks around it (3
        // x 3, cut at the area's edge): a thin stripe leaves few pixels in each
        // block. Summed down the columns (a row of zeros past the area's edge),
        // then along the row (a block of zeros either side).
        const size_t fields = static_cast<size_t>(columns) * 4;
        std::vector<int32_t> none(fields), column(fields + 8), pooled(fields);
        for (int by = ty * kDriftTile; by < std::min(rows, (ty + 1) * kDriftTile); ++by) {
            const int32_t* row = &own_[static_cast<size_t>(by) * fields];
            const int32_t* above = by > 0 ? row - fields : none.data();
            const int32_t* below = by + 1 < rows ? row + fields : none.data();
            AddThree(above, row, below, &column[4], fields);
            AddThree(&column[0], &column[4], &column[8], pooled.data(), fields);
            for (int bx = 0; bx < columns; ++bx) {
                const size_t i = static_cast<size_t>(by) * columns + bx;
                const int n = own_[4 * i + 3];
                if (n == 0) continue;
                const float* h = &hue_[3 * i];
                const float norm2 = h[0] * h[0] + h[1] * h[1] + h[2] * h[2];
                if (norm2 <= 0) continue;
                // Where clean screen lies near, its hue is the screen's here.
                const float* shift = &tileShift_[3 * (static_cast<size_t>(by / kDriftTile) * tileColumns + bx / kDriftTile)];
                // Whether the mean of n pixels of these colour sums stands off the
                // screen's ray by more than the mean's noise (in two directions
                // across it) and the hue's misfit; and how bright it is along it.
                auto offRay = [&](const int32_t* colour, int count, float* along) {
                    if (count < kLeastMeanPixels) return false;
                    float mean[3], perp[3];
                    for (int c = 0; c < 3; ++c) mean[c] = static_cast<float>(colour[c]) / count;
                    across(h, mean, along, perp);
                    float off2 = 0;
                    for (int c = 0; c < 3; ++c) {
                        const float d = perp[c] - *along * shift[c];
                        off2 += d * d;
                    }
                    const float reach = kMeanDeviations * noise * std::sqrt(2.0f * kPixelsPerChroma / count) +
                                        kHueMisfit * *along * std::sqrt(norm2);
                    return off2 > reach * reach;
                };
                // The block alone, and with the blocks around it.
                const int32_t* around = &pooled[4 * static_cast<size_t>(bx)];
                float along = 0, pooledAlong = 0;
                if (!offRay(&own_[4 * i], n, &along) && !offRay(around, static_cast<int>(around[3]), &pooledAlong)) continue;
                // Off the ray: its screen-coloured pixels go to the subject (the
                // sums read above are all made before: no block sees another's move).
                int32_t* s = sums.At(bx, by);
                AddToCore(s, &own_[4 * i], n, n >= kLeastMeanPixels ? along : pooledAlong, noise);
                s[kScreenHuedCount] -= n;
                for (const int field :
                     {kScreenB, kScreenG, kScreenR, kScreenCount, kLumaNoise, kSignalNoise, kScreenSignal, kScreenSignal2,
                      kEvenB, kEvenG, kEvenR, kEvenCount})
                    s[field] = 0;
                for (int f = 0; f < kBinFields; ++f) s[kDimmedSums + f] = 0;
            }
        }
    };
    // A row's moves wait only for the lists of the rows within reach (whose
    // blocks hold the rows next to its own), not for every row's.
    BandChain listsThenMoves(tileRows, {0, kTileReach});
    listsThenMoves.Run(parallel, [&](int step, int ty) { step == 0 ? listRow(ty) : moveRow(ty); });
}

}  // namespace vistamat
