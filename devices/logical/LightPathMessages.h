#pragma once
// Bus messages of the light-path devices: a changed AOTF or beam-splitter line, a moved pinhole, a
// turned filter wheel and a changed beam-expander magnification.

#include "foundation/LSubscriptive.h"
#include "platform/wintypes.h"

// An AOTF line's intensity (or low intensity) changed; never sent by the beam splitter.
class TM_HW_Aotf : public CLSubscriptive {
public:
    TM_HW_Aotf() = default;
    TM_HW_Aotf(LONG kind, LONG laserLine, LONG valueSet, LONG value, bool lowValue)
        : m_nKind(kind), m_nLaserLine(laserLine), m_nValueSet(valueSet), m_nValue(value),
          m_bLowValue(lowValue) {}
    LONG GetKind() const { return m_nKind; }
    LONG GetLaserLine() const { return m_nLaserLine; }
    // The intensity bank; 0 for a low value.
    LONG GetValueSet() const { return m_nValueSet; }
    // Device units.
    LONG GetValue() const { return m_nValue; }
    bool IsLowValue() const { return m_bLowValue; }

private:
    LONG m_nKind = 0;
    LONG m_nLaserLine = -1;
    LONG m_nValueSet = 0;
    LONG m_nValue = 0;
    bool m_bLowValue = false;
};

// A line of the beam splitter changed.
class TM_HW_Welvar : public CLSubscriptive {
public:
    explicit TM_HW_Welvar(LONG laserLine = -1) : m_nLaserLine(laserLine) {}
    LONG GetLaserLine() const { return m_nLaserLine; }

private:
    LONG m_nLaserLine;
};

// The pinhole moved or its magnification changed: subscribers read position and Airy size again.
class TM_HW_Pinhole : public CLSubscriptive {};

// A filter wheel turned to another slot.
class TM_HW_FilterWheelTurned : public CLSubscriptive {
public:
    explicit TM_HW_FilterWheelTurned(LONG kind = 0) : m_nKind(kind) {}
    // The wheel kind code of the wheel that turned.
    LONG GetKind() const { return m_nKind; }

private:
    LONG m_nKind;
};

// The beam expander turned: the magnification of the filter now in the beam, 1.0 without one.
class TM_HW_BeamExpander : public CLSubscriptive {
public:
    explicit TM_HW_BeamExpander(double factor = 0.0) : m_dFactor(factor) {}
    double GetFactor() const { return m_dFactor; }

private:
    double m_dFactor;
};
