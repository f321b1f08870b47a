#pragma once
// Published by the focus drives and by the logical z-drive after a move: where the drive is now. The
// position is in metres, as the drivers and the z-position displays use it; the reached position is
// the drive's answer in its control units.

#include "foundation/LSubscriptive.h"
#include "platform/wintypes.h"

class TM_HW_ZDrivePosition : public CLSubscriptive {
public:
    // Mode of a message from a driver; the logical z-drive sets kLogicalDriveMode.
    static constexpr LONG kDriverMode = 2;
    static constexpr LONG kLogicalDriveMode = 1;

    double GetPosition() const { return m_dPosition; }
    void SetPosition(double metres) { m_dPosition = metres; }
    LONG GetReachedPosition() const { return m_nReachedPosition; }
    void SetReachedPosition(LONG position) { m_nReachedPosition = position; }
    bool IsReached() const { return m_bReached; }
    void SetReached(bool reached) { m_bReached = reached; }
    LONG GetMode() const { return m_nMode; }
    void SetMode(LONG mode) { m_nMode = mode; }

private:
    double m_dPosition = 0.0;
    LONG m_nReachedPosition = 0;
    bool m_bReached = false;
    LONG m_nMode = kDriverMode;
};
