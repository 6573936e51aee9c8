/*
 * Feeds one process-wide log from two kinds of control: probes record named events, and zombies
 * count calls made on deleted watched controls. Tests should clear the log between cases, since it
 * keeps its contents until then.
 */
#include "probe_controls.h"

ControlLog& Log() {
    static ControlLog s_log;
    return s_log;
}

// The overrides return inert values, so a stray call is counted and the test can run on to check
// the total.
UINT Zombie::GetID() const { Hit(); return 0xDEAD; }
void Zombie::SetManager(ZDUI_Manager*) { Hit(); }
CRect Zombie::GetPos() const { Hit(); return CRect(); }
bool Zombie::IsVisible() const { Hit(); return false; }
bool Zombie::IsEnabled() const { Hit(); return false; }
void Zombie::DoPaint(CDC*) { Hit(); }
bool Zombie::OnMouseMove(const CPoint&) { Hit(); return false; }
bool Zombie::OnMouseLeave() { Hit(); return false; }
bool Zombie::OnLButtonDown(const CPoint&) { Hit(); return false; }
bool Zombie::OnLButtonUp(const CPoint&) { Hit(); return false; }
bool Zombie::OnMouseCursor(const CPoint&) { Hit(); return false; }
void Zombie::OnClick() { Hit(); }
void Zombie::UpdateControl() { Hit(); }
bool Zombie::GetCheck() const { Hit(); return false; }
void Zombie::SetCheck(bool, bool) { Hit(); }

bool Probe::Note(const char* what, bool result) {
    Log().events.push_back(m_tag + ":" + what);
    return result;
}

void Probe::DoPaint(CDC*) { Note("paint", true); }
// The base handler runs first, as an argument, so anything it logs precedes this event; its result
// is passed on unchanged.
bool Probe::OnMouseMove(const CPoint& point) { return Note("move", ZDUI_Control::OnMouseMove(point)); }
bool Probe::OnMouseLeave() { return Note("leave", false); }
bool Probe::OnLButtonDown(const CPoint& point) { return Note("down", ZDUI_Control::OnLButtonDown(point)); }
bool Probe::OnLButtonUp(const CPoint& point) { return Note("up", ZDUI_Control::OnLButtonUp(point)); }
void Probe::OnClick() { Note("click", true); }
