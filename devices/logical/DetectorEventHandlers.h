#pragma once
// The knob handlers of the photomultiplier detectors: one per channel for the high voltage (gain) and
// one for the offset, and two smart handlers that act on every channel the active image window shows.
// They reach the detectors through the hardware model's signal model and take the detection unit's
// step tables. All high-voltage handlers share one carry, all offset handlers another.

#include "devices/logical/EventHandlerBase.h"

class CSignalFace;

class CEvtH_PMTn : public CEventHandlerBase {
public:
    // The detection unit's step tables, by number.
    enum EQuantity : LONG { kHighVoltage = 0, kOffset = 1 };

    // Takes the signal model and reads the channel's limits; false without a signal model.
    bool Attach() override;
    // The detection unit's table of the quantity while active; else null.
    CPanelBoxSelectivityArray* GetStepTable() override;
    bool SelectStep(LONG index, LONG steps) override { return SelectTableStep(index, steps, m_quantity); }
    void GetValueRecord(KnobValueRecord& record) override;
    void SetValueFromRecord(const KnobValueRecord& record) override;
    double DeviceToPhysical(LONG value) const override;
    LONG PhysicalToDevice(double value) const override;
    void OnKnobTurned(LONG count, LONG range, LONG panel) override;

    // Selects an entry of the detection unit's table (0 high voltage, 1 offset); a chosen "others" size
    // that differs from the entry's is written into the entry with a text that shows it.
    virtual bool SelectTableStep(LONG index, LONG steps, LONG table);

    LONG GetChannel() const { return m_nChannel; }

    static inline double s_highVoltageCarry = 0.0;
    static inline double s_offsetCarry = 0.0;

protected:
    CEvtH_PMTn(const wchar_t* className, const wchar_t* name, LONG channel, EQuantity quantity);

    // The knob rule for the current channel: fractional steps on the quantity's carry, clamped to the
    // limits, written with a bus message, the limit beep.
    void TurnChannel(LONG count, LONG range);
    // Reads the six limit figures of the current channel.
    void ReadLimits();
    CPanelBoxSelectivityArray* TableOf(LONG table) const;

    CSignalFace* m_signal = nullptr;
    LONG m_nChannel = 0;

private:
    LONG Low() const { return m_quantity == kHighVoltage ? m_nHighVoltageLow : m_nOffsetLow; }
    LONG High() const { return m_quantity == kHighVoltage ? m_nHighVoltageHigh : m_nOffsetHigh; }
    LONG Value() const;
    void SetValue(LONG value, bool publish);
    double& Carry() const { return m_quantity == kHighVoltage ? s_highVoltageCarry : s_offsetCarry; }

    const LONG m_nClassChannel;
    const EQuantity m_quantity;
    LONG m_nHighVoltageLow = 0;
    LONG m_nHighVoltageHigh = 0;
    LONG m_nHighVoltageSpan = 0;
    LONG m_nOffsetLow = 0;
    LONG m_nOffsetHigh = 0;
    LONG m_nOffsetSpan = 0;
};

// The handlers of every channel the active image window shows, in channel-bit order; the step table
// is that of the channel found last.
class CEvtH_SmartDetector : public CEvtH_PMTn {
public:
    void GetValueRecord(KnobValueRecord& record) override;
    void SetValueFromRecord(const KnobValueRecord& record) override;
    void OnKnobTurned(LONG count, LONG range, LONG panel) override;

protected:
    CEvtH_SmartDetector(const wchar_t* className, const wchar_t* name, EQuantity quantity);

private:
    // The channels shown: outside sequential scanning the n-th active detection unit for bit n - 1,
    // in sequential scanning the detector of sequence entry n - 1. Channel becomes the last, 0 without.
    std::vector<LONG> FindChannels();
};

class CEvtH_SmartGain : public CEvtH_SmartDetector {
public:
    CEvtH_SmartGain() : CEvtH_SmartDetector(L"CEvtH_SmartGain", L"Smart Gain", kHighVoltage) {}
};

class CEvtH_SmartOffset : public CEvtH_SmartDetector {
public:
    CEvtH_SmartOffset() : CEvtH_SmartDetector(L"CEvtH_SmartOffset", L"Smart Offset", kOffset) {}
};

#define VARNOK_DETECTOR_KNOB(Class, Name, Channel, Quantity)                                                 \
    class Class : public CEvtH_PMTn {                                                                        \
    public:                                                                                                  \
        Class() : CEvtH_PMTn(L## #Class, Name, Channel, Quantity) {}                                         \
    };

VARNOK_DETECTOR_KNOB(CEvtH_PMT1_HighVoltage, L"Gain PMT 1", 1, kHighVoltage)
VARNOK_DETECTOR_KNOB(CEvtH_PMT2_HighVoltage, L"Gain PMT 2", 2, kHighVoltage)
VARNOK_DETECTOR_KNOB(CEvtH_PMT3_HighVoltage, L"Gain PMT 3", 3, kHighVoltage)
VARNOK_DETECTOR_KNOB(CEvtH_PMT4_HighVoltage, L"Gain PMT 4", 4, kHighVoltage)
VARNOK_DETECTOR_KNOB(CEvtH_PMTT_HighVoltage, L"Gain PMT Trans", 100, kHighVoltage)
VARNOK_DETECTOR_KNOB(CEvtH_PMTNDD1_HighVoltage, L"Gain PMT NDD1", 1000, kHighVoltage)
VARNOK_DETECTOR_KNOB(CEvtH_PMTNDD2_HighVoltage, L"Gain PMT NDD2", 1001, kHighVoltage)
VARNOK_DETECTOR_KNOB(CEvtH_PMTNDD3_HighVoltage, L"Gain PMT NDD3", 1002, kHighVoltage)
VARNOK_DETECTOR_KNOB(CEvtH_PMTNDD4_HighVoltage, L"Gain PMT NDD4", 1003, kHighVoltage)
VARNOK_DETECTOR_KNOB(CEvtH_PMT1_VideoOffset, L"Offset PMT 1", 1, kOffset)
VARNOK_DETECTOR_KNOB(CEvtH_PMT2_VideoOffset, L"Offset PMT 2", 2, kOffset)
VARNOK_DETECTOR_KNOB(CEvtH_PMT3_VideoOffset, L"Offset PMT 3", 3, kOffset)
VARNOK_DETECTOR_KNOB(CEvtH_PMT4_VideoOffset, L"Offset PMT 4", 4, kOffset)
VARNOK_DETECTOR_KNOB(CEvtH_PMTT_VideoOffset, L"Offset PMT Trans", 100, kOffset)
VARNOK_DETECTOR_KNOB(CEvtH_PMTNDD1_VideoOffset, L"Offset PMT NDD1", 1000, kOffset)
VARNOK_DETECTOR_KNOB(CEvtH_PMTNDD2_VideoOffset, L"Offset PMT NDD2", 1001, kOffset)
VARNOK_DETECTOR_KNOB(CEvtH_PMTNDD3_VideoOffset, L"Offset PMT NDD3", 1002, kOffset)
VARNOK_DETECTOR_KNOB(CEvtH_PMTNDD4_VideoOffset, L"Offset PMT NDD4", 1003, kOffset)

#undef VARNOK_DETECTOR_KNOB
