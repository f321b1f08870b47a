#pragma once
// The XYZ calibration window: per zoom an x and a y factor and one z factor that correct the pixel size
// an image claims (its extent is the nominal size divided by the factor). The factors of the active
// image's zoom come from two measuring lines of known length laid over the image (blue and red), or are
// typed into the table of zooms; the z factor is typed. Every Apply and Reset makes the edited list the
// program's calibration and applies it to the shown image; Cancel returns to the list as it was when the
// window was shown. Modeless: its GUI action shows and hides it; OK and Cancel tell the main frame
// (35130, code 35266).

#include "automation/core/HighLevelXYZCalibList.h"
#include "dialogs/DialogWindow.h"
#include "foundation/LSubscriber.h"

class CCtrlGridEdit;
class CFlexGridTable;
class CModelImageViewer;
class CNDMultiDimImage;
class CROI;

class CDlgCalibrationXYZ : public CDialogWindow, public CLSubscriber {
public:
    static constexpr UINT kId = 1259;
    static constexpr UINT kItemOpen = 2398, kItemSaveAs = 1017, kItemZoom = 2391, kItemLengthBlue = 2375,
                          kItemLengthRed = 2382, kItemReset = 2394, kItemApplyLines = 1014, kItemTable = 2390,
                          kItemCellEdit = 1135, kItemResetAll = 2395, kItemApplyTable = 1016,
                          kItemZFactor = 2384, kItemResetZ = 2396, kItemApplyZ = 1015;
    static constexpr UINT kNotifyId = 35130, kDoneCode = 35266;
    static constexpr int kShow = 5;

    // Starts from the program's calibration and works on the active image window.
    explicit CDlgCalibrationXYZ(QWidget* parent = nullptr);
    ~CDlgCalibrationXYZ() override;

    // With kShow lays the measuring lines over the active window's image and shows the window; with
    // anything else takes the lines away and hides it.
    void Show(int command);
    void OnMessage(CLSubscriptive* message) override;

    const CHighLevelXYZCalibList& GetCalibration() const { return m_calibration; }
    CROI* GetBlueLine() const { return m_blue; }
    CROI* GetRedLine() const { return m_red; }
    double GetCurrentZoom() const { return m_zoom; }
    bool IsEditingCell() const;

protected:
    void OnOK() override;
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildItems();
    CModelImageViewer* Viewer() const;
    CNDMultiDimImage* Image() const;
    void FillTable();
    void ShowLengths();
    // The lines' lengths in micrometres, rounded to thousandths.
    void MeasureLines();
    void PlaceLines();
    void RemoveLines();
    void ReadZoom();
    void OnApplyLines();
    void OnReset();
    void OnResetAll();
    void OnApplyTable();
    void OnResetZ();
    void OnApplyZ();
    void OnOpen();
    void OnSaveAs();
    // The edited list becomes the program's calibration.
    void MakeCurrent();
    // The calibrated extents of the current zoom go to the shown image's x and y, or z, dimensions.
    void ApplyToImage(bool xy, bool z);
    void BeginCellEdit(QChar key);
    // False, the editor left open, for a value that is no positive number.
    bool CommitCellEdit();
    void NotifyDone();
    // The three edits' numbers; the standard message and false for one that is none.
    bool ReadEdits();

    CHighLevelXYZCalibList m_calibration;
    CHighLevelXYZCalibList m_backup;
    double m_lengthBlue = 0.0;
    double m_lengthRed = 0.0;
    double m_zoom = 0.0;
    CROI* m_blue = nullptr;
    CROI* m_red = nullptr;
    CModelImageViewer* m_viewer = nullptr;
    CFlexGridTable* m_table;
    CCtrlGridEdit* m_cellEdit;
    int m_editRow = -1;
    int m_editColumn = -1;
    bool m_changing = false;
};
