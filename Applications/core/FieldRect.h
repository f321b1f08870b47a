#pragma once
// One field of the grid a button bar draws: a rectangle with a flag that marks it (the bars set it on
// the cells that are free).

#include "platform/wintypes.h"

class CFieldRect : public RECT {
public:
    CFieldRect() : RECT{0, 0, 0, 0} {}
    CFieldRect(const RECT& rect, bool flag) : RECT(rect), m_bFlag(flag) {}
    CFieldRect(const CFieldRect&) = default;
    CFieldRect& operator=(const CFieldRect&) = default;
    virtual ~CFieldRect() = default;

    void SetFlag(bool flag) { m_bFlag = flag; }
    bool GetFlag() const { return m_bFlag; }

private:
    bool m_bFlag = false;
};
