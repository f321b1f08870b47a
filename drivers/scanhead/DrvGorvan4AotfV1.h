#pragma once
// The driver of one modulator on a Gorvan4 scan-head controller: the visible or UV AOTF, the
// multiphoton modulator, the beam splitter or a chaser AOTF, after its kind. It keeps up to eight
// laser lines (wavelength and physical channel), sends their intensities in eight value sets,
// switches the beam blanking, marks the region-of-interest blanking table, and polls the beam
// splitter's crystal temperatures on the hardware poller.
//
// The electronics hold one X-blanking mode, one timing value, one pair of scales and one blanking mask
// for all modulators: every driver of the process shares them, under a lock, since the poller's thread
// and the callers' threads both run the drivers.

#include "automation/core/ScanHeadAotfInterfaces.h"
#include "drivers/scanhead/DrvLineHeadControllerDevice.h"
#include "drivers/transport/Hadrel2XBlanking.h"
#include "drivers/transport/ScanHeadAotf.h"

#include <memory>

class CDrvGorvan4AotfV1
    : public TScanHeadAotf<CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4AotfV1>> {
    DECLARE_SERIAL(CDrvGorvan4AotfV1)
public:
    static constexpr LONG kStateBase = 99;
    static constexpr LONG kVisibleChaser = 70;
    static constexpr LONG kUVChaser = 80;

    CDrvGorvan4AotfV1();
    ~CDrvGorvan4AotfV1() override;

    LONG GetControllerChannel(LONG line) const override;
    LONG GetBlankingIndex() const override;
    void SetPollPeriod(LONG milliseconds) { m_pollPeriod = milliseconds; }
    // 1 gives the modulator its bit in the shared blanking mask while it is started.
    void SetBlankingMaskBit(LONG bit) { m_blankingMaskBit = bit; }
    LONG GetBlankingMaskBit() const { return m_blankingMaskBit; }
    void SetRegionXOffset(LONG offset) { m_regionXOffset = offset; }
    // The shared blanking mask of the started modulators.
    static DWORD GetBlankingMask();

    // IDrvAotfDevice: the rest of the lines and blanking are the shared driver's.
    // The stored value; an index outside the table is recorded as an error and answers 0.
    LONG GetIntensity(LONG line, LONG valueSet) override;
    // Sends the X-blanking mode 0 while the shared switch is off.
    void EnableRoiMask(bool) override;
    // Marks or clears the line's channel bit between the two x positions of image line y: 0x20002009
    // before the start, false for a line without channel.
    bool WriteRoiMaskEntry(LONG line, LONG y, LONG xStart, LONG xEnd, LONG on) override;
    // True for a non-zero a, else the shared switch.
    bool PrepareRoiMask(LONG a, LONG, LONG) override;
    // Sets the shared switch and sends the X-blanking mode 1 or 0.
    void SetRoiMode(bool on) override;
    // b over the blanking table's ticks per pixel at line frequency a: 0x2000000F where a divisor is 0.
    double GetRoiTiming(LONG a, LONG b) override;

    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override;
    // Version 1; version 0 lacks the blanking mask bit.
    void Serialize(CArchive& archive) override;

    // IDrvGorvan4AotfV1: the rest are the shared driver's.
    // Renames the device after a wavelength of 0 or more gave the line its own index as channel.
    HRESULT put_LaserLineOf(LONG line, LONG value) override;
    HRESULT get_Type_Choices(VARIANT* choices) override;

protected:
    LONG GetTemperatureNumber(CAOTFCrystal& crystal) const override { return crystal.GetCrystalNumber(); }

private:
    void SendMode(LONG mode);
    void SendTimingValue(SHORT value);
    void SendScales(LONG x, LONG y);

    LONG m_regionXOffset = 0;
    LONG m_blankingMaskBit = 0;
    SAotfTimingBlock m_timing;
    std::unique_ptr<CHadrel2XBlankInterface> m_xBlank;
    LONG m_xGalvoType = 0;
};
