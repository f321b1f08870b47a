#pragma once
// The serial-port link of a device driver on a serial port, by the port driver's name: what the
// hardware-tree update reads from an old controller and gives to its successor.

#include "platform/classlib/CString.h"

class IDrvSerialPortLink {
public:
    virtual ~IDrvSerialPortLink() = default;
    // The linked serial-port driver's name; false when the link does not resolve.
    virtual bool GetComPortName(CString& name) const = 0;
    // Links by name; the link resolves again on its next use.
    virtual void SetComPortName(const CString& name) = 0;
};
