/*
 * LibQelmoraShader: the beautify adapter.
 *
 * Puts the face-tracking kit (Qel3DShaderModer.enqel, loaded at run time) behind
 * one exported class, QelmoralibClass. It owns a hidden OpenGL context, loads the
 * kit and its data pack, keeps the beauty values and the chosen face prop of up
 * to four face-effect states ("slots") and renders beauty, prop and optional
 * landmark marks into a camera frame in place.
 *
 * Files, relative to the working folder of the process:
 *   "..//media//packs//Qel3DShaderModer.enqel"  the face-tracking kit (with its
 *                                               landmark model beside it)
 *   "..//media//packs//Qel3DShaderData.enqel"   the data pack: five kit packages,
 *                                               3,568,260 bytes; shorter counts as
 *                                               missing
 *   "<working folder>\..\media\packs\QelShaderEff\"  the prop folder (fixed at the
 *                                               first Qelmoralib_Init); Init selects
 *                                               "qelmora.enqel" from it
 *   "xbj_model.mesh"                            header source of Qelmoralib_EnqelMedia
 * A program started in "<install>\bin" therefore finds them in
 * "<install>\media\packs\".
 *
 * Slots: every constructed object raises a library-wide counter that starts at
 * -1, and every member (of every object) works on the slot of that counter, so
 * with the program's one global object everything acts on slot 0. With a fifth
 * or later object (counter above 3) every member does nothing.
 *
 * Threads: Qelmoralib_SetupSys makes the OpenGL context current on the calling
 * thread; Init, the setters and Qelmoralib_RenderItemsApp must be called on that
 * same thread (the host drives the engine's frame pump from its user-interface
 * thread, where the render hook runs inside grabvideo).
 *
 * Failures are shown as message boxes ("Qel3DShaderData加载失败!" for a missing
 * or short data pack, "QelLib_Init加载失败!" when the kit cannot be loaded, bound
 * or set up); the slot then stays without kit items and frames pass unchanged.
 * A prop file that is missing, empty or shorter than its 2,096-byte header, or
 * that the kit refuses, prints "load prop data failed." and is not taken: the
 * previous prop stays current.
 *
 * Strings are the host's CString, passed by value (host and library share qelmfc).
 */
#ifndef LIBQELMORASHADER_H
#define LIBQELMORASHADER_H

#include <afx.h>

#if defined(LIBQELMORASHADER_BUILD)
#define LIBQELMORASHADER_API __declspec(dllexport)
#else
#define LIBQELMORASHADER_API __declspec(dllimport)
#endif

class LIBQELMORASHADER_API QelmoralibClass {
public:
    /* Raises the library-wide object counter; the object is not initialised. */
    QelmoralibClass();
    /* Copies only the initialised flag. */
    QelmoralibClass& operator=(const QelmoralibClass& other);

    /* Creates the hidden 1 x 1 window and its OpenGL context (32-bit RGBA, 8
     * alpha, 24 depth, 8 stencil bits, double-buffered) and makes the context
     * current on the calling thread. Never destroyed. */
    static void Qelmoralib_SetupSys();
    /* Creates the slot's face-effect state for frames of width x height (4-byte
     * B, G, R, A pixels): loads the kit and the data pack, creates the beauty
     * item and selects the prop "qelmora.enqel". Nothing with a fifth object. */
    void Qelmoralib_Init(int width, int height);
    /* After Init: face effects of the slot on or off (off after Init). */
    void Qelmoralib_SetQelmoraShader(bool on);
    /* After Init and only while props are visible: makes the prop file the
     * current prop. A name holding "\", "/" or ":" is a path used as given; a
     * bare file name is taken from the prop folder. Loaded props are cached by
     * the name as given. */
    void Qelmoralib_SetQelmoraShaderEff(CString name);
    /* After Init: sets one beauty parameter: 0 "cheek_thinning", 1
     * "intensity_chin", 2 "intensity_forehead", 3 "eye_enlarging", 4 "blur_level",
     * 5 "color_level", 6 "red_level", 7 "skin_detect", 8 "heavy_blur"; other
     * values set nothing. While the beauty item is visible, "face_shape" is first
     * set to 4 (the shape values as given). */
    void Qelmoralib_SetQelmoraShaderBeauty(int which, float value);
    /* After Init: 0 beauty item visible (switching it on sets "face_shape" 0),
     * 1 prop visible, 2 landmark marks visible; other values are ignored. */
    void Qelmoralib_SetQelmoraShaderBeautyOrEffVisible(int which, bool on);
    /* The engine's per-frame hook: renders the slot's beauty, prop and landmark
     * marks into the frame (width x height of Init, 4 bytes a pixel) in place.
     * Unchanged while the slot is not initialised or its effects are off. */
    static void Qelmoralib_RenderItemsApp(BYTE* frame);
    /* Faces tracked at most (the slot's value; 4 after Init). */
    void Qelmoralib_FaceCount(int n);
    /* Destroys every kit item and resets the kit's tracking (twice); the slots
     * and the prop cache forget the destroyed items. */
    void Qelmoralib_ReleaseShader();
    /* Writes target = the 2,096-byte header of "xbj_model.mesh" (working folder)
     * followed by the whole source file; nothing is written when the source is
     * empty or unreadable or "xbj_model.mesh" is shorter than its header. */
    void Qelmoralib_EnqelMedia(CString source, CString target);

private:
    bool initialised;
};

#endif /* LIBQELMORASHADER_H */
