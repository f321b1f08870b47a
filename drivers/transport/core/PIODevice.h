#pragma once
// A 24-line digital I/O port as the scan-electronics board runs its register protocol on it: ports A
// and B carry a 16-bit data word, port C the control lines (out) and the status lines (in, bit 7 the
// board's busy line). Each call returns only once the port has taken or given its value. Failures
// throw CLErrorPtr.

#include "platform/wintypes.h"

class IDrvPIODevice {
public:
    virtual ~IDrvPIODevice() = default;
    // Bits 0-7 to port A, then bits 8-15 to port B, in one atomic step.
    virtual void WriteWord(WORD word) = 0;
    virtual void WritePortA(BYTE value) = 0;
    virtual void WritePortB(BYTE value) = 0;
    virtual void WriteControl(BYTE value) = 0;
    virtual BYTE ReadPortA() = 0;
    virtual BYTE ReadPortB() = 0;
    virtual BYTE ReadControl() = 0;
    // Port B as bits 8-15, read first, then port A as bits 0-7.
    virtual WORD ReadWord() = 0;
    // Turn the data lines around: input for reads, output for writes; or every line input.
    virtual void SetDataInput() = 0;
    virtual void SetDataOutput() = 0;
    virtual void SetAllInput() = 0;
    // 1 on an initialised port.
    virtual LONG GetVersion() = 0;
};
