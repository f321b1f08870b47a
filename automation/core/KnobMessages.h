#pragma once
// What the knob handlers publish: the macro knob's whole increments, which the application turns into
// its automation event, and a knob event that reached no handler.

#include "foundation/LSubscriptive.h"
#include "platform/wintypes.h"

class TM_APPLOGIC_PanelBox : public CLSubscriptive {
public:
    LONG m_nIncrement = 0;
    LONG m_nRange = 0;
    LONG m_nPanel = 0;
};

class TM_APP_PanelBoxExecutionPrevented : public CLSubscriptive {
public:
    static constexpr LONG kNotInitialized = 1;
    static constexpr LONG kSuspended = 2;
    // Every knob is blocked, or the knob's handler is not among those allowed.
    static constexpr LONG kRestricted = 3;
    static constexpr LONG kNoHandler = 4;
    LONG m_nReason = 0;
};
