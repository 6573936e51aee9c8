/*
 * Holds the state behind the kit's calls and runs one frame through it. Setup starts reading the
 * landmark model and returns; the next Render waits for that read, tracks faces on the untouched
 * pixels, works out prop opacities and then draws the items in the caller's order. Faces that
 * vanish live on as ghosts, so that props can fade out where the face was last seen. The face
 * lists given to the items hold pointers into the tracker and ghosts_, so they are rebuilt in each
 * render after both have changed.
 */
#include "kit.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace facekit {

namespace {

// A file name from a package: no folders, no device names.
bool PlainFileName(const std::string& name) {
    return !name.empty() && name.size() < 200 && name.find_first_of("\\/:*?\"<>|") == std::string::npos &&
           name != "." && name != "..";
}

// Converts in two calls, the first for the length only. Empty input and bytes that are not valid
// UTF-8 both give an empty string, which Setup treats as a refusal.
std::wstring Widen(const std::string& utf8) {
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    if (n <= 0) return L"";
    std::wstring out(n, L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), &out[0], n);
    return out;
}

}  // namespace

// Everything is read into locals first and members change only after the last check, so a refused
// package leaves the earlier set-up working.
int Kit::Setup(const void* bytes, int size) {
    if (size <= 0) return 0;
    Package package;
    if (!package.Parse(bytes, size_t(size)) || package.Type() != PackageType::Setup) return 0;
    const Record* model = package.Find("MODL");
    if (model == nullptr) return 0;
    // The record's size gives the length; the name needs no terminating zero.
    const std::string name(reinterpret_cast<const char*>(model->data), model->size);
    const std::wstring wide = Widen(name);
    if (!PlainFileName(name) || wide.empty()) return 0;
    SkinModel skin;
    if (const Record* s = package.Find("SKIN")) {
        if (!skin.Read(*s)) return 0;
    }
    // A repeated Setup with the same model name does not read the file again; it only replaces the
    // skin model and drops the tracked faces.
    if (!(setUp_ && name == modelName_)) {
        LandmarkModelRead read;
        if (!read.Start((modelFolder_.empty() ? KitFolder() : modelFolder_) + wide)) return 0;
        modelRead_ = std::move(read);
        modelName_ = name;
    }
    skin_ = skin;
    setUp_ = true;
    DropTracking();
    return 1;
}

int Kit::LoadFaceModel(const void* bytes, int size) {
    Package package;
    if (size <= 0 || !package.Parse(bytes, size_t(size))) return 0;
    FaceModel model;
    if (!model.Read(package)) return 0;
    // The mean shape is taken from faceModel_ in the next step because `model` has been moved from
    // by then.
    faceModel_ = std::move(model);
    tracker_.SetMeanShape(faceModel_.mean);
    return 1;
}

int Kit::CreateItem(const void* bytes, int size) {
    if (size <= 0) return 0;
    std::unique_ptr<Item> item = Item::FromPackage(bytes, size_t(size));
    if (!item) return 0;
    // Handles start at 1 and are not reused, even after DestroyAllItems, so an old handle cannot
    // reach a newer item and 0 stays free for "refused". Stopping here keeps the counter from
    // overflowing.
    if (nextItem_ == INT32_MAX) return 0;
    const int handle = nextItem_++;
    items_[handle] = std::move(item);
    return handle;
}

void Kit::AwaitModel() {
    if (!modelRead_.Started()) return;
    // A model cut short after its head leaves the tracker without one: no face is found.
    dlib::shape_predictor predictor;
    // Take empties modelRead_, so later renders return at the check above until a Setup starts
    // another read.
    modelRead_.Take(predictor);
    tracker_.SetPredictor(std::move(predictor));
}

Item* Kit::Find(int handle) const {
    auto it = items_.find(handle);
    return it == items_.end() ? nullptr : it->second.get();
}

int Kit::SetNumber(int item, const char* name, double value) {
    Item* i = Find(item);
    // The result is 1 only when the item itself accepts the name; kinds that do not override
    // SetNumber refuse them all.
    return (i != nullptr && name != nullptr && i->SetNumber(name, value)) ? 1 : 0;
}

int Kit::SetText(int item, const char* name, const char* value) {
    Item* i = Find(item);
    return (i != nullptr && name != nullptr && value != nullptr && i->SetText(name, value)) ? 1 : 0;
}

// The three go together: seen_ and ghosts_ describe faces of the tracker's past, and a leftover
// ghost would still be drawn in the next render.
void Kit::DropTracking() {
    tracker_.Drop();
    seen_.clear();
    ghosts_.clear();
}

void Kit::UpdateFades(const CompanionItem* companion) {
    const auto& faces = tracker_.Faces();
    std::vector<Seen> seen;
    for (const TrackedFace& f : faces) {
        auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.id == f.id; });
        // seen_ is rebuilt in the order of the tracker's faces, so seen_[i] belongs to faces[i]
        // below. A face new in this render starts at 1, and ids that are gone drop out.
        seen.push_back(Seen{f.id, it == seen_.end() ? 1 : it->frames + 1});
    }
    seen_ = std::move(seen);
    // Ghosts age before they are drawn, including those added in this same render, which is why
    // Render gives them one frame extra.
    for (Ghost& g : ghosts_) --g.framesLeft;
    ghosts_.erase(std::remove_if(ghosts_.begin(), ghosts_.end(), [](const Ghost& g) { return g.framesLeft <= 0; }),
                  ghosts_.end());

    propFaces_.clear();
    for (size_t i = 0; i < faces.size(); ++i) {
        float alpha = 1;
        if (companion != nullptr && companion->FadeIn() > 0) {
            // With FadeIn() of 4 a new face gets 0.25, 0.5, 0.75 and then 1.
            alpha = std::min(1.0f, float(seen_[i].frames) / float(companion->FadeIn()));
        }
        propFaces_.push_back(RenderFace{&faces[i].landmarks, alpha});
    }
    if (companion != nullptr && companion->FadeOut() > 0) {
        for (const Ghost& g : ghosts_) {
            // With FadeOut() of 4 a ghost starts at 5 and is drawn from 4 on, at 0.8, 0.6, 0.4 and
            // 0.2, and is then erased.
            propFaces_.push_back(RenderFace{&g.landmarks, float(g.framesLeft) / float(companion->FadeOut() + 1)});
        }
    }
}

// Returns the number of tracked faces, or -1 when refused, so that 0 can mean that no face was
// found. The size limit keeps a frame to at most 16384 * 16384 * 4 = 2^30 bytes.
int Kit::Render(int outFormat, void* out, int inFormat, const void* in, int width, int height, int frameId,
                const int* items, int itemCount) {
    if (!setUp_ || outFormat != 0 || inFormat != 0 || out == nullptr || in == nullptr || width <= 0 ||
        height <= 0 || width > 16384 || height > 16384 || itemCount < 0 || (itemCount > 0 && items == nullptr)) {
        return -1;
    }
    if (out != in) std::memcpy(out, in, size_t(width) * height * 4);
    auto* pixels = static_cast<unsigned char*>(out);
    AwaitModel();
    // A copy, since Update changes the tracker's list and the old landmarks are needed for ghosts.
    const std::vector<TrackedFace> before = tracker_.Faces();
    tracker_.Update(FrameView{pixels, width, height});

    const CompanionItem* companion = nullptr;
    // The companion is looked for in the whole list before anything is drawn, so its place does
    // not matter. When several are given the last one counts.
    for (int i = 0; i < itemCount; ++i) {
        Item* item = Find(items[i]);
        if (item != nullptr && item->Type() == PackageType::Companion) companion = static_cast<CompanionItem*>(item);
    }
    // Faces lost in this frame become ghosts for the fade-out.
    if (companion != nullptr && companion->FadeOut() > 0) {
        for (const TrackedFace& f : before) {
            const auto& now = tracker_.Faces();
            if (std::none_of(now.begin(), now.end(), [&](const TrackedFace& t) { return t.id == f.id; })) {
                ghosts_.push_back(Ghost{f.landmarks, companion->FadeOut() + 1});
            }
        }
    }
    UpdateFades(companion);

    beautyFaces_.clear();
    for (const TrackedFace& f : tracker_.Faces()) beautyFaces_.push_back(RenderFace{&f.landmarks, 1});
    const Frame frame{pixels, width, height, frameId};
    for (int i = 0; i < itemCount; ++i) {
        Item* item = Find(items[i]);
        if (item == nullptr) continue;  // 0 and unknown handles
        if (item->Type() == PackageType::Beauty) {
            static_cast<BeautyItem*>(item)->Render(frame, beautyFaces_, faceModel_, skin_);
        } else if (item->Type() == PackageType::Prop) {
            static_cast<PropItem*>(item)->Render(frame, propFaces_);
        }
    }
    return int(tracker_.Faces().size());
}

// `size` counts floats, not bytes or points. The points are those tracked in the last Render and
// do not follow the beauty warp. Returns the number of floats written, x and y in turn, or 0 when
// refused.
int Kit::FaceInfo(int face, const char* name, float* buffer, int size) const {
    const auto& faces = tracker_.Faces();
    if (name == nullptr || buffer == nullptr || std::strcmp(name, "landmarks") != 0 || size < kFacePoints * 2 ||
        face < 0 || face >= int(faces.size())) {
        return 0;
    }
    const Landmarks& l = faces[size_t(face)].landmarks;
    for (int i = 0; i < kFacePoints; ++i) {
        buffer[2 * i] = l.p[i].x;
        buffer[2 * i + 1] = l.p[i].y;
    }
    return kFacePoints * 2;
}

Kit& TheKit() {
    static Kit* kit = new Kit();  // never destroyed: callers may render during process exit
    return *kit;
}

}  // namespace facekit
