#include "drivers/stand/DrvPrativController.h"

#include "automation/core/AppEnvironment.h"
#include "drivers/stand/PrativFamilyLock.h"

IMPLEMENT_SERIAL(CDrvPrativController, CPhysicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvPrativ_Controller";

solvik::Unit* FindInTree(solvik::Unit& unit, int32_t typeId) {
    solvik::UnitTypeReader* type = unit.type();
    if (!type)
        return nullptr;
    if (type->isA(typeId))
        return &unit;
    solvik::UnitList* children = unit.children();
    for (int32_t i = 0; children && i < children->count(); ++i)
        if (solvik::Unit* found = FindInTree(*children->at(i), typeId))
            return found;
    return nullptr;
}

} // namespace

CDrvPrativController::~CDrvPrativController() {
    DeInitialize();
}

void CDrvPrativController::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        CPhysicalDevice::Initialize();
        if (!theHardwareModel())
            return;
        const std::string folder = CAppEnvironment::GetInstance().GetPrativModelPath().ToUtf8();
        CallHardwareModel(GetName(), kUnit, __LINE__, [&] {
            ++m_treeGeneration;
            m_standUnit = theHardwareModelEx(folder.c_str())->getUnit(kSimulationConfiguration);
            if (!m_standUnit)
                return;
            m_eventSource = UnitInterface<prativ::EventSource>(*m_standUnit, prativ::kEventSourceInterface);
            if (m_eventSource)
                m_eventSource->subscribe(this);
        });
    });
}

void CDrvPrativController::DeInitialize() {
    if (!CPhysicalDevice::IsInitialized())
        return;
    DeInitializeDroppingErrors([this] {
        CPhysicalDevice::DeInitialize();
        CloseModel();
    });
}

void CDrvPrativController::CloseModel() {
    CallHardwareModel(GetName(), kUnit, __LINE__, [&] {
        ++m_treeGeneration;
        if (m_eventSource)
            std::exchange(m_eventSource, nullptr)->unsubscribe(this);
        if (m_standUnit)
            std::exchange(m_standUnit, nullptr)->destroy();
        theHardwareModel()->release();
    });
}

solvik::Unit* CDrvPrativController::FindUnitByType(int32_t typeId) const {
    if (!m_standUnit)
        return nullptr;
    return CallHardwareModel(GetName(), kUnit, __LINE__, [&] { return FindInTree(*m_standUnit, typeId); });
}
