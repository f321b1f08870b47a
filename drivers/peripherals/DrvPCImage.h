#pragma once
// The PCImage frame-grabber board in two roles: a scan data source whose raw lines the board's line
// counter announces, and the digital I/O ports a, b and c that the scan electronics run their register
// protocol on. The board is reached through the program's own fg_* interface; once open it stays open
// until a de-initialised driver object goes.

#include "automation/core/ScanDriverInterfaces.h"
#include "drivers/peripherals/DrvBoardGrabber.h"
#include "drivers/peripherals/FrameGrabberInterface.h"
#include "drivers/transport/core/PIODevice.h"

class CDrvPCImage : public CBoardGrabberDispatch<IDrvPCImage>, public IDrvPIODevice {
    DECLARE_SERIAL(CDrvPCImage)
public:
    CDrvPCImage();
    // Closes the board when it is open and was de-initialised.
    ~CDrvPCImage() override;

    // "Matrix PCImage SG/SGVS".
    void OnLinkChanged() override;
    // Opens the board once per process (fg_Init, then the 4,096 x 1,024 format); a failed open raises
    // 0x20002210 and leaves the class refusing every later Initialize (0x20002211).
    void Initialize() override;
    void DeInitialize() override;

    // 1: fills the board memory and starts the board; 2: stops it. A board status raises 0x20002210.
    void Reset() override;
    void Finish() override;
    // 5: one frame of the running average over frame frames, stamped with the oldest queued time when
    // they are in use. A line counter that stands for the stall time-out while the board is busy raises
    // 0x20002210.
    void Acquire(WORD frame, bool accumulate, CUpCommunication* target) override;

    // IDrvPIODevice: each port access under the driver's lock.
    void WriteWord(WORD word) override;
    void WritePortA(BYTE value) override;
    void WritePortB(BYTE value) override;
    void WriteControl(BYTE value) override;
    BYTE ReadPortA() override;
    BYTE ReadPortB() override;
    BYTE ReadControl() override;
    WORD ReadWord() override;
    void SetDataInput() override;
    void SetDataOutput() override;
    void SetAllInput() override;
    LONG GetVersion() override;

protected:
    SClassState& ClassState() const override;
    const wchar_t* Unit() const override { return L"DrvPCImage"; }
    const wchar_t* FallbackMutexName() const override { return L"PCImageFrameGrabber"; }
    size_t BoardPitch() override;

private:
    template <class Call> auto PortCall(Call&& call) {
        CheckInitialized(false);
        return Locked(call);
    }
    // The wait of a frame's start: until the condition holds, the abort or 2 s passed.
    template <class Condition> void WaitAtMostTwoSeconds(Condition&& condition);
    LONG AcquisitionLine() {
        return Locked([] { return fg_Get_Acq_Line(); });
    }
    bool IsBusy() {
        return Locked([] { return fg_is_busy(); }) != 0;
    }
};
