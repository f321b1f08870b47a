#include "libs/hwmodelcore/BuildValues.h"

namespace trevik {

Ref<GenericValueImpl> GenericValueImpl::Int(int32_t value, int32_t key) {
    Ref<GenericValueImpl> result(new GenericValueImpl(solvik::kValueInt, key));
    result->m_int = value;
    return result;
}

Ref<GenericValueImpl> GenericValueImpl::String(const char* text, int32_t key) {
    Ref<GenericValueImpl> result(new GenericValueImpl(solvik::kValueString, key));
    result->m_string = text ? text : "";
    return result;
}

Ref<GenericValueImpl> GenericValueImpl::Unit(solvik::UnitHandle* unit, int32_t key) {
    Ref<GenericValueImpl> result(new GenericValueImpl(solvik::kValueUnit, key));
    result->m_unit = Ref<solvik::UnitHandle>(unit);
    return result;
}

Ref<GenericValueImpl> GenericValueImpl::Node(solvik::XmlNode* node, int32_t key) {
    Ref<GenericValueImpl> result(new GenericValueImpl(solvik::kValueXmlNode, key));
    result->m_node = Ref<solvik::XmlNode>(node);
    return result;
}

void GenericValueImpl::expect(int32_t kind, const char* text) const {
    if (m_kind != kind)
        throw Trevik::Exception(3, 2, text);
}

int32_t GenericValueImpl::asInt() {
    expect(solvik::kValueInt, "generic value is not of type int");
    return m_int;
}

const char* GenericValueImpl::asString() {
    expect(solvik::kValueString, "generic value is no string");
    return m_string.c_str();
}

solvik::UnitHandle* GenericValueImpl::asUnit() {
    expect(solvik::kValueUnit, "generic value is no unit");
    return m_unit.get();
}

void* GenericValueImpl::asInterface() {
    // The core makes no values of this kind.
    expect(solvik::kValueInterface, "generic value is no interface");
    return nullptr;
}

solvik::XmlNode* GenericValueImpl::asXmlNode() {
    expect(solvik::kValueXmlNode, "generic value is no xml node");
    return m_node.get();
}

solvik::GenericValue* ParameterListImpl::at(int32_t index) {
    return index >= 0 && size_t(index) < m_values.size() ? m_values[size_t(index)].get() : nullptr;
}

solvik::UnitDescription* UnitDescriptionImpl::childAt(int32_t index) {
    return index >= 0 && size_t(index) < m_children.size() ? m_children[size_t(index)].get() : nullptr;
}

void UnitDescriptionImpl::setResult(void* object) {
    m_error.reset();
    m_result = object;
    m_state = kObjectResult;
}

solvik::Exception* UnitDescriptionImpl::setError(int32_t classId, int32_t code, const char* text) {
    m_error = std::make_unique<Trevik::Exception>(classId, code, text ? text : "");
    m_result = nullptr;
    m_state = kErrorResult;
    return m_error.get();
}

} // namespace trevik
