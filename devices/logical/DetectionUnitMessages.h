#pragma once
// Bus messages of the detection units; each carries the unit's logical channel when it was published.

#include "foundation/LSubscriptive.h"
#include "platform/wintypes.h"

class CDetectionUnitMessage : public CLSubscriptive {
public:
    explicit CDetectionUnitMessage(LONG channel = 0) : m_nChannel(channel) {}
    LONG GetChannel() const { return m_nChannel; }

private:
    LONG m_nChannel;
};

// High voltage or offset changed.
class TM_HW_DetectionUnit : public CDetectionUnitMessage {
public:
    using CDetectionUnitMessage::CDetectionUnitMessage;
};

// Gain or offset of the external-dynamics amplifier changed.
class TM_HW_DetectionUnitExtDyn : public CDetectionUnitMessage {
public:
    using CDetectionUnitMessage::CDetectionUnitMessage;
};

// Switched on or off.
class TM_HW_DetectionUnitActivate : public CDetectionUnitMessage {
public:
    using CDetectionUnitMessage::CDetectionUnitMessage;
};

class TM_HW_DetectionUnitPreampMode : public CDetectionUnitMessage {
public:
    using CDetectionUnitMessage::CDetectionUnitMessage;
};

class TM_HW_DetectionUnitCalibrationEnd : public CDetectionUnitMessage {
public:
    explicit TM_HW_DetectionUnitCalibrationEnd(LONG channel = 0, bool success = false)
        : CDetectionUnitMessage(channel), m_bSuccess(success) {}
    bool IsSuccess() const { return m_bSuccess; }

private:
    bool m_bSuccess;
};
