#pragma once
// A small object model for the tests: gadgets with properties, methods, a child, events and a record,
// described by a type-library table of their own and reached through IDispatch.

#include "platform/com/ClassFactory.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"
#include "platform/com/ErrorInfo.h"

#include <atomic>
#include <string>

inline constexpr GUID LIBID_GadgetLib = {
    0x5B2C1E10, 0x4A11, 0x4F0E, {0x9A, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x01}};
inline constexpr IID IID_IGadget = {
    0x5B2C1E10, 0x4A11, 0x4F0E, {0x9A, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x02}};
inline constexpr IID IID_IGadgetEx = {
    0x5B2C1E10, 0x4A11, 0x4F0E, {0x9A, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x03}};
inline constexpr IID DIID__IGadgetEvents = {
    0x5B2C1E10, 0x4A11, 0x4F0E, {0x9A, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x04}};
inline constexpr CLSID CLSID_Gadget = {
    0x5B2C1E10, 0x4A11, 0x4F0E, {0x9A, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x05}};
inline constexpr GUID GUID_GadgetChange = {
    0x5B2C1E10, 0x4A11, 0x4F0E, {0x9A, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x06}};
inline constexpr GUID GUID_EGadgetMode = {
    0x5B2C1E10, 0x4A11, 0x4F0E, {0x9A, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x07}};

enum EGadgetMode { eSlow = 1, eFast = 2 };

struct GadgetChange;

struct IGadget : IDispatch {
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    virtual HRESULT get_Level(LONG* level) = 0;
    virtual HRESULT put_Level(LONG level) = 0;
    virtual HRESULT get_Enabled(VARIANT_BOOL* enabled) = 0;
    virtual HRESULT put_Enabled(VARIANT_BOOL enabled) = 0;
    virtual HRESULT get_Child(IGadget** child) = 0;
    virtual HRESULT Move(double x, double y, LONG speed, VARIANT tag, double* distance) = 0;
    virtual HRESULT GetRange(double* low, BSTR* unit) = 0;
    virtual HRESULT SetMode(EGadgetMode mode) = 0;
    virtual HRESULT Sum(SAFEARRAY* values, LONG* total) = 0;
    virtual HRESULT Fail(BSTR text) = 0;
    virtual HRESULT Throw() = 0;
    virtual HRESULT Fire(LONG value) = 0;
    virtual HRESULT Twice(LONG* value, BSTR* text) = 0;
};

struct IGadgetEx : IGadget {
    virtual HRESULT get_Version(LONG* version) = 0;
    virtual HRESULT get_Tag(VARIANT* tag) = 0;
    virtual HRESULT Bump(GadgetChange* change) = 0;
    // A byte array of the count, as image data goes.
    virtual HRESULT Samples(LONG count, VARIANT* samples) = 0;
};

// One change as a record of the library: an id and a value.
struct GadgetChange {
    LONG id;
    VARIANT value;
};

const platform::com::TypeLibInfo& GadgetLibrary();
// The dispatch of IGadgetEx that every gadget shares.
platform::com::TypeInfoHolder& GadgetTypeInfo();

// A gadget; Child is a gadget made on first use. Every gadget counts itself in Gadget::Alive().
class Gadget : public CComObjectRootEx<CComMultiThreadModel>,
               public platform::com::IDispatchImpl<IGadgetEx>,
               public ISupportErrorInfo,
               public platform::com::IConnectionPointContainerImpl<Gadget>,
               public platform::com::IProvideClassInfo2Impl<&CLSID_Gadget, &DIID__IGadgetEvents,
                                                            &LIBID_GadgetLib, 1, 0> {
public:
    Gadget();
    virtual ~Gadget();

    static std::atomic<int>& Alive();

    HRESULT InternalQueryInterface(REFIID iid, void** result);
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;
    std::span<platform::com::ConnectionPoint* const> ConnectionPoints() { return m_points; }

    HRESULT get_Name(BSTR* name) override;
    HRESULT put_Name(BSTR name) override;
    HRESULT get_Level(LONG* level) override;
    HRESULT put_Level(LONG level) override;
    HRESULT get_Enabled(VARIANT_BOOL* enabled) override;
    HRESULT put_Enabled(VARIANT_BOOL enabled) override;
    HRESULT get_Child(IGadget** child) override;
    HRESULT Move(double x, double y, LONG speed, VARIANT tag, double* distance) override;
    HRESULT GetRange(double* low, BSTR* unit) override;
    HRESULT SetMode(EGadgetMode mode) override;
    HRESULT Sum(SAFEARRAY* values, LONG* total) override;
    HRESULT Fail(BSTR text) override;
    HRESULT Throw() override;
    HRESULT Fire(LONG value) override;
    HRESULT Twice(LONG* value, BSTR* text) override;
    // Raises the change's id by one and replaces its value with the gadget's level.
    HRESULT Bump(GadgetChange* change) override;
    HRESULT Samples(LONG count, VARIANT* samples) override;
    HRESULT get_Tag(VARIANT* tag) override;
    HRESULT get_Version(LONG* version) override;

    // What the last Move received.
    LONG lastSpeed = 0;
    VARTYPE lastTag = VT_EMPTY;
    EGadgetMode mode = eSlow;
    LONG level = 0;
    VARIANT_BOOL enabled = VARIANT_FALSE;

private:
    std::u16string m_name = u"gadget";
    CComPtr<IGadget> m_child;
    platform::com::ConnectionPoint m_events;
    platform::com::ConnectionPoint* const m_points[1] = {&m_events};
};
