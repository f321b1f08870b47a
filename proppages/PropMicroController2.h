#pragma once
// The modeless service sheet of one second-generation micro-controller board: the motor page and the
// page that calibrates the board's motors and pinholes, which it picks out of the board's children.

#include "platform/wintypes.h"

#include <QDialog>

class CDevice;
class CPropPageDeviceCalibration;
class CPropPageMicro2;
class QTabWidget;

class CPropMicroController2 : public QDialog {
public:
    CPropMicroController2(const QString& caption, QWidget* parent, int startPage);

    // Open from its showing until it is closed.
    bool IsOpen() const { return m_open; }
    // Hands the board to the motor page and its Juvet2 motors and pinholes, in the tree's order, to the
    // calibration page; the calibration list is rebuilt from scratch.
    void SetDevice(const QString& name, CDevice* board);

    CPropPageMicro2& GetMotorPage() const { return *m_motorPage; }
    CPropPageDeviceCalibration& GetCalibrationPage() const { return *m_calibrationPage; }
    QTabWidget& GetTabs() const { return *m_tabs; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTabWidget* m_tabs = nullptr;
    CPropPageMicro2* m_motorPage = nullptr;
    CPropPageDeviceCalibration* m_calibrationPage = nullptr;
    bool m_open = false;
};

// Makes the sheet for the calibration distributor's request by the sheet's id, captioned with the
// board's name.
void RegisterMicroControllerSheet();
