#pragma once
// The bus message that asks the displays to show, or to stop showing, that the program is busy with
// a long step (the wait cursor).

#include "foundation/LSubscriptive.h"

class TM_GLO_Wait : public CLSubscriptive {
public:
    explicit TM_GLO_Wait(bool wait) : m_wait(wait) {}
    bool IsWait() const { return m_wait; }

private:
    bool m_wait;
};
