// The kit behind the exported functions: the landmark model, the face model,
// the items and the tracker, with the fading of props as faces come and go.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "face_model.h"
#include "face_tracker.h"
#include "items.h"
#include "landmark_model.h"
#include "skin_model.h"

namespace facekit {

class Kit {
public:
    int Setup(const void* package, int size);
    // Where Setup looks for the landmark model (with a trailing separator); by
    // default the folder of the module holding the kit's code.
    void SetModelFolder(const std::wstring& folder) { modelFolder_ = folder; }
    int LoadFaceModel(const void* package, int size);
    int CreateItem(const void* package, int size);
    int SetNumber(int item, const char* name, double value);
    int SetText(int item, const char* name, const char* value);
    int SetMaxFaces(int n) { return tracker_.SetMaxFaces(n); }
    int Render(int outFormat, void* out, int inFormat, const void* in, int width, int height, int frameId,
               const int* items, int itemCount);
    int FaceInfo(int face, const char* name, float* buffer, int size) const;
    void DestroyAllItems() { items_.clear(); }
    void DropTracking();
    int Tracking() const { return int(tracker_.Faces().size()); }

private:
    Item* Find(int handle) const;
    // Tracking needs the landmark model: waits for a read Setup started.
    void AwaitModel();
    // The faces props are drawn on, with their opacity (fading with a companion).
    void UpdateFades(const CompanionItem* companion);

    struct Seen {
        int id;
        int frames;  // renders since the face appeared
    };
    struct Ghost {
        Landmarks landmarks;
        int framesLeft;
    };

    bool setUp_ = false;
    std::string modelName_;
    std::wstring modelFolder_;
    LandmarkModelRead modelRead_;  // the model of the last Setup, until tracking takes it
    SkinModel skin_;
    FaceModel faceModel_;
    FaceTracker tracker_;
    std::map<int, std::unique_ptr<Item>> items_;
    int nextItem_ = 1;
    std::vector<Seen> seen_;
    std::vector<Ghost> ghosts_;
    std::vector<RenderFace> beautyFaces_, propFaces_;
};

Kit& TheKit();

}  // namespace facekit
