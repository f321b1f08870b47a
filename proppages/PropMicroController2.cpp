/*
 * Builds the two-tab dialog and feeds both pages from one board: SetDevice filters the board's
 * children for the calibration page and passes the board itself to both. The constructor gives the
 * pages no board, so the registered maker calls SetDevice right after it.
 */
#include "proppages/PropMicroController2.h"

#include "devices/framework/Device.h"
#include "devices/logical/DeviceAccess.h"
#include "drivers/peripherals/DrvJuvetMotor.h"
#include "drivers/peripherals/DrvJuvetPinhole.h"
#include "proppages/PropPageDeviceCalibration.h"
#include "proppages/PropPageMicro2.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/hardware/CalibrationDistributor.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

CPropMicroController2::CPropMicroController2(const QString& caption, QWidget* parent, int startPage)
    : QDialog(parent) {
    setWindowTitle(caption);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    // Created without a parent: addTab hands each page to the tab widget, which then owns and
    // deletes it.
    m_motorPage = new CPropPageMicro2;
    m_calibrationPage = new CPropPageDeviceCalibration;
    m_tabs->addTab(m_motorPage, m_motorPage->windowTitle());
    m_tabs->addTab(m_calibrationPage, m_calibrationPage->windowTitle());
    // An out-of-range start page is pulled to the nearest tab: with two tabs, 5 opens index 1 and
    // -1 opens index 0.
    m_tabs->setCurrentIndex(std::clamp(startPage, 0, m_tabs->count() - 1));
    layout->addWidget(m_tabs);
}

void CPropMicroController2::SetDevice(const QString&, CDevice* board) {
    CDeviceArray& devices = m_calibrationPage->GetDeviceArray();
    // The array belongs to the calibration page and is edited in place, so a null board leaves it
    // empty instead of holding the previous board's devices.
    devices.clear();
    if (board != nullptr) {
        CDeviceArray children;
        GetChildDevices(*board, children);
        for (CDevice* child : children)
            if (dynamic_cast<CDrvJuvet2Motor*>(child) != nullptr ||
                dynamic_cast<CDrvJuvet2Pinhole*>(child) != nullptr)
                devices.push_back(child);
    }
    m_motorPage->SetDevice(board);
    m_calibrationPage->SetBoard(board);
}

void CPropMicroController2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_open = true;
}

void CPropMicroController2::hideEvent(QHideEvent* event) {
    m_open = false;
    QDialog::hideEvent(event);
}

void RegisterMicroControllerSheet() {
    CDialogMakers::Register(
        CCalibrationDistributor::kMicroControllerSheetId, [](const platform::DialogRequest& request) {
            const QString name = request.subject != nullptr
                                     ? QString::fromStdWString(request.subject->GetName().Str())
                                     : QString();
            auto sheet = std::make_unique<CPropMicroController2>(name, nullptr, 0);
            sheet->SetDevice(name, request.subject);
            return sheet;
        });
}
