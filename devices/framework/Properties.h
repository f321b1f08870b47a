#pragma once
// The property model of the hardware-tree view: a device's dispatch interface read at run time from its
// type information and shown as a flat list of named properties, each with its value as text, its unit
// (member N + "_Unit") and, where the interface has one, its choices (member N + "_Choices"). The list
// is a snapshot: every value, unit and choice list is read anew through the interface.
//
// Failing calls on the interface become general errors whose code is the call's result; reading the
// list, reading a value and writing a text show them in a message box and carry on.

#include "devices/framework/PropertyChoices.h"
#include "foundation/LVariant.h"
#include "platform/classlib/CString.h"
#include "platform/com/Unknown.h"

#include <memory>
#include <vector>

class CBase;
struct FUNCDESC;

class CProperty {
public:
    // Holds one reference on the interface.
    explicit CProperty(IDispatch* dispatch);
    CProperty(const CProperty&) = delete;
    CProperty& operator=(const CProperty&) = delete;
    virtual ~CProperty();

    void SetName(const CString& name) { m_name = name; }
    const CString& GetName() const { return m_name; }
    bool IsWritable() const { return m_bWritable; }
    void SetWritable(bool writable) { m_bWritable = writable; }
    bool HasChoices() const { return m_bHasChoices; }
    void SetHasChoices(bool hasChoices) { m_bHasChoices = hasChoices; }

    // The member's dispatch id, looked up in the system default locale.
    HRESULT GetDispId(const CString& member, DISPID& id) const;
    // The empty variant after a failure, which is shown.
    CLVariant GetValue() const;
    // Empty when the interface has no unit member; other failures raise their error.
    CString GetUnit() const;
    // Failures raise their error.
    void GetChoices(CPropertyChoices& choices) const;
    // The value as the editor shows it: the matching choice's text ("------" for none) where there are
    // choices, nothing for an object, else the value's text.
    CString GetValueText() const;
    // Writes an edited text back as a value of the property's present type: a choice's value where the
    // choices carry values, "," taken as the decimal point for a double, the device of a choice's handle
    // for an object. A failure is shown and the property keeps its value; so is a text that names no
    // live device. Answers whether the value was taken.
    bool SetValueFromText(const CString& text);

private:
    CLVariant Read(const CString& member) const;
    void Write(const VARIANT& value) const;
    // The value of the text's type, for writing.
    COleVariant Converted(const CString& text, VARTYPE type) const;

    CString m_name;
    bool m_bWritable = false;
    bool m_bHasChoices = false;
    IDispatch* m_pDispatch;
};

class CProperties {
public:
    // Appends a property for every member that passes IsPropertyMember and marks the writable ones and
    // those with choices. True, also after a failure, which is shown: the list then holds what was read.
    bool ReadFrom(CBase& object);
    // A property get without parameters whose name is no companion and not one of the bookkeeping
    // members (ID, ...SubNodes, ...RefCount, ...Calibrateable).
    static bool IsPropertyMember(const FUNCDESC& function, const CString& name);
    // The index of the first property of exactly that name, or -1.
    LONG FindByName(const CString& name) const;

    LONG GetSize() const { return LONG(m_properties.size()); }
    // Outside 0 .. size - 1: std::invalid_argument.
    CProperty& GetAt(LONG index) const;

private:
    std::vector<std::unique_ptr<CProperty>> m_properties;
};
