#pragma once

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "workspace/core/PoolButtonsFace.h"

#include <vector>
// What the views of the instrument-parameter-setting panel offer the panels around them, so that a
// panel reaches a view made by class name without knowing its class.

// The laser view: the laser settings of one method of the sequential scan in place of the current
// ones, and its two shutter boxes.
class CLaserControlFace {
public:
    // Marks the view as showing a sequence and shows the laser settings of the method at the index.
    virtual void ShowSequence(int index) = 0;
    // Shows the current laser settings again in place of a method's.
    virtual void ShowCurrent() = 0;
    virtual bool IsVisibleShutterChecked() const = 0;
    virtual bool IsUVShutterChecked() const = 0;

protected:
    ~CLaserControlFace() = default;
};

// The multiband view: its spectrum with the laser-line labels above it drawn anew.
class CSpectrumFace {
public:
    virtual void InvalidateSpectrum() = 0;

protected:
    ~CSpectrumFace() = default;
};

// The sequential-scan panel: where stored settings are dropped to become methods.
class CSettingDropFace {
public:
    // The method list's rectangle on the screen.
    virtual RECT GetMethodListRect() const = 0;
    // Adds the setting file as a method; an error is shown.
    virtual void AddMethod(const CString& path) = 0;

protected:
    ~CSettingDropFace() = default;
};

// The instrument-parameter panel as its views reach it.
class CIPSPanelFace {
public:
    // The sequential-scan panel registered with it; null without one.
    virtual CSettingDropFace* GetSettingDropTarget() const = 0;
    // The laser view's shutter boxes; false without the view.
    virtual bool IsVisibleShutterChecked() const = 0;
    virtual bool IsUVShutterChecked() const = 0;
    // The heights where the reflected- and the transmitted-light detector views stand, in panel
    // coordinates less 200; whether any channel is of that kind.
    virtual bool GetReflectedDetectorPositions(std::vector<LONG>& positions) const = 0;
    virtual bool GetTransmittedDetectorPositions(std::vector<LONG>& positions) const = 0;

protected:
    ~CIPSPanelFace() = default;
};
