/*
 * Runs the calibration from one button: it picks a mode from the driver's abilities and the check
 * box, asks for confirmation, measures, and then asks whether to keep the result. Mode 0 is the
 * range with the speed test, 1 the range alone and 2 the speed test alone. Nothing is stored
 * without a Yes to the last question; every other way out after the measurement ends with the
 * status "nothing done".
 */
#include "dialogs/DlgCalSDKMic.h"

#include "devices/logical/DeviceAccess.h"
#include "drivers/stand/core/ZDriveRangeCalibration.h"
#include "foundation/gui/ControlId.h"
#include "platform/UiHooks.h"
#include "platform/Utf.h"
#include "workspace/core/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <fmt/format.h>

namespace {

constexpr UINT kHighlightedQuestion = 0x884;
constexpr const char* kSaveQuestion =
    "Do you really want to permanently save\nthe calibration settings?\nClick "
    "Yes to save or No to restore old values...";

bool AskYesNo(const std::string& text) {
    return platform::ShowMessageBox(platform::Utf8ToWide(text), platform::ApplicationName(),
                                    MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void Tell(const std::string& text, UINT icon = 0) {
    platform::ShowMessageBox(platform::Utf8ToWide(text), platform::ApplicationName(), MB_OK | icon);
}

} // namespace

CDlgCalSDKMic::CDlgCalSDKMic(QWidget* parent)
    : CDialogWindow(kId, parent), m_saveTree([] { SaveHardwareTree(); }) {
    setWindowTitle(QStringLiteral("Microscope Calibration"));
    AddLabel(
        0,
        QStringLiteral("Microscope z-drive calibration : \nMove everything out of the way from the Z-Drive. "
                       "In other case you may destroy the objective."),
        0, 0, 2)
        ->setWordWrap(true);
    auto* noSpeedTest = new QCheckBox(QStringLiteral("No Speed Test"), this);
    SetDlgCtrlID(*noSpeedTest, kItemNoSpeedTest);
    Grid().addWidget(noSpeedTest, 1, 0);
    QPushButton* calibrate = AddButton(kItemCalibrate, QStringLiteral("Calibration"), 1, 1);
    AddEdit(kItemStatus, 2, 0, 2)->setReadOnly(true);
    AddButton(IDOK, QStringLiteral("OK"), 3, 1);
    // The box is phrased as a negative, so its state is inverted; unchecked at the start, it
    // agrees with m_withSpeedTest being true.
    connect(noSpeedTest, &QCheckBox::toggled, this, [this](bool checked) { m_withSpeedTest = !checked; });
    connect(calibrate, &QPushButton::clicked, this, [this] { Guarded([this] { Calibrate(); }); });
}

void CDlgCalSDKMic::SetStatus(const QString& text) {
    SetItemText(kItemStatus, text);
}

// The driver takes the range before the tree is saved, and the status comes last, so an error in
// either step leaves no message of success. Calibrate() has already checked m_zDrive.
void CDlgCalSDKMic::Save(LONG minimum, LONG maximum, LONG mode) {
    m_zDrive->SaveRange(minimum, maximum, mode);
    m_saveTree();
    SetStatus(QStringLiteral("values saved in hardware tree"));
}

void CDlgCalSDKMic::Calibrate() {
    if (m_zDrive == nullptr)
        return;
    const bool supported = m_zDrive->CanCalibrateRange();
    // Without range support only the speed test is left, so with that switched off too there is
    // nothing to run.
    if (!supported && !m_withSpeedTest) {
        Tell("Only speed test is supported by this microscope. => nothing to do");
        return;
    }
    if (ShowMessageBox(L"Are you sure?", nullptr, kHighlightedQuestion) != kMessageBoxFirstButton)
        return;
    LONG minimum = 0, maximum = 0;
    // With range support the mode is 0, or 1 under "No Speed Test"; without it 0 becomes 2. Mode 1
    // cannot occur there, as the check above has returned.
    LONG mode = m_withSpeedTest ? 0 : 1;
    if (!supported && mode == 0)
        mode = 2;
    const int result = m_zDrive->CalibrateRange(minimum, maximum, mode);
    // Checked before the mode is looked at, so a doubtful range gets this warning in each mode. If
    // kept, it is saved with mode 1 whatever mode was run.
    if (result == 1) {
        Tell("It seems that the z-wide of the microscope is not correct calibrated. We recommend to retry "
             "this "
             "software calibration after a hardware calibration of the microscope.");
        if (AskYesNo(fmt::format(
                "PositionDevMin: {}, \n PositionDevMax: {} \nSave this (possibly wrong) values in "
                "the hardware tree? Do you really want to permanently save\nall calibration "
                "settings?\n Click Yes to save or No to restore old values...",
                minimum, maximum)))
            Save(minimum, maximum, 1);
        else
            SetStatus(QStringLiteral("nothing done"));
        return;
    }
    if (mode == 2 && result == 2) {
        Tell("Speed test was NOT successful\n", MB_ICONINFORMATION);
        SetStatus(QStringLiteral("nothing done"));
        return;
    }
    // Mode 2 reports no range, yet a Yes still hands both values and the mode to SaveRange().
    const std::string report =
        mode == 2 ? std::string("Speed test was successful\n")
                  : fmt::format("PositionDevMin: {}, \nPositionDevMax: {} \n", minimum, maximum);
    if (AskYesNo(report + kSaveQuestion))
        Save(minimum, maximum, mode);
    else
        SetStatus(QStringLiteral("nothing done"));
}
