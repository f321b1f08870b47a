#pragma once
// The dialogs of the stand on a program tree: a stand on the recording stand driver with a six-slot
// turret whose home position and dip-in the driver offers, a z drive that keeps its thresholds, four
// objectives (the first two mounted in slots 1 and 3) and the application's microscope model brought
// up on it; commands run through a registered dispatcher. Dialog windows are run by the driver, pop-up
// menus answered from a list and recorded.

#include "commands/core/CommandDispatcher.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/logical/Folders.h"
#include "devices/logical/tests/TestStandDevices.h"
#include "platform/DialogHook.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <QDialog>
#include <cmath>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

class CMicroscopeStand;
class CModelMicroscope;
class CObjective;
class CTurret;
namespace platform {
class GuiQueue;
}

// A stand driver whose type the test chooses.
class CDialogTestStandDriver : public CTestStandDriver {
    DECLARE_SERIAL(CDialogTestStandDriver)
public:
    LONG GetStandType() override { return m_type; }

    LONG m_type = 104;
};

class CDialogTestTurretDriver : public CTestTurretDriver {
    DECLARE_SERIAL(CDialogTestTurretDriver)
public:
    bool HasHomePosition() override { return true; }
};

// A drive of 0.1-um steps over metres that keeps the thresholds it is given.
class CDialogTestZDriver : public CTestZDriveDriver {
    DECLARE_SERIAL(CDialogTestZDriver)
public:
    double GetMinMicrons() override { return -0.007; }
    double GetMaxMicrons() override { return 0.007; }
    LONG MicronsToControl(double metres, bool) override { return LONG(std::lround(metres * 1e7)); }
    bool GetThresholds(LONG& lower, LONG& upper) override;
    bool SetThresholds(LONG& lower, LONG& upper) override;

    LONG m_lower = LONG(0xFFFFFFFF);
    LONG m_upper = 300;
};

class StandTreeFixture : public DeviceTest {
protected:
    using Driver = platform::testing::DialogDriver;

    void SetUp() override;
    void TearDown() override;

    template <class T> T* Add(CDevice* parent);
    CObjective* AddObjective(const wchar_t* type, double magnification, double aperture,
                             const wchar_t* immersion, LONG orderNumber);
    // Brings the model up on the tree; call after the tree is complete.
    void StartMicroscope();
    // The objectives of the turret's slots, by type ("" for an empty slot).
    std::vector<std::wstring> TurretTypes() const;
    std::vector<std::wstring> BoxTexts() const;
    static void Screenshot(QWidget& window, const char* name);

    std::filesystem::path treeFile;
    CFolderHardwareTree* root = nullptr;
    CDialogTestStandDriver* standDriver = nullptr;
    CMicroscopeStand* stand = nullptr;
    CDialogTestTurretDriver* turretDriver = nullptr;
    CTurret* turret = nullptr;
    CDialogTestZDriver* zDriver = nullptr;
    std::vector<CObjective*> objectives;
    CModelMicroscope* microscope = nullptr;

    platform::testing::MessageBoxRecorder boxes;
    Driver dialogs;
    // The commands the next pop-up menus answer (0 dismisses), and the menus shown.
    std::deque<UINT> menuAnswers;
    std::vector<std::vector<platform::MenuItem>> menus;

private:
    std::shared_ptr<platform::GuiQueue> m_queue;
    std::unique_ptr<CCommandDispatcher> m_dispatcher;
};

template <class T> T* StandTreeFixture::Add(CDevice* parent) {
    CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    T* device = static_cast<T*>(tree->AddDevice(parent, CDeviceOwner(new T)));
    tree->SetActivated(device, true);
    return device;
}
