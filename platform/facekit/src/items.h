// The kit's items: made from packages, set by name, rendered in the order given.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "beauty_params.h"
#include "colour_filter.h"
#include "face_masks.h"
#include "face_model.h"
#include "face_warp.h"
#include "landmarks.h"
#include "package.h"
#include "png_picture.h"
#include "skin_model.h"
#include "skin_retouch.h"

namespace facekit {

// A face as the items see it: its landmarks and, for props, how visible it is.
struct RenderFace {
    const Landmarks* landmarks;
    float propAlpha;
};

struct Frame {
    unsigned char* pixels;  // B, G, R, A
    int width, height;
    long number;  // the caller's frame number
};

class Item {
public:
    virtual ~Item() = default;
    virtual PackageType Type() const = 0;
    virtual bool SetNumber(const std::string&, double) { return false; }
    virtual bool SetText(const std::string&, const std::string&) { return false; }

    // Makes the item a package holds; null when the package is refused.
    static std::unique_ptr<Item> FromPackage(const void* bytes, size_t size);
    // Keeps a copy of the package (its records point into it).
    void Keep(const unsigned char* bytes, size_t size) { bytes_.assign(bytes, bytes + size); }

protected:
    std::vector<unsigned char> bytes_;
};

class BeautyItem : public Item {
public:
    bool Read();
    PackageType Type() const override { return PackageType::Beauty; }
    bool SetNumber(const std::string& name, double value) override { return params_.Set(name, value); }
    bool SetText(const std::string& name, const std::string& value) override;
    void Render(const Frame& frame, const std::vector<RenderFace>& faces, const FaceModel& model,
                const SkinModel& skin);

private:
    BeautyParams params_;
    ColourFilters filters_;
    float presets_[4][2] = {{0.6f, 0.6f}, {0.8f, 0.8f}, {0.3f, 0.3f}, {0.4f, 0.4f}};
    FaceMasks masks_;
    SkinRetouch retouch_;
    SkinTable skinTable_;
    FaceWarp warp_;
};

class PropItem : public Item {
public:
    bool Read();
    PackageType Type() const override { return PackageType::Prop; }
    void Render(const Frame& frame, const std::vector<RenderFace>& faces) const;

private:
    struct Sprite {
        int anchorA = 0, anchorB = -1;
        float offsetX = 0, offsetY = 0, width = 1;
        int framesPerStep = 1;
        std::vector<Picture> frames;
    };
    std::vector<Sprite> sprites_;
};

class CompanionItem : public Item {
public:
    bool Read();
    PackageType Type() const override { return PackageType::Companion; }
    int FadeIn() const { return fadeIn_; }
    int FadeOut() const { return fadeOut_; }

private:
    int fadeIn_ = 0, fadeOut_ = 0;
};

class NullItem : public Item {
public:
    PackageType Type() const override { return PackageType::Null; }
};

}  // namespace facekit
