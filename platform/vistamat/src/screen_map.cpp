#include "screen_map.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vistamat {
namespace {

// How much of a frame's measurement enters the map: smooths sensor noise and a
// subject passing over the screen while following changes of light in a second.
constexpr double kBlend = 0.3;
// A cell counts as measured when this share of its samples is screen.
constexpr double kMinScreenShare = 0.25;

int LevelOf(float b, float g, float r, bool blue) {
    const float s = blue ? b : g;
    const float o = blue ? std::max(g, r) : std::max(b, r);
    return static_cast<int>(std::lround(s - o));
}

}  // namespace

void ScreenMap::Reset() {
    width_ = height_ = gw_ = gh_ = 0;
    valid_ = false;
    cells_.clear();
    filled_.clear();
}

int ScreenMap::GlobalThreshold(const Image& picture, const Rect& area, int step) const {
    int histogram[256] = {};
    int total = 0;
    for (int y = area.y0 + step / 2; y < area.y1; y += step) {
        const uint32_t* row = picture.Row(y);
        for (int x = area.x0 + step / 2; x < area.x1; x += step) {
            const int d = KeySignal(row[x], blue_);
            if (d > 16) {
                ++histogram[d];
                ++total;
            }
        }
    }
    if (total < 16) return 256;  // no screen in view
    // The screen is the bright end of the key signal: its level is near the 90th
    // percentile; anything above 45 % of it is taken as screen.
    int seen = 0, p90 = 255;
    for (int d = 255; d > 16; --d) {
        seen += histogram[d];
        if (seen * 10 >= total) {
            p90 = d;
            break;
        }
    }
    return std::max(kMinLevel, p90 * 45 / 100);
}

namespace {

// The key signal's 95th percentile among a cell's samples (reorders them).
int HighLevel(std::vector<ScreenMap::Sample>& samples) {
    const size_t k = samples.size() * 95 / 100;
    std::nth_element(samples.begin(), samples.begin() + static_cast<long>(k), samples.end(),
                     [](const ScreenMap::Sample& x, const ScreenMap::Sample& y) { return x.d < y.d; });
    return samples[k].d;
}

// The screen colour of a cell: the mean of its samples whose key signal lies
// within [floor, ceiling], the noise around the cell's clean screen, so that
// the faint hair and shadows that pass the screen test near a subject do not
// darken it.
bool RobustMean(const std::vector<ScreenMap::Sample>& samples, int floor, int ceiling, double* b, double* g,
                double* r) {
    double sb = 0, sg = 0, sr = 0;
    int n = 0;
    for (const auto& s : samples)
        if (s.d >= floor && s.d <= ceiling) {
            sb += s.b;
            sg += s.g;
            sr += s.r;
            ++n;
        }
    if (n == 0) return false;
    *b = sb / n;
    *g = sg / n;
    *r = sr / n;
    return true;
}

}  // namespace

void ScreenMap::Measure(const Image& picture, const Rect& area, bool useLocal, double blend, int step) {
    tally_.resize(static_cast<size_t>(gw_) * gh_);
    for (auto& t : tally_) {
        t.local.clear();
        t.global.clear();
        t.samples = 0;
    }
    const int global = GlobalThreshold(picture, area, step);
    for (int y = area.y0 + step / 2; y < area.y1; y += step) {
        const uint32_t* row = picture.Row(y);
        const int cy = std::min(gh_ - 1, y / kCellSize);
        for (int x = area.x0 + step / 2; x < area.x1; x += step) {
            const uint32_t p = row[x];
            const int d = KeySignal(p, blue_);
            Tally& t = tally_[static_cast<size_t>(cy) * gw_ + std::min(gw_ - 1, x / kCellSize)];
            ++t.samples;
            const Sample sample{static_cast<int16_t>(d), static_cast<uint8_t>(ChannelB(p)),
                                static_cast<uint8_t>(ChannelG(p)), static_cast<uint8_t>(ChannelR(p))};
            if (useLocal) {
                const float level = LevelAt(x + 0.5, y + 0.5);
                if (level >= kMinLevel && d * 4 >= level * 3) t.local.push_back(sample);
            }
            if (d >= global) t.global.push_back(sample);
        }
    }
    // Choose each cell's samples, and find the screen's noise: the spread between
    // the median and the 95th percentile of the key signal in the typical cell.
    std::vector<std::vector<Sample>*> chosen(tally_.size(), nullptr);
    std::vector<int> high(tally_.size(), 0), spreads;
    for (size_t i = 0; i < tally_.size(); ++i) {
        Tally& t = tally_[i];
        if (t.samples == 0) continue;
        const size_t minimum = static_cast<size_t>(std::max(6, static_cast<int>(t.samples * kMinScreenShare)));
        if (useLocal && t.local.size() >= minimum)
            chosen[i] = &t.local;
        else if (t.global.size() >= minimum && (!useLocal || t.global.size() * 2 >= static_cast<size_t>(t.samples)))
            // Where the local test finds nothing but most of the cell is clearly
            // screen, the light has changed: start the cell again from the global test.
            chosen[i] = &t.global;
        else
            continue;
        std::vector<Sample>& v = *chosen[i];
        high[i] = HighLevel(v);
        const size_t middle = v.size() / 2;
        std::nth_element(v.begin(), v.begin() + static_cast<long>(middle), v.end(),
                         [](const Sample& x, const Sample& y) { return x.d < y.d; });
        spreads.push_back(high[i] - v[middle].d);
    }
    if (spreads.empty()) {
        Fill();
        return;
    }
    std::nth_element(spreads.begin(), spreads.begin() + static_cast<long>(spreads.size() / 2), spreads.end());
    // 95th percentile - median = 1.645 deviations. Faint hair and shadows only
    // lower the key signal, so the clean screen's middle lies that far below the
    // 95th percentile however many of them a cell holds; the samples within
    // kWindow deviations of it, either side, give an unbiased mean.
    const double deviation = std::max(1.0, spreads[spreads.size() / 2] / 1.645);
    constexpr double kWindow = 2.5;
    for (size_t i = 0; i < tally_.size(); ++i) {
        if (!chosen[i]) continue;
        double b, g, r;
        const double middle = high[i] - 1.645 * deviation;
        if (!RobustMean(*chosen[i], static_cast<int>(std::lround(middle - kWindow * deviation)),
                        static_cast<int>(std::lround(middle + kWindow * deviation)), &b, &g, &r))
            continue;
        Cell& c = cells_[i];
        if (!c.measured || blend >= 1.0) {
            c.b = static_cast<float>(b);
            c.g = static_cast<float>(g);
            c.r = static_cast<float>(r);
        } else {
            c.b += static_cast<float>((b - c.b) * blend);
            c.g += static_cast<float>((g - c.g) * blend);
            c.r += static_cast<float>((r - c.r) * blend);
        }
        c.measured = LevelOf(c.b, c.g, c.r, blue_) >= kMinLevel;
    }
    DropDarkPatches();
    Fill();
}

void ScreenMap::DropDarkPatches() {
    // A cell much darker than the screen around it predicts is a part of the
    // subject in the screen's hue (a badge, a cuff), not screen: the light runs
    // smoothly across the screen, so a plane through the measured cells around
    // (leaving out the cell's own neighbours, which such a part may cover too)
    // tells the level to expect. Taking the part for screen would key it out;
    // leaving out a true screen cell costs little: the fill takes it from its
    // neighbours.
    std::vector<double> level(cells_.size(), 0);
    for (size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].measured) level[i] = LevelOf(cells_[i].b, cells_[i].g, cells_[i].r, blue_);
    std::vector<size_t> dark;
    for (int cy = 0; cy < gh_; ++cy)
        for (int cx = 0; cx < gw_; ++cx) {
            const size_t i = static_cast<size_t>(cy) * gw_ + cx;
            if (!cells_[i].measured) continue;
            // Least squares of level = a + b dx + c dy over the ring of cells around.
            double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, sl = 0, sxl = 0, syl = 0;
            for (int dy = -kPatchRadius; dy <= kPatchRadius; ++dy)
                for (int dx = -kPatchRadius; dx <= kPatchRadius; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dy)) < 2) continue;
                    const int nx = cx + dx, ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= gw_ || ny >= gh_) continue;
                    const size_t j = static_cast<size_t>(ny) * gw_ + nx;
                    if (!cells_[j].measured) continue;
                    const double l = level[j];
                    n += 1, sx += dx, sy += dy, sxx += dx * dx, syy += dy * dy, sxy += dx * dy;
                    sl += l, sxl += dx * l, syl += dy * l;
                }
            if (n < 3) continue;
            // The plane's value at the cell (dx = dy = 0) by Cramer's rule; the mean
            // where the cells around lie on a line.
            const double det = n * (sxx * syy - sxy * sxy) - sx * (sx * syy - sxy * sy) + sy * (sx * sxy - sxx * sy);
            double expected = sl / n;
            if (std::fabs(det) > 1e-6 * n * n * n)
                expected = (sl * (sxx * syy - sxy * sxy) - sx * (sxl * syy - sxy * syl) + sy * (sxl * sxy - sxx * syl)) / det;
            if (level[i] * 100 < expected * kPatchLevelPercent) dark.push_back(i);
        }
    for (size_t i : dark) cells_[i].measured = false;
}

void ScreenMap::Fill() {
    const size_t count = cells_.size();
    filled_.assign(count * 3, 0.0f);
    std::vector<char> known(count, 0);
    size_t remaining = count;
    for (size_t i = 0; i < count; ++i)
        if (cells_[i].measured) {
            filled_[3 * i] = cells_[i].b;
            filled_[3 * i + 1] = cells_[i].g;
            filled_[3 * i + 2] = cells_[i].r;
            known[i] = 1;
            --remaining;
        }
    valid_ = remaining < count;
    if (!valid_) return;
    // Grow the known cells into the holes, one ring of neighbours at a time.
    std::vector<char> next;
    while (remaining > 0) {
        next = known;
        for (int cy = 0; cy < gh_; ++cy)
            for (int cx = 0; cx < gw_; ++cx) {
                const size_t i = static_cast<size_t>(cy) * gw_ + cx;
                if (known[i]) continue;
                float sum[3] = {0, 0, 0};
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= gw_ || ny >= gh_) continue;
                        const size_t j = static_cast<size_t>(ny) * gw_ + nx;
                        if (!known[j]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += filled_[3 * j + c];
                        ++n;
                    }
                if (n == 0) continue;
                for (int c = 0; c < 3; ++c) filled_[3 * i + c] = sum[c] / n;
                next[i] = 1;
                --remaining;
            }
        known.swap(next);
    }
    // Then relax the filled cells toward the mean of their four neighbours: holes
    // take the smooth course of the light across them instead of steps.
    constexpr int kRelaxations = 60;
    for (int pass = 0; pass < kRelaxations; ++pass)
        for (int cy = 0; cy < gh_; ++cy)
            for (int cx = 0; cx < gw_; ++cx) {
                const size_t i = static_cast<size_t>(cy) * gw_ + cx;
                if (cells_[i].measured) continue;
                float sum[3] = {0, 0, 0};
                int n = 0;
                for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
                    const int nx = cx + dx, ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= gw_ || ny >= gh_) continue;
                    const size_t j = static_cast<size_t>(ny) * gw_ + nx;
                    for (int c = 0; c < 3; ++c) sum[c] += filled_[3 * j + c];
                    ++n;
                }
                for (int c = 0; c < 3; ++c) filled_[3 * i + c] = sum[c] / n;
            }
}

void ScreenMap::Update(const Image& picture, const Rect& requested, bool blue, bool fresh) {
    if (picture.Empty()) return;
    const Rect area = requested.Intersect(Rect{0, 0, picture.Width(), picture.Height()});
    if (area.Empty()) return;
    if (fresh || picture.Width() != width_ || picture.Height() != height_ || blue != blue_) {
        Reset();
        width_ = picture.Width();
        height_ = picture.Height();
        blue_ = blue;
        gw_ = (width_ + kCellSize - 1) / kCellSize;
        gh_ = (height_ + kCellSize - 1) / kCellSize;
        cells_.assign(static_cast<size_t>(gw_) * gh_, Cell{});
        filled_.assign(cells_.size() * 3, 0.0f);
    }
    if (!valid_) {
        // Nothing known yet: a first estimate from the picture-wide threshold, then
        // a second pass that judges each sample against its neighbourhood's screen.
        Measure(picture, area, false, 1.0, kSampleStep);
        if (!valid_) return;
        for (auto& c : cells_) c.measured = false;
        Measure(picture, area, true, 1.0, kSampleStep);
        return;
    }
    Measure(picture, area, true, kBlend, kUpdateStep);
}

bool ScreenMap::ColourAt(double x, double y, float* b, float* g, float* r) const {
    if (!valid_) return false;
    const double fx = std::clamp(x / kCellSize - 0.5, 0.0, gw_ - 1.0);
    const double fy = std::clamp(y / kCellSize - 0.5, 0.0, gh_ - 1.0);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const int x1 = std::min(gw_ - 1, x0 + 1), y1 = std::min(gh_ - 1, y0 + 1);
    const double tx = fx - x0, ty = fy - y0;
    float* out[3] = {b, g, r};
    for (int c = 0; c < 3; ++c) {
        const double top = filled_[3 * (y0 * gw_ + x0) + c] * (1 - tx) + filled_[3 * (y0 * gw_ + x1) + c] * tx;
        const double bottom = filled_[3 * (y1 * gw_ + x0) + c] * (1 - tx) + filled_[3 * (y1 * gw_ + x1) + c] * tx;
        *out[c] = static_cast<float>(top * (1 - ty) + bottom * ty);
    }
    return true;
}

float ScreenMap::LevelAt(double x, double y) const {
    float b, g, r;
    if (!ColourAt(x, y, &b, &g, &r)) return 0;
    return blue_ ? b - std::max(g, r) : g - std::max(b, r);
}

void ScreenMap::PrepareGroups(int x0, int n) {
    const int groups = (n + kKeyGroup - 1) / kKeyGroup;
    groupColumn_.resize(groups);
    groupWeight_.resize(groups);
    for (int k = 0; k < groups; ++k) {
        const double centre = x0 + k * kKeyGroup + kKeyGroup / 2.0;
        const double fx = std::clamp(centre / kCellSize - 0.5, 0.0, std::max(0, gw_ - 1) + 0.0);
        const int c0 = std::min(static_cast<int>(fx), std::max(0, gw_ - 2));
        groupColumn_[k] = c0;
        groupWeight_[k] = static_cast<int>(std::lround((fx - c0) * 256));
    }
}

void ScreenMap::SampleRow(int y, PlateCell* cells, std::vector<PlateCell>& columns) const {
    const int groups = static_cast<int>(groupColumn_.size());
    if (!valid_) {
        for (int k = 0; k < groups; ++k) cells[k] = PlateCell{};
        return;
    }
    // The grid row interpolated to this picture row, then along the row per group.
    const double fy = std::clamp((y + 0.5) / kCellSize - 0.5, 0.0, gh_ - 1.0);
    const int y0 = static_cast<int>(fy), y1 = std::min(gh_ - 1, y0 + 1);
    const float ty = static_cast<float>(fy - y0);
    columns.resize(gw_ + 1);
    for (int cx = 0; cx < gw_; ++cx) {
        float col[3];
        for (int c = 0; c < 3; ++c) {
            const float a = filled_[3 * (y0 * gw_ + cx) + c], b = filled_[3 * (y1 * gw_ + cx) + c];
            col[c] = a + (b - a) * ty;
        }
        PlateCell& cell = columns[cx];
        cell.b = std::clamp(static_cast<int>(col[0] + 0.5f), 0, 255);
        cell.g = std::clamp(static_cast<int>(col[1] + 0.5f), 0, 255);
        cell.r = std::clamp(static_cast<int>(col[2] + 0.5f), 0, 255);
        const float level = blue_ ? col[0] - std::max(col[1], col[2]) : col[1] - std::max(col[0], col[2]);
        cell.invLevel = level >= kMinLevel ? static_cast<int32_t>(4096.0f * 256.0f / level) : 0;
    }
    columns[gw_] = columns[gw_ - 1];
    for (int k = 0; k < groups; ++k) {
        const PlateCell& a = columns[groupColumn_[k]];
        const PlateCell& b = columns[groupColumn_[k] + 1];
        const int t = groupWeight_[k];
        PlateCell& cell = cells[k];
        cell.b = a.b + (((b.b - a.b) * t) >> 8);
        cell.g = a.g + (((b.g - a.g) * t) >> 8);
        cell.r = a.r + (((b.r - a.r) * t) >> 8);
        // Where either side has no screen there is none to key against.
        cell.invLevel = (a.invLevel == 0 || b.invLevel == 0)
                            ? 0
                            : a.invLevel + static_cast<int32_t>((static_cast<int64_t>(b.invLevel - a.invLevel) * t) >> 8);
    }
}

}  // namespace vistamat
