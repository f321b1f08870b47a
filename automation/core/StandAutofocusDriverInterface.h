/*
 * Declares the autofocus driver's interface on top of IDrvSDKDevice and ties it to its id and
 * dispatch table through a CLComInterface specialization. An implementing object must also supply
 * the inherited device members, since the joined table serves both groups.
 */
#pragma once
// The dispatch interface of the stand's autofocus driver: the user's autofocus preferences.

#include "automation/core/StandSDKDriverInterfaces.h"

inline constexpr IID IID_IDrvSDKAutofocus = {
    0x3C1B7A52, 0x6D0E, 0x4F8B, {0x9E, 0x21, 0x5A, 0x77, 0x0C, 0x4D, 0x18, 0xB3}};

struct IDrvSDKAutofocus : IDrvSDKDevice {
    // A number in spite of the name, matching VT_I4 in the member table; of the members added here
    // only FrameGrabber is text.
    virtual HRESULT get_TriggerPortName(LONG* port) = 0;
    virtual HRESULT put_TriggerPortName(LONG port) = 0;
    virtual HRESULT get_TriggerPortName_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_FrameGrabber(BSTR* name) = 0;
    virtual HRESULT get_VideoFormat(LONG* format) = 0;
    virtual HRESULT put_VideoFormat(LONG format) = 0;
    virtual HRESULT get_VideoFormat_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_AcceleratedMode(LONG* accelerated) = 0;
    virtual HRESULT put_AcceleratedMode(LONG accelerated) = 0;
    virtual HRESULT get_AcceleratedMode_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_FocusRangeMode(LONG* mode) = 0;
    virtual HRESULT put_FocusRangeMode(LONG mode) = 0;
    virtual HRESULT get_FocusRangeMode_Choices(VARIANT* choices) = 0;
    virtual HRESULT get_NumberOfSamples(LONG* samples) = 0;
    virtual HRESULT put_NumberOfSamples(LONG samples) = 0;

protected:
    // Protected and not virtual, so that an object can't be deleted through a pointer to this
    // interface.
    ~IDrvSDKAutofocus() = default;
};

template <> struct CLComInterface<IDrvSDKAutofocus> {
    static constexpr const IID& kIid = IID_IDrvSDKAutofocus;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Its line of the program's type library.
std::span<const platform::com::InterfaceInfo* const> StandAutofocusDriverInterfaceInfos();
