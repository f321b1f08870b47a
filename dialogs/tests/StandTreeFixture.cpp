/*
 * Builds a device tree with its drivers, GUI queue, poll thread and command dispatcher before each
 * test and takes it all down afterwards. SetUp puts the objectives' folder and each driver into
 * the tree ahead of the devices that need them. The microscope model is not started there: a test
 * that wants it calls StartMicroscope, which also mounts two objectives. Dialog requests arrive at
 * the fallback set in SetUp, which hands modal windows to the steps a test has queued and answers
 * pop-up menus from menuAnswers. TearDown disconnects the model before the devices are deleted.
 */
#include "dialogs/tests/StandTreeFixture.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "commands/core/CommandDispatcher.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/PollThread.h"
#include "devices/framework/testing/ManualPollClock.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/Objective.h"
#include "devices/logical/Turret.h"
#include "devices/logical/ZDriveActuator.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/DialogMakers.h"

#include <gtest/gtest.h>

// The macros name CPhysicalDevice as the base, although each class derives in C++ from a test
// driver in between.
IMPLEMENT_SERIAL(CDialogTestStandDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CDialogTestTurretDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CDialogTestZDriver, CPhysicalDevice, 0)

bool CDialogTestZDriver::GetThresholds(LONG& lower, LONG& upper) {
    lower = m_lower;
    upper = m_upper;
    return true;
}

// The call is recorded as well as kept, so a test can check the request itself or read the values
// back through GetThresholds.
bool CDialogTestZDriver::SetThresholds(LONG& lower, LONG& upper) {
    Record("SetThresholds", lower, upper);
    m_lower = lower;
    m_upper = upper;
    return true;
}

// The order matters: the widgets application must exist before any dialog is made, and the tree
// before devices can be added to it.
void StandTreeFixture::SetUp() {
    DeviceTest::SetUp();
    platform::testing::EnsureWidgetsApplication();
    m_queue = std::make_shared<platform::GuiQueue>();
    platform::GuiQueue::SetMain(m_queue);
    InstallPollThread(std::make_unique<CPollThread>(std::make_shared<ManualPollClock>()));
    // The tree of the test's own file, which a save writes.
    treeFile = std::filesystem::temp_directory_path() / "stand-tree.dat";
    GetDeviceTreeContainer()->CreateTree(CString(treeFile.wstring().c_str()));
    root = static_cast<CFolderHardwareTree*>(
        GetDeviceTreeContainer()->FindByType(CFolderHardwareTree::GetThisClass()));
    // Settings carry the system type, which must be one the program knows.
    root->SetSystemType(eSIMULATOR);
    // AddObjective finds this folder by its type, so it has to be in the tree before the first
    // objective is added.
    Add<CFolderObjectives>(root);
    standDriver = Add<CDialogTestStandDriver>(root);
    stand = Add<CMicroscopeStand>(root);
    stand->SetPhysicalDevice(standDriver);
    turretDriver = Add<CDialogTestTurretDriver>(root);
    // The driver's holes and position are set before the turret is attached to it.
    turretDriver->m_holes = 6;
    turretDriver->m_position = 0;
    turret = Add<CTurret>(stand);
    turret->SetPhysicalDevice(turretDriver);
    zDriver = Add<CDialogTestZDriver>(root);
    Add<CZDriveActuator>(stand)->SetPhysicalDevice(zDriver);
    // The order fixes the indices tests use: objectives[0] is the 63x and objectives[1] the 2.5x.
    AddObjective(L"PL APO", 63, 1.4, L"OIL", 11506);
    AddObjective(L"N PLAN", 2.5, 0.075, L"DRY", 11507);
    AddObjective(L"PL FLUOR", 10, 0.3, L"DRY", 11508);
    AddObjective(L"APO", 20, 0.75, L"W", 11509);
    m_dispatcher = std::make_unique<CCommandDispatcher>();
    CCommandDispatcher::Register(m_dispatcher.get());
    dialogs.SetFallback([this](const platform::DialogRequest& request) {
        platform::DialogAnswer answer;
        if (request.kind == platform::DialogRequest::Kind::PopupMenu) {
            menus.push_back(request.menu);
            // An empty list counts as a dismissal. Otherwise the front command is used up, so
            // successive menus take successive answers.
            answer.command = menuAnswers.empty() ? 0 : menuAnswers.front();
            if (!menuAnswers.empty())
                menuAnswers.pop_front();
            answer.result = answer.command != 0 ? IDOK : IDCANCEL;
            return answer;
        }
        if (request.kind == platform::DialogRequest::Kind::Modeless)
            return CDialogMakers::ShowModeless(request);
        // The maker creates the window, and the callback lets the driver run the queued step on it
        // and supply the result.
        return CDialogMakers::RunModal(request, [this](QDialog& dialog) { return dialogs.Run(dialog); });
    });
}

void StandTreeFixture::StartMicroscope() {
    microscope = CModelApplication::GetInstance()->GetHardware()->GetMicroscope();
    microscope->Initialize();
    CLErrorPtr error;
    microscope->GetLastError(error, false);
    // Null here means that no error is pending; the text behind it is read only when the check
    // fails. A failure leaves this function before the slots are filled.
    ASSERT_EQ(error.GetMessage(), nullptr) << error->GetText().ToUtf8();
    // Slots count from 0, so TurretTypes then begins with "PL APO", "", "N PLAN".
    microscope->SetSlotObjective(0, objectives[0]);
    microscope->SetSlotObjective(2, objectives[1]);
}

void StandTreeFixture::TearDown() {
    // Unregistered first, because the registration holds a plain pointer to the dispatcher that
    // the next line destroys.
    CCommandDispatcher::Register(nullptr);
    m_dispatcher.reset();
    // Null in tests that never called StartMicroscope.
    if (microscope != nullptr)
        microscope->DeInitialize();
    CModelApplication::Disconnect();
    m_queue->Close();
    platform::GuiQueue::SetMain(nullptr);
    // Deletes the devices only after the model has let go of them; the fixture's device pointers
    // are not to be used from here on.
    DeleteHardwareObjects();
    DeviceTest::TearDown();
}

CObjective* StandTreeFixture::AddObjective(const wchar_t* type, double magnification, double aperture,
                                           const wchar_t* immersion, LONG orderNumber) {
    CDevice* folder = GetDeviceTreeContainer()->FindByType(CFolderObjectives::GetThisClass());
    auto* objective = Add<CObjective>(folder);
    objective->SetType(type);
    objective->SetMagnification(magnification);
    objective->SetNumericalAperture(aperture);
    objective->SetImmersion(immersion);
    objective->SetOrderNumber(orderNumber);
    objective->UpdateColor();
    objectives.push_back(objective);
    return objective;
}

std::vector<std::wstring> StandTreeFixture::TurretTypes() const {
    CObjectiveArray mounted;
    turret->GetHoleObjectives(mounted);
    std::vector<std::wstring> types;
    // Empty slots are kept as empty strings, so an index in the result is still the slot number.
    for (const CObjective* objective : mounted)
        types.push_back(objective != nullptr ? objective->GetType().Str() : L"");
    return types;
}

// Copies the texts of every box recorded since the test began, oldest first. A test with several
// runs has to skip the earlier ones itself.
std::vector<std::wstring> StandTreeFixture::BoxTexts() const {
    std::vector<std::wstring> texts;
    for (const auto& box : boxes.Shown())
        texts.push_back(box.text);
    return texts;
}

void StandTreeFixture::Screenshot(QWidget& window, const char* name) {
    Driver::Screenshot(window, DIALOGS_ARTIFACT_DIR, QString::fromLatin1(name));
}
