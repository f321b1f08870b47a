#pragma once
// The dispatch interface "Welvar" of the acousto-optical beam splitter: line intensities by wavelength
// in physical units, double suppression, reflection suppression and reflection mode.

#include "automation/core/ComAutomationHelper.h"

inline constexpr IID IID_Welvar = {
    0x3D8E51A7, 0x6C2B, 0x4F19, {0xA4, 0x57, 0x2E, 0x91, 0xB8, 0x0C, 0x73, 0xD6}};

struct Welvar : IDispatch {
    virtual HRESULT SetLaserLineIntensity(LONG laserLine, double intensity) = 0;
    virtual HRESULT GetLaserLineIntensity(LONG laserLine, double* intensity) = 0;
    virtual HRESULT EnableDoubleSuppression(LONG laserLine, BOOL enable) = 0;
    virtual HRESULT get_SuppressReflection(BOOL* on) = 0;
    virtual HRESULT put_SuppressReflection(BOOL on) = 0;
    virtual HRESULT SetReflectionMode(LONG laserLine) = 0;

protected:
    ~Welvar() = default;
};

template <> struct CLComInterface<Welvar> {
    static constexpr const IID& kIid = IID_Welvar;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Its lines of the program's type library.
extern const platform::com::InterfaceInfo kWelvarInterface;
