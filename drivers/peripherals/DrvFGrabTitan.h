#pragma once
// The Titan frame-grabber board as a scan data source, reached through the frame-grabber wrapper that
// loads the board library the INI file names. Raw lines arrive in the board memory; the driver arms the
// last 16-bit word of each raw line with a marker and takes a line as arrived once the board has
// overwritten it.

#include "automation/core/ScanDriverInterfaces.h"
#include "drivers/peripherals/DrvBoardGrabber.h"

class CDrvFGrabTitan : public CBoardGrabberDispatch<IDrvFGrabTitan> {
    DECLARE_SERIAL(CDrvFGrabTitan)
public:
    static constexpr uint16_t kLineMarker = 0x4711;

    CDrvFGrabTitan();
    ~CDrvFGrabTitan() override;

    // "Matrix Vision Titan G1".
    void OnLinkChanged() override;
    // Opens the board once per process with the INI file; a failed open logs the board's status text,
    // raises 0x20002210 and leaves the class refusing every later Initialize (0x20002211).
    void Initialize() override;
    // Closes the board.
    void DeInitialize() override;

    // 1: starts the board and arms the markers; 2: stops it. A board status raises 0x20002210.
    void Reset() override;
    void Finish() override;
    // 5: one frame of the running average over frame frames. The frame begins once the second line
    // arrived (5 s at most); a frame that stalls for the stall time-out is taken as complete, one in
    // which no line arrives raises 0x20002210 (0 lines).
    void Acquire(WORD frame, bool accumulate, CUpCommunication* target) override;

protected:
    SClassState& ClassState() const override;
    const wchar_t* Unit() const override { return L"DrvFGrabTitan"; }
    const wchar_t* FallbackMutexName() const override { return L"FGrabTitanFrameGrabber"; }
    size_t BoardPitch() override;

private:
    // Markers at a stride of the raw line size, as the board lays its lines out.
    bool LineArrived(const uint8_t* memory, size_t line) const;
    void ArmMarkers(uint8_t* memory) const;
    void ConvertBlock(const uint8_t* memory, size_t pitch, size_t first, size_t count, uint32_t frames,
                      bool allArrived, CUpCommunication* target);
};
