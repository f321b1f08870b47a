#pragma once
// What the layers below the beam-splitter (Welvar) configurator read and set of it: its values by
// wavelength. The configurator registers itself when it is made; without one there is no beam
// splitter to serve a line.

#include "platform/wintypes.h"

class CWelvarFace {
public:
    virtual ~CWelvarFace() = default;
    // False until the configurator found a beam splitter and finished its set-up.
    virtual bool IsInitialized() const = 0;
    // -1 for a line without configuration; setting one raises 0x20005210.
    virtual LONG GetIntensity(LONG line) const = 0;
    virtual LONG GetLowIntensity(LONG line) const = 0;
    virtual bool IsDoubleMode(LONG line) const = 0;
    virtual bool SetIntensity(LONG line, LONG intensity) = 0;
    virtual bool SetLowIntensity(LONG line, LONG intensity) = 0;

    // Null until the configurator registered; a registration replaces the previous one.
    static CWelvarFace* GetInstance();
    static void Register(CWelvarFace* configurator);
    // Registered and initialised.
    static CWelvarFace* GetActive() {
        CWelvarFace* face = GetInstance();
        return face && face->IsInitialized() ? face : nullptr;
    }
};
