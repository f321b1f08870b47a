#include "libs/hwmodelcore/HardwareModel.h"

#include "libs/hwmodelcore/ConfigurationSelector.h"
#include "libs/hwmodelcore/UnitTypeRegistry.h"
#include "libs/hwmodelcore/XmlReader.h"
#include "varnok/Version.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

VARNOK_EMBED_VERSION(kVersionMark);

trevik::HardwareModelImpl* g_model = nullptr;

} // namespace

namespace trevik {
namespace {

struct UnitDestroyer {
    void operator()(UnitImpl* unit) const { unit->destroy(); }
};
using OwnedUnit = std::unique_ptr<UnitImpl, UnitDestroyer>;

int32_t Decimal(const char* text) {
    int32_t value = 0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

int32_t TypeId(XmlNodeImpl& element) {
    return UnitTypeRegistry::Instance().idFromName(element.attribute("id"));
}

} // namespace

std::string& HardwareModelDirectory() {
    static std::string directory;
    return directory;
}

std::string ConfigurationPath() {
    std::string folder = HardwareModelDirectory();
    if (folder.empty()) {
        std::error_code error;
        folder = std::filesystem::current_path(error).string();
    }
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder + kConfigurationFileName;
}

HardwareModelImpl::~HardwareModelImpl() = default;

solvik::Unit* HardwareModelImpl::getUnit(const char* selection) {
    Ref<XmlNodeImpl> element;
    XmlParser parser;
    if (selection && selection[0] == '<') {
        XmlTreeBuilder builder;
        parser.setHandler(&builder);
        XmlStringSource source(selection);
        parser.parse(&source);
        element = builder.root();
    } else {
        ConfigurationSelector selector(selection);
        parser.setHandler(&selector);
        XmlFileSource source(ConfigurationPath());
        parser.parse(&source);
        element = selector.selection();
    }
    return element ? build(*element.get(), nullptr) : nullptr;
}

void HardwareModelImpl::release() {
    if (g_model == this)
        g_model = nullptr;
    delete this;
}

void HardwareModelImpl::registerBuilder(solvik::Builder* builder, solvik::UnitTypeReader* types) {
    if (!builder)
        throw Trevik::Exception(3, 2, "invalid builder");
    if (!types)
        throw Trevik::Exception(3, 2, "invalid builder - no unit type ");
    for (int32_t i = 0; i < types->count(); ++i)
        m_builderByType.emplace(types->at(i), m_builders.size());
    m_builders.push_back(builder);
    m_heldBuilders.emplace_back(builder);
}

solvik::Builder* HardwareModelImpl::builderFor(int32_t typeId) const {
    const auto found = m_builderByType.find(typeId);
    return found == m_builderByType.end() ? nullptr : m_builders[found->second];
}

solvik::UnitType* HardwareModelImpl::TypeFactoryImpl::createType() {
    return new UnitTypeImpl;
}

UnitImpl* HardwareModelImpl::build(XmlNodeImpl& element, UnitImpl* parent) {
    if (std::strcmp(element.name(), "unit") != 0)
        return nullptr;
    UnitImpl* result = nullptr;
    if (TypeId(element) == kFolderType) {
        const char* name = element.attribute("name");
        result = new UnitImpl(parent, name ? name : "");
        auto* type = static_cast<UnitTypeImpl*>(result->createType());
        type->set(kFolderType);
        result->setType(type->readInterface());
        if (parent)
            parent->adopt(Ref<UnitImpl>(result));
    } else {
        const char* driver = element.attribute("driver");
        if (!driver)
            return nullptr;
        result = buildByDriver(element, driver, parent);
    }
    if (!result)
        return nullptr;
    // A root is ours until it is handed out; a unit with a parent is the parent's.
    OwnedUnit root(parent ? nullptr : result);
    for (int32_t i = 0; i < element.childCount("unit"); ++i)
        build(*static_cast<XmlNodeImpl*>(element.child("unit", i)), result);
    root.release();
    return result;
}

UnitImpl* HardwareModelImpl::buildByDriver(XmlNodeImpl& element, const char* driver, UnitImpl* parent) {
    OwnedUnit target(new UnitImpl(nullptr, "BUILD TEMP"));
    Ref<BuildContextImpl> context(new BuildContextImpl(*target, parametersOf(element), Describe(element)));
    const DriverLibrary* library = m_drivers.driver(driver);
    if (!library)
        throw Trevik::Exception(0, 2, std::string("loading driver ") + driver + " failed");
    target->setDriverInfo(new DriverInfoImpl(*library));
    library->coreBuild(context.get());

    std::vector<Ref<UnitImpl>> built = target->childList().takeAll();
    if (parent) {
        for (Ref<UnitImpl>& unit : built)
            parent->adopt(std::move(unit));
        return nullptr;
    }
    if (built.empty())
        return nullptr;
    UnitImpl* root = built.front().detach();
    root->forget();
    root->setParentUnit(nullptr);
    return root;
}

Ref<ParameterListImpl> HardwareModelImpl::parametersOf(XmlNodeImpl& element) {
    Ref<ParameterListImpl> parameters(new ParameterListImpl);
    const char* detect = element.attribute("detect");
    const int32_t detectValue = !detect ? 0 : std::strcmp(detect, "*") == 0 ? -1 : Decimal(detect);
    parameters->append(GenericValueImpl::Int(detectValue, solvik::kKeyDetect));
    if (const char* demo = element.attribute("demo"))
        parameters->append(GenericValueImpl::Int(Decimal(demo), solvik::kKeyDemo));
    if (!HardwareModelDirectory().empty())
        parameters->append(GenericValueImpl::String(HardwareModelDirectory().c_str(), solvik::kKeyDirectory));
    auto* given = static_cast<XmlNodeImpl*>(element.child("parameters", 0));
    if (!given)
        return parameters;
    solvik::XmlNameList* names = given->childNames();
    for (int32_t n = 0; n < names->count(); ++n) {
        const char* name = names->name(n);
        for (int32_t i = 0; i < given->childCount(name); ++i) {
            auto* child = static_cast<XmlNodeImpl*>(given->child(name, i));
            if (std::strcmp(name, "unit") != 0) {
                parameters->append(GenericValueImpl::Node(child));
                continue;
            }
            // Held by its value, which ends it with the parameters.
            if (UnitImpl* unit = build(*child, nullptr))
                parameters->append(GenericValueImpl::Unit(unit->handle()));
        }
    }
    return parameters;
}

Ref<UnitDescriptionImpl> Describe(XmlNodeImpl& element) {
    Ref<UnitDescriptionImpl> description;
    if (const char* name = element.attribute("name"))
        description = Ref<UnitDescriptionImpl>(new UnitDescriptionImpl(name));
    const int32_t typeId = TypeId(element);
    if (typeId >= 0) {
        if (!description)
            description = Ref<UnitDescriptionImpl>(new UnitDescriptionImpl(""));
        auto* type = new UnitTypeImpl;
        type->set(typeId);
        description->setType(type->readInterface());
    }
    if (!description || typeId == kFolderType)
        return description;
    for (int32_t i = 0; i < element.childCount("unit"); ++i) {
        auto* child = static_cast<XmlNodeImpl*>(element.child("unit", i));
        if (child->attribute("driver"))
            continue;
        if (Ref<UnitDescriptionImpl> described = Describe(*child))
            description->append(std::move(described));
    }
    return description;
}

} // namespace trevik

extern "C" {

solvik::HardwareModel* theHardwareModel() {
    if (!g_model)
        g_model = new trevik::HardwareModelImpl;
    return g_model;
}

void throwCoreException(int classId, int code, const char* text) {
    throw Trevik::Exception(classId, code, text ? text : "");
}

solvik::HardwareModel* theHardwareModelEx(const char* directory) {
    trevik::HardwareModelDirectory() = directory ? directory : "";
    return theHardwareModel();
}
}
