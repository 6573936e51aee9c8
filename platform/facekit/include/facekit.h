/*
 * facekit: the studio's face-tracking kit, built as "Qel3DShaderModer.enqel" (a
 * Windows DLL) and shipped in the media packs folder with the 68-point landmark
 * model "shape_predictor_68_face_landmarks.dat" beside it. It tracks faces in
 * camera frames and renders beauty, props and fades into them in place, on the
 * CPU (AVX2 and FMA), without threads of its own. Every call must come from one
 * thread at a time.
 *
 * Processors
 *   The kit's code is built for AVX2 and FMA. On a processor (or system) without
 *   them every function refuses, before anything of the kit is made: fuSetup,
 *   fuLoadAnimModel, fuCreateItemFromPackage, fuItemSetParamd, fuItemSetParams,
 *   fuSetMaxFaces, fuGetFaceInfo and fuIsTracking return 0, fuRenderItemsEx2
 *   returns -1, the others do nothing (fuSetExpressionCalibration still returns
 *   1). The environment variable FACEKIT_REFUSE_PROCESSOR (any non-empty value)
 *   makes any processor count as such a one.
 *
 * Pictures
 *   Format 0 is the only one: 4 bytes a pixel, B, G, R, A, rows top down, no
 *   padding. Rendering keeps the fourth byte.
 *
 * Tracking (inside fuRenderItemsEx2, before the items)
 *   - New faces are searched with dlib's HOG frontal face detector on a half-size
 *     grey picture, so faces from about 160 pixels wide are found. The search is
 *     spread over frames: each frame scans a share of the pyramid levels and
 *     tiles, so a whole pass takes about nine frames and a face entering the
 *     picture is found within about ten. While some faces are tracked the
 *     search for more runs at a sixth of that pace; none runs while
 *     fuSetMaxFaces faces are tracked.
 *   - Every found face gets dlib's 68 landmarks from the shape predictor (the
 *     model file named in the setup package), computed on an upright crop of the
 *     full-size picture turned by the face's roll.
 *   - A tracked face is followed from its last landmarks (the predictor runs on
 *     the box that the mean face shape of fuLoadAnimModel's package fits to
 *     them), re-checked by the detector in a small window around it every few
 *     frames and dropped when that check fails twice in a row or the face leaves
 *     the picture. For three seconds after, the detector also looks for it in a
 *     window around where it was (one lost face a frame), so a face that comes
 *     back there is found at once.
 *   - Landmarks are smoothed against jitter: still faces hold steady, moving
 *     faces follow without lag.
 *   - At most fuSetMaxFaces faces (1 to 8, default 4).
 *
 * Landmarks (fuGetFaceInfo(face, "landmarks", buffer, 150)): 75 (x, y) pairs in
 * frame pixels: dlib's 68 points in their order, then 68 left pupil, 69 right
 * pupil (centres of the eye outlines 36-41 and 42-47), 70 forehead left, 71
 * forehead centre, 72 forehead right (above the brows by half the brow-to-nose-
 * bridge height, along the face's upright), 73 mouth centre, 74 face centre.
 *
 * Packages (fuSetup, fuLoadAnimModel, fuCreateItemFromPackage): little-endian
 *   offset 0  4 bytes  magic "QKPK"
 *          4  u16      version 1
 *          6  u16      type: 1 setup, 2 face model, 3 beauty, 4 prop,
 *                      5 companion, 6 null
 *          8  u32      payload length
 *         12  payload, then zero padding to any length
 *   The payload is a sequence of records: 4-byte tag, u32 length, data. Unknown
 *   tags are skipped; a record or payload running past its end refuses the
 *   package. Records by type:
 *   1 setup     "MODL" the model file name (UTF-8, no folder), looked up in the
 *               kit's folder; "SKIN" the skin colour model: 5 floats (mean Cb,
 *               mean Cr, inverse covariance bb, br, rr) and the squared distance
 *               limit (a sixth float), in BT.601 full-range chroma units.
 *   2 face model "MEAN" 68 x 2 floats: the mean face shape in the unit square of
 *               the detector's box; "WARP" the warp mesh (warp records below).
 *   3 beauty    "FILT" one colour filter: a 16-byte zero-padded name, then 3 x
 *               256 bytes (tables for R, G, B); "PRST" the face-shape presets:
 *               4 x 2 floats (cheek_thinning, eye_enlarging of face_shape 0-3).
 *   4 prop      "SPRT" one sprite (sprite record below) followed by its frames,
 *               each a "FRAM" record holding an RGBA PNG file.
 *   5 companion "FADE" two u32: frames for a prop to fade in on a new face and
 *               to fade out on a lost one (props appear and vanish at once
 *               without a companion item in the same render).
 *   6 null      nothing.
 *   Warp record ("WARP" data is a u32 count and this many 32-byte entries):
 *     u8 parameter (0 cheek_thinning, 1 intensity_chin, 2 intensity_forehead,
 *     3 eye_enlarging, 4 intensity_nose, 5 intensity_mouth), u8 kind (0 push
 *     towards a target, 1 bulge about a centre), u8 point a, u8 point b, u8
 *     target point, 3 bytes zero, then six floats: radius (eye distances),
 *     strength at parameter 1 (push: eye distances, negative moves away from the
 *     target; bulge: the magnification share), blend of a to b (the control
 *     point is a + (b - a) * blend), three reserved (zero).
 *   Sprite record: i32 anchor point a, i32 anchor point b (-1: anchor a alone;
 *     else the middle of a and b), floats offset x, offset y, width (all in eye
 *     distances, x along the eye line, y down the face), i32 frame count, i32
 *     video frames per sprite frame.
 *   A prop file (".enqel" in the props folder) is 2,096 header bytes (a label,
 *   zero-filled) followed by a prop package.
 *
 * Beauty item parameters (fuItemSetParamd unless noted; 0 leaves the picture as
 * it is, values are clamped to their range):
 *   "blur_level" 0-10       edge-preserving smoothing of the skin's luma (a guided
 *                           filter); the radius follows the face size, eyes,
 *                           brows and lips are kept
 *   "heavy_blur" 0/1        a wider, stronger smoothing
 *   "blur_blend_ratio" 0-1  share of the original fine detail put back
 *   "skin_detect" 0/1       1: skin effects only on skin-coloured pixels (the
 *                           setup package's model, re-centred half-way on the
 *                           face's cheeks where they look like skin) of the face
 *                           region grown by 15 % and the neck below the jaw; 0:
 *                           on the face region (the jaw outline and forehead)
 *   "color_level" 0-2       whitening: skin lifted along a parabola (most in the
 *                           middle tones)
 *   "red_level" 0-1.5       ruddiness: skin red raised, green lowered
 *   "eye_bright" 0-1        brighter, crisper irises and whites
 *   "tooth_whiten" 0-1      teeth inside the lips lighter and less yellow
 *   "cheek_thinning", "intensity_chin", "intensity_forehead", "eye_enlarging",
 *   "intensity_nose", "intensity_mouth" 0-1.5: landmark-driven warps (thinner
 *                           cheeks and jaw, a longer and narrower chin, a higher
 *                           forehead, larger eyes, a narrower nose, a smaller
 *                           mouth), each scaled by "face_shape_level" (0-1)
 *   "face_shape"            4: the warp values as given; 0-3 presets that replace
 *                           cheek_thinning and eye_enlarging: 0 goddess (0.6,
 *                           0.6), 1 celebrity (0.8, 0.8), 2 natural (0.3, 0.3),
 *                           3 default (0.4, 0.4)
 *   "filter_name" (fuItemSetParams) one of the beauty package's filters
 *                           ("origin", "delta", "electric", "slowlived",
 *                           "tokyo", "warm"; "origin" changes nothing); other
 *                           names are refused and keep the current filter
 *   "filter_level" 0-1      strength of the filter
 *   "is_opengl_es", "facewarp_version"  accepted, without effect
 *   With no tracked face only the filter acts. The skin effects fade out at the
 *   region's border.
 *
 * Props: each sprite is drawn on every tracked face, centred at its anchor plus
 * the offset, width as given (height from the picture), turned with the face's
 * roll; the sprite frame is (frame number / frames per sprite frame) modulo the
 * frame count. Alpha blending over the frame.
 */
#ifndef FACEKIT_H
#define FACEKIT_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(FACEKIT_BUILD)
#define FACEKIT_API __declspec(dllexport)
#else
#define FACEKIT_API __declspec(dllimport)
#endif

/* The one picture format: B, G, R, A. */
#define FACEKIT_FORMAT_BGRA 0
/* Landmarks reported by fuGetFaceInfo: 75 points, 150 floats. */
#define FACEKIT_LANDMARK_FLOATS 150

/* Opens the landmark model named in the setup package in the kit's folder and
 * keeps the skin model. 1 when usable; 0 for a bad package, a model that is
 * missing or whose head is not a 68-point model's, or a processor without AVX2
 * and FMA (the kit is built for them); a refused package leaves the kit as it
 * was. The rest of the model (about 100 MB) is read on a thread of the kit's
 * own: the call returns without waiting for it, and the first fuRenderItemsEx2
 * after it waits for the read to end; a model cut short or damaged after its
 * head then tracks no faces. A second call with a good package is accepted (the
 * model is kept when the name is the same) and drops tracking. */
FACEKIT_API int fuSetup(const void* package, int size);
/* Takes the mean face shape and the warp mesh of a face-model package. 1 when
 * taken, 0 for a bad package (the previous one stays). */
FACEKIT_API int fuLoadAnimModel(const void* package, int size);
/* Creates an item (beauty, prop, companion or null package; the bytes are
 * copied). Returns its handle (1 or more) or 0 when the package is refused. */
FACEKIT_API int fuCreateItemFromPackage(const void* package, int size);
/* Kept for callers; the kit has no expression tracking. Returns 1. */
FACEKIT_API int fuSetExpressionCalibration(int on);
/* Sets a number parameter of an item. 1 when the item has that parameter. */
FACEKIT_API int fuItemSetParamd(int item, const char* name, double value);
/* Sets a text parameter of an item. 1 when the item took it. */
FACEKIT_API int fuItemSetParams(int item, const char* name, const char* value);
/* Kept for callers: pictures are always taken upright (0). */
FACEKIT_API void fuSetDefaultOrientation(int rotation);
/* Faces tracked at most, clamped to 1-8. Returns the previous value. */
FACEKIT_API int fuSetMaxFaces(int n);
/* Tracks the faces of `in` and renders the items over it into `out` (in place
 * when both are the same picture; otherwise `in` is copied to `out` first).
 * Formats must be 0. Items 0 and unknown handles are skipped; the items run in
 * the order given (a companion item acts on the props of the same call). The
 * flags and masks are accepted and not used. Returns the number of faces
 * tracked, or -1 (nothing done) for bad arguments or before a successful
 * fuSetup. */
FACEKIT_API int fuRenderItemsEx2(int outFormat, void* out, int inFormat, const void* in, int width,
                                 int height, int frameId, const int* items, int itemCount, int flags,
                                 const void* masks);
/* Information on tracked face `face` (0 = the first tracked). "landmarks": the
 * 75 points above as 150 floats; needs size >= 150. Returns the number of floats
 * written, 0 (nothing written) when that face is not tracked or the name or size
 * does not fit. */
FACEKIT_API int fuGetFaceInfo(int face, const char* name, float* buffer, int size);
/* Destroys every item; their handles are refused from then on. */
FACEKIT_API void fuDestroyAllItems(void);
/* Drops tracking (faces are searched afresh). */
FACEKIT_API void fuOnDeviceLost(void);
/* Drops tracking (a new camera: faces are searched afresh). */
FACEKIT_API void fuOnCameraChange(void);
/* Number of faces tracked now. */
FACEKIT_API int fuIsTracking(void);

/* Pointer types of the exports, for callers that bind them at run time. */
typedef int (*fuSetup_fn)(const void*, int);
typedef int (*fuLoadAnimModel_fn)(const void*, int);
typedef int (*fuCreateItemFromPackage_fn)(const void*, int);
typedef int (*fuSetExpressionCalibration_fn)(int);
typedef int (*fuItemSetParamd_fn)(int, const char*, double);
typedef int (*fuItemSetParams_fn)(int, const char*, const char*);
typedef void (*fuSetDefaultOrientation_fn)(int);
typedef int (*fuSetMaxFaces_fn)(int);
typedef int (*fuRenderItemsEx2_fn)(int, void*, int, const void*, int, int, int, const int*, int, int,
                                   const void*);
typedef int (*fuGetFaceInfo_fn)(int, const char*, float*, int);
typedef void (*fuDestroyAllItems_fn)(void);
typedef void (*fuOnDeviceLost_fn)(void);
typedef void (*fuOnCameraChange_fn)(void);
typedef int (*fuIsTracking_fn)(void);

#ifdef __cplusplus
}
#endif

#endif /* FACEKIT_H */
