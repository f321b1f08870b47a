#pragma once
// The controller of a stand reached through the hardware-model core: it opens the model in the data
// folder's "prativ" folder, keeps the stand unit that the model builds for the stand's configuration,
// and subscribes to the stand's events. The stand's module drivers find their units in its tree.

#include "automation/core/PrativDriverInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "libs/hwmodelcore/Solvik.h"
#include "platform/plugins/PrativDriverInterface.h"

#include <cstdint>

class CDrvPrativController : public CDeviceDispatch<CPhysicalDevice, IDrvPrativController>,
                             public prativ::EventSink {
    DECLARE_SERIAL(CDrvPrativController)
public:
    // The configuration of the simulated stand in the model's configuration file.
    static constexpr const char* kSimulationConfiguration = "PrativSimulation";

    CDrvPrativController() = default;
    // Closes the model: the event source must not keep the sink of a deleted controller.
    ~CDrvPrativController() override;

    void Initialize() override;
    void DeInitialize() override;
    CString GetDescription() const override { return L"Tovaro ???"; }

    // The root of the stand's unit tree; null while closed or when the configuration gave none.
    solvik::Unit* GetStandUnit() const { return m_standUnit; }
    // The first unit of the tree, depth first, whose type is the id; null when none is.
    solvik::Unit* FindUnitByType(int32_t typeId) const;
    // Counts every opening and closing of the model, so that a module can tell whether the units it
    // found still exist.
    uint64_t GetTreeGeneration() const { return m_treeGeneration; }

    // The stand's events are for the drivers that follow them; the controller only keeps its subscription.
    void onEvent(prativ::EventSource*, const prativ::Event*) override {}

private:
    void CloseModel();

    solvik::Unit* m_standUnit = nullptr;
    prativ::EventSource* m_eventSource = nullptr;
    uint64_t m_treeGeneration = 0;
};

// The object that a unit registered under the interface id, or null.
template <class Interface> Interface* UnitInterface(solvik::Unit& unit, int32_t id) {
    auto* entry = static_cast<prativ::ModelInterface<Interface>*>(unit.interfaces()->get(id));
    return entry ? entry->object() : nullptr;
}
