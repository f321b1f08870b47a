/*
 * Sets and reads calibration points by formatting one text command per call and passing it to the
 * shared command channel. The setters go through SendAndRecord, which also appends the line to
 * m_record; the getters send directly, scan the reply into the caller's references and leave the
 * record alone. The record grows until it is cleared.
 */
#include "drivers/scanhead/Hadrel2CalibrationPoints.h"

#include "platform/classlib/Format.h"
#include "platform/classlib/Scan.h"

void CHadrel2CalibrationPoints::SendAndRecord(const CString& command) {
    // Sending comes first, so a command whose Send throws never enters the record.
    m_channel.Send(command);
    m_record += command;
    m_record += L"\r\n";
}

void CHadrel2CalibrationPoints::SetLinear(LONG device, LONG point, LONG position, double value) {
    SendAndRecord(CString(platform::Format(L"MSCPLINEAR %d,%d,%d,%lf", device, point, position, value)));
}

void CHadrel2CalibrationPoints::GetLinear(LONG device, LONG point, LONG& position, double& value) const {
    const CString reply = m_channel.Send(CString(platform::Format(L"MGCPLINEAR %d,%d", device, point)));
    platform::Scan(reply.Str(), L"%d %lf", &position, &value);
}

// The controller keeps the three values of a set point in the order b, c, a, both ways.
void CHadrel2CalibrationPoints::SetSP(LONG device, LONG point, LONG a, LONG b, LONG c) {
    // With a=10, b=20, c=30 the line for device 1, point 0 is "MSCPSP 1,0,20,30,10"; GetSP must
    // scan in the same order to give a=10 again.
    SendAndRecord(CString(platform::Format(L"MSCPSP %d,%d,%d,%d,%d", device, point, b, c, a)));
}

void CHadrel2CalibrationPoints::GetSP(LONG device, LONG point, LONG& a, LONG& b, LONG& c) const {
    const CString reply = m_channel.Send(CString(platform::Format(L"MGCPSP %d,%d", device, point)));
    platform::Scan(reply.Str(), L"%d %d %d", &b, &c, &a);
}

void CHadrel2CalibrationPoints::SetSlot(LONG device, LONG point, LONG value) {
    SendAndRecord(CString(platform::Format(L"MSCPSLOT %d,%d,%d", device, point, value)));
}

void CHadrel2CalibrationPoints::GetSlot(LONG device, LONG point, LONG& value) const {
    const CString reply = m_channel.Send(CString(platform::Format(L"MGCPSLOT %d,%d", device, point)));
    platform::Scan(reply.Str(), L"%d", &value);
}
