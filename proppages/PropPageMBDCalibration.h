#pragma once
// The calibration and data pages of the spectral detector's calibration sheet. The calibration page
// runs the calibration of one unit or of all, showing its log lines as they come and the last image it
// scanned in the heat-scale colours. The data page shows a unit's calibration records, reloads them from
// the controller and, on the sheet's "Save", stores every unit's points and, when asked, has the
// controller keep the selected unit's calibration in its flash.

#include "foundation/LSubscriber.h"
#include "platform/wintypes.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <vector>

class CMBDCalibration;
class CSpectrophotometer;
class CSpectrophotometerUnit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class CPropPageMBDCalibration : public QWidget, public CLSubscriber {
public:
    static constexpr UINT kId = 590;
    static constexpr UINT kItemCalibrateAll = 1246, kItemUnit1 = 1018, kItemUnit2 = 1017, kItemUnit3 = 1015,
                          kItemUnit4 = 1016, kItemBanner = 1249, kItemVerbose = 1252, kItemCopyLog = 1253,
                          kItemClearLog = 1254, kItemLog = 1255, kItemImage = 1344;
    static constexpr int kImageSide = 256;

    explicit CPropPageMBDCalibration(QWidget* parent = nullptr);
    ~CPropPageMBDCalibration() override;

    void SetSpectrophotometer(CSpectrophotometer* spectrophotometer) { m_spectrophotometer = spectrophotometer; }
    void SetCalibration(CMBDCalibration* calibration) { m_calibration = calibration; }

    bool OnInitDialog();
    // Runs the calibration of the unit with that number, 0 for all, and says when it is done.
    void OnCalibrate(LONG unitNumber);
    void OnCopyLog();
    void OnClearLog();
    // A log line is appended; an image replaces the shown one.
    void OnMessage(CLSubscriptive* message) override;

    QPlainTextEdit& GetLog() const { return *m_log; }
    // Null until the first image came; then always the same buffer.
    const std::vector<BYTE>* GetImageBuffer() const { return m_image.empty() ? nullptr : &m_image; }
    // The last image as drawn: its rows bottom-up, in the heat-scale palette.
    QImage GetImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // 256 entries of the heat scale, black through red and yellow to white.
    static QList<QRgb> HeatPalette();
    static QPixmap Banner();

    CSpectrophotometer* m_spectrophotometer = nullptr;
    CMBDCalibration* m_calibration = nullptr;
    QPlainTextEdit* m_log = nullptr;
    QCheckBox* m_verbose = nullptr;
    QLabel* m_bannerArea = nullptr;
    QGroupBox* m_imageArea = nullptr;
    QPixmap m_banner;
    std::vector<BYTE> m_image;
    QList<QRgb> m_palette;
};

class CPropPageMBDDataSheet : public QWidget {
public:
    static constexpr UINT kId = 635;
    static constexpr UINT kItemTable = 1340, kItemUnitName = 1341, kItemUnits = 1342, kItemLoadCurrent = 1343,
                          kItemLoadAll = 1344;
    enum EColumn { kLambdaColumn = 0, kMirror0Column, kMirror1Column, kDiffColumn };

    explicit CPropPageMBDDataSheet(QWidget* parent = nullptr);

    void SetSpectrophotometer(CSpectrophotometer* spectrophotometer) { m_spectrophotometer = spectrophotometer; }

    // Lists the units in unit order and shows the selected one's table.
    bool OnInitDialog();
    void OnUnitChosen(int index);
    void OnLoadCurrent();
    void OnLoadAll();
    // The sheet's "Save": every unit stores its points, then the selected unit's calibration goes into
    // the controller's flash when the operator agrees.
    void OnOK();

    int GetSelectedUnit() const { return m_selected; }
    QTableWidget& GetTable() const { return *m_table; }
    QComboBox& GetUnitSelector() const { return *m_units; }

protected:
    // Results of a run on the calibration page appear on the next showing.
    void showEvent(QShowEvent* event) override;

private:
    std::vector<CSpectrophotometerUnit*> Units() const;
    CSpectrophotometerUnit* SelectedUnit() const;
    void ShowTable(bool buildColumns);

    CSpectrophotometer* m_spectrophotometer = nullptr;
    QTableWidget* m_table = nullptr;
    QLabel* m_unitName = nullptr;
    QComboBox* m_units = nullptr;
    QPushButton* m_loadCurrent = nullptr;
    QPushButton* m_loadAll = nullptr;
    int m_selected = 0;
    bool m_initialised = false;
};
