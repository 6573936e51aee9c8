// Controls that report what happens to them, including any use after they were
// deleted: their memory is kept and turned into a zombie whose every call is counted.
#pragma once

#include <string>
#include <vector>

#include "skin/ZDUI_TabButton.h"

struct ControlLog {
    std::vector<std::string> events;  // "<name>:<event>" in order
    int destroyed = 0;
    int zombieCalls = 0;
    void Clear() { *this = ControlLog(); }
};
ControlLog& Log();

// Stands in the memory of a deleted watched control; every call it gets is a fault.
class Zombie final : public ZDUI_TabButton {
public:
    UINT GetID() const override;
    void SetManager(ZDUI_Manager* pManager) override;
    CRect GetPos() const override;
    bool IsVisible() const override;
    bool IsEnabled() const override;
    void DoPaint(CDC* pDC) override;
    bool OnMouseMove(const CPoint& point) override;
    bool OnMouseLeave() override;
    bool OnLButtonDown(const CPoint& point) override;
    bool OnLButtonUp(const CPoint& point) override;
    bool OnMouseCursor(const CPoint& point) override;
    void OnClick() override;
    void UpdateControl() override;
    bool GetCheck() const override;
    void SetCheck(bool bSelected, bool bRedraw) override;

private:
    void Hit() const { ++Log().zombieCalls; }
};

// A control of class Base whose deletion is counted and whose memory becomes a zombie.
template <class Base>
class Watched : public Base {
public:
    using Base::Base;
    ~Watched() override { ++Log().destroyed; }
    static void* operator new(size_t n) { return ::operator new(n > sizeof(Zombie) ? n : sizeof(Zombie)); }
    static void operator delete(void* p) { new (p) Zombie(); }  // kept on purpose: later calls are counted
};

// A plain window-less control that logs the calls it gets, under its name.
class Probe : public ZDUI_Control {
public:
    explicit Probe(const char* tag) : m_tag(tag) {}
    void DoPaint(CDC* pDC) override;
    bool OnMouseMove(const CPoint& point) override;
    bool OnMouseLeave() override;
    bool OnLButtonDown(const CPoint& point) override;
    bool OnLButtonUp(const CPoint& point) override;
    void OnClick() override;

private:
    bool Note(const char* what, bool result);
    std::string m_tag;
};

using WatchedProbe = Watched<Probe>;
