#pragma once
// What the tree container asks of the serial-port driver when it probes a micro-controller: send a
// query and read a reply up to a terminator. The serial-port driver device implements it beside its
// Initialize and DeInitialize; failures are thrown as the program's error objects.

#include "platform/classlib/CString.h"

class IDrvSerialPort {
public:
    virtual ~IDrvSerialPort() = default;
    // Sends the text and waits at most timeout milliseconds for a reply to begin.
    virtual void Query(const CString& text, int timeout) = 0;
    virtual void ClearReceiveBuffer() = 0;
    // The reply up to (without) the terminator, at most maxLength characters, waiting at most timeout
    // milliseconds.
    virtual CString Read(wchar_t terminator, int timeout, int maxLength) = 0;
};
