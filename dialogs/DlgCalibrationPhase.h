#pragma once
// The phase calibration of the scan control unit: its phase table shown as a grid of speeds by zooms,
// a continuous bidirectional scan at the speed and zoom of the chosen cell, the controller's phase set
// live from a slider or an edit, the phases found stored into the table on Save and, when the operator
// agrees, the calibration kept permanently. The scan commands are executed here at once, neither
// logged nor recorded.

#include "Applications/imagetool_forms/core/HelperGridControl.h"
#include "devices/logical/DiscreteSpeed.h"
#include "dialogs/DialogWindow.h"
#include "foundation/LSubscriber.h"

#include <vector>

class CDevice;
class CScanCtrlUnit;
class QSlider;

// A phase set elsewhere moves the slider and the edit to the controller's phase.
class CDlgCalibrationPhase : public CDialogWindow, public CHelperGridOwner, public CLSubscriber {
public:
    static constexpr UINT kId = 651;
    static constexpr UINT kItemGrid = 1355, kItemStartScan = 1356, kItemSetAllDefault = 1361,
                          kItemEnableCalibration = 1210, kItemAutoDataset = 1287, kItemZoom = 1358,
                          kItemSpeed = 1359, kItemSlider = 1357, kItemPhase = 1290, kItemSetPhase = 1362;
    static constexpr const wchar_t* kUnusable = L"*********";

    // The device the dialog was opened for; it works only when that is a scan control unit.
    explicit CDlgCalibrationPhase(CDevice* device, QWidget* parent = nullptr);
    ~CDlgCalibrationPhase() override;

    CScanCtrlUnit* GetScanCtrlUnit() const { return m_unit; }
    CHelperGridControl& GetGrid() const { return *m_grid; }
    // Rows and columns counted from 1 as the grid counts them; -1 when no cell is selected.
    LONG GetSelectedSpeedIndex() const { return m_selectedSpeed; }
    LONG GetSelectedZoomIndex() const { return m_selectedZoom; }

    void SelectCell(LONG row, LONG column) override;
    void OnStartScan();
    void OnSetAllToDefault();
    void OnAutoDataset();
    void OnSetPhase();
    void OnSliderMoved(int position);
    void OnMessage(CLSubscriptive* message) override;

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void Initialise();
    void FillGrid();
    // The scan format that belongs to the speed, and the display zoom for a format that is not square.
    void SetScanFormatForSpeed(LONG speedId);
    // Stops a running continuous scan, ends the calibration mode and switches the visible AOTF's
    // X-blanking on again.
    void EndCalibration();
    void ClearSelection();
    void SetStartScanText(const char* text);
    // The slider's phase into the selected cell, which gets its row's background back.
    void CommitSelectedCell();
    void StoreTable();
    void SetPhase(LONG phase);
    QColor RowBackground(LONG row) const;
    CString CellText(LONG row, LONG column) const;
    void SetCell(LONG row, LONG column, const CString& text);
    // The zoom factor that a column's header names.
    double ColumnZoom(LONG column) const;
    bool IsChecked(UINT id) const;
    void SetChecked(UINT id, bool on);

    CScanCtrlUnit* m_unit = nullptr;
    CDiscreteSpeedArray m_speeds;
    LONG m_phase = 0;
    bool m_enableCalibration = false;
    bool m_enableAutoDataset = true;
    LONG m_selectedSpeed = -1;
    LONG m_selectedZoom = -1;
    LONG m_zoomCount = 0;
    std::vector<double> m_zooms;
    LONG m_phaseMin = 0;
    LONG m_phaseMax = 0;
    LONG m_lastStartedSpeed = 0;
    CHelperGridControl* m_grid = nullptr;
    QSlider* m_slider = nullptr;
};
