#pragma once
// The XY stage panel: the stage's travel range as a map with the scan field at the stage position, the
// position and the free range (travel less the field) in the operator's unit, and the moves: four
// auto-repeat arrows, the keyboard arrows and dragging in the map, a typed position and a zero
// position. The map holds the target; the stage follows through one logged stage command once the
// map's delay has run out. The panel follows the stage and the scan field through the bus.

#include "automation/hardware/StageInterfaces.h"
#include "foundation/LSubscriber.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"

class CLStageControl;
class CModelScanner;
class CModelStage;
class CPressBtnCtrl;
class CStageButton;

class CViewXYStage : public CPanelView, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CViewXYStage)

public:
    static constexpr UINT kAreaId = 99;
    static constexpr UINT kUpId = 101, kDownId = 102, kLeftId = 103, kRightId = 104;
    static constexpr UINT kSetPositionId = 105, kZeroPositionId = 106, kUpdatePositionId = 107,
                          kSettingsId = 108;
    static constexpr UINT kZoomInId = 200, kZoomOutId = 201;
    static constexpr UINT kCloseButtonId = 35226;
    static constexpr UINT kPanelId = 35087, kClosedCode = 35318;
    // The map's position and the unit it shows: positions in metres.
    static constexpr int32_t kDefaultUnit = 2;
    static constexpr RECT kXPositionRect{100, 340, 250, 360}, kYPositionRect{100, 370, 250, 390};
    static constexpr RECT kXRangeRect{340, 355, 460, 370}, kYRangeRect{340, 375, 460, 390};

    CViewXYStage();
    ~CViewXYStage() override;

    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;
    // The map from the stage's position and the scan field; the workspace calls it whenever it shows
    // the panel, and Update Position does.
    void RefreshFromStage();
    CLStageControl* GetStageArea() const { return m_area; }
    // "%.0f µm", "%.3f mm"...: the value in metres in the map's unit; empty outside the units.
    QString FormatInAreaUnit(double metres) const;
    // A travel limit in steps moved 0.5 % toward the inside of the travel; a limit of 0 by 0.5 % of the
    // X travel.
    static LONG PullLimitInward(LONG value, bool minimum, LONG xTravel);
    // The field's width, height and depth of the next scan, metres.
    void GetScanFieldSize(double& width, double& height, double& depth) const;

protected:
    void DrawContent(CDC& dc) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetUpStageArea();
    void CreateButtons();
    void OnCommand(UINT id, UINT code);
    void OnArrowPressed(UINT id);
    void OnSetPosition();
    void OnZeroPosition();
    // The unit, speed and delays through the Settings sheet.
    void OnSettings();
    // The X axis's speed in mm/s by the stage model's reading; 0 when it cannot be read.
    double ReadSpeed(HRESULT (CModelStage::*read)(EAxisType, double*)) const;
    void Zoom(int32_t step);
    void MoveStageToAreaPosition();
    bool ReadStagePosition(double& x, double& y);
    void GetStageLimits(double& xMin, double& yMin, double& xMax, double& yMax);
    // False, after one message per loss of the stage, while the stage cannot be used.
    bool CheckStageInterface();
    void InvalidateTexts();
    void DrawValue(CDC& dc, const RECT& rect, COLORREF fill, double metres);

    CLStageControl* m_area = nullptr;
    CPressBtnCtrl* m_arrows[4] = {};
    CStageButton* m_buttons[4] = {};
    bool m_bStageInterfaceError = false;
    bool m_bPositionRequestFailed = false;
    int32_t m_nZoomLevel = 1;
    double m_dLastX = 0.0;
    double m_dLastY = 0.0;
    CModelStage* m_pStage = nullptr;
    CModelScanner* m_pScanner = nullptr;
};
