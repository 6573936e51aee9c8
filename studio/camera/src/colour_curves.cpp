/*
 * Keeps three sets of four colour curves, turns them to and from their stored text, edits them
 * with the mouse and sends their lookup tables to the engine. current_ is the working copy of the
 * shown set; it goes back into sets_ when the set is switched, saved or reset. Only set 0 is sent
 * to the engine. The constructor fills in just the squares, so LoadCurves has to run before there
 * are points to draw or edit. The curve routines work on one square at a time, which is why
 * SetMyRect comes before each press or move.
 */
#include "camera/colour_curves.h"

#include <windows.h>
#include <gdiplus.h>

#include "PenCurve.h"
#include "camera/engine_calls.h"
#include "settings_file.h"

namespace {

// Each square spans 255 pixels a side, such as 15 to 270, which gives 256 positions with both ends
// and so one per table entry. The key is also the pen colour in Draw.
const CurveInfo kCurves[] = {
    {kBrightnessCurve, {825, 50, 1080, 305}, L"BEAUTY", L"亮度:"},
    {kRedCurve, {15, 50, 270, 305}, L"RED", L"R:"},
    {kGreenCurve, {285, 50, 540, 305}, L"GREEN", L"G:"},
    {kBlueCurve, {555, 50, 810, 305}, L"BLUE", L"B:"},
};

// The order in which a set's keys are read from the file.
const COLORREF kReadOrder[] = {kRedCurve, kGreenCurve, kBlueCurve, kBrightnessCurve};

// The position is the set number, so reordering these names would load stored curves into other
// sets.
const wchar_t* const kSetSections[kCurveSetCount] = {L"first video", L"second video", L"mpg video"};

// With keep false the curve goes back to the straight line between two corners; with keep true the
// line and table are rebuilt from the control points already there.
void Recompute(CurveRecord& curve, bool keep) {
    SetPoint(curve.sampled, curve.control, curve.drawn, &curve.area, curve.lookup, keep);
}

// Whether the point lies in the square of 6 x 6 pixels drawn for a control point.
bool OnControlSquare(POINT control, POINT point) {
    // PtInRect leaves out the right and bottom edges: a control point at x = 100 is hit from 97 to
    // 102.
    const RECT square{control.x - 3, control.y - 3, control.x + 3, control.y + 3};
    return ::PtInRect(&square, point) != FALSE;
}

}  // namespace

// Gives null for an unknown key. LoadCurves uses the result unchecked, so each key in kReadOrder
// needs a row in kCurves.
const CurveInfo* FindCurveInfo(COLORREF key) {
    for (const CurveInfo& info : kCurves) {
        if (info.key == key) return &info;
    }
    return nullptr;
}

const wchar_t* CurveSetSection(int set) { return set >= 0 && set < kCurveSetCount ? kSetSections[set] : L""; }

// Appends to points without clearing them. Unreadable numbers become 0, and a closing "/" adds (0,
// 0): "15-305/270-50/" gives three points.
void ParseCurvePoints(const CString& text, std::vector<POINT>& points) {
    CString rest = text;
    for (;;) {
        const int slash = rest.Find(L'/');
        // A "/" in first place does not cut: "/15-305" is read whole, giving x = 0 from "/15" and
        // y = 305, and the next round reads "15-305" again.
        CString part = slash > 0 ? rest.Left(slash) : rest;
        const int dash = part.Find(L'-');
        const int x = dash >= 0 ? _wtoi(part.Left(dash)) : 0;
        // Without a dash the index is -1, so Mid(0) takes the whole part as y: "305" gives (0,
        // 305).
        const int y = _wtoi(part.Mid(dash + 1));
        points.push_back(POINT{x, y});
        if (slash < 0) break;
        rest = rest.Mid(slash + 1);
    }
}

// Takes 2 to 199 points inside the area, edges included, with x strictly rising. The (0, 0) left
// by a closing "/" fails here.
bool IsDrawableCurve(const std::vector<POINT>& points, const RECT& area) {
    if (points.size() < 2 || points.size() > 199) return false;
    for (size_t i = 0; i < points.size(); ++i) {
        const POINT& p = points[i];
        if (p.x < area.left || p.x > area.right || p.y < area.top || p.y > area.bottom) return false;
        if (i > 0 && p.x <= points[i - 1].x) return false;
    }
    return true;
}

CString FormatCurvePoints(const std::vector<POINT>& points) {
    CString value;
    for (const POINT& p : points) value.AppendFormat(L"%d-%d/", p.x, p.y);
    // Drops the last "/", which would be read back as an extra point; an empty list gives an empty
    // string.
    return value.Left(value.GetLength() - 1);
}

void SendCurveEntry(bool skip, COLORREF curve, int index, int value) {
    if (skip) return;
    const CameraEngineCalls& engine = CameraEngine();
    // Only the low 8 bits are sent, so 255 stays 255 but 256 would arrive as 0.
    const auto level = static_cast<unsigned char>(value & 0xFF);
    switch (curve) {
    case kBrightnessCurve: engine.SetColorFrantY(index, level); break;
    case kRedCurve: engine.SetColorFrantR(index, level); break;
    case kGreenCurve: engine.SetColorFrantG(index, level); break;
    case kBlueCurve: engine.SetColorFrantB(index, level); break;
    default: break;
    }
}

ColourCurves::ColourCurves() {
    for (const CurveInfo& info : kCurves) current_[info.key].area = info.area;
}

// Sends the whole table, one call per entry, and nothing while a set other than 0 is shown.
void ColourCurves::SendCurve(COLORREF key, const CurveRecord& curve) const {
    for (size_t j = 0; j < curve.lookup.size(); ++j)
        SendCurveEntry(currentSet_ != 0, key, static_cast<int>(j), curve.lookup[j].y);
}

// All sets start as straight lines, then stored points replace those they can, so a missing or
// rejected value leaves a usable curve.
void ColourCurves::LoadCurves(const CString& file) {
    for (auto& [key, curve] : current_) Recompute(curve, false);
    for (int set = 0; set < kCurveSetCount; ++set) sets_[set] = current_;
    // Set 0 must be the shown one before the tables are sent, since SendCurve skips otherwise.
    SelectCurveSet(0);
    for (int set = 0; set < kCurveSetCount; ++set) {
        for (COLORREF key : kReadOrder)
            LoadCurvePoints(file, kSetSections[set], FindCurveInfo(key)->iniKey, set, key);
    }
    for (auto& [set, curves] : sets_) {
        for (auto& [key, curve] : curves) {
            Recompute(curve, true);
            if (set == 0) SendCurve(key, curve);
        }
    }
    // Taken once the lines are computed: the editor shows the curve the engine got.
    current_ = sets_[currentSet_];
}

// The outgoing set is stored first, or its edits would be lost. The number must be an existing
// set, as indexing with another would insert an empty one. Nothing is sent to the engine here.
void ColourCurves::SelectCurveSet(int set) {
    sets_[currentSet_] = current_;
    current_ = sets_[set];
    currentSet_ = set;
}

// A missing file, a missing key, an unknown set or an undrawable list each leave the curve as it
// was.
void ColourCurves::LoadCurvePoints(const CString& file, const CString& section, const CString& key, int set,
                                   COLORREF curve) {
    if (::GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES) return;
    const CString value = ReadSetting(SettingKey{file, section, key, L"NULL", 260});
    if (value == L"NULL") return;
    auto target = sets_.find(set);
    if (target == sets_.end() || target->second.count(curve) == 0) return;
    std::vector<POINT> points;
    ParseCurvePoints(value, points);
    // The editor can neither draw nor edit other lists: such a value counts as none.
    if (!IsDrawableCurve(points, target->second[curve].area)) return;
    target->second[curve].control = points;
    // For the other sets only the control points are stored; LoadCurves computes their lines
    // afterwards.
    if (set != currentSet_) return;
    current_[curve].control = points;
    for (auto& [k, shown] : current_) Recompute(shown, true);
}

// The working copy goes back first, so the shown set is written with its latest edits: three sets
// of four curves make 12 values.
void ColourCurves::SaveCurves() {
    sets_[currentSet_] = current_;
    for (const auto& [set, curves] : sets_) {
        for (const auto& [key, curve] : curves) {
            const CurveInfo* info = FindCurveInfo(key);
            if (info != nullptr) WriteSetting(CurveKey(CurveSetSection(set), info->iniKey), FormatCurvePoints(curve.control));
        }
    }
}

// Only the shown set becomes straight again, and the file keeps the old points until the next
// SaveCurves.
void ColourCurves::Reset() {
    for (auto& [key, curve] : current_) {
        Recompute(curve, false);
        SendCurve(key, curve);
    }
    sets_[currentSet_] = current_;
}

// Selects the curve whose square holds the point, for MoveTo to follow. repaint is filled only
// when the result is true.
bool ColourCurves::PressLeft(POINT point, RECT* repaint) {
    selected_ = kNoCurve;
    bool hit = false;
    for (auto& [key, curve] : current_) {
        if (!::PtInRect(&curve.area, point)) continue;
        SetMyRect(&curve.area);
        ButtonDown(&point, curve.sampled, curve.control, curve.drawn, curve.lookup);
        SendCurve(key, curve);
        selected_ = key;
        *repaint = curve.area;
        hit = true;
        break;
    }
    SaveCurves();
    return hit;
}

void ColourCurves::ReleaseLeft() {
    selected_ = kNoCurve;
    // Without it the point grabbed last would follow the mouse after a press that misses.
    ButtonUp();
}

// The selected curve follows only inside its own square. Leaving it keeps the selection, so the
// edit goes on when the mouse returns.
bool ColourCurves::MoveTo(POINT point, RECT* repaint) {
    bool moved = false;
    auto selected = current_.find(selected_);
    if (selected != current_.end() && ::PtInRect(&selected->second.area, point)) {
        CurveRecord& curve = selected->second;
        SetMyRect(&curve.area);
        MouseMove(&point, curve.sampled, curve.control, curve.drawn, curve.lookup);
        SendCurve(selected->first, curve);
        *repaint = curve.area;
        moved = true;
    }
    SaveCurves();
    return moved;
}

bool ColourCurves::PressRight(POINT point) {
    bool changed = false;
    for (auto& [key, curve] : current_) {
        for (const POINT& control : curve.control) {
            if (!OnControlSquare(control, point)) continue;
            SetMyRect(&curve.area);
            // DeletePoint is given no position, so the press has to grab the point first.
            ButtonDown(&point, curve.sampled, curve.control, curve.drawn, curve.lookup);
            DeletePoint(curve.sampled, curve.control, curve.drawn, curve.lookup);
            SendCurve(key, curve);
            changed = true;
            // The loop must end here: the deletion may have changed the list it is walking over.
            break;
        }
    }
    SaveCurves();
    return changed;
}

void ColourCurves::Draw(CDC* dc, Gdiplus::Image* background, CFont* font) const {
    Gdiplus::Graphics graphics(dc->GetSafeHdc());
    CFont* oldFont = dc->SelectObject(font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->SetTextColor(RGB(0xA5, 0xA5, 0xA5));
    // The hollow brush keeps the control squares from covering the picture behind them.
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    for (const auto& [key, curve] : current_) {
        const RECT& a = curve.area;
        if (background != nullptr)
            graphics.DrawImage(background, Gdiplus::Rect(a.left, a.top, a.right - a.left, a.bottom - a.top));
        const CurveInfo* info = FindCurveInfo(key);
        CRect labelRect(a.left + 3, a.top + 5, a.left + 50, a.top + 25);
        if (info != nullptr) dc->DrawText(info->label, -1, &labelRect, DT_SINGLELINE);
        CPen pen(PS_SOLID, 1, key);
        CPen* oldPen = dc->SelectObject(&pen);
        for (const POINT& p : curve.control) dc->Rectangle(p.x - 3, p.y - 3, p.x + 3, p.y + 3);
        if (!curve.drawn.empty()) dc->Polyline(curve.drawn.data(), static_cast<int>(curve.drawn.size()));
        // The pen leaves the device context before it is destroyed at the end of the round.
        dc->SelectObject(oldPen);
    }
    dc->SelectObject(oldBrush);
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}
