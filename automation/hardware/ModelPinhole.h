#pragma once
// The model of the detection pinhole: the knob handler, panels and the hardware model's members reach
// the pinhole through it, in device units, as a size or in Airy units of an objective. Every operation
// looks the pinhole up afresh and answers 0, 0.0 or nothing without one; the pinhole's range and
// initialisation errors pass through.

#include "automation/core/Model.h"
#include "automation/core/PinholeFace.h"

class CPinhole;

class CModelPinhole : public CModel, public CPinholeFace {
    DECLARE_DYNAMIC(CModelPinhole)
public:
    // The pinhole exists and is initialised.
    bool IsReady() const override;
    bool IsAvailable() const override;

    LONG GetPinholeDevMin() const override;
    LONG GetPinholeDevMax() const override;
    // Highest minus lowest device position.
    LONG GetPinholeDevSpan() const override;
    LONG GetPinholePosition() const override;
    void SetPinholePosition(LONG position, bool publish) override;
    // Published, as a panel's or knob's move is.
    void SetPosition(LONG position) override { SetPinholePosition(position, true); }
    // The pinhole's physical unit is the metre.
    double ToPhysical(LONG position) const override;
    LONG FromPhysical(double value) const override;
    double ToAiryUnits(LONG position, const CObjective* objective) const override;
    LONG FromAiryUnits(double airyUnits, const CObjective* objective) const;
    // The driver's physical range; -1.0 while the pinhole is not initialised.
    double GetPinholePhysicalMin() const;
    double GetPinholePhysicalMax() const;
    // The driver's unit; "?" without a pinhole.
    CString GetPinholeUnit() const;
    // "m" until a panel sets another.
    CString GetUnitText() const override { return m_displayUnit; }
    void SetDisplayUnit(const CString& unit) { m_displayUnit = unit; }

    // Through the scan settings' Airy-disc configurator, which moves the pinhole and keeps its value in
    // Airy units up to date; without a pinhole setters do nothing and getters answer 0.
    void SetPinholeByScanSettings(LONG position);
    LONG GetPinholeByScanSettings() const;
    void SetPinholePhysical(double metres);
    double GetPinholePhysical() const;
    // The pinhole is initialised and bound to the configurator.
    bool CanSetAiryDisc() const;
    // Moves the pinhole to that many Airy units of the current objective; false, and nothing moves,
    // unless it can.
    bool SetAiryDisc(double airyUnits);

private:
    // The body's answer for the tree's pinhole, the neutral value without one.
    template <class T, class Body> static T OnPinhole(T neutral, Body&& body);
    // The body's answer for the scan settings' Airy-disc interface while the tree has a pinhole.
    template <class T, class Body> static T OnAiryDisc(T neutral, Body&& body);

    CString m_displayUnit = L"m";
};
