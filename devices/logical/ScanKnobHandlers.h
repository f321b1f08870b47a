#pragma once
// The knob handlers of scan parameters: the pinhole, the zoom, the scan phases, the rotation and the
// panning of the scan field. All but panning step their device value by the span-scaled rule on their
// own step tables; the panning knobs move the scan position by a share of the field per count.

#include "devices/logical/EventHandlerBase.h"

class CModelScannerFace;
class CPinholeFace;

class CEvtH_Pinhole : public CSpanScaledHandler {
public:
    CEvtH_Pinhole();

    // The hardware model's pinhole model, which must report a pinhole.
    bool Attach() override;
    void OnKnobTurned(LONG count, LONG range, LONG panel) override;
    // Metres are shown in the largest unit that gives a value of at least 1, which sets the scale;
    // Airy units need the objective in the working position and show "---" without one.
    void GetValueRecord(KnobValueRecord& record) override;
    void SetValueFromRecord(const KnobValueRecord& record) override;
    double DeviceToPhysical(LONG value) const override;
    LONG PhysicalToDevice(double value) const override;
    double GetScale() const override { return m_dScale; }

    static inline LONG s_carry = 0;

private:
    CPinholeFace* Pinhole() const;

    double m_dScale = 1.0;
};

class CEvtH_Zoom : public CSpanScaledHandler {
public:
    CEvtH_Zoom();

    // The scanner model's zoom range: Low is the device value of the largest zoom.
    bool Attach() override;
    // Turning up raises the zoom factor, which lowers the device value.
    void OnKnobTurned(LONG count, LONG range, LONG panel) override;
    void GetValueRecord(KnobValueRecord& record) override;
    void SetValueFromRecord(const KnobValueRecord& record) override;
    double DeviceToPhysical(LONG value) const override;
    LONG PhysicalToDevice(double value) const override;

    static inline LONG s_carry = 0;
};

// The x phase of the scan: its limits and conversions are the scan control unit's, its value the
// hardware model's (which answers the virtual settings in virtual mode).
class CEvtH_Phase : public CSpanScaledHandler {
public:
    CEvtH_Phase();

    bool Attach() override;
    void OnKnobTurned(LONG count, LONG range, LONG panel) override;
    void GetValueRecord(KnobValueRecord& record) override;
    void SetValueFromRecord(const KnobValueRecord& record) override;
    double DeviceToPhysical(LONG value) const override;
    LONG PhysicalToDevice(double value) const override;

    static inline LONG s_carry = 0;
};

// The y phase of the scan, read and written at the scan control unit.
class CEvtH_PhaseY : public CSpanScaledHandler {
public:
    CEvtH_PhaseY();

    bool Attach() override;
    void OnKnobTurned(LONG count, LONG range, LONG panel) override;
    void GetValueRecord(KnobValueRecord& record) override;
    // Through the hardware model, which publishes.
    void SetValueFromRecord(const KnobValueRecord& record) override;
    double DeviceToPhysical(LONG value) const override;
    LONG PhysicalToDevice(double value) const override;

    static inline LONG s_carry = 0;
};

// The scan-field rotation: a coarse device, so counts collect until they make a unit.
class CEvtH_Rotator : public CSpanScaledHandler {
public:
    CEvtH_Rotator();

    // The rotator, which must be initialised.
    bool Attach() override;
    void OnKnobTurned(LONG count, LONG range, LONG panel) override;
    // The angle in the rotator's unit.
    void GetValueRecord(KnobValueRecord& record) override;
    void SetValueFromRecord(const KnobValueRecord& record) override;
    double DeviceToPhysical(LONG value) const override;
    LONG PhysicalToDevice(double value) const override;

    static inline LONG s_carry = 0;
};

class CEvtH_Panning : public CEventHandlerBase {
public:
    // Active with a scanner model; the own table is not attached.
    bool Attach() override;
    bool SelectStep(LONG index, LONG steps) override { return SelectTableEntry(&m_ownTable, index, steps); }
    // 100 / pixels of the axis per unit of the fractional rule, towards the count's sign.
    void OnKnobTurned(LONG count, LONG range, LONG panel) override;
    void GetValueRecord(KnobValueRecord& record) override;
    void SetScale(double scale) override { m_dScale = scale; }
    double GetScale() const override { return m_dScale; }

protected:
    struct SAxis {
        bool horizontal;
        LONG forward;
        LONG backward;
        LONG controlKind;
    };
    CEvtH_Panning(const wchar_t* className, const wchar_t* name, const SAxis& axis, double& carry);

private:
    const SAxis m_axis;
    double& m_carry;
    double m_dScale = 1.0;
};

class CEvtH_PanningHorizontal : public CEvtH_Panning {
public:
    CEvtH_PanningHorizontal();
    static inline double s_carry = 0.0;
};

class CEvtH_PanningVertical : public CEvtH_Panning {
public:
    CEvtH_PanningVertical();
    static inline double s_carry = 0.0;
};
