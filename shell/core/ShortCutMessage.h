#pragma once
// The main window's number shortcuts as a bus message: Ctrl+Space 1, Ctrl+0 2, Ctrl+1 to Ctrl+9 3 to 11,
// Ctrl+E 12. Whoever offers a quick choice by number subscribes.

#include "foundation/LSubscriptive.h"
#include "platform/wintypes.h"

class TM_ShortCut_Message : public CLSubscriptive {
public:
    explicit TM_ShortCut_Message(LONG number) : m_number(number) {}
    LONG GetNumber() const { return m_number; }

private:
    LONG m_number;
};
