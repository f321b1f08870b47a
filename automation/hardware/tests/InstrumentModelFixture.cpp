/*
 * Builds the surroundings that the instrument models need in a test and puts them back afterwards.
 * SetUp installs a GUI queue, replaces the registered device library by a larger one and creates
 * an empty settings store; TearDown restores the device library for later tests. AddCurrentRecord
 * then fills the store when a test wants a record.
 */
#include "automation/hardware/tests/InstrumentModelFixture.h"

#include "automation/core/AllDeviceInterfaces.h"
#include "automation/core/InstrumentInterfaces.h"
#include "automation/core/MirellGuids.h"
#include "automation/core/testing/DeviceLibraryTest.h"

#include <vector>

namespace {

const platform::com::TypeLibInfo& InstrumentLibrary() {
    // Built once, on the first call: three interfaces named here, followed by the device
    // interfaces. The library below is made from this list, so the list has to be initialised
    // first.
    static const std::vector<const platform::com::InterfaceInfo*> interfaces = [] {
        std::vector<const platform::com::InterfaceInfo*> all = {
            &kLaserInterface, &kSpectrophotometerInterface, &kPanelboxInterface};
        for (const platform::com::InterfaceInfo* device : AllDeviceInterfaces())
            all.push_back(device);
        return all;
    }();
    static const platform::com::EnumInfo* const enums[] = {&kChannelEnum, &kPowerStateEnum, &kPanelEnum,
                                                           &kUserGroupEnum};
    static const platform::com::TypeLibInfo library = {u"Mirell",
                                                       u"Mirell 1.0 Type Library",
                                                       LIBID_MIRELLLIB,
                                                       kMirellLibMajor,
                                                       kMirellLibMinor,
                                                       interfaces,
                                                       enums,
                                                       {},
                                                       {}};
    return library;
}

} // namespace

void InstrumentModelFixture::SetUp() {
    ProgramTreeFixture::SetUp();
    m_guiQueue = std::make_shared<platform::GuiQueue>();
    platform::GuiQueue::SetMain(m_guiQueue);
    // The instrument library contains the device interfaces too, so the plain device library is
    // taken out before it is registered.
    UnregisterDeviceLibrary();
    platform::com::RegisterTypeLibrary(InstrumentLibrary());
    store = std::make_unique<CVirtualScannerSettingsStore>();
}

void InstrumentModelFixture::TearDown() {
    // The store goes first, while the tree and the GUI queue still exist.
    store.reset();
    UnregisterDeviceLibrary();
    RegisterDeviceLibrary();
    ProgramTreeFixture::TearDown();
    platform::GuiQueue::SetMain(nullptr);
    m_guiQueue.reset();
}

CVirtualScannerSettings* InstrumentModelFixture::AddCurrentRecord(std::initializer_list<LONG> channels) {
    auto* record = new CVirtualScannerSettings;
    for (LONG channel : channels)
        record->AddChannel(channel);
    // Add answers the key by which SetCurrent finds the record. The raw pointer returned below is
    // good only as long as the store keeps the record.
    store->SetCurrent(store->Add(record));
    return record;
}
