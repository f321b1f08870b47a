#pragma once
// A knob of the panel box moved: its panel (1 to 7, 0 beyond the seventh knob), its index from 0 and
// the signed steps since the last read. The second pair is for boxes that report two knobs at once.

#include "foundation/LSubscriptive.h"
#include "platform/wintypes.h"

class TM_HW_PanelBox : public CLSubscriptive {
public:
    LONG m_nPanel = 0;
    LONG m_nKnob = -1;
    LONG m_nCount = -1;
    LONG m_nPanel2 = 0;
    LONG m_nCount2 = -1;
};

// A push button of the extended panel box was pressed: 1 or 2, 0 for an input beyond the second.
class TM_HW_PanelBoxButton : public CLSubscriptive {
public:
    LONG m_nButton = 0;
};
