#include "grey_picture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace facekit {

namespace {

// Scratch memory kept between calls, one call at a time. The kit is called from
// one thread at a time but not always the same one (a caller's threads come and
// go), so the memory is the kit's, freed when the kit is unloaded, and nothing
// of it is left to a thread's end: a thread_local object's destructor in a MinGW
// DLL runs after the thread's TLS storage, the object itself, has been freed.
// A call that finds it in use (two threads at once, against the kit's rule)
// works on scratch of its own.
template <class T>
class KeptScratch {
public:
    class Use {
    public:
        explicit Use(KeptScratch& kept) : kept_(kept), mine_(!kept.inUse_.exchange(true, std::memory_order_acquire)) {}
        ~Use() {
            if (mine_) kept_.inUse_.store(false, std::memory_order_release);
        }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        T& operator*() { return mine_ ? kept_.value_ : own_; }
        T* operator->() { return &**this; }

    private:
        KeptScratch& kept_;
        const bool mine_;
        T own_;
    };

private:
    std::atomic<bool> inUse_{false};
    T value_;
};

}  // namespace

void HalfSizeGrey(const FrameView& frame, GreyImage& out) {
    const int w = frame.width / 2, h = frame.height / 2;
    if (out.nc() != w || out.nr() != h) out.set_size(h, w);
    const size_t stride = size_t(frame.width) * 4;
    for (int y = 0; y < h; ++y) {
        const unsigned char* a = frame.pixels + size_t(2 * y) * stride;
        const unsigned char* b = a + stride;
        unsigned char* o = &out[y][0];
        for (int x = 0; x < w; ++x, a += 8, b += 8) {
            const int blue = a[0] + a[4] + b[0] + b[4];
            const int green = a[1] + a[5] + b[1] + b[5];
            const int red = a[2] + a[6] + b[2] + b[6];
            o[x] = static_cast<unsigned char>((red * 77 + green * 150 + blue * 29 + 512) >> 10);
        }
    }
}

namespace {

// One output sample's span of source samples with the weights of its ends.
struct Span {
    int first, last;  // inclusive
    float firstWeight, lastWeight;
};

void BuildSpans(float start, float step, int count, std::vector<Span>& spans) {
    spans.resize(count);
    for (int i = 0; i < count; ++i) {
        const float a = start + i * step, b = a + step;
        Span s;
        s.first = int(std::floor(a));
        s.last = std::max(s.first, int(std::ceil(b)) - 1);
        s.firstWeight = (s.first == s.last) ? (b - a) : (s.first + 1 - a);
        s.lastWeight = (s.first == s.last) ? 0 : (b - s.last);
        spans[i] = s;
    }
}

inline int Clamp(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

struct ResampleScratch {
    std::vector<Span> cols, rows;
    std::vector<float> line;
};
// Made by the first call, not when the DLL loads: what runs at load must suit
// any processor, and this file's code is built for newer ones.
KeptScratch<ResampleScratch>& ResampleScratchKept() {
    static KeptScratch<ResampleScratch> kept;
    return kept;
}

}  // namespace

void ResampleArea(const GreyImage& source, float x0, float y0, float scale, int width, int height, GreyImage& out) {
    if (out.nc() != width || out.nr() != height) out.set_size(height, width);
    const float step = 1.0f / scale;
    KeptScratch<ResampleScratch>::Use scratch(ResampleScratchKept());
    std::vector<Span>& cols = scratch->cols;
    std::vector<Span>& rows = scratch->rows;
    std::vector<float>& line = scratch->line;
    BuildSpans(x0, step, width, cols);
    BuildSpans(y0, step, height, rows);
    const int maxX = int(source.nc()) - 1, maxY = int(source.nr()) - 1;
    line.assign(width, 0.0f);
    const float norm = scale * scale;
    for (int y = 0; y < height; ++y) {
        std::fill(line.begin(), line.end(), 0.0f);
        const Span& r = rows[y];
        for (int sy = r.first; sy <= r.last; ++sy) {
            const float wy = (sy == r.first) ? r.firstWeight : (sy == r.last ? r.lastWeight : 1.0f);
            if (wy <= 0) continue;
            const unsigned char* src = &source[Clamp(sy, maxY)][0];
            for (int x = 0; x < width; ++x) {
                const Span& c = cols[x];
                float sum = src[Clamp(c.first, maxX)] * c.firstWeight;
                for (int sx = c.first + 1; sx < c.last; ++sx) sum += src[Clamp(sx, maxX)];
                if (c.last > c.first) sum += src[Clamp(c.last, maxX)] * c.lastWeight;
                line[x] += sum * wy;
            }
        }
        unsigned char* o = &out[y][0];
        for (int x = 0; x < width; ++x) o[x] = static_cast<unsigned char>(std::min(255.0f, line[x] * norm + 0.5f));
    }
}

namespace {

// Luma at (x, y) in pixel-index coordinates (pixel centres on integers).
float Bilinear(const FrameView& f, float x, float y) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    if (x0 < 0 || y0 < 0 || x0 + 1 >= f.width || y0 + 1 >= f.height) {
        if (x0 < -1 || y0 < -1 || x0 >= f.width || y0 >= f.height) return 128.0f;
        const int cx = Clamp(x0, f.width - 1), cy = Clamp(y0, f.height - 1);
        return float(Luma(f.pixels + (size_t(cy) * f.width + cx) * 4));
    }
    const float ax = x - x0, ay = y - y0;
    const unsigned char* p = f.pixels + (size_t(y0) * f.width + x0) * 4;
    const unsigned char* q = p + size_t(f.width) * 4;
    const float top = Luma(p) * (1 - ax) + Luma(p + 4) * ax;
    const float bottom = Luma(q) * (1 - ax) + Luma(q + 4) * ax;
    return top * (1 - ay) + bottom * ay;
}

// out = the frame's luma over blocks of k x k pixels from (x0, y0), each the
// mean of up to 4 x 4 samples spread over its block; outside the frame mid grey.
void ReduceGrey(const FrameView& f, int x0, int y0, int k, int width, int height, GreyImage& out) {
    if (out.nc() != width || out.nr() != height) out.set_size(height, width);
    const int taps = std::min(k, 4);
    int offsets[4];
    for (int t = 0; t < taps; ++t) offsets[t] = (t * k) / taps + k / (2 * taps);
    for (int j = 0; j < height; ++j) {
        unsigned char* o = &out[j][0];
        for (int i = 0; i < width; ++i) {
            int sum = 0, n = 0;
            for (int ty = 0; ty < taps; ++ty) {
                const int y = y0 + j * k + offsets[ty];
                if (y < 0 || y >= f.height) continue;
                const unsigned char* row = f.pixels + size_t(y) * f.width * 4;
                for (int tx = 0; tx < taps; ++tx) {
                    const int x = x0 + i * k + offsets[tx];
                    if (x < 0 || x >= f.width) continue;
                    sum += Luma(row + size_t(x) * 4);
                    ++n;
                }
            }
            o[i] = n ? (unsigned char)((sum + n / 2) / n) : 128;
        }
    }
}

float BilinearGrey(const GreyImage& g, float x, float y) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const int w = int(g.nc()), h = int(g.nr());
    if (x0 < 0 || y0 < 0 || x0 + 1 >= w || y0 + 1 >= h) {
        if (x0 < -1 || y0 < -1 || x0 >= w || y0 >= h) return 128.0f;
        return g[Clamp(y0, h - 1)][Clamp(x0, w - 1)];
    }
    const float ax = x - x0, ay = y - y0;
    const float top = g[y0][x0] * (1 - ax) + g[y0][x0 + 1] * ax;
    const float bottom = g[y0 + 1][x0] * (1 - ax) + g[y0 + 1][x0 + 1] * ax;
    return top * (1 - ay) + bottom * ay;
}

// Made by the first call, as ResampleScratchKept.
KeptScratch<GreyImage>& ReducedScratchKept() {
    static KeptScratch<GreyImage> kept;
    return kept;
}

}  // namespace

void SampleChip(const FrameView& frame, const Similarity& chipToFrame, int size, GreyImage& out) {
    if (out.nc() != size || out.nr() != size) out.set_size(size, size);
    const float c = std::cos(chipToFrame.angle) * chipToFrame.scale;
    const float s = std::sin(chipToFrame.angle) * chipToFrame.scale;
    auto at = [&](float u, float w) {
        return Vec2{chipToFrame.origin.x + c * u - s * w, chipToFrame.origin.y + s * u + c * w};
    };
    if (chipToFrame.scale < 2) {
        for (int j = 0; j < size; ++j) {
            unsigned char* o = &out[j][0];
            for (int i = 0; i < size; ++i) {
                const Vec2 p = at(float(i), float(j));
                o[i] = static_cast<unsigned char>(std::min(255.0f, Bilinear(frame, p.x, p.y) + 0.5f));
            }
        }
        return;
    }
    // Shrinking: first to blocks of about one chip pixel, then bilinear.
    const int k = std::min(int(chipToFrame.scale), 16);
    const Vec2 corners[4] = {at(-1, -1), at(float(size), -1), at(-1, float(size)), at(float(size), float(size))};
    const Box b = BoundingBox(corners, 4);
    const int bx = int(std::floor(b.left)), by = int(std::floor(b.top));
    const int bw = int(std::ceil((b.right - bx) / k)) + 1, bh = int(std::ceil((b.bottom - by) / k)) + 1;
    KeptScratch<GreyImage>::Use scratch(ReducedScratchKept());
    GreyImage& reduced = *scratch;
    ReduceGrey(frame, bx, by, k, bw, bh, reduced);
    const float inv = 1.0f / k;
    for (int j = 0; j < size; ++j) {
        unsigned char* o = &out[j][0];
        for (int i = 0; i < size; ++i) {
            const Vec2 p = at(float(i), float(j));
            const float v = BilinearGrey(reduced, (p.x + 0.5f - bx) * inv - 0.5f, (p.y + 0.5f - by) * inv - 0.5f);
            o[i] = static_cast<unsigned char>(std::min(255.0f, v + 0.5f));
        }
    }
}

}  // namespace facekit
