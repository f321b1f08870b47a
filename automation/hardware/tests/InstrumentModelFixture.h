#pragma once
// Instrument models on a tree of logical devices with recording test drivers: the program's tree with
// the scan control unit, the device interfaces and the sub-models' interfaces registered as the
// program's type library, a store of virtual settings whose current record holds a few channels, and
// the test's thread as the GUI thread, so that decoupled bus messages arrive at once.

#include "automation/core/VirtualScannerSettings.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "devices/logical/tests/ProgramTreeFixture.h"
#include "platform/gui_queue/GuiQueue.h"

#include <memory>

class InstrumentModelFixture : public ProgramTreeFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A current record holding the channels; returns it without a reference of the caller's.
    CVirtualScannerSettings* AddCurrentRecord(std::initializer_list<LONG> channels = {});

    std::unique_ptr<CVirtualScannerSettingsStore> store;

private:
    std::shared_ptr<platform::GuiQueue> m_guiQueue;
};
