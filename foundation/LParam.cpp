/*
 * Holds a parameter's ID, name and value, and answers neutrally when the object is invalid or has
 * no value: an empty name, a null type, a count of 0 or false.
 */
#include "foundation/LParam.h"

#include "foundation/LSubject.h"

// The value is cloned with the owner's record behind its own, so later changes count there too.
// The template stays untouched.
CLParam::CLParam(CLChangeRecord* owner, const CLParamValue* value, const CString& name)
    : m_id(CLSubject::NextParamId()), m_value(value ? value->Clone(owner) : nullptr), m_name(name) {}

CLParam::CLParam(const CLParam& other, CLChangeRecord* owner)
    : CLParam(owner, other.m_value.get(), other.m_name) {}

CLParam::~CLParam() {
    m_id = 0;
}

std::unique_ptr<CLParam> CLParam::Clone(CLChangeRecord* owner) const {
    return std::make_unique<CLParam>(*this, owner);
}

const CString& CLParam::GetName() const {
    static const CString empty;
    return IsValid(this) ? m_name : empty;
}

const std::type_info* CLParam::GetValueType() const {
    return IsValid(this) && m_value ? &m_value->GetType() : nullptr;
}

bool CLParam::IsOfType(const std::type_info& type) const {
    const std::type_info* own = GetValueType();
    return own && *own == type;
}

uint32_t CLParam::GetChangeCount() const {
    return IsValid(this) && m_value ? m_value->GetChangeCount() : 0;
}

bool CLParam::AssignValue(const CLParam& other) {
    if (!IsValid(this) || !IsValid(&other) || !m_value || !other.m_value)
        return false;
    return m_value->GetType() == other.m_value->GetType() && m_value->Assign(other.m_value.get());
}

bool CLParam::Equals(const CLParam& other) const {
    // HasSameDefinition is true only when both sides have a value, which is what allows m_value to
    // be used here without a test.
    return HasSameDefinition(other) && m_value->Equals(other.m_value.get());
}

// Two parameters without value never match, even under the same name, so a list being rebuilt
// clones such a parameter anew.
bool CLParam::HasSameDefinition(const CLParam& other) const {
    const std::type_info* own = GetValueType();
    const std::type_info* theirs = other.GetValueType();
    return own && theirs && *own == *theirs && m_name == other.m_name;
}
