// An owner-drawn menu that counts the measure and draw calls it gets.
#pragma once

#include "afxwin.h"

class COwnerMenu : public CMenu {
public:
    int m_nMeasured = 0;
    int m_nDrawn = 0;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override {
        ++m_nMeasured;
        lpMIS->itemWidth = 100;
        lpMIS->itemHeight = 20;
    }
    void DrawItem(LPDRAWITEMSTRUCT) override { ++m_nDrawn; }
};
