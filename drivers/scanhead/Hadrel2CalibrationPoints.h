#pragma once
// The calibration points of the motor devices behind a Hadrel2 controller's micro-controller, by the
// device number the controller reports and the point index 0 to 7. Every point set is recorded as its
// command line, so that an import can report what it sent.

#include "drivers/scanhead/Hadrel2CommandChannel.h"

class CHadrel2CalibrationPoints {
public:
    explicit CHadrel2CalibrationPoints(const CHadrel2CommandChannel& channel) : m_channel(channel) {}

    void SetLinear(LONG device, LONG point, LONG position, double value);
    // Unreadable replies leave the outputs as they are.
    void GetLinear(LONG device, LONG point, LONG& position, double& value) const;
    void SetSP(LONG device, LONG point, LONG a, LONG b, LONG c);
    void GetSP(LONG device, LONG point, LONG& a, LONG& b, LONG& c) const;
    void SetSlot(LONG device, LONG point, LONG value);
    void GetSlot(LONG device, LONG point, LONG& value) const;

    const CString& GetCommandRecord() const { return m_record; }
    void ClearCommandRecord() { m_record.Empty(); }

private:
    void SendAndRecord(const CString& command);

    const CHadrel2CommandChannel& m_channel;
    CString m_record;
};
