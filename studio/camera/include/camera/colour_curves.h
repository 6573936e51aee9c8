// The four tone curves of the camera picture (brightness, red, green, blue),
// their three stored sets in ".//adminset.ini", the mouse editing through the
// curve editor and their drawing. Every change sends the curve's 256-entry
// lookup table to the keying engine. UI thread only.
#pragma once

#include <afxwin.h>

#include <map>
#include <vector>

namespace Gdiplus {
class Image;
}

// One curve: its square on the window (also the editor's frame) and the point
// lists the curve editor refills.
struct CurveRecord {
    RECT area{};
    std::vector<POINT> sampled;  // the editor's B-spline polygon
    std::vector<POINT> control;  // the points the user edits, window pixels
    std::vector<POINT> drawn;    // the polyline to draw
    std::vector<POINT> lookup;   // entry j: (input j, output level 0-255)
};

// Curves keyed by colour: 0 brightness, 0x0000FF red, 0x00FF00 green,
// 0xFF0000 blue (so key order is BEAUTY, RED, GREEN, BLUE).
using CurveMap = std::map<COLORREF, CurveRecord>;

constexpr COLORREF kBrightnessCurve = 0x000000;
constexpr COLORREF kRedCurve = 0x0000FF;
constexpr COLORREF kGreenCurve = 0x00FF00;
constexpr COLORREF kBlueCurve = 0xFF0000;
// "No curve selected": no curve has this key.
constexpr COLORREF kNoCurve = 1;

// The fixed description of one curve.
struct CurveInfo {
    COLORREF key;
    RECT area;
    const wchar_t* iniKey;  // "BEAUTY", "RED", "GREEN", "BLUE"
    const wchar_t* label;
};
const CurveInfo* FindCurveInfo(COLORREF key);

// The stored sets: 0 "first video", 1 "second video", 2 "mpg video".
constexpr int kCurveSetCount = 3;
const wchar_t* CurveSetSection(int set);

// Appends the points of a stored value: x "-" y pairs joined by "/"; a part
// without digits gives 0.
void ParseCurvePoints(const CString& text, std::vector<POINT>& points);
// What the editor can draw: 2 to 199 points, x rising, all inside the area.
bool IsDrawableCurve(const std::vector<POINT>& points, const RECT& area);
// "x-y/x-y/...".
CString FormatCurvePoints(const std::vector<POINT>& points);
// Unless skip, (index, value & 0xFF) to the engine setter of the curve.
void SendCurveEntry(bool skip, COLORREF curve, int index, int value);

class ColourCurves {
public:
    // The four curves with their areas and empty point lists.
    ColourCurves();

    // Straight curves, the three sets read from the file, set 0 shown and sent.
    void LoadCurves(const CString& file);
    // Keeps the shown curves in the current set, then shows `set`.
    void SelectCurveSet(int set);
    // One stored curve into a set (and onto the screen when the set is shown);
    // a missing, "NULL" or undrawable value changes nothing.
    void LoadCurvePoints(const CString& file, const CString& section, const CString& key, int set,
                         COLORREF curve);
    // Every set to ".//adminset.ini".
    void SaveCurves();
    // Every shown curve straight again and sent; not yet written.
    void Reset();

    // The mouse, in client coordinates. A press that grabs or inserts a point
    // on a curve selects it for dragging; `repaint` gets the area to redraw.
    bool PressLeft(POINT point, RECT* repaint);
    void ReleaseLeft();
    bool MoveTo(POINT point, RECT* repaint);
    // Deletes the control point under the right button on every curve; true
    // when some curve changed.
    bool PressRight(POINT point);

    void Draw(CDC* dc, Gdiplus::Image* background, CFont* font) const;

    const CurveMap& Current() const { return current_; }
    const std::map<int, CurveMap>& Sets() const { return sets_; }
    int CurrentSet() const { return currentSet_; }
    COLORREF Selected() const { return selected_; }

private:
    void SendCurve(COLORREF key, const CurveRecord& curve) const;

    CurveMap current_;
    std::map<int, CurveMap> sets_;
    int currentSet_ = 0;
    COLORREF selected_ = kNoCurve;
};
