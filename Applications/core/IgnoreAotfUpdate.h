#pragma once
// The bus message with which a wizard's scan steps ask the laser views to stop following the AOTF
// lines (true) while they drive them, and to follow them again (false).

#include "foundation/LSubscriptive.h"

class TM_UI_IGNORE_TM_HW_AotfUpdate : public CLSubscriptive {
public:
    explicit TM_UI_IGNORE_TM_HW_AotfUpdate(bool ignore) : m_ignore(ignore) {}
    bool IsIgnore() const { return m_ignore; }

private:
    bool m_ignore;
};
