/*
 * Runs the copy onto the repair medium from the Start button and reports its outcome. OnStart gets
 * the folder through ChooseMedium, locks both buttons and hands over to CopyAll, which drives the
 * shared CRepairDiskEnvironment step by step and moves the progress bar. Failures arrive in three
 * ways: CopyAll's return value, the result the environment gathers itself, and a thrown
 * CLErrorPtr. The environment also holds the target root, so a folder chosen in the middle of a
 * run applies to the steps that follow.
 */
#include "dialogs/DlgCreateRepairDisk.h"

#include "devices/logical/RepairDiskEnvironment.h"
#include "foundation/LErrorPtr.h"
#include "foundation/gui/ControlId.h"
#include "platform/UiHooks.h"
#include "platform/dc/WindowHandles.h"
#include "workspace/core/MessageBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <array>

namespace {

constexpr UINT kDiskFullStyle = 0x822, kErrorsStyle = 0x840, kThrownErrorStyle = 0x800;

// The copy steps after the folders exist, in their order.
using CopyStep = int (CRepairDiskEnvironment::*)();
// CopyAll tells from a return of 0 that a step did not fit. The table's length is tied to
// kLastPosition: two preparatory positions plus five steps make 7, so a step added here needs a
// higher kLastPosition as well.
constexpr std::array<CopyStep, 5> kCopySteps{
    &CRepairDiskEnvironment::CopyCalibrationFiles, &CRepairDiskEnvironment::CopyTemplates,
    &CRepairDiskEnvironment::CopyParameterSettings, &CRepairDiskEnvironment::CopyPanelBoxTemplates,
    &CRepairDiskEnvironment::CopyCompanyProfiles};

} // namespace

CDlgCreateRepairDisk::CDlgCreateRepairDisk(QWidget* parent)
    : CDialogWindow(kId, parent), m_environment(&CRepairDiskEnvironment::GetInstance()) {
    setWindowTitle(QStringLiteral("Create Repairdisk"));
    AddLabel(kItemStatus,
             QStringLiteral("Please insert an empty floppy disk into drive a: and click on start:"), 0, 0, 2);
    m_progress = new QProgressBar(this);
    SetDlgCtrlID(*m_progress, kItemProgress);
    m_progress->setRange(0, kLastPosition);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    Grid().addWidget(m_progress, 1, 0, 1, 2);
    connect(AddButton(kItemStart, QStringLiteral("Start"), 2, 0), &QPushButton::clicked, this,
            [this] { OnStart(); });
    AddButton(IDOK, QStringLiteral("Close"), 2, 1);
}

void CDlgCreateRepairDisk::EnableButtons(bool enabled) {
    Item(kItemStart)->setEnabled(enabled);
    Item(IDOK)->setEnabled(enabled);
}

// The chooser opens on the current target root. A cancelled or empty choice leaves that root as it
// was.
bool CDlgCreateRepairDisk::ChooseMedium() {
    std::wstring folder = m_environment->GetTargetRoot().wstring();
    if (platform::DoFolderDialog(L"Folder of the repair medium", folder, platform::HandleOf(this)) != IDOK ||
        folder.empty())
        return false;
    m_environment->SetTargetRoot(folder);
    return true;
}

void CDlgCreateRepairDisk::OnStart() {
    if (!ChooseMedium())
        return;
    // Start and Close stay disabled during the run, so the dialog's buttons can neither start a
    // second copy nor close it midway. Both ways out, normal and by exception, must enable them
    // again.
    EnableButtons(false);
    try {
        bool complete = false;
        {
            // The wait cursor lives only in this inner block, so it is gone before the error box
            // below opens.
            platform::WaitCursor wait;
            m_progress->setRange(0, kLastPosition);
            m_progress->setValue(0);
            SetItemText(kItemStatus, QStringLiteral("Copying files..."));
            complete = CopyAll();
        }
        EnableButtons(true);
        // CopyAll reports a cancelled change of medium or a step that did not fit, while GetResult
        // covers what the environment recorded itself; either one is enough for the error box.
        if (!complete || !m_environment->GetResult())
            ShowMessageBox(L"One or more errors occurred.\nSee Quorvel log file for details.", nullptr,
                           kErrorsStyle);
        SetItemText(kItemStatus, QStringLiteral("Copying files completed."));
    } catch (const CLErrorPtr& error) {
        EnableButtons(true);
        if (error.GetMessage() != nullptr)
            ShowMessageBox(error->GetText().Str(), nullptr, kThrownErrorStyle);
    }
}

bool CDlgCreateRepairDisk::CopyAll() {
    CRepairDiskEnvironment& disk = *m_environment;
    disk.ResetResult();
    // Both calls come before the copy steps and take progress positions 1 and 2.
    disk.ExportCalibration();
    m_progress->setValue(1);
    disk.CreateFolders();
    m_progress->setValue(2);
    bool complete = true;
    for (size_t step = 0; step < kCopySteps.size(); ++step) {
        if ((disk.*kCopySteps[step])() == 0) {
            if (ShowMessageBox(
                    L"The disk in the destination drive is full.\n\nInsert a new floppy disk, then press "
                    L"OK to proceed!",
                    nullptr, kDiskFullStyle) != kMessageBoxFirstButton ||
                !ChooseMedium())
                return false;
            // The root may now point to a new, empty medium, so the folders are created again
            // before the step is repeated.
            disk.CreateFolders();
            // Once more from the step's first file; what does not fit now is not asked for again, but the run
            // has failed.
            if ((disk.*kCopySteps[step])() == 0)
                complete = false;
        }
        // The first step, index 0, sets position 3 and the last, index 4, sets 7, the end of the
        // bar.
        m_progress->setValue(int(step) + 3);
    }
    return complete;
}
