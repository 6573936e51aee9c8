/*
 * PenCurve: edits a tone curve by its control points inside a rectangle of the
 * caller's window.
 *
 * The caller forwards mouse clicks and moves; the library hit-tests, inserts,
 * drags and deletes control points, passes an interpolating uniform cubic
 * B-spline through them and derives a 256-entry lookup table from it.
 *
 * Point lists. Every list is a std::vector<POINT> owned by the caller; the
 * library empties and refills it in place. Every module of the studio links the
 * C++ run-time statically but allocates from the one C run-time heap, so a list
 * grown here is freed by the program. The lists, in the order of the arguments:
 *   polygon   output: the B-spline control polygon, control-point count + 3
 *             points, coordinates truncated towards zero;
 *   control   the points the user edits, in window pixels (y downwards), x
 *             strictly increasing from first to last, 2 to 199 points;
 *   curve     output: the sampled curve, 301 points a segment (joints twice),
 *             a flat run from the left edge to the first point when that point
 *             lies right of the left edge, a flat run from the last point to
 *             the right edge when it lies left of it, every point clamped to
 *             the rectangle; this is the polyline to draw;
 *   lookup    output: 256 entries; entry j is (input j, output level) with the
 *             output in the second int, measured up from the rectangle's
 *             bottom.
 *
 * Guarantees:
 *   - SetPoint with keep = false on a 255 x 255 rectangle, for example
 *     (15, 50, 270, 305), gives the control points (left, bottom), (right, top)
 *     and the identity lookup (j, j).
 *   - Every recomputation of 2 to 199 control points leaves exactly 256 lookup
 *     entries, entry j describing input level j (for any rectangle with
 *     left <= right); on a rectangle 255 pixels high each output is 0 to 255. With fewer than 2 or more than 199 control points
 *     the outputs keep their contents.
 *   - The library keeps one rectangle and one drag for the whole process: one
 *     curve is edited at a time, and SetMyRect comes before every mouse call.
 *   - ButtonDown on a hit starts a drag; a ButtonDown that hits nothing ends it,
 *     and so does ButtonUp, which the window calls on WM_LBUTTONUP.
 *   - Every call is made on the caller's user-interface thread.
 *
 * Null rectangle or point pointers are ignored (0 or false results).
 */
#ifndef PENCURVE_H
#define PENCURVE_H

#include <windows.h>

#include <vector>

#if defined(PENCURVE_BUILD)
#define PENCURVE_API __declspec(dllexport)
#else
#define PENCURVE_API __declspec(dllimport)
#endif

extern "C" {

/* Makes the rectangle the working area of the following calls. Returns its top. */
PENCURVE_API int SetMyRect(const RECT* rect);

/* Makes the rectangle the working area and empties curve and polygon; with keep
 * false the control points become (left, bottom) and (right, top); then
 * recomputes as B3Line does. */
PENCURVE_API void SetPoint(std::vector<POINT>& polygon, std::vector<POINT>& control,
                           std::vector<POINT>& curve, const RECT* rect,
                           std::vector<POINT>& lookup, bool keep);

/* Recomputes polygon, curve and lookup from the control points (2 to 199 of
 * them; otherwise nothing changes). */
PENCURVE_API void B3Line(std::vector<POINT>& polygon, const std::vector<POINT>& control,
                         std::vector<POINT>& curve, std::vector<POINT>& lookup);

/* Hit test at p. A control point closer than 5 pixels: *index = its index,
 * result 1. Otherwise a point of the curve (sampled from the polygon, which
 * must be the one computed from these control points) at most 5 pixels away:
 * with insert false, *index = -1 and result -1; with insert true, p is inserted
 * before the segment's end point j, *index = j and result 1, unless p.x does not
 * lie strictly between the x of the segment's ends (result 0, nothing changes).
 * Result 0 when nothing is hit (*index unchanged). */
PENCURVE_API int IsOnLine(const std::vector<POINT>& polygon, std::vector<POINT>& control,
                          const POINT* p, int* index, bool insert);

/* Left click at p: the hit test with insertion. On a hit (result 1) the point
 * becomes the dragged and the last selected point and the curve is recomputed.
 * A miss (result 0) ends any drag and changes nothing else. */
PENCURVE_API int ButtonDown(const POINT* p, std::vector<POINT>& polygon,
                            std::vector<POINT>& control, std::vector<POINT>& curve,
                            std::vector<POINT>& lookup);

/* While a drag is on, moves the dragged point to p and recomputes, when p lies
 * in the rectangle and strictly between the x of the point's neighbours (the
 * first point only left of the second, the last only right of the one before
 * it); any other move is ignored. */
PENCURVE_API void MouseMove(const POINT* p, std::vector<POINT>& polygon,
                            std::vector<POINT>& control, std::vector<POINT>& curve,
                            std::vector<POINT>& lookup);

/* Ends the drag. */
PENCURVE_API void ButtonUp();

/* Deletes the last selected point: an inner point is removed, the first goes
 * back to (left, bottom), the last to (right, top). Afterwards no point is last
 * selected; the curve is recomputed. A drag of the removed point ends. */
PENCURVE_API void DeletePoint(std::vector<POINT>& polygon, std::vector<POINT>& control,
                              std::vector<POINT>& curve, std::vector<POINT>& lookup);

/* Sets control point `index` to p when 0 <= index < count (true); otherwise
 * false. Nothing is recomputed. */
PENCURVE_API bool EditMousePoint(std::vector<POINT>& control, int index, const POINT* p);

}

#endif /* PENCURVE_H */
