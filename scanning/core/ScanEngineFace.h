#pragma once
// What the layers below the scan engine read of it: the engine registers its face at start-up, as the
// root registers itself as the error root; without one the lower layers take the defaults.

#include "platform/wintypes.h"

class CObjective;

class CScanEngineFace {
public:
    virtual ~CScanEngineFace() = default;
    // The value of the current scan settings that the beam-splitter configurator keeps a copy of.
    virtual DWORD GetWelvarSettingsValue() const = 0;
    // The objective of the current scan settings, or null.
    virtual CObjective* GetCurrentObjective() const = 0;
    // Reads the current objective anew from the current stand's objective turret.
    virtual void RefreshCurrentObjective() = 0;

    // Null until the engine registered; a registration replaces the previous one, null removes it.
    static CScanEngineFace* GetInstance();
    static void Register(CScanEngineFace* engine);
};
