/*
 * Reads the stage's picture files through GDI+ into move-only holders; a load that fails yields an
 * empty holder without a bitmap.
 */
#include "stage_pictures.h"

#include "gdiplus_support.h"

namespace glyphstage {

// Defaulted here rather than in the header, since unique_ptr needs the complete Gdiplus::Bitmap
// type to delete it.
LoadedPicture::LoadedPicture() = default;
LoadedPicture::~LoadedPicture() = default;
LoadedPicture::LoadedPicture(LoadedPicture&&) noexcept = default;
LoadedPicture& LoadedPicture::operator=(LoadedPicture&&) noexcept = default;

LoadedPicture LoadedPicture::Load(const CString& path) {
    StartGdiplus();
    LoadedPicture picture;
    if (GetFileAttributesW(path.GetString()) == INVALID_FILE_ATTRIBUTES) return picture;
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(path.GetString());
    if (bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0) return picture;
    // Size and bitmap are set only after the checks, so a failed load leaves 0 x 0 and a null
    // bitmap.
    picture.width_ = static_cast<int>(bitmap->GetWidth());
    picture.height_ = static_cast<int>(bitmap->GetHeight());
    picture.bitmap_ = std::move(bitmap);
    return picture;
}

void StagePictures::Load() {
    bar = LoadedPicture::Load(L"res/Long.png");
    marker = LoadedPicture::Load(L"res/Short.png");
    symbol = LoadedPicture::Load(L"res/xin.png");
}

}  // namespace glyphstage
