#pragma once
// One named, typed parameter of a subject. Its ID is unique in the process for the whole run, so an
// observer that remembers an ID can never mistake a newer parameter for the one it watched.

#include "foundation/LParamValue.h"

class CLParam : public CLValidObject<0> {
public:
    // A null template makes a parameter without value, which no typed access accepts.
    CLParam(CLChangeRecord* owner, const CLParamValue* value, const CString& name);
    // A copy for a new owner: a new ID, the value cloned, the same name.
    CLParam(const CLParam& other, CLChangeRecord* owner);
    CLParam(const CLParam&) = delete;
    CLParam& operator=(const CLParam&) = delete;
    ~CLParam() override;

    std::unique_ptr<CLParam> Clone(CLChangeRecord* owner) const;

    uint32_t GetId() const { return IsValid(this) ? m_id : 0; }
    const CString& GetName() const;
    // Null when invalid or without value.
    const std::type_info* GetValueType() const;
    bool IsOfType(const std::type_info& type) const;
    const CLParamValue* GetValueObject() const { return IsValid(this) ? m_value.get() : nullptr; }
    uint32_t GetChangeCount() const;

    // A type mismatch is a refusal, never a conversion.
    template <typename T> bool GetValue(T& out) const {
        const auto* typed = TypedValue<T>();
        return typed && typed->GetValue(out);
    }
    template <typename T> bool SetValue(const T& value) {
        auto* typed = TypedValue<T>();
        return typed && typed->SetValue(value);
    }

    // Takes over the other's value when both have one of the same type.
    bool AssignValue(const CLParam& other);
    bool Equals(const CLParam& other) const;
    bool HasSameDefinition(const CLParam& other) const;

private:
    template <typename T> TCLParamValue<T>* TypedValue() const {
        return IsOfType(typeid(T)) ? dynamic_cast<TCLParamValue<T>*>(m_value.get()) : nullptr;
    }

    uint32_t m_id;
    std::unique_ptr<CLParamValue> m_value;
    CString m_name;
};
