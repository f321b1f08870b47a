#pragma once
// Quantification, the dispatch interface through which a client reads the curves of an image window's
// quantification: one pane's samples (or one ROI curve of it) and the positions along the first
// dimension, each as a vector of doubles.

#include "automation/core/ComAutomationHelper.h"
#include "platform/com/TypeLib.h"

inline constexpr IID IID_Quantification = {
    0x1BD09D11, 0xABDF, 0x11D3, {0xBE, 0x1A, 0x00, 0x10, 0x4B, 0x43, 0xE7, 0xC1}};

// The chart's panes as a client names them.
enum EPane : int32_t {
    ePaneUnknown = 0,
    ePane1 = 1,
    ePane2 = 2,
    ePane3 = 3,
    ePane4 = 4,
    ePane5 = 5,
    ePane6 = 6,
    ePane7 = 7,
    ePane8 = 8,
    ePane9 = 9,
};

struct Quantification : IDispatch {
    // The pane's samples, as many as pane 1 has; ROI from 1, for panes that hold ROI curves.
    virtual HRESULT GetData(EPane pane, LONG roi, SAFEARRAY** data) = 0;
    virtual HRESULT GetOrdinate(SAFEARRAY** data) = 0;

protected:
    ~Quantification() = default;
};

template <> struct CLComInterface<Quantification> {
    static constexpr const IID& kIid = IID_Quantification;
    static std::span<const platform::com::DispatchEntry> Table();
};

// The lines of the program's type library.
extern const platform::com::InterfaceInfo kQuantificationInterface;
extern const platform::com::EnumInfo kPaneEnum;
