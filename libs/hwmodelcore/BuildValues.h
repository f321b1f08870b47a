#pragma once
// What a driver's build receives: generic values in a parameter list, the description of the configured
// unit element, and the build context that carries both with the unit to build under.

#include "libs/hwmodelcore/CoreException.h"
#include "libs/hwmodelcore/Units.h"
#include "libs/hwmodelcore/XmlNodeImpl.h"

#include <memory>
#include <string>
#include <vector>

namespace trevik {

class GenericValueImpl final : public solvik::GenericValue, public CountedBase {
public:
    static Ref<GenericValueImpl> Int(int32_t value, int32_t key = solvik::kKeyNone);
    static Ref<GenericValueImpl> String(const char* text, int32_t key = solvik::kKeyNone);
    static Ref<GenericValueImpl> Unit(solvik::UnitHandle* unit, int32_t key = solvik::kKeyNone);
    static Ref<GenericValueImpl> Node(solvik::XmlNode* node, int32_t key = solvik::kKeyNone);
    // Kind and key copied, strings copied, references shared.
    GenericValueImpl(const GenericValueImpl& other) = default;

    int32_t kind() override { return m_kind; }
    int32_t asInt() override;
    const char* asString() override;
    solvik::UnitHandle* asUnit() override;
    void* asInterface() override;
    solvik::XmlNode* asXmlNode() override;
    int32_t key() override { return m_key; }

private:
    GenericValueImpl(int32_t kind, int32_t key) : m_kind(kind), m_key(key) {}
    ~GenericValueImpl() override = default;
    void deleteSelf() override { delete this; }
    void expect(int32_t kind, const char* text) const;

    int32_t m_kind;
    int32_t m_key;
    int32_t m_int = 0;
    std::string m_string;
    Ref<solvik::UnitHandle> m_unit;
    Ref<solvik::XmlNode> m_node;
};

class ParameterListImpl final : public solvik::ParameterList, public CountedBase {
public:
    int32_t count() override { return int32_t(m_values.size()); }
    solvik::GenericValue* at(int32_t index) override;
    void append(Ref<GenericValueImpl> value) { m_values.push_back(std::move(value)); }

private:
    ~ParameterListImpl() override = default;
    void deleteSelf() override { delete this; }
    std::vector<Ref<GenericValueImpl>> m_values;
};

class UnitDescriptionImpl final : public solvik::UnitDescription, public CountedBase {
public:
    explicit UnitDescriptionImpl(std::string name) : m_name(std::move(name)) {}

    const char* name() override { return m_name.empty() ? nullptr : m_name.c_str(); }
    solvik::UnitTypeReader* type() override { return m_type.get(); }
    int32_t childCount() override { return int32_t(m_children.size()); }
    solvik::UnitDescription* childAt(int32_t index) override;
    void setResult(void* object) override;
    solvik::Exception* setError(int32_t classId, int32_t code, const char* text) override;

    void setType(solvik::UnitTypeReader* type) { m_type = Ref<solvik::UnitTypeReader>(type); }
    void append(Ref<UnitDescriptionImpl> child) { m_children.push_back(std::move(child)); }

private:
    enum ResultState : int32_t { kNoResult = 0, kObjectResult = 1, kErrorResult = 2 };

    ~UnitDescriptionImpl() override = default;
    void deleteSelf() override { delete this; }

    std::string m_name;
    Ref<solvik::UnitTypeReader> m_type;
    std::vector<Ref<UnitDescriptionImpl>> m_children;
    int32_t m_state = kNoResult;
    void* m_result = nullptr;
    std::unique_ptr<Trevik::Exception> m_error;
};

class BuildContextImpl final : public solvik::BuildContext, public CountedBase {
public:
    BuildContextImpl(UnitImpl& target, Ref<ParameterListImpl> parameters,
                     Ref<UnitDescriptionImpl> description)
        : m_target(target), m_parameters(std::move(parameters)), m_description(std::move(description)) {}

    solvik::Unit* target() override { return &m_target; }
    solvik::ParameterList* parameters() override { return m_parameters.get(); }
    solvik::UnitDescription* description() override { return m_description.get(); }

private:
    ~BuildContextImpl() override = default;
    void deleteSelf() override { delete this; }

    UnitImpl& m_target;
    Ref<ParameterListImpl> m_parameters;
    Ref<UnitDescriptionImpl> m_description;
};

} // namespace trevik
