#include "dialogs/DlgHadrel2Controller.h"

#include "automation/core/AppEnvironment.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/Folders.h"
#include "drivers/scanhead/DrvHadrel2Controller.h"
#include "drivers/scanhead/DrvHadrel2MotorV2.h"
#include "drivers/scanhead/DrvMirrorPair.h"
#include "drivers/scanhead/DrvScanHeadDetector.h"
#include "drivers/scanhead/DrvScanHeadPinhole.h"
#include "drivers/scanhead/DrvScanHeadStepper.h"
#include "foundation/LErrorPtr.h"
#include "foundation/gui/ControlId.h"
#include "platform/DialogHook.h"
#include "platform/UiHooks.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <fstream>

namespace {

const wchar_t* const kLogEnd = L"----------------------------------------------";
const wchar_t* const kBackupFilter = L"Hadrel2 Calibration files (*.ini)|*.ini; *.ini|All Files (*.*)|*.*||";
const wchar_t* const kBackupTitle = L"Hadrel2 Calibration Backup";

int PlainBox(const CString& text, UINT style = MB_OK) {
    return platform::ShowMessageBox(text.Str(), platform::ApplicationName(), style);
}

// The line that registers the device on the controller; false when an address is not set.
bool RegistrationCommand(CDevice& device, CString& command) {
    if (auto* stepper = dynamic_cast<CDrvHadrel2StepperV2*>(&device))
        return stepper->GetMotorInitCommand(command);
    if (auto* pinhole = dynamic_cast<CDrvHadrel2PinholeV2*>(&device))
        return pinhole->GetMotorInitCommand(command);
    if (auto* motor = dynamic_cast<CDrvHadrel2MotorV2*>(&device))
        return motor->GetMotorInitCommand(command);
    if (auto* mirror = dynamic_cast<CDrvHadrel2MirrorDeviceV2*>(&device))
        return mirror->GetMotorInitCommand(command);
    return true;
}

QPlainTextEdit* AddLogPane(QWidget& owner, UINT id) {
    auto* pane = new QPlainTextEdit(&owner);
    pane->setReadOnly(true);
    pane->setMinimumSize(320, 120);
    SetDlgCtrlID(*pane, id);
    return pane;
}

} // namespace

CString GetHardwareTreeRoot() {
    CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    CDeviceList roots;
    if (tree != nullptr)
        tree->CollectByType(RUNTIME_CLASS(CFolderHardwareTree), roots);
    return roots.empty() ? CString(L"???.???") : roots.front()->GetName();
}

CDlgHadrel2ConfirmBox::CDlgHadrel2ConfirmBox(const CString& deviceName, QWidget* parent)
    : CDialogWindow(kId, parent), m_deviceName(deviceName) {
    setWindowTitle(QStringLiteral("Update confirmation"));
    AddEdit(kItemText, 0, 0, 4)->setReadOnly(true);
    const std::pair<UINT, const char*> buttons[] = {
        {kItemYes, "Yes"}, {kItemYesAll, "Yes all"}, {kItemNo, "No"}, {kItemCancel, "Cancel"}};
    int column = 0;
    for (const auto& [id, text] : buttons) {
        QPushButton* button = AddButton(id, QString::fromLatin1(text), 1, column++);
        if (id != kItemCancel)
            connect(button, &QPushButton::clicked, this, [this, id = id] { done(int(id)); });
    }
}

void CDlgHadrel2ConfirmBox::OnInitDialog() {
    CString question;
    question.Format(L"Update device %s ?", m_deviceName);
    SetItemText(kItemText, QString::fromStdWString(question.Str()));
}

CDlgHadrel2ConfirmBox::EAnswer CDlgHadrel2ConfirmBox::Ask() {
    switch (DoModal()) {
    case int(kItemYes):
        return kYes;
    case int(kItemYesAll):
        return kYesAll;
    case int(kItemNo):
        return kAnswerNo;
    default:
        return kAnswerCancel;
    }
}

CDlgHadrel2Detector::CDlgHadrel2Detector(CDrvHadrel2DetectorV2* detector, QWidget* parent)
    : CDialogWindow(kId, parent), m_detector(detector) {
    setWindowTitle(QStringLiteral("Hadrel2 Detector"));
    connect(AddButton(kItemCalibrate, QStringLiteral("Calibrate"), 0, 0), &QPushButton::clicked, this,
            [this] {
                Guarded([this] {
                    if (m_detector != nullptr)
                        m_detector->Calibrate();
                });
            });
    AddButton(IDOK, QStringLiteral("Close"), 0, 1);
}

CDlgHadrel2Controller::CDlgHadrel2Controller(CDevice* device, QWidget* parent)
    : CDialogWindow(kId, parent), m_controller(dynamic_cast<CDrvHadrel2Controller*>(device)) {
    setWindowTitle(QStringLiteral("Hadrel2 Controller"));
    // Every item stays a direct child of the dialog, where its id finds it; the groups are headings.
    AddLabel(0, QStringLiteral("Detector calibration"), 0, 0, 2);
    m_detectorPane = AddLogPane(*this, kItemDetectorLog);
    Grid().addWidget(m_detectorPane, 1, 0, 1, 2);
    AddAction(kItemCalibrateDetectors, QStringLiteral("Calibrate all detectors"), 2, 0,
              &CDlgHadrel2Controller::OnCalibrateDetectors);
    AddAction(kItemSaveOffsets, QStringLiteral("Save offsets"), 2, 1, &CDlgHadrel2Controller::OnSaveOffsets);

    AddLabel(0, QStringLiteral("Motor Devices"), 0, 2, 4);
    m_motorPane = AddLogPane(*this, kItemMotorLog);
    Grid().addWidget(m_motorPane, 1, 2, 1, 4);
    AddAction(kItemListDevices, QStringLiteral("List all devices"), 2, 2,
              &CDlgHadrel2Controller::OnListDevices);
    AddAction(kItemDeleteDevices, QStringLiteral("Delete all devices"), 2, 3,
              &CDlgHadrel2Controller::OnDeleteDevices);
    AddAction(kItemUpdateDevices, QStringLiteral("Update devices"), 2, 4,
              &CDlgHadrel2Controller::OnUpdateDevices);
    AddAction(kItemSaveSettings, QStringLiteral("Save settings"), 2, 5,
              &CDlgHadrel2Controller::OnSaveSettings);

    AddLabel(0, QStringLiteral("Galvo Calibration"), 3, 0);
    AddAction(kItemCalibrateGalvo, QStringLiteral("Calibrate ..."), 4, 0,
              &CDlgHadrel2Controller::OnCalibrateGalvo);
    AddLabel(0, QStringLiteral("Calibration data:"), 4, 2);
    AddAction(kItemImport, QStringLiteral("Import"), 4, 3, &CDlgHadrel2Controller::OnImport);
    AddAction(kItemExport, QStringLiteral("Export"), 4, 4, &CDlgHadrel2Controller::OnExport);
    AddButton(kItemClose, QStringLiteral("Close"), 4, 5);
}

void CDlgHadrel2Controller::AddAction(UINT id, const QString& text, int row, int column,
                                      void (CDlgHadrel2Controller::*action)()) {
    // Made here rather than by AddButton: the ids 2 and 3 are the backup's buttons, not Cancel.
    auto* button = new QPushButton(text, this);
    SetDlgCtrlID(*button, id);
    Grid().addWidget(button, row, column);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, action] {
        platform::WaitCursor wait;
        Guarded([this, action] { (this->*action)(); });
    });
}

void CDlgHadrel2Controller::Refresh(const CString& log, QPlainTextEdit* pane) {
    pane->setPlainText(QString::fromStdWString(log.Str()));
    pane->verticalScrollBar()->setValue(pane->verticalScrollBar()->maximum());
    pane->repaint();
}

void CDlgHadrel2Controller::ShowLog(CString& log, QPlainTextEdit* pane) {
    log += kLogEnd;
    Refresh(log, pane);
}

void CDlgHadrel2Controller::SendDeletions() {
    for (int slot = 0; slot < kDeviceSlots; ++slot) {
        CString command, reply;
        command.Format(L"minit %d,-1", slot);
        m_controller->SendCommand(command, reply);
    }
}

std::vector<CDevice*>
CDlgHadrel2Controller::ControllerDevices(std::initializer_list<const wchar_t*> classNames) const {
    std::vector<CDevice*> devices;
    CDeviceContainer* container = m_controller->GetContainer();
    if (container == nullptr)
        return devices;
    std::vector<CString> names(classNames.begin(), classNames.end());
    CDeviceList all;
    container->CollectByClassNames(names, all);
    for (CDevice* device : all) {
        const auto* subDevice = dynamic_cast<const CDrvHadrel2ControllerDevice*>(device);
        if (subDevice != nullptr && subDevice->GetController() == m_controller)
            devices.push_back(device);
    }
    return devices;
}

void CDlgHadrel2Controller::OnListDevices() {
    if (m_controller == nullptr)
        return;
    CString reply;
    m_controller->SendCommand(L"mrevue", reply);
    std::wstring lines;
    for (size_t i = 0; i < reply.Str().size(); ++i) {
        const wchar_t character = reply.Str()[i];
        lines += character == L'\r' && i > 0 ? std::wstring(L"\r\n") : std::wstring(1, character);
    }
    m_motorLog += L"\r\n" + CString(lines) + L"\r\n";
    ShowLog(m_motorLog, m_motorPane);
}

void CDlgHadrel2Controller::OnDeleteDevices() {
    if (m_controller == nullptr)
        return;
    SendDeletions();
    m_motorLog += L"\r\nDeleted all Hadrel2 devices!\r\n";
    ShowLog(m_motorLog, m_motorPane);
}

void CDlgHadrel2Controller::OnUpdateDevices() {
    if (m_controller == nullptr)
        return;
    m_answer = CDlgHadrel2ConfirmBox::kNone;
    SendDeletions();
    for (CDevice* device : ControllerDevices({L"CDrvHadrel2StepperV2", L"CDrvHadrel2PinholeV2",
                                              L"CDrvHadrel2MotorV2", L"CDrvHadrel2MirrorDeviceV2"})) {
        if (m_answer == CDlgHadrel2ConfirmBox::kAnswerCancel)
            break;
        if (m_answer != CDlgHadrel2ConfirmBox::kYesAll)
            m_answer = CDlgHadrel2ConfirmBox(device->GetName(), this).Ask();
        if (m_answer != CDlgHadrel2ConfirmBox::kYes && m_answer != CDlgHadrel2ConfirmBox::kYesAll)
            continue;
        CString command;
        if (RegistrationCommand(*device, command)) {
            CString reply;
            m_controller->SendCommand(command, reply);
            m_motorLog += L"\r\nUpdated device: " + device->GetName() + L"\r\n";
        } else {
            m_motorLog += L"\r\nUpdate error - command: " + command + L"\r\n";
        }
        Refresh(m_motorLog, m_motorPane);
    }
    ShowLog(m_motorLog, m_motorPane);
}

void CDlgHadrel2Controller::OnSaveSettings() {
    if (m_controller == nullptr)
        return;
    if (m_controller->SaveToFlash()) {
        m_motorLog += L"\r\nSaved motor settings\r\n";
    } else {
        const CString failure(L"\r\nError saving motor settings!\r\n");
        PlainBox(failure);
        m_motorLog += failure;
    }
    ShowLog(m_motorLog, m_motorPane);
}

void CDlgHadrel2Controller::OnSaveOffsets() {
    if (m_controller == nullptr)
        return;
    CString uncalibrated;
    for (CDevice* device : ControllerDevices({L"CDrvHadrel2DetectorV2"})) {
        if (!static_cast<CDrvHadrel2DetectorV2*>(device)->IsCalibrated())
            uncalibrated += device->GetName();
    }
    if (uncalibrated.IsEmpty()) {
        if (m_controller->Burn0()) {
            m_detectorLog += L"\r\nSaved detector offsets\r\n";
        } else {
            const CString failure(L"\r\nError saving detector offsets!\r\n");
            PlainBox(failure);
            m_detectorLog += failure;
        }
    } else {
        const CString refusal =
            L"\r\nError!\r\nCannot save actual detector offsets!\r\n\r\nFollowing detector "
            L"units have to be calibrated\r\nbefore:\r\n" +
            uncalibrated;
        PlainBox(refusal);
        m_detectorLog += refusal;
    }
    ShowLog(m_detectorLog, m_detectorPane);
}

void CDlgHadrel2Controller::OnCalibrateDetectors() {
    if (m_controller == nullptr)
        return;
    m_detectorLog += L"\r\nProcess calibration...\r\n";
    Refresh(m_detectorLog, m_detectorPane);
    for (CDevice* device : ControllerDevices({L"CDrvHadrel2DetectorV2"})) {
        auto* detector = static_cast<CDrvHadrel2DetectorV2*>(device);
        // A detector that has not started yet starts before it calibrates.
        if (!detector->IsInitialized())
            detector->Initialize();
        CString line;
        if (detector->Calibrate()) {
            line.Format(L"Calibrated detector %d\r\n", detector->GetDetectorNumber());
        } else {
            line.Format(L"Error calibrating detector %d\r\n", detector->GetDetectorNumber());
            PlainBox(line);
        }
        m_detectorLog += line;
        Refresh(m_detectorLog, m_detectorPane);
    }
    m_detectorLog += L"Ready\r\n";
    ShowLog(m_detectorLog, m_detectorPane);
}

bool CDlgHadrel2Controller::ChooseBackupFile(bool open, std::wstring& path) const {
    platform::FileDialogOptions options;
    options.open = open;
    options.title = kBackupTitle;
    options.filter = kBackupFilter;
    options.path = GetHardwareTreeRoot().Str();
    options.defaultExtension = L"ini";
    options.overwritePrompt = true;
    return platform::DoFileDialog(options, path) == IDOK;
}

void CDlgHadrel2Controller::OnImport() {
    std::wstring path;
    if (!ChooseBackupFile(true, path) || m_controller == nullptr)
        return;
    if (!std::ifstream(std::filesystem::path(path), std::ios::binary)) {
        PlainBox(L"Calibration data file is open!\n\nPlease close and retry.", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString log;
    m_controller->ImportFlashData(CString(path), log);
    m_motorLog += log;
    ShowLog(m_motorLog, m_motorPane);
}

void CDlgHadrel2Controller::OnExport() {
    std::wstring path;
    if (!ChooseBackupFile(false, path) || m_controller == nullptr)
        return;
    std::ofstream file(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    if (!file) {
        PlainBox(CString(L"Cannot create ") + CString(path), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString log;
    m_controller->ExportFlashData(file, &log, GetVersionText());
    m_motorLog += log;
    ShowLog(m_motorLog, m_motorPane);
}

void CDlgHadrel2Controller::OnCalibrateGalvo() {
    platform::DialogRecord record;
    platform::DoModalDialogFor(kGalvoSheetId, m_controller, record);
}
