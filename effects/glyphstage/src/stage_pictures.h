// The renderer's three pictures, loaded from the working directory: the caption
// bar "res/Long.png", the caption marker "res/Short.png" and the count-down symbol
// "res/xin.png". A missing picture is 0 x 0 and is not drawn.
#pragma once

#include <afx.h>

#include <memory>

namespace Gdiplus {
class Bitmap;
}

namespace glyphstage {

class LoadedPicture {
public:
    LoadedPicture();
    ~LoadedPicture();
    LoadedPicture(LoadedPicture&&) noexcept;
    LoadedPicture& operator=(LoadedPicture&&) noexcept;

    static LoadedPicture Load(const CString& path);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Gdiplus::Bitmap* Bitmap() const { return bitmap_.get(); }

private:
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
    int width_ = 0;
    int height_ = 0;
};

struct StagePictures {
    LoadedPicture bar;
    LoadedPicture marker;
    LoadedPicture symbol;

    void Load();
};

}  // namespace glyphstage
