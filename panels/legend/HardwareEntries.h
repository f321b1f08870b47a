#pragma once
// The legend lines of the hardware: each detection channel's gain and offset, the scan phase and the
// pinhole position. Each reads the hardware models; a model error while the legend asks for the texts
// leaves the line's defaults.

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
