#pragma once
// The modal sheet in which the service engineer calibrates the mirror pairs of the spectral detector:
// the laser lines and detector voltages the calibration uses, the calibration run with its log and
// last image, and the calibration records of each unit. Its OK button reads "Save" and is enabled only
// once the data page has been shown. Each page initialises when it is first shown.

#include "platform/wintypes.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class CDevice;
class CMBDCalibration;
class CPropPageMBDCalibration;
class CPropPageMBDDataSheet;
class CPropPageSetWavelengths;
class CSpectrophotometer;
class QPushButton;
class QTabWidget;

class CPropScanHeadCalibration : public QDialog {
public:
    static constexpr UINT kItemSave = 1, kItemCancel = 2, kItemApply = 0x3021;
    enum EPage { kLaserLinePage = 0, kCalibrationPage, kDataPage };

    // The device is the spectrophotometer; any other leaves the pages without one.
    CPropScanHeadCalibration(const QString& caption, QWidget* parent, int startPage, CDevice* device);
    ~CPropScanHeadCalibration() override;

    CPropPageSetWavelengths& GetLaserLinePage() const { return *m_laserLines; }
    CPropPageMBDCalibration& GetCalibrationPage() const { return *m_calibration; }
    CPropPageMBDDataSheet& GetDataPage() const { return *m_data; }
    QTabWidget& GetTabs() const { return *m_tabs; }
    CMBDCalibration& GetCalibration() const { return *m_mbdCalibration; }

    // "Save": the changed laser-line tables written, the data page's save, then closed.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ActivatePage(int index);

    std::unique_ptr<CMBDCalibration> m_mbdCalibration;
    QTabWidget* m_tabs = nullptr;
    CPropPageSetWavelengths* m_laserLines = nullptr;
    CPropPageMBDCalibration* m_calibration = nullptr;
    CPropPageMBDDataSheet* m_data = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_apply = nullptr;
    std::vector<bool> m_opened;
    int m_startPage = 0;
    int m_current = -1;
};

// Makes the sheet for the calibration distributor's request by its id, with the device as subject.
void RegisterScanHeadCalibrationSheet();
