#pragma once
// The dispatch interface "Bleacher": automation clients open and close the bleach dialog through it.

#include "automation/core/ComAutomationHelper.h"

inline constexpr IID IID_Bleacher = {
    0x7AB7F11A, 0xFF05, 0x4EA4, {0xA5, 0xD7, 0x40, 0x96, 0xE6, 0xF5, 0xBC, 0x41}};

struct Bleacher : IDispatch {
    virtual HRESULT OpenDialog() = 0;
    virtual HRESULT CloseDialog() = 0;
};

template <> struct CLComInterface<Bleacher> {
    static constexpr const IID& kIid = IID_Bleacher;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Bleacher's lines of the program's type library.
extern const platform::com::InterfaceInfo kBleacherInterface;
