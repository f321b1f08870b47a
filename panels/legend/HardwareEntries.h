#pragma once
// The legend lines of the hardware: each detection channel's gain and offset, the scan phase, the
// pinhole position, the objective, the stand, the stage position, the filter wheels and the instrument
// parameter setting in use. Each reads the hardware models; a model
// error while the legend asks for the texts leaves the line's defaults.

#include "panels/legend/EntryObj.h"

// A line of one detection channel: its index into the signal model's channel list comes from the table.
class CEntryObjDetectionChannel : public CEntryObj {
public:
    CEntryObjDetectionChannel(const SLegendEntrySpec& spec, const CString& fallback);
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;

protected:
    // The value and unit of the channel; may throw CLErrorPtr.
    virtual void ChannelTexts(LONG channel, CString& value, CString& unit) const = 0;

private:
    LONG m_index;
    // What a refresh writes when the channel cannot be read; without a value a channel outside the list
    // writes nothing.
    CString m_fallback;
};

class CEntryObjDetUnit : public CEntryObjDetectionChannel {
public:
    explicit CEntryObjDetUnit(const SLegendEntrySpec& spec) : CEntryObjDetectionChannel(spec, CString()) {}

protected:
    void ChannelTexts(LONG channel, CString& value, CString& unit) const override;
};

class CEntryObjDetUnitOffset : public CEntryObjDetectionChannel {
public:
    explicit CEntryObjDetUnitOffset(const SLegendEntrySpec& spec) : CEntryObjDetectionChannel(spec, L"-") {}

protected:
    // In percent of the unit's offset range; "-" for a unit without one.
    void ChannelTexts(LONG channel, CString& value, CString& unit) const override;
};

class CEntryObjPhase : public CEntryObj {
public:
    explicit CEntryObjPhase(const SLegendEntrySpec& spec);
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;
};

// The laser power the scan head's photo diode measures.
class CEntryObjLaserDiode : public CEntryObj {
public:
    explicit CEntryObjLaserDiode(const SLegendEntrySpec& spec);
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;
};

// The pinhole's size in Airy units of the current objective; "-" without a pinhole or objective. A move
// of the pinhole and a change of objective refresh it.
class CEntryObjPinholeAiry : public CEntryObj {
public:
    explicit CEntryObjPinholeAiry(const SLegendEntrySpec& spec);
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;
};

// The pinhole position in device steps.
class CEntryObjPinhole : public CEntryObj {
public:
    explicit CEntryObjPinhole(const SLegendEntrySpec& spec);
    void Receive(CLSubscriptive* message) override;
    // A pinhole that fails to answer is reported to the operator; the row still gets its texts.
    void RefreshLegendRow() override;
};

// The scan field's rotation angle; "-" without a rotator.
class CEntryScanFieldRotation : public CEntryObj {
public:
    explicit CEntryScanFieldRotation(const SLegendEntrySpec& spec);
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;
};

class CObjective;
class TM_HW_StagePosition;

// The current objective: "<type> <magnification>x <aperture> <immersion>".
class CEntryObjObjective : public CEntryObj {
public:
    explicit CEntryObjObjective(const SLegendEntrySpec& spec);
    // An empty value without an objective.
    void Receive(CLSubscriptive* message) override;
    // "-" without an objective, also when the stand has no turret.
    void RefreshLegendRow() override;
};

// The microscope stand's name; "-" without a microscope model.
class CEntryObjMicroscopeStand : public CEntryObj {
public:
    explicit CEntryObjMicroscopeStand(const SLegendEntrySpec& spec);
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;
};

// The stage's position along one axis in micrometres; "-" while no initialised stage is there.
class CEntryObjStagePosition : public CEntryObj {
public:
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;

protected:
    CEntryObjStagePosition(const SLegendEntrySpec& spec, LONG axis);
    virtual double Coordinate(const TM_HW_StagePosition& position) const = 0;

private:
    LONG m_axis;
};

class CEntryObjStageXPosition : public CEntryObjStagePosition {
public:
    explicit CEntryObjStageXPosition(const SLegendEntrySpec& spec) : CEntryObjStagePosition(spec, 100) {}

protected:
    double Coordinate(const TM_HW_StagePosition& position) const override;
};

class CEntryObjStageYPosition : public CEntryObjStagePosition {
public:
    explicit CEntryObjStageYPosition(const SLegendEntrySpec& spec) : CEntryObjStagePosition(spec, 200) {}

protected:
    double Coordinate(const TM_HW_StagePosition& position) const override;
};

// One laser line of one AOTF: the intensity with its unit, two blanks and the wavelength, the driver's
// wavelength unit beside it. After a refresh the modulator's lines (type 50) show only the intensity.
class CEntryObjAOTF : public CEntryObj {
public:
    explicit CEntryObjAOTF(const SLegendEntrySpec& spec);
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;

    // The AOTF type and line the identifier stands for: 36600 on visible, 36612 on UV, 36751 on the
    // modulator's.
    static void SplitIdentifier(UINT id, LONG& type, LONG& line);

private:
    // False, the texts untouched, without that AOTF.
    bool LineTexts(bool intensityOnlyForModulator, CString& value, CString& unit) const;

    LONG m_type = 0;
    LONG m_line = 0;
};

// The file title of the instrument parameter setting in use.
class CEntryObjFiltersetting : public CEntryObj {
public:
    explicit CEntryObjFiltersetting(const SLegendEntrySpec& spec);
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;
};

// The filter in the light path of one filter wheel, the wheel's index into the settings model's list
// from the table; "-" for a wheel the instrument does not have.
class CEntryObjFilterWheel : public CEntryObj {
public:
    explicit CEntryObjFilterWheel(const SLegendEntrySpec& spec);
    void SetWheel(LONG kind) { m_wheel = kind; }
    // Only for its own wheel.
    void Receive(CLSubscriptive* message) override;
    // An empty value and unit without the settings model.
    void RefreshLegendRow() override;

private:
    LONG m_index;
    LONG m_wheel = 0;
};

// The z-wide drive's position in micrometres, from the logical drive's moves and the drive's polls.
class CEntryZWidePosition : public CEntryObj {
public:
    explicit CEntryZWidePosition(const SLegendEntrySpec& spec);
    void Receive(CLSubscriptive* message) override;
    // "-" without a microscope model.
    void RefreshLegendRow() override;
};
