#pragma once
// The typed value of one subject parameter. A value counts its own changes and raises the change
// record of the list that owns it, so a change shows at the parameter, the list and its watchers.
// TCLParamValue<T> serves every value type; a subsystem instantiates it for its own types, which bring
// their own copy and equality.

#include "foundation/CSize.h"
#include "foundation/LChangeRecord.h"
#include "foundation/LValidObject.h"
#include "platform/classlib/CString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <typeinfo>
#include <vector>

class CLParamValue : public CLValidObject<0> {
public:
    explicit CLParamValue(CLChangeRecord* owner) : m_record{1, owner} {}
    CLParamValue(const CLParamValue&) = delete;
    CLParamValue& operator=(const CLParamValue&) = delete;

    virtual std::unique_ptr<CLParamValue> Clone(CLChangeRecord* owner) const = 0;
    virtual const std::type_info& GetType() const = 0;
    // False for null or a value of another type; true without a change when the values are equal.
    virtual bool Assign(const CLParamValue* other) = 0;
    virtual bool Equals(const CLParamValue* other) const = 0;
    virtual uint32_t GetValueSize() const = 0;

    // 0 when invalid.
    uint32_t GetChangeCount() const { return IsValid(this) ? m_record.m_count : 0; }

protected:
    // Raises this value's counter and the owner's chain.
    void CountChange();

private:
    // The value's own counter; the next record is the owner's.
    CLChangeRecord m_record;
};

template <typename T> class TCLParamValue : public CLParamValue {
public:
    explicit TCLParamValue(const T& value, CLChangeRecord* owner = nullptr)
        : CLParamValue(owner), m_value(value) {}

    std::unique_ptr<CLParamValue> Clone(CLChangeRecord* owner) const override {
        return std::make_unique<TCLParamValue<T>>(m_value, owner);
    }
    const std::type_info& GetType() const override { return typeid(T); }

    bool Assign(const CLParamValue* other) override {
        const auto* typed = dynamic_cast<const TCLParamValue<T>*>(other);
        if (!typed)
            return false;
        Store(typed->m_value);
        return true;
    }
    bool Equals(const CLParamValue* other) const override {
        if (!IsValid(this))
            return false;
        const auto* typed = dynamic_cast<const TCLParamValue<T>*>(other);
        return typed && m_value == typed->m_value;
    }
    uint32_t GetValueSize() const override { return uint32_t(sizeof(T)); }

    bool GetValue(T& out) const {
        if (!IsValid(this))
            return false;
        out = m_value;
        return true;
    }
    // Counts a change only when the value differs.
    bool SetValue(const T& value) {
        if (!IsValid(this))
            return false;
        Store(value);
        return true;
    }

private:
    void Store(const T& value) {
        if (m_value == value)
            return;
        CountChange();
        m_value = value;
    }

    T m_value;
};

// The value types of the foundation itself; the subject type is instantiated with the subject.
extern template class TCLParamValue<bool>;
extern template class TCLParamValue<double>;
// Windows long is 32 bits, so long and int are one type here.
extern template class TCLParamValue<int>;
extern template class TCLParamValue<uint32_t>;
extern template class TCLParamValue<CString>;
extern template class TCLParamValue<CSize>;
extern template class TCLParamValue<std::vector<int>>;
extern template class TCLParamValue<std::vector<CString>>;
extern template class TCLParamValue<std::vector<uint32_t>>;
extern template class TCLParamValue<std::map<uint32_t, uint32_t>>;
