#pragma once
// The XY stage panel: the stage's travel range as a map with the scan field at the stage position, the
// position and the free range (travel less the field) in the operator's unit, and the moves: four
// auto-repeat arrows, the keyboard arrows and dragging in the map, a typed position and a zero
// position. The map holds the target; the stage follows through one logged stage command once the
// map's delay has run out. The panel follows the stage and the scan field through the bus. Its "Tile
// Scan" option widens it by the tile-scan page: positions marked for a map, the map's size, the merged
// outputs and the run of the map scan job, followed through the job's messages. Its "Mark and Find"
// option widens it by the page of marked stage positions, each with its own z stack and time lapse,
// that every scan visits; the page's choices set the scanner's stage loop and scan mode. While the
// tile-scan page holds a map, the Series command scans the map as its Start does.

#include "automation/hardware/StageInterfaces.h"
#include "commands/cmd/ScanCommands.h"
#include "foundation/LSubscriber.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"

#include <QTimer>

#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

class CLStageControl;
class CModelMicroscope;
class CModelScanner;
class CModelStage;
class CPressBtnCtrl;
class CStageButton;
class CViewXYStageBioMap;
class QComboBox;
class TM_JobBioMapFinish;
class TM_JobBioMapWorking;

class CViewXYStage : public CPanelView, public CObject, public CLSubscriber, public CSeriesTakeoverFace {
    DECLARE_DYNCREATE(CViewXYStage)

public:
    static constexpr UINT kAreaId = 99;
    static constexpr UINT kUpId = 101, kDownId = 102, kLeftId = 103, kRightId = 104;
    static constexpr UINT kSetPositionId = 105, kZeroPositionId = 106, kUpdatePositionId = 107,
                          kSettingsId = 108;
    static constexpr UINT kZoomInId = 200, kZoomOutId = 201;
    static constexpr UINT kTileScanOptionId = 109;
    // The tile-scan page.
    static constexpr UINT kMarkTileId = 111, kCalculateMapId = 112, kTileListId = 113, kClearTilesId = 114,
                          kMapXId = 115, kMapYId = 116, kStartId = 117, kOptionsId = 118, kProgressId = 119,
                          kRawId = 120, kTopoId = 121, kProjId = 122, kMergingId = 123;
    static constexpr int32_t kTileScanWidening = 280;
    static constexpr UINT kMarkAndFindOptionId = 110;
    // The Mark and Find page.
    static constexpr UINT kMarkId = 124, kNextId = 125, kClearId = 126, kPositionListId = 127,
                          kStackApplyId = 132, kCycleApplyId = 133, kCycleCountId = 134,
                          kCycleMinutesId = 135, kCycleSecondsId = 136, kWaitMinutesId = 137,
                          kWaitSecondsId = 138, kSaveId = 141, kLoadId = 142, kClearAllId = 143,
                          kUseXYOnlyId = 144, kSeparateCyclesId = 145, kBetweenStacksId = 146,
                          kBetweenFramesId = 147, kSameStackId = 148, kDoNotUseId = 149, kZStacksId = 150,
                          kTimeLapseId = 151, kWaitBetweenLapsesId = 152, kSameSettingsId = 153,
                          kXZModeId = 154;
    static constexpr int32_t kMarkAndFindWidening = 460, kWaitTimeGrowth = 60, kPositionListLeastWidth = 100;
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
    // Starts or stops the map's scan while the tile-scan page holds a map.
    bool TakeSeries() override;
    // The map from the stage's position and the scan field; the workspace calls it whenever it shows
    // the panel, and Update Position does.
    void RefreshFromStage();
    CLStageControl* GetStageArea() const { return m_area; }
    // "%.0f µm", "%.3f mm"...: the value in metres in the map's unit; empty outside the units, a dash
    // without a stage.
    QString FormatInAreaUnit(double metres) const;
    // A travel limit in steps moved 0.5 % toward the inside of the travel; a limit of 0 by 0.5 % of the
    // X travel.
    static LONG PullLimitInward(LONG value, bool minimum, LONG xTravel);
    // The field's width, height and depth of the next scan, metres.
    void GetScanFieldSize(double& width, double& height, double& depth) const;

    CViewXYStageBioMap* GetBioMap() const { return m_pBioMap.get(); }
    bool IsTileScanMode() const { return m_bTileScanMode; }
    void GetMapSize(LONG& x, LONG& y) const {
        x = m_nMapX;
        y = m_nMapY;
    }
    LONG GetCurrentTile() const { return m_nCurrentTile; }

    bool IsMarkAndFindMode() const { return m_bMarkAndFindMode; }
    // The page's options as the scanner's stage loop (position-change mode, Mark and Find mode) and the
    // stage's per-position cycles.
    void ApplyMarkAndFindOptions();
    // A text the Mark and Find page draws in bold Arial of its height: a label from its rectangle's left,
    // a unit centred, a value centred in a grey box.
    enum class EPageText { Label, Unit, Value };
    struct SPageText {
        CString text;
        int32_t fontHeight;
        RECT place;
        EPageText kind;
    };
    // The page's texts as its options show them now, each label's rectangle as wide as its text.
    std::vector<SPageText> MarkAndFindTexts() const;
    // The page's positions, z-stacks and time-lapse groups.
    std::array<RECT, 3> MarkAndFindGroups() const {
        return {m_markAndFind.positions, m_markAndFind.zStacks, m_markAndFind.timeLapse};
    }
    // The scan mode the options imply; the scanner gets it when its own is another.
    void ChooseScanMode();
    const CString& GetScanModeName() const { return m_markAndFind.scanModeName; }
    // The values of the position (-1: the scanner's) in the page's edits and texts.
    void ShowPositionSettings(LONG index);
    const CString& GetPositionCaption() const { return m_markAndFind.captions[0]; }
    // Timer 1199 counts down the remaining time of a running Mark and Find time lapse.
    static constexpr UINT kRemainingTimeTimerId = 1199;
    void OnTimer(UINT id);
    bool IsRemainingTimeCounting() const { return m_remainingTimeTimer.isActive(); }
    const CString& GetRemainingTimeText() const { return m_markAndFind.remainingTime; }

protected:
    void DrawContent(CDC& dc) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetUpStageArea();
    void CreateButtons();
    void OnCommand(UINT id, UINT code);
    void OnClicked(UINT id);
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
    bool IsStageUsable() const;
    // Asks whether to initialise the stage the operator declined at start, and does; true once usable.
    bool OfferStageInitialization(CModelMicroscope& microscope, const CString& caption);
    void OnUpdatePosition();
    void InvalidateTexts();
    void DrawValue(CDC& dc, const RECT& rect, COLORREF fill, double metres);

    // The tile-scan page.
    void CreateTileScanOption();
    void CreatePageControls();
    void DrawOptionCaptions(CDC& dc);
    // A button by its own enabled state, any other control by its window's.
    void EnableControl(UINT id, bool enabled);
    // Frame and panel by the pixels wider (narrower when negative); the panel keeps its close button
    // in the corner.
    void WidenPanel(int32_t pixels);
    void OnTileScanOption();
    void LayoutTileScanPage();
    void HideTileScanPage();
    void RebuildTileList();
    void UpdateMapView(bool xEdited, bool yEdited);
    void SetTileScanIdle(bool idle);
    void OnMarkTilePosition();
    void OnGotoTilePosition();
    void OnClearTilePositions();
    void OnOutputChecked(UINT id);
    void OnCalculateMap();
    void OnUpdateMapCount(bool x);
    // The count of tiles that fit between the stage position and the travel's end on the axis.
    LONG ClampMapCount(LONG count, bool x);
    void OnStartStop();
    void OnBioMapWorking(const TM_JobBioMapWorking& message);
    void OnBioMapFinish(const TM_JobBioMapFinish& message);
    void DrawTileScanPage(CDC& dc);
    CStageButton* TileControl(UINT id) const;

    // The Mark and Find page.
    void CreateMarkAndFindControls();
    void OnMarkAndFindOption();
    void LayoutMarkAndFindPage();
    void HideMarkAndFindPage();
    void RebuildPositionList();
    // The position list's entry of the mark at the index and stage steps.
    CString PositionEntry(LONG index, LONG stepsX, LONG stepsY) const;
    // The position list's width: at least its place's, and as wide as the entry of a 99th mark at the
    // stage's farthest corner, so that any mark reads whole.
    int32_t PositionListWidth() const;
    // Selects the marked position the stage stands at, none when it stands at none.
    void SelectStagePosition();
    void ShowControls(std::initializer_list<UINT> ids, bool show);
    void ShowZStackChoices(bool show);
    void ShowCycleControls(bool show);
    void ShowWaitTimeControls(bool show);
    void EnableWaitTimeEdits(bool enable);
    void EnableCycleEdits(bool enable);
    void UpdateCompleteTime();
    void UpdateRemainingTime();
    RECT RemainingTimeBox() const;
    // A series (state 3) counts the remaining time down; any other state stops the count.
    void OnScanState(LONG state);
    void ClearMarkAndFindTexts();
    void SetGroupCaptions(const CString& positions, const CString& zStacks, const CString& timeLapse);
    void OnMarkAndFindClicked(UINT id);
    void OnMarkPosition();
    void OnNextPosition();
    void OnPositionSelected();
    void OnClearPosition();
    void OnClearPositionList();
    void OnSavePositions();
    void OnLoadPositions();
    void OnApplyZStack();
    void OnApplyCycles();
    void OnMarkAndFindOptionChanged(UINT id);
    void OnMarkAndFindEdit(UINT id);
    void DrawMarkAndFindPage(CDC& dc);
    void DrawMarkAndFindCaption(CDC& dc);
    void OnScanModeMessage(const CString& modeName);
    // A scan setting of the time lapse's length changed.
    void OnCompleteTimeChanged();
    bool IsChecked(UINT id) const;
    void SetChecked(UINT id, bool checked);
    LONG SelectedPosition() const;
    QComboBox* PositionList() const;
    // The scanner's stage loop by its selectors; errors shown.
    void SetMarkAndFindMode(LONG mode);
    LONG ReadEditNumber(UINT id) const;
    void WriteEditNumber(UINT id, LONG value);

    CLStageControl* m_area = nullptr;
    CPressBtnCtrl* m_arrows[4] = {};
    CStageButton* m_buttons[4] = {};
    bool m_bStageInterfaceError = false;
    bool m_bPositionRequestFailed = false;
    int32_t m_nZoomLevel = 1;
    double m_dLastX = 0.0;
    double m_dLastY = 0.0;
    LONG m_nLastStepsX = 0;
    LONG m_nLastStepsY = 0;
    CModelStage* m_pStage = nullptr;
    CModelScanner* m_pScanner = nullptr;

    std::unique_ptr<CViewXYStageBioMap> m_pBioMap;
    CStageButton* m_tileScanOption = nullptr;
    // The page's two rows of controls, in their order.
    std::array<CStageButton*, 13> m_tileControls{};
    RECT m_createMapGroup{}, m_scanFieldsGroup{}, m_processGroup{};
    bool m_bTileScanMode = false;
    LONG m_nTopo = 0, m_nProj = 1, m_nRaw = 1;
    LONG m_nMapX = 0, m_nMapY = 0;
    LONG m_nCurrentTile = 0;
    double m_dFieldWidth = 0.0, m_dFieldHeight = 0.0;
    bool m_bMapValid = false;
    bool m_bMapXEdited = false, m_bMapYEdited = false;
    bool m_bMapXSetByProgram = false, m_bMapYSetByProgram = false;
    CString m_strImageName;

    CStageButton* m_markAndFindOption = nullptr;
    std::vector<CStageButton*> m_markAndFindControls;
    bool m_bMarkAndFindMode = false;
    struct SMarkAndFind {
        RECT positions{}, zStacks{}, timeLapse{};
        LONG cycleCount = 0;
        LONG cycleMinutes = 0;
        double cycleSeconds = 0.0;
        LONG waitMinutes = 0;
        double waitSeconds = 0.0;
        SYSTEMTIME cyclePeriod{};
        SYSTEMTIME totalPeriod{};
        CString scanModeName;
        CString captions[3];
        CString zValue, begin, end, total, sections, completeTime, remainingTime;
        LONG savedSections = 0;
        // The position list's width while the page is shown; the columns beside it stand beyond it.
        int32_t listWidth = kPositionListLeastWidth;
    } m_markAndFind;
    QTimer m_remainingTimeTimer;
};
