/*
 * Builds items from packages and draws them into the frame in place. Item::FromPackage learns the
 * type from the caller's bytes, then the new item copies those bytes and parses its copy, so its
 * records do not depend on the caller's buffer. Beauty goes through the faces one by one with
 * masks, retouching and warping, and ends with one colour filter over the whole frame. Props blend
 * their sprites over each face at that face's opacity, while the companion draws nothing and only
 * holds the fade lengths that Kit reads. Pixels are four bytes each, in rows without padding.
 */
#include "items.h"

#include <algorithm>
#include <cmath>

#include "feature_touch.h"
#include "pixel_simd.h"

namespace facekit {

namespace {

// An item of kind T holding a copy of the package, or null when T refuses it.
template <typename T>
std::unique_ptr<Item> Read(const unsigned char* bytes, size_t size) {
    auto item = std::make_unique<T>();
    // Keep has to come before Read, which parses bytes_ and not the caller's buffer.
    item->Keep(bytes, size);
    return item->Read() ? std::move(item) : nullptr;
}

}  // namespace

std::unique_ptr<Item> Item::FromPackage(const void* bytes, size_t size) {
    Package package;
    if (bytes == nullptr || !package.Parse(bytes, size)) return nullptr;
    const auto* begin = static_cast<const unsigned char*>(bytes);
    switch (package.Type()) {
    case PackageType::Beauty: return Read<BeautyItem>(begin, size);
    case PackageType::Prop: return Read<PropItem>(begin, size);
    case PackageType::Companion: return Read<CompanionItem>(begin, size);
    case PackageType::Null: return std::make_unique<NullItem>();
    default: return nullptr;  // set-up and face-model packages are not items
    }
}

// --- beauty ------------------------------------------------------------------

bool BeautyItem::Read() {
    Package package;
    if (!package.Parse(bytes_.data(), bytes_.size()) || !filters_.Read(package)) return false;
    // PRST is optional: without it presets_ keeps its defaults. All eight floats are read before
    // one is stored, and a short record refuses the item. A value that is not finite becomes 0 and
    // the others are held to 0 to 1.5, so 2.0 ends as 1.5.
    if (const Record* presets = package.Find("PRST")) {
        RecordReader in(*presets);
        float values[4][2];
        for (auto& p : values) {
            p[0] = in.F32();
            p[1] = in.F32();
        }
        if (!in.Ok()) return false;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 2; ++j) presets_[i][j] = std::isfinite(values[i][j]) ? std::clamp(values[i][j], 0.0f, 1.5f) : 0;
        }
    }
    return true;
}

bool BeautyItem::SetText(const std::string& name, const std::string& value) {
    return name == "filter_name" && filters_.Select(value);
}

// The order of steps matters: masks and landmarks describe the face where the tracker found it, so
// skin, eyes and teeth are done before the warp moves its pixels. A second face is worked on over
// what the first one left. With no faces only the filter runs.
void BeautyItem::Render(const Frame& frame, const std::vector<RenderFace>& faces, const FaceModel& model,
                        const SkinModel& skin) {
    float warps[kWarpParameterCount];
    params_.EffectiveWarps(warps, presets_);
    for (const RenderFace& f : faces) {
        const Landmarks& l = *f.landmarks;
        masks_.Build(l, params_.skinDetect, frame.width, frame.height);
        const SkinTable* table = nullptr;
        if (params_.skinDetect) {
            // The model's centre moves half-way to the colour of this face's
            // cheeks, each cheek counted only when it looks like skin.
            float cb = skin.meanCb, cr = skin.meanCr, sb = 0, sr = 0;
            int cheeks = 0;
            // Each cheek is a 5 x 5 patch around the middle of two landmarks. Pixels off the frame
            // are left out, and a patch wholly outside gives no vote.
            for (const Vec2 cheek : {Mid(l.p[2], l.p[31]), Mid(l.p[14], l.p[35])}) {
                float b = 0, r = 0;
                int count = 0;
                for (int y = int(cheek.y) - 2; y <= int(cheek.y) + 2; ++y) {
                    for (int x = int(cheek.x) - 2; x <= int(cheek.x) + 2; ++x) {
                        if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
                        const unsigned char* p = frame.pixels + (size_t(y) * frame.width + x) * 4;
                        b += ChromaB(p[0], p[1], p[2]);
                        r += ChromaR(p[0], p[1], p[2]);
                        ++count;
                    }
                }
                if (count == 0) continue;
                const float db = b / count - skin.meanCb, dr = r / count - skin.meanCr;
                // A squared distance from the model's mean, weighted by invBB, invBR and invRR.
                // Only half the limit is allowed here, so a doubtful cheek cannot pull the centre
                // away.
                if (skin.invBB * db * db + 2 * skin.invBR * db * dr + skin.invRR * dr * dr < 0.5f * skin.limit) {
                    sb += b / count;
                    sr += r / count;
                    ++cheeks;
                }
            }
            // With meanCb 110 and cheeks at 118 and 122, their mean is 120 and cb becomes 115.
            // When neither cheek counted, the model's own centre stays.
            if (cheeks > 0) {
                cb += (sb / cheeks - cb) * 0.5f;
                cr += (sr / cheeks - cr) * 0.5f;
            }
            skinTable_.Build(skin, cb, cr);
            table = &skinTable_;
        }
        retouch_.Apply(frame.pixels, frame.width, frame.height, masks_, l.EyeDistance(), params_, table);
        BrightenEyes(frame.pixels, frame.width, masks_, params_.eyeBright);
        WhitenTeeth(frame.pixels, frame.width, masks_, params_.toothWhiten);
        warp_.Apply(frame.pixels, frame.width, frame.height, l, model.warps, warps);
    }
    filters_.Apply(frame.pixels, size_t(frame.width) * frame.height, params_.filterLevel);
}

// --- props -------------------------------------------------------------------

bool PropItem::Read() {
    Package package;
    if (!package.Parse(bytes_.data(), bytes_.size())) return false;
    std::vector<Sprite> sprites;
    // Frames still owed to the latest SPRT record. A sprite that announces 3 frames must be
    // followed by exactly three FRAM records before the next sprite or the end; records with other
    // tags are passed over.
    int framesLeft = 0;
    for (const Record& r : package.Records()) {
        if (r.tag == "SPRT") {
            if (framesLeft != 0) return false;  // the previous sprite lacks frames
            RecordReader in(r);
            Sprite s;
            s.anchorA = in.I32();
            s.anchorB = in.I32();
            s.offsetX = in.F32();
            s.offsetY = in.F32();
            s.width = in.F32();
            framesLeft = in.I32();
            s.framesPerStep = in.I32();
            // The size checks are written as a negated "in range" so that NaN is refused too.
            // framesPerStep is a divisor in Render, hence at least 1, and anchorB may be -1, which
            // means that anchorA is used alone.
            if (!in.Ok() || s.anchorA < 0 || s.anchorA >= kFacePoints || s.anchorB < -1 || s.anchorB >= kFacePoints ||
                !(std::fabs(s.offsetX) < 100 && std::fabs(s.offsetY) < 100 && s.width > 0 && s.width < 100) ||
                framesLeft < 1 || framesLeft > 1000 || s.framesPerStep < 1) {
                return false;
            }
            sprites.push_back(std::move(s));
        } else if (r.tag == "FRAM") {
            if (framesLeft == 0) return false;
            Picture picture;
            if (!DecodePng(r.data, r.size, picture) || picture.width < 2 || picture.height < 2) return false;
            sprites.back().frames.push_back(std::move(picture));
            --framesLeft;
        }
    }
    if (framesLeft != 0 || sprites.empty()) return false;
    sprites_ = std::move(sprites);
    return true;
}

namespace {

// The x range [from, to] where lo <= f0 + x * df <= hi (empty when from > to).
void Limit(float f0, float df, float lo, float hi, float& from, float& to) {
    // The value hardly changes along the row, so the row is wholly in or wholly out. An emptied
    // range stays empty through a later call, since `from` only grows and `to` only shrinks.
    if (std::fabs(df) < 1e-6f) {
        if (f0 < lo || f0 > hi) to = from - 1;
        return;
    }
    // For f0 = -10, df = 2 and limits -0.5 and 9.5 this gives 4.75 to 9.75, so pixels 5 to 9. A
    // negative df yields the ends in reverse, hence the swap.
    float a = (lo - f0) / df, b = (hi - f0) / df;
    if (a > b) std::swap(a, b);
    from = std::max(from, a);
    to = std::min(to, b);
}

// Draws a picture centred at `centre`, `width` pixels wide along `across`,
// over the frame with the given opacity (bilinear, eight pixels at a time).
void DrawSprite(const Frame& frame, const Picture& picture, Vec2 centre, Vec2 across, float width, float opacity) {
    const float height = width * picture.height / picture.width;
    // `across` turned by a quarter: (1, 0) gives (0, 1), which points down the frame. `across` has
    // to be of unit length, or `width` would not be in pixels.
    const Vec2 down{-across.y, across.x};
    const Vec2 half = across * (width * 0.5f), halfDown = down * (height * 0.5f);
    const Vec2 corners[4] = {centre - half - halfDown, centre + half - halfDown, centre - half + halfDown,
                             centre + half + halfDown};
    const Box b = BoundingBox(corners, 4);
    const int y0 = std::max(0, int(std::floor(b.top))), y1 = std::min(frame.height - 1, int(std::ceil(b.bottom)));
    const int pw = picture.width, ph = picture.height;
    const float su = pw / width, sv = ph / height;
    // Opacity in 256ths, so 1 becomes exactly 256 and 0.5 becomes 128.
    const int alpha = std::clamp(int(opacity * 256 + 0.5f), 0, 256);
    // Picture pixels moved per frame pixel along a row. A picture 200 wide drawn 100 wide has su =
    // 2, so on an upright face du is 2 and dv is 0, the flat case of Limit.
    const float du = across.x * su, dv = down.x * sv;
    const auto* pixels = reinterpret_cast<const uint32_t*>(picture.pixels.data());
    const __m256 steps = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    for (int y = y0; y <= y1; ++y) {
        // Picture coordinates (pixel centres on integers) along the row: u0 + x du, v0 + x dv.
        const float u0 = ((-centre.x) * across.x + (y - centre.y) * across.y + width * 0.5f) * su - 0.5f;
        const float v0 = ((-centre.x) * down.x + (y - centre.y) * down.y + height * 0.5f) * sv - 0.5f;
        float from = 0, to = float(frame.width - 1);
        Limit(u0, du, -0.5f, pw - 0.5f, from, to);
        Limit(v0, dv, -0.5f, ph - 0.5f, from, to);
        const int x0 = std::max(0, int(std::ceil(from))), x1 = std::min(frame.width - 1, int(std::floor(to)));
        auto* out = reinterpret_cast<int*>(frame.pixels + size_t(y) * frame.width * 4);
        for (int x = x0; x <= x1; x += 8) {
            // The last step of a row may have fewer than eight pixels left: for x 3 to 12 the
            // second step starts at 11 with two. Masked-off lanes are neither read nor written,
            // which keeps the access inside the row.
            const __m256i lanes = simd::FirstLanes(x1 - x + 1);
            const __m256 xs = _mm256_add_ps(_mm256_set1_ps(float(x)), steps);
            const __m256 u = _mm256_add_ps(_mm256_set1_ps(u0), _mm256_mul_ps(xs, _mm256_set1_ps(du)));
            const __m256 v = _mm256_add_ps(_mm256_set1_ps(v0), _mm256_mul_ps(xs, _mm256_set1_ps(dv)));
            __m256i offset, fx, fy;
            simd::Split8(simd::Fixed(u, pw), simd::Fixed(v, ph), pw, offset, fx, fy);
            const __m256i sample = simd::Bilinear8(pixels, pw, offset, fx, fy);
            const __m256i under = _mm256_maskload_epi32(out + x, lanes);
            _mm256_maskstore_epi32(out + x, lanes, simd::Over8(sample, under, alpha));
        }
    }
}

}  // namespace

void PropItem::Render(const Frame& frame, const std::vector<RenderFace>& faces) const {
    for (const RenderFace& f : faces) {
        if (f.propAlpha <= 0) continue;
        const Landmarks& l = *f.landmarks;
        const float eye = l.EyeDistance();
        // Sprites are sized by the eye distance, so a collapsed face has nothing to scale by. The
        // negated test also skips NaN.
        if (!(eye > 1)) continue;
        const Vec2 across = l.Across(), down = l.Down();
        for (const Sprite& s : sprites_) {
            const Vec2 anchor = s.anchorB < 0 ? l.p[s.anchorA] : Mid(l.p[s.anchorA], l.p[s.anchorB]);
            // Offsets and width are in eye distances along the face's own axes: an offsetX of 0.5
            // with the eyes 60 pixels apart moves the sprite 30 pixels, and it turns with the
            // head.
            const Vec2 centre = anchor + across * (s.offsetX * eye) + down * (s.offsetY * eye);
            // Each picture is held for framesPerStep frame numbers and the series repeats. With 3
            // per step and 4 pictures, frame 14 is step 4, which shows picture 0 again.
            const long step = (frame.number < 0 ? -frame.number : frame.number) / s.framesPerStep;
            const Picture& picture = s.frames[size_t(step % long(s.frames.size()))];
            DrawSprite(frame, picture, centre, across, s.width * eye, f.propAlpha);
        }
    }
}

// --- companion ---------------------------------------------------------------

bool CompanionItem::Read() {
    Package package;
    if (!package.Parse(bytes_.data(), bytes_.size())) return false;
    // Without a FADE record both lengths stay 0, which Kit takes as no fading. The limit of 1000
    // also keeps FadeOut() + 1 far from overflow.
    if (const Record* fade = package.Find("FADE")) {
        RecordReader in(*fade);
        const uint32_t fadeIn = in.U32(), fadeOut = in.U32();
        if (!in.Ok() || fadeIn > 1000 || fadeOut > 1000) return false;
        fadeIn_ = int(fadeIn);
        fadeOut_ = int(fadeOut);
    }
    return true;
}

}  // namespace facekit
