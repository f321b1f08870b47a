#pragma once
// The commands that set optical elements of the light path: laser-line intensities of the AOTFs, the
// filter wheels, the scan phase, the pinhole and the scan-field rotation. Lines and filter positions count
// from 0 here and from 1 in the macro lines. A clone copies every argument.

#include "commands/core/Command.h"
#include "foundation/LPublisher.h"

class CModelSettings;
class CObjective;

class CCmdSetAOTFValue : public CCommand {
public:
    // The intensity is the physical value the macro line shows; the value set goes on to the AOTF.
    CCmdSetAOTFValue(LONG qualifier, LONG line, LONG deviceIntensity, double intensity, LONG valueSet);
    CCommand* Clone() override {
        return new CCmdSetAOTFValue(m_nQualifier, m_nLine, m_nDeviceIntensity, m_dIntensity, m_nValueSet);
    }
    void Execute(bool mode) override;

private:
    LONG m_nQualifier;
    LONG m_nLine;
    LONG m_nDeviceIntensity;
    double m_dIntensity;
    LONG m_nValueSet;
};

class CCmdSetLowAOTFValue : public CCommand {
public:
    CCmdSetLowAOTFValue(LONG qualifier, LONG line, LONG deviceIntensity, double intensity);
    CCommand* Clone() override {
        return new CCmdSetLowAOTFValue(m_nQualifier, m_nLine, m_nDeviceIntensity, m_dIntensity);
    }
    void Execute(bool mode) override;

private:
    LONG m_nQualifier;
    LONG m_nLine;
    LONG m_nDeviceIntensity;
    double m_dIntensity;
};

class CCmdSetFilter : public CCommand, public CLPublisher {
public:
    static constexpr LONG kBeamExpander = 120;

    CCmdSetFilter(LONG filterType, LONG position);
    CCommand* Clone() override { return new CCmdSetFilter(m_nType, m_nPosition); }
    // The beam expander is waited for, with the wait announced around it, also when it fails.
    void Execute(bool mode) override;

private:
    LONG m_nType;
    LONG m_nPosition;
};

// The spectrum value (the polarizer's angle) of a filter wheel through the instrument-settings model;
// a value outside the wheel's range, or a missing wheel, fails.
class CCmdSetFilterSpectrum : public CCommand {
public:
    CCmdSetFilterSpectrum(LONG filterType, double value);
    CCommand* Clone() override { return new CCmdSetFilterSpectrum(m_nType, m_dValue); }
    void Execute(bool mode) override;

private:
    LONG m_nType;
    double m_dValue;
};

// A shutter of the excitation paths opened (true) or closed through the instrument-settings model; the
// macro line sets the shutter's property to True or False.
class CCmdShutter : public CCommand {
public:
    void Execute(bool mode) override;

protected:
    using Setter = void (CModelSettings::*)(bool);
    CCmdShutter(const wchar_t* name, const wchar_t* property, Setter set, bool open);

    bool m_bOpen;

private:
    Setter m_set;
};

class CCmdVisShutter : public CCmdShutter {
public:
    explicit CCmdVisShutter(bool open);
    CCommand* Clone() override { return new CCmdVisShutter(m_bOpen); }
};

class CCmdUVShutter : public CCmdShutter {
public:
    explicit CCmdUVShutter(bool open);
    CCommand* Clone() override { return new CCmdUVShutter(m_bOpen); }
};

class CCmdMPShutter : public CCmdShutter {
public:
    explicit CCmdMPShutter(bool open);
    CCommand* Clone() override { return new CCmdMPShutter(m_bOpen); }
};

class CCmdChaserVisShutter : public CCmdShutter {
public:
    explicit CCmdChaserVisShutter(bool open);
    CCommand* Clone() override { return new CCmdChaserVisShutter(m_bOpen); }
};

class CCmdChaserUVShutter : public CCmdShutter {
public:
    explicit CCmdChaserUVShutter(bool open);
    CCommand* Clone() override { return new CCmdChaserUVShutter(m_bOpen); }
};

class CCmdSetPhase : public CCommand {
public:
    // The phase in device steps; the value in units is what the macro line shows.
    CCmdSetPhase(LONG phaseSteps, double phase);
    CCommand* Clone() override { return new CCmdSetPhase(m_nPhaseSteps, m_dPhase); }
    void Execute(bool mode) override;

private:
    LONG m_nPhaseSteps;
    double m_dPhase;
};

class CCmdSetPinhole : public CCommand {
public:
    // The position in device units; the physical size, in the device's unit (metres), is what the
    // macro line shows in micrometres.
    CCmdSetPinhole(LONG position, double physical);
    CCommand* Clone() override { return new CCmdSetPinhole(m_nPosition, m_dPhysical); }
    void Execute(bool mode) override;

private:
    LONG m_nPosition;
    double m_dPhysical;
};

class CCmdSetAiryDisc : public CCommand {
public:
    // That many Airy units of the objective.
    CCmdSetAiryDisc(double airyUnits, const CObjective* objective);
    CCommand* Clone() override { return new CCmdSetAiryDisc(m_dAiryUnits, m_pObjective); }
    void Execute(bool mode) override;

private:
    double m_dAiryUnits;
    const CObjective* m_pObjective;
};

class CCmdSetScanRotationAngle : public CCommand {
public:
    CCmdSetScanRotationAngle(LONG rotationSteps, double angle);
    CCommand* Clone() override { return new CCmdSetScanRotationAngle(m_nRotationSteps, m_dAngle); }
    // Fails without a rotator.
    void Execute(bool mode) override;

private:
    LONG m_nRotationSteps;
    double m_dAngle;
};

// The beam splitter's commands address its lines by wavelength (nm).
class CCmdSetWelvarValue : public CCommand {
public:
    // The device intensity goes to the beam splitter; the physical one is what the macro line shows.
    CCmdSetWelvarValue(LONG line, LONG deviceIntensity, double intensity);
    CCommand* Clone() override { return new CCmdSetWelvarValue(m_nLine, m_nDeviceIntensity, m_dIntensity); }
    void Execute(bool mode) override;

private:
    LONG m_nLine;
    LONG m_nDeviceIntensity;
    double m_dIntensity;
};

class CCmdSetWelvarReflection : public CCommand {
public:
    explicit CCmdSetWelvarReflection(LONG line);
    CCommand* Clone() override { return new CCmdSetWelvarReflection(m_nLine); }
    void Execute(bool mode) override;

private:
    LONG m_nLine;
};

class CCmdEnableWelvarDoubleMode : public CCommand {
public:
    CCmdEnableWelvarDoubleMode(LONG line, bool enable);
    CCommand* Clone() override { return new CCmdEnableWelvarDoubleMode(m_nLine, m_bEnable); }
    void Execute(bool mode) override;

private:
    LONG m_nLine;
    bool m_bEnable;
};

class CCmdWelvarSuppressReflection : public CCommand {
public:
    explicit CCmdWelvarSuppressReflection(bool suppress);
    CCommand* Clone() override { return new CCmdWelvarSuppressReflection(m_bSuppress); }
    void Execute(bool mode) override;

private:
    bool m_bSuppress;
};
