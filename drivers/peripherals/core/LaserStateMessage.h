#pragma once
// Published by every laser driver when its ready state or its output power has changed (and, by the
// tunable lasers, while they tune): the driver's ready flag at that moment.

#include "foundation/LSubscriptive.h"

class TM_HW_LaserStateChanged : public CLSubscriptive {
public:
    TM_HW_LaserStateChanged() = default;
    explicit TM_HW_LaserStateChanged(bool ready) : m_bReady(ready) {}

    bool IsReady() const { return m_bReady; }
    void SetReady(bool ready) { m_bReady = ready; }

private:
    bool m_bReady = false;
};
