#pragma once
// What the digital I/O board's in-process server and its callers share: the class and the board
// interface (three 8-bit ports A, B, C and the configuration at index 16), the server's export, and
// the test face of the simulated board behind it. The simulated board is one per process, whichever
// object of the class is asked, as the one card in a machine is.
//
// The simulated board speaks the scan-electronics register protocol on those lines: port C bit 0
// sub-address, bit 1 data, bit 2 strobe, bit 3 read; a strobe selects a register, writes it, sets a
// sub-address, starts a read or (with bits 0 and 1, no strobe wait) resets the board. Status bit 7
// is the busy line.

#include "platform/com/Unknown.h"

// Port indices of ReadPort and WritePort.
constexpr LONG kPio24PortA = 0;
constexpr LONG kPio24PortB = 1;
constexpr LONG kPio24PortC = 2;
constexpr LONG kPio24Configuration = 16;

inline constexpr CLSID CLSID_Pio24Board = {
    0x4662E92E, 0x0439, 0x11D2, {0x88, 0xB4, 0x00, 0xC0, 0x9F, 0x00, 0x3C, 0x3E}};
inline constexpr IID IID_IPio24Board = {
    0x4662E92D, 0x0439, 0x11D2, {0x88, 0xB4, 0x00, 0xC0, 0x9F, 0x00, 0x3C, 0x3E}};
inline constexpr IID IID_IPio24BoardSimulation = {
    0x2B7C41D0, 0x5E8A, 0x4C61, {0x9A, 0x17, 0x3D, 0x52, 0x6E, 0x90, 0xB4, 0x21}};

// A dual interface: these four methods follow IDispatch's.
struct IPio24Board : IDispatch {
    virtual HRESULT OpenBoard(LONG board) = 0;
    virtual HRESULT CloseBoard() = 0;
    virtual HRESULT ReadPort(LONG port, BYTE* value) = 0;
    virtual HRESULT WritePort(LONG port, BYTE value) = 0;

protected:
    ~IPio24Board() = default;
};

// One write the board took: a register and its sub-address at the time (RAM address, output number).
struct Pio24RegisterWrite {
    LONG reg;
    LONG subAddress;
    LONG value;
};

// One call of ReadPort or WritePort.
struct Pio24PortCall {
    LONG port;
    LONG value;
    bool read;
    bool operator==(const Pio24PortCall&) const = default;
};

struct IPio24BoardSimulation : IUnknown {
    // A board at rest: identification bits 2, status 0x0F, nothing recorded, no motors, no failures.
    virtual void Reset() = 0;
    // Bits 0..2 of register 13 as read.
    virtual void SetIdentification(LONG bits) = 0;
    // Register 24 as read; bit 0 also reads 0 while the selected motor stands at its reference.
    virtual void SetStatus(LONG status) = 0;
    // The busy line stays set.
    virtual void SetBusyStuck(bool stuck) = 0;
    // The word that ports B (high byte) and A give until the next read cycle.
    virtual void SetDataLatch(WORD word) = 0;
    // The next OpenBoard answers this (S_OK again afterwards).
    virtual void FailNextOpen(HRESULT result) = 0;
    // The motor's reference input is active while its position lies in [position, position + width);
    // a width of 0 removes the reference.
    virtual void SetMotorReference(LONG motor, LONG position, LONG width) = 0;
    // Steps the motor has taken, forward counted up.
    virtual LONG GetMotorPosition(LONG motor) = 0;

    // Every port call since the last Reset or ClearLog, in order.
    virtual ULONG GetPortCallCount() = 0;
    virtual Pio24PortCall GetPortCall(ULONG index) = 0;
    // Every register write since the last Reset or ClearLog, RAM ports included, in order; a reset of
    // the board is a write of register 0.
    virtual ULONG GetWriteCount() = 0;
    virtual Pio24RegisterWrite GetWrite(ULONG index) = 0;
    // The 24-bit words loaded into the serial DAC, in order.
    virtual ULONG GetDacWordCount() = 0;
    virtual LONG GetDacWord(ULONG index) = 0;
    virtual void ClearLog() = 0;
    // Word of a RAM bank (1..3, addresses 0..65535), as last written.
    virtual LONG GetRamWord(LONG bank, LONG address) = 0;
    // The highest address written in the bank plus one.
    virtual LONG GetRamExtent(LONG bank) = 0;
    // Last value of an indexed output of register 14 or 24 (output 0..63), -1 when never written.
    virtual LONG GetIndexedOutput(LONG reg, LONG output) = 0;
    // Last value of a register (1..24), -1 when never written.
    virtual LONG GetRegister(LONG reg) = 0;
    // Number of OpenBoard calls without a CloseBoard after them.
    virtual LONG GetOpenCount() = 0;

protected:
    ~IPio24BoardSimulation() = default;
};

extern "C" {
// The server's class object: IClassFactory of CLSID_Pio24Board.
using DllGetClassObjectFunction = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
}
