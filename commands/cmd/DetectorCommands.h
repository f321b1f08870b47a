#pragma once
// The commands that set the detection units, addressed by channel: gain and offset in device values,
// activation, preamplifier mode, automatic calibration, and the extended-dynamics gain, offset and
// activation. The macro lines give the gain and offset in physical units, converted when the command is
// made; the extended-dynamics commands have no macro line. A clone copies every argument.

#include "commands/core/Command.h"

class CCmdSetDetVoltage : public CCommand {
public:
    CCmdSetDetVoltage(LONG channel, LONG gain);
    CCommand* Clone() override { return new CCmdSetDetVoltage(m_nChannel, m_nGain); }
    void Execute(bool mode) override;

private:
    LONG m_nChannel;
    LONG m_nGain;
};

class CCmdSetDetOffset : public CCommand {
public:
    CCmdSetDetOffset(LONG channel, LONG offset);
    CCommand* Clone() override { return new CCmdSetDetOffset(m_nChannel, m_nOffset); }
    void Execute(bool mode) override;

private:
    LONG m_nChannel;
    LONG m_nOffset;
};

class CCmdSetDetActive : public CCommand {
public:
    CCmdSetDetActive(LONG channel, bool active);
    CCommand* Clone() override { return new CCmdSetDetActive(m_nChannel, m_bActive); }
    void Execute(bool mode) override;

private:
    LONG m_nChannel;
    bool m_bActive;
};

// A channel's LUT by its full name; its macro line quotes the name.
class CCmdSetFSLut : public CCommand {
public:
    CCmdSetFSLut(LONG channel, const CString& lutName);
    CCommand* Clone() override { return new CCmdSetFSLut(m_nChannel, m_sLutName); }
    void Execute(bool mode) override;

private:
    LONG m_nChannel;
    CString m_sLutName;
};

class CCmdSetDetUnitPreampMode : public CCommand {
public:
    CCmdSetDetUnitPreampMode(LONG channel, LONG mode);
    CCommand* Clone() override { return new CCmdSetDetUnitPreampMode(m_nChannel, m_nMode); }
    void Execute(bool mode) override;

private:
    LONG m_nChannel;
    LONG m_nMode;
};

// The unit publishes the end of its calibration with the result.
class CCmdAutoCalibrateDetectionUnit : public CCommand {
public:
    explicit CCmdAutoCalibrateDetectionUnit(LONG channel);
    CCommand* Clone() override { return new CCmdAutoCalibrateDetectionUnit(m_nChannel); }
    void Execute(bool mode) override;

private:
    LONG m_nChannel;
};

// Device values 0 to 4095.
class CCmdSetExtDynDetVoltage : public CCommand {
public:
    CCmdSetExtDynDetVoltage(LONG channel, LONG gain);
    CCommand* Clone() override { return new CCmdSetExtDynDetVoltage(m_nChannel, m_nGain); }
    void Execute(bool mode) override;

private:
    LONG m_nChannel;
    LONG m_nGain;
};

class CCmdSetExtDynDetOffset : public CCommand {
public:
    CCmdSetExtDynDetOffset(LONG channel, LONG offset);
    CCommand* Clone() override { return new CCmdSetExtDynDetOffset(m_nChannel, m_nOffset); }
    void Execute(bool mode) override;

private:
    LONG m_nChannel;
    LONG m_nOffset;
};

// Activating switches the unit's extended dynamics on, deactivating switches them off.
class CCmdSetExtDynDetActive : public CCommand {
public:
    CCmdSetExtDynDetActive(LONG channel, bool active);
    CCommand* Clone() override { return new CCmdSetExtDynDetActive(m_nChannel, m_bActive); }
    void Execute(bool mode) override;

private:
    LONG m_nChannel;
    bool m_bActive;
};
