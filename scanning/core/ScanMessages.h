#pragma once
// Bus messages of the scan settings that the devices' helpers subscribe to, and the current stand that
// the low-level scan follows.

#include "foundation/LSubscriptive.h"
#include "platform/wintypes.h"

// Line-by-line sequential switching ended (mode 0).
class TM_SCN_SequentialModeOff : public CLSubscriptive {
public:
    explicit TM_SCN_SequentialModeOff(LONG mode = 0) : m_nMode(mode) {}
    LONG GetMode() const { return m_nMode; }

private:
    LONG m_nMode;
};

class CMicroscopeStand;

// The microscope stand now in use changed; null when there is none.
class TM_HW_CurrentMicroscopeStand : public CLSubscriptive {
public:
    explicit TM_HW_CurrentMicroscopeStand(CMicroscopeStand* stand) : m_stand(stand) {}
    CMicroscopeStand* GetStand() const { return m_stand; }

private:
    CMicroscopeStand* m_stand;
};

// The bleach ROIs changed: 0 a counted change of their container, 1 one added or bleaching switched on,
// 2 a ROI took the current setting as its own, 4 one point changed, 5 the selection set, 6 points
// deleted or all cleared. The image windows follow their ROI sets.
class TM_SCN_RoiBleachModified : public CLSubscriptive {
public:
    explicit TM_SCN_RoiBleachModified(LONG kind = 0) : m_nKind(kind) {}
    LONG GetKind() const { return m_nKind; }

private:
    LONG m_nKind;
};
