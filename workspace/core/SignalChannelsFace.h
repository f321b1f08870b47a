#pragma once
// What the signal panels read of the detection channels, and what their views take of them.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

// What the signal panels read of the detection channels; the signal model offers it.
class CSignalChannelsFace {
public:
    virtual int GetDetectionChannelCount() const = 0;
    // The detection channel number of the channel (from 1).
    virtual LONG GetChannelNumber(int channel) const = 0;
    // The caption of the channel (from 1); empty for none.
    virtual CString GetChannelName(int channel) const = 0;
    // The two channel properties that make the panel higher.
    virtual bool HasFirstChannelProperty(int channel) const = 0;
    virtual bool HasSecondChannelProperty(int channel) const = 0;
    // Every channel leaves its extended dynamics, as the extended-dynamics panel goes.
    virtual void SwitchOffExtendedDynamics() = 0;

protected:
    ~CSignalChannelsFace() = default;
};

// What the signal panels take of their columns before their window exists.
class CSignalColumnsFace {
public:
    virtual void AddDetectionUnit(LONG channel, const CString& name, int index) = 0;
    virtual void SetShowPreamplifier(bool show) = 0;
    virtual void SetShowCalibrate(bool show) = 0;
    virtual void SetColumnCount(int count) = 0;

protected:
    ~CSignalColumnsFace() = default;
};
