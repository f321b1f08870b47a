#pragma once
// The process's hardware model: it reads the configuration anew for every request, builds the selected
// unit element into a unit tree through the driver libraries it names, and keeps the libraries and the
// builders that drivers register.

#include "libs/hwmodelcore/BuildValues.h"
#include "libs/hwmodelcore/DriverLibraries.h"
#include "libs/hwmodelcore/XmlNodeImpl.h"

#include <map>
#include <string>
#include <vector>

namespace trevik {

inline constexpr const char* kConfigurationFileName = "solvikconfig.xml";

// The process-wide hardware-model directory: the configuration's folder and build parameter 3.
std::string& HardwareModelDirectory();
// The configuration file in that directory, or in the current one while it is empty.
std::string ConfigurationPath();

class HardwareModelImpl final : public solvik::HardwareModel, public solvik::BuilderRegistry {
public:
    HardwareModelImpl() = default;
    ~HardwareModelImpl() override;

    solvik::Unit* getUnit(const char* selection) override;
    void release() override;
    const char* version() override { return "1.1.1.102"; }

    void registerBuilder(solvik::Builder* builder, solvik::UnitTypeReader* types) override;
    solvik::TypeFactory* typeFactory() override { return &m_typeFactory; }
    solvik::NullFactory* nullFactory() override { return &m_nullFactory; }

    // The builder registered for a unit type, or null.
    solvik::Builder* builderFor(int32_t typeId) const;
    // Builds a unit element (see getUnit); a root when there is no parent, which the caller ends with
    // destroy.
    UnitImpl* build(XmlNodeImpl& element, UnitImpl* parent);
    // The parameters a build of the element hands its driver, in their order.
    Ref<ParameterListImpl> parametersOf(XmlNodeImpl& element);

private:
    class TypeFactoryImpl final : public solvik::TypeFactory, public solvik::Counted {
    public:
        solvik::UnitType* createType() override;
        void addRef() override {}
        void release() override {}
    };
    class NullFactoryImpl final : public solvik::NullFactory, public solvik::Counted {
    public:
        void* create() override { return nullptr; }
        void addRef() override {}
        void release() override {}
    };

    UnitImpl* buildByDriver(XmlNodeImpl& element, const char* driver, UnitImpl* parent);

    DriverRegistry m_drivers;
    std::vector<solvik::Builder*> m_builders;
    std::map<int32_t, size_t> m_builderByType;
    std::vector<Ref<solvik::Builder>> m_heldBuilders;
    TypeFactoryImpl m_typeFactory;
    NullFactoryImpl m_nullFactory;
};

// The description of a unit element and its driver-less sub-units; null without name and known type.
Ref<UnitDescriptionImpl> Describe(XmlNodeImpl& element);

} // namespace trevik
