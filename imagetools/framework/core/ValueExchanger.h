#pragma once
// Binds a descriptor's member variable to a parameter of its subject: the exchanger adds the parameter
// with its default when the parameter set is built, and reads the parameter's value back into the
// variable before a check or run.

#include "foundation/LSubject.h"
#include "platform/classlib/CString.h"

class CValueExchanger {
public:
    explicit CValueExchanger(const CString& name) : m_name(name) {}
    virtual ~CValueExchanger() = default;
    CValueExchanger(const CValueExchanger&) = delete;
    CValueExchanger& operator=(const CValueExchanger&) = delete;

    // False when the subject lacks the parameter or holds it with another type; a parameter of the
    // right type that is no longer valid leaves the variable as it is and answers true.
    virtual bool ReadValue(const CLSubject& subject) = 0;
    // True when the parameter was added; a locked subject or an existing name refuses it.
    virtual bool AddDefault(CLSubject& subject) const = 0;

    const CString& GetName() const { return m_name; }

private:
    CString m_name;
};

// The variable is typed here rather than in the base, so that a value only ever reaches a variable of
// its own type.
template <typename T> class TCValueExchanger : public CValueExchanger {
public:
    TCValueExchanger(const CString& name, const T& defaultValue, T* variable)
        : CValueExchanger(name), m_default(defaultValue), m_variable(variable) {}

    bool ReadValue(const CLSubject& subject) override {
        const CLParam* param = subject.FindParamByName(GetName());
        if (!param || !param->IsOfType(typeid(T)))
            return false;
        param->GetValue(*m_variable);
        return true;
    }
    bool AddDefault(CLSubject& subject) const override {
        return subject.AddParamTyped(GetName(), m_default) != 0;
    }

    const T& GetDefault() const { return m_default; }

private:
    T m_default;
    T* m_variable;
};
