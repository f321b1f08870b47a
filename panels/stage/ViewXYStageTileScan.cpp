// The tile-scan page of the XY stage panel: its controls and layout, the marked positions, the map's
// size with its checks, the merged outputs, and the run of the map scan job with its progress on the map.

#include "panels/stage/ViewXYStage.h"

#include "automation/ModelApplication.h"
#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/core/ErrorBox.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "controls/pictures/StageControl.h"
#include "foundation/gui/ControlId.h"
#include "jobs/JobMessages.h"
#include "panels/core/StageButton.h"
#include "panels/stage/StagePanelParts.h"
#include "panels/stage/ViewXYStageBioMap.h"
#include "platform/UiHooks.h"
#include "workspace/core/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// The groups placed by LayoutTileScanPage start 20 pixels right of this edge, at 480, so moving it
// shifts the whole added part of the panel.
constexpr int32_t kRangeRight = 460; // right edge of the X range box
constexpr RECT kOptionBox{335, 295, 350, 310};
constexpr RECT kOptionCaption{355, 295, 455, 310};

// One row describes one control. The row's place in kPageControls is also the control's place in
// m_tileControls, so rows can be reordered freely but both must keep the same length.
struct SPageControl {
    UINT id;
    enum class Kind { Button, List, Edit, Check, Progress, Static } kind;
    const wchar_t* caption;
    const wchar_t* help; // none for the controls the page never places
};

// Both rows in their order. The output boxes' help items are crossed, as the layout data names them.
constexpr SPageControl kPageControls[] = {
    {CViewXYStage::kMarkTileId, SPageControl::Kind::Button, L"Mark Position", L"__Button_Biomap_AddPos"},
    {CViewXYStage::kCalculateMapId, SPageControl::Kind::Button, L"Calculate Map", L"__Button_Biomap_CalcMap"},
    {CViewXYStage::kTileListId, SPageControl::Kind::List, L"Goto Position", L"__Button_Biomap_GoPos"},
    {CViewXYStage::kClearTilesId, SPageControl::Kind::Button, L"Clear All Positions",
     L"__Button_Biomap_ClearAllPos"},
    {CViewXYStage::kMapXId, SPageControl::Kind::Edit, L"X:", L"__Button_Biomap_ScanFieldX"},
    {CViewXYStage::kMapYId, SPageControl::Kind::Edit, L"Y:", L"__Button_Biomap_ScanFieldY"},
    {CViewXYStage::kStartId, SPageControl::Kind::Button, L"Start", L"__Button_Biomap_Start"},
    {CViewXYStage::kOptionsId, SPageControl::Kind::Button, L"Options", L"__Button_Biomap_Options"},
    {CViewXYStage::kRawId, SPageControl::Kind::Check, L"Raw", L"__Button_Biomap_Raw"},
    {CViewXYStage::kProjId, SPageControl::Kind::Check, L"Proj.", L"__Button_Biomap_Topo"},
    {CViewXYStage::kTopoId, SPageControl::Kind::Check, L"Topo", L"__Button_Biomap_Proj"},
    {CViewXYStage::kProgressId, SPageControl::Kind::Progress, L"Progress", nullptr},
    {CViewXYStage::kMergingId, SPageControl::Kind::Static, L"Merging images...", nullptr}};

// The ids the running page disables, in this order.
constexpr UINT kBusyIds[] = {
    CViewXYStage::kMarkTileId, CViewXYStage::kCalculateMapId,   CViewXYStage::kClearTilesId,
    CViewXYStage::kOptionsId,  CViewXYStage::kTopoId,           CViewXYStage::kProjId,
    CViewXYStage::kRawId,      CViewXYStage::kTileScanOptionId, CViewXYStage::kSetPositionId,
    CViewXYStage::kMapXId,     CViewXYStage::kMapYId,           CViewXYStage::kTileListId};

// Works on its own copy, so the caller's rectangle stays as it was; only the bottom edge moves.
RECT Grown(RECT rect, int32_t below) {
    rect.bottom += below;
    return rect;
}

// A format with a single placeholder uses just the first number; the extra argument is then
// ignored.
CString Formatted(const wchar_t* format, LONG first, LONG second = 0) {
    CString text;
    text.Format(format, first, second);
    return text;
}

} // namespace

// Creates the controls hidden and with empty rectangles; they get their places when
// LayoutTileScanPage runs. It must run before TileControl, the layout or the idle switch is used,
// since they read m_tileControls.
void CViewXYStage::CreatePageControls() {
    for (size_t i = 0; i < std::size(kPageControls); ++i) {
        const SPageControl& control = kPageControls[i];
        auto* holder = new CStageButton;
        const RECT none{};
        switch (control.kind) {
        case SPageControl::Kind::Button:
            holder->Create(control.caption, this, none, control.id, 0);
            break;
        case SPageControl::Kind::List:
            holder->CreateDropDownList(control.caption, this, none, control.id);
            break;
        case SPageControl::Kind::Edit:
            holder->CreateEdit(control.caption, this, none, control.id);
            break;
        case SPageControl::Kind::Check:
            holder->CreatePlainCheckBox(control.caption, this, none, control.id);
            break;
        case SPageControl::Kind::Progress:
            holder->CreateProgressBar(control.caption, this, none, control.id);
            break;
        case SPageControl::Kind::Static:
            holder->CreateStatic(control.caption, this, none, control.id);
            break;
        }
        Window(*holder).hide();
        m_tileControls[i] = holder;
    }
}

// Searches the table by id and returns the holder at the same index. An id outside the table gives
// null, and the callers here use the result unchecked, so they must pass ids from kPageControls.
CStageButton* CViewXYStage::TileControl(UINT id) const {
    for (size_t i = 0; i < std::size(kPageControls); ++i)
        if (kPageControls[i].id == id)
            return m_tileControls[i];
    return nullptr;
}

// A negative number narrows the panel again. The frame and the panel change by the same amount,
// and the stored client rectangle and the close button follow once the new size is set.
void CViewXYStage::WidenPanel(int32_t pixels) {
    if (QWidget* frame = parentWidget())
        frame->resize(frame->width() + pixels, frame->height());
    setGeometry(0, 0, width() + pixels, height());
    StoreClientRect();
    PlaceCloseButton();
}

// Switches the page on or off from the check box. Opening widens the panel, lays out the controls
// and prepares the map object; closing undoes this in turn and saves the settings.
void CViewXYStage::OnTileScanOption() {
    auto* box = qobject_cast<QCheckBox*>(m_tileScanOption->GetControl());
    if (m_bPositionRequestFailed) {
        ShowMessageBox(kPositionRequestFailed, nullptr, kWarningStyle);
        return;
    }
    m_bTileScanMode = box->isChecked();
    double width = 0, height = 0, depth = 0;
    if (m_bTileScanMode) {
        // The map object is made on first use and kept when the page closes, so the marks and
        // settings it holds outlast a closed page.
        if (!m_pBioMap)
            m_pBioMap = std::make_unique<CViewXYStageBioMap>();
        EnableControl(kMarkAndFindOptionId, false);
        WidenPanel(kTileScanWidening);
        // The output states must be loaded before the layout, which sets the three check boxes
        // from them.
        m_pBioMap->GetMergeOutputs(m_nTopo, m_nProj, m_nRaw);
        LayoutTileScanPage();
        GetScanFieldSize(width, height, depth);
        // Storing the size first lets the following UpdateMapView find nothing changed: with both
        // edit flags false it hands the field size to the map and returns before touching zoom or
        // grid.
        m_dFieldWidth = width;
        m_dFieldHeight = height;
        UpdateMapView(false, false);
        m_nZoomLevel = m_area->FitZoomForTiles(3, 3);
        RefreshFromStage();
        // The list shows the marks made from here on.
        qobject_cast<QComboBox*>(TileControl(kTileListId)->GetControl())->clear();
        return;
    }
    EnableControl(kMarkAndFindOptionId, true);
    HideTileScanPage();
    WidenPanel(-kTileScanWidening);
    // The check box states go into the map object before SaveAll, otherwise the last clicks would
    // not be part of what is saved.
    m_pBioMap->SetMergeOutputs(m_nTopo, m_nProj, m_nRaw);
    try {
        m_pBioMap->SaveAll();
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
    // An empty grid takes the tiles off the map before the zoom is set back to a view of three by
    // three fields.
    m_area->SetTileGrid(0, 0);
    m_nZoomLevel = m_area->FitZoomForTiles(3, 3);
    m_area->SetZoom(m_nZoomLevel);
    RefreshFromStage();
}

// Derives every place from the client width, so WidenPanel has to run first. The two nested
// rectangles hang on the first one: with its bottom at 210, the scan fields group ends at 200 and
// the process group spans 225 to 315.
void CViewXYStage::LayoutTileScanPage() {
    const QRect client = rect();
    // QRect::right() is the last pixel inside, so one is added to get the edge a RECT expects.
    const int32_t right = client.right() + 1;
    m_createMapGroup = RECT{kRangeRight + 20, 40, right - 25, 210};
    const RECT& g1 = m_createMapGroup;
    m_scanFieldsGroup = RECT{kRangeRight + 40, 155, right - 40, g1.bottom - 10};
    const RECT& g2 = m_scanFieldsGroup;
    m_processGroup = RECT{kRangeRight + 20, g1.bottom + 15, right - 25, g1.bottom + 105};
    const RECT& g3 = m_processGroup;
    // These steps spread controls over the free width. With right = 800, g2 runs from 500 to 760,
    // so v = 260 / 8 = 32 and w = (260 - 120) / 3 = 46; the X box then starts at 546 and the Y box
    // at 500 + 92 + 85 = 677.
    const int32_t v = (g2.right - g2.left) / 8;
    const int32_t w = (g2.right - g2.left - 120) / 3;
    // Centers the two buttons of 120 with a gap of 20, together 260. With right = 800 the group is
    // 295 wide, so d = 17, Start begins at 497 and Options at 637.
    const int32_t d = (g3.right - g3.left - 260) / 2;
    const struct {
        UINT id;
        int32_t left, top, width, height;
    } places[] = {{kMarkTileId, g1.left + 15, g1.top + 35, 120, 25},
                  {kCalculateMapId, g1.left + 15, g1.top + 65, 120, 25},
                  {kTileListId, g1.left + 150, g1.top + 35, 120, 22},
                  {kClearTilesId, g1.left + 150, g1.top + 65, 120, 25},
                  {kMapXId, g2.left + w, g2.top + 10, 60, 25},
                  {kMapYId, g2.left + 2 * w + 85, g2.top + 10, 60, 25},
                  {kRawId, g3.left + v, g3.top + 15, 25, 25},
                  {kProjId, g3.left + 4 * v, g3.top + 15, 25, 25},
                  {kTopoId, g3.left + 7 * v, g3.top + 15, 25, 25},
                  {kStartId, g3.left + d, g3.top + 50, 120, 25},
                  {kOptionsId, g3.left + d + 140, g3.top + 50, 120, 25}};
    for (const auto& place : places) {
        QWidget& window = Window(*TileControl(place.id));
        window.setGeometry(place.left, place.top, place.width, place.height);
        window.show();
    }
    for (UINT id : {kTileListId, kMapXId, kMapYId})
        Window(*TileControl(id)).setFont(PageFont());
    const struct {
        UINT id;
        LONG state;
    } outputs[] = {{kRawId, m_nRaw}, {kProjId, m_nProj}, {kTopoId, m_nTopo}};
    for (const auto& output : outputs)
        qobject_cast<QCheckBox*>(TileControl(output.id)->GetControl())->setChecked(output.state != 0);
    // Runs after the controls have their final size, because the help rectangle is taken from the
    // window. AddHelpWindow is called just where SetHelpRegionRect returns false.
    for (size_t i = 0; i < std::size(kPageControls); ++i) {
        if (kPageControls[i].help == nullptr)
            continue;
        QWidget& window = Window(*m_tileControls[i]);
        if (!SetHelpRegionRect(kPageControls[i].help, RECT{0, 0, window.width(), window.height()}))
            AddHelpWindow(kPageControls[i].help, &window);
    }
    update();
}

void CViewXYStage::HideTileScanPage() {
    for (CStageButton* holder : m_tileControls) {
        Window(*holder).hide();
        Window(*holder).setGeometry(0, 0, 0, 0);
    }
}

// Draws what the controls themselves don't show. The captions repeat the offsets of
// LayoutTileScanPage, so a control moved there needs its text moved here as well.
void CViewXYStage::DrawTileScanPage(CDC& dc) {
    DrawGroupBox(dc, m_createMapGroup, L"Create Map");
    DrawGroupBox(dc, m_scanFieldsGroup, L"Scan Fields of Map");
    DrawGroupBox(dc, Grown(m_processGroup, 5), L"Process Map");
    dc.SelectFont(ArialBold(10));
    const RECT& g1 = m_createMapGroup;
    const RECT& g2 = m_scanFieldsGroup;
    const RECT& g3 = m_processGroup;
    // Must stay the same formula as in the layout: each output box is 25 wide and its caption
    // starts at the box's left edge plus 25.
    const int32_t v = (g2.right - g2.left) / 8;
    const struct {
        const wchar_t* text;
        RECT place;
    } texts[] = {{L"Select Position:", {g1.left + 155, g1.top + 15, g1.right - 5, g1.top + 25}},
                 {L"X:", {g2.left + 25, g2.top + 15, g2.left + 35, g2.top + 35}},
                 {L"Y:", {g2.left + 150, g2.top + 15, g2.left + 178, g2.top + 35}},
                 {L"Raw", {g3.left + v + 25, g3.top + 20, g3.left + v + 65, g3.top + 50}},
                 {L"Proj.", {g3.left + 4 * v + 25, g3.top + 20, g3.left + 4 * v + 75, g3.top + 50}},
                 {L"Topo", {g3.left + 7 * v + 25, g3.top + 20, g3.left + 7 * v + 65, g3.top + 50}}};
    for (const auto& text : texts)
        dc.DrawText(text.text, text.place, DT_LEFT | DT_SINGLELINE);
}

void CViewXYStage::DrawOptionCaptions(CDC& dc) {
    dc.SelectFont(ArialBold(12));
    dc.DrawText(L"Tile Scan", kOptionCaption, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void CViewXYStage::CreateTileScanOption() {
    m_tileScanOption = new CStageButton;
    m_tileScanOption->CreatePlainCheckBox(L"Tile Scan", this, kOptionBox, kTileScanOptionId);
    AddHelpWindow(L"__Button_Biomapping", m_tileScanOption->GetControl());
}

// Fills the list anew from the map object. Entries are numbered from 1 while indexes start at 0,
// so index 2 reads "Position 3".
void CViewXYStage::RebuildTileList() {
    if (m_pStage == nullptr || m_pScanner == nullptr || !m_pBioMap)
        return;
    auto* list = qobject_cast<QComboBox*>(TileControl(kTileListId)->GetControl());
    list->clear();
    const LONG count = m_pBioMap->GetPositionCount();
    for (LONG i = 0; i < count; ++i) {
        list->insertItem(int(i), QStringLiteral("Position %1").arg(i + 1));
        list->setCurrentIndex(int(i));
    }
    // Replaces the selection left by the loop, which ends on the last entry, with the map object's
    // own current position.
    list->setCurrentIndex(int(m_pBioMap->GetCurrentPositionIndex()));
}

// Adds one entry for the new mark instead of rebuilding the list. The count is read after marking,
// so the third mark becomes "Position 3" at index 2.
void CViewXYStage::OnMarkTilePosition() {
    if (!m_pBioMap)
        return;
    // With these flags set, the next OnUpdateMapCount for each field does its full checks even if
    // the number in the field equals the stored count.
    m_bMapXSetByProgram = m_bMapYSetByProgram = true;
    const platform::WaitCursor wait;
    m_pBioMap->MarkCurrentPosition();
    const LONG count = m_pBioMap->GetPositionCount();
    auto* list = qobject_cast<QComboBox*>(TileControl(kTileListId)->GetControl());
    list->insertItem(int(count - 1), QStringLiteral("Position %1").arg(count));
    list->setCurrentIndex(int(count - 1));
}

void CViewXYStage::OnGotoTilePosition() {
    if (!m_pBioMap)
        return;
    const platform::WaitCursor wait;
    const auto* list = qobject_cast<QComboBox*>(TileControl(kTileListId)->GetControl());
    const int selected = list->currentIndex();
    // An index of -1 means that nothing is selected, as in an empty list; there is no position to
    // go to then.
    if (selected == -1 || list->count() <= 0)
        return;
    try {
        m_pBioMap->GoToPosition(selected, false);
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
}

void CViewXYStage::OnClearTilePositions() {
    if (!m_pBioMap)
        return;
    m_pBioMap->ClearPositions();
    qobject_cast<QComboBox*>(TileControl(kTileListId)->GetControl())->clear();
    m_area->SetTileGrid(0, 0);
    RebuildTileList();
}

// Records the click in the page's own state. StartTileScan receives these values at the next
// start, and the map object gets them through SetMergeOutputs when the page closes.
void CViewXYStage::OnOutputChecked(UINT id) {
    if (!m_pBioMap)
        return;
    const LONG state = qobject_cast<QCheckBox*>(TileControl(id)->GetControl())->isChecked() ? 1 : 0;
    (id == kRawId ? m_nRaw : id == kProjId ? m_nProj : m_nTopo) = state;
}

// Brings the map in line with the scan field and the tile counts. The field size is passed on at
// each call, but zoom and grid are redone only after an edit or a change of the field size.
void CViewXYStage::UpdateMapView(bool xEdited, bool yEdited) {
    double width = 0, height = 0, depth = 0;
    GetScanFieldSize(width, height, depth);
    m_area->SetFieldOfViewSize(width, height);
    const bool changed = width != m_dFieldWidth || height != m_dFieldHeight;
    if (changed) {
        m_dFieldWidth = width;
        m_dFieldHeight = height;
    }
    if (!xEdited && !yEdited && !changed)
        return;
    if (!m_area->FitsArea())
        return;
    // Both counts are needed for a grid. While one is still zero, zoom and grid stay as they are
    // and just the stage view is refreshed.
    if (m_nMapX != 0 && m_nMapY != 0) {
        m_nZoomLevel = m_area->FitZoomForTiles(m_nMapX, m_nMapY);
        m_area->SetTileGrid(m_nMapX, m_nMapY);
    }
    RefreshFromStage();
}

// A CStageButton has its own enable call, which is why it is tried first; other widgets use Qt's.
// An id without a control is ignored.
void CViewXYStage::EnableControl(UINT id, bool enabled) {
    QWidget* control = GetDlgItem(*this, id);
    if (auto* button = dynamic_cast<CStageButton*>(control))
        button->SetEnabled(enabled);
    else if (control != nullptr)
        control->setEnabled(enabled);
}

// Switches the page between waiting and running. The start button stays enabled during a run
// because the same button then serves as Stop, and its caption is what OnStartStop reads to choose
// between the two.
void CViewXYStage::SetTileScanIdle(bool idle) {
    CStageButton* start = TileControl(kStartId);
    start->SetCaption(idle ? L"Start" : L"Stop");
    start->ShowHeld(!idle);
    for (CStageButton* holder : m_tileControls)
        if (holder != start)
            holder->SetEnabled(idle);
    // This second pass also reaches controls outside the page's table, such as the tile scan check
    // box, so that the page can't be closed in the middle of a run.
    for (UINT id : kBusyIds)
        EnableControl(id, idle);
}

// Text that is empty, not a whole number or too large for an int gives 0, which OnUpdateMapCount
// treats as a cleared field; " 12 " gives 12.
LONG CViewXYStage::ReadEditNumber(UINT id) const {
    return LONG(qobject_cast<QLineEdit*>(TileControl(id)->GetControl())->text().trimmed().toInt());
}

void CViewXYStage::WriteEditNumber(UINT id, LONG value) {
    qobject_cast<QLineEdit*>(TileControl(id)->GetControl())->setText(QString::number(value));
}

// Turns the marked positions into tile counts and writes them to the X and Y fields. A count of
// zero or a single tile leads to a message and leaves both fields untouched.
void CViewXYStage::OnCalculateMap() {
    if (!m_pBioMap)
        return;
    LONG countX = 0, countY = 0;
    m_bMapXSetByProgram = m_bMapYSetByProgram = true;
    const platform::WaitCursor wait;
    double width = 0, height = 0, depth = 0;
    GetScanFieldSize(width, height, depth);
    m_pBioMap->SetMapFromMarks(width, height);
    m_pBioMap->GetTileCounts(countX, countY);
    if (countX == 0 || countY == 0) {
        ShowMessageBox(L"At least 2 positions must be marked to calculate a map!\n", nullptr,
                       kInformationStyle);
    } else if (countX == 1 && countY == 1) {
        ShowMessageBox(
            L"The minimal distance of two marked positions must be greater than\n the length of the "
            L"scan field.\n\nTo ensure that condition please mark a new position with larger "
            L"distance!",
            nullptr, kInformationStyle);
    } else {
        WriteEditNumber(kMapXId, countX);
        WriteEditNumber(kMapYId, countY);
        // Set last, since OnUpdateMapCount clears the flag when it takes a number. Reading the
        // fields back catches a count that was reduced on the way: if 6 was written but the field
        // now holds 4, the calculated map no longer fits and OnStartStop sets one from the counts.
        m_bMapValid = ReadEditNumber(kMapXId) == countX && ReadEditNumber(kMapYId) == countY;
    }
}

// Checks the number in one field and stores it as that direction's count. The references pick the
// members for X or Y, so one body serves both; the other direction's count is only read.
void CViewXYStage::OnUpdateMapCount(bool x) {
    const UINT id = x ? kMapXId : kMapYId;
    LONG& count = x ? m_nMapX : m_nMapY;
    const LONG other = x ? m_nMapY : m_nMapX;
    bool& setByProgram = x ? m_bMapXSetByProgram : m_bMapYSetByProgram;
    LONG requested = ReadEditNumber(id);
    // An unchanged number that the program did not announce needs no checks; the map is just
    // brought up to date.
    if (requested == count && !setByProgram) {
        UpdateMapView(m_bMapXEdited, m_bMapYEdited);
        return;
    }
    setByProgram = false;
    (x ? m_bMapXEdited : m_bMapYEdited) = true;
    // Zero takes the grid off the map and ends here, without a message, which lets a user empty
    // the field before typing a new number.
    if (requested == 0) {
        m_area->SetTileGrid(0, 0);
        count = 0;
        return;
    }
    // The message shows both counts in X, Y order: the corrected value stands in the place of the
    // edited field and the stored count in the other.
    const auto rangeMessage = [&](LONG value) {
        const CString text =
            x ? Formatted(L"The X value of the map is out of range!\n\nNote:The minimal values are set "
                          L"(X=%d,Y=%d).",
                          value, m_nMapY)
              : Formatted(L"The value of the Y field is out of range!\n\nNote:The minimal values are set "
                          L"(X=%d,Y=%d).",
                          m_nMapX, value);
        ShowMessageBox(text.Str(), nullptr, kInformationStyle);
    };
    if (requested < 0) {
        // Picks the smallest count that still makes a map of two tiles: 2 if the other direction
        // has one tile, else 1.
        requested = other == 1 ? 2 : 1;
        rangeMessage(requested);
    } else if (requested == 1 && other == 1) {
        // A one-tile map is no map.
        requested = 2;
        WriteEditNumber(id, requested);
        rangeMessage(requested);
    }
    count = ClampMapCount(requested, x);
    // The stage range allowed fewer tiles than asked for. The field is rewritten to the stored
    // count, and the flag makes the next update check it in full.
    if (count != requested) {
        WriteEditNumber(id, count);
        setByProgram = true;
    }
    // The counts now come from the field and not from the marks, so OnStartStop must build the map
    // with SetMapWithCounts.
    m_bMapValid = false;
    UpdateMapView(m_bMapXEdited, m_bMapYEdited);
}

// Limits a count to the tiles that fit between the stage's present position and its upper limit in
// that direction. If the stage position can't be read, the count is returned unchecked.
LONG CViewXYStage::ClampMapCount(LONG count, bool x) {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0, stageX = 0, stageY = 0;
    GetStageLimits(xMin, yMin, xMax, yMax);
    if (!ReadStagePosition(stageX, stageY))
        return count;
    double width = 0, height = 0, depth = 0;
    GetScanFieldSize(width, height, depth);
    const double field = x ? width : height;
    const double position = x ? stageX : stageY;
    const double limit = x ? xMax : yMax;
    // The conversion to unsigned expects a count that is not negative; OnUpdateMapCount has
    // replaced negative input by then. With position 10, field 20 and limit 100, a count of 5
    // would reach 110 and is too much, while 4 reaches 90 and fits.
    if (position + double(ULONG(count)) * field <= limit)
        return count;
    // No field, or a stage beyond the limit, leaves room for none.
    const LONG fitting = field > 0.0 && limit > position ? LONG((limit - position) / field) : 0;
    // The count above is cut and not rounded: (100 - 10) / 20 = 4.5 gives 4, as a fifth field
    // would pass the limit.
    const CString text = Formatted(
        x ? L"The X value of the map is out of the positioning range!\n\nNote:The value X is set to %d."
          : L"The Y value of the map is out of the positioning range!\n\nNote:The value Y is set to %d.",
        fitting);
    ShowMessageBox(text.Str(), nullptr, kInformationStyle);
    return fitting;
}

// Lets the tile scan take over a series request when the page is open and both counts are set.
// True means that OnStartStop has dealt with it, which includes the case where it only showed a
// message or asked a running scan to stop.
bool CViewXYStage::TakeSeries() {
    if (!m_bTileScanMode || !m_pBioMap || m_nMapX == 0 || m_nMapY == 0)
        return false;
    OnStartStop();
    return true;
}

// One handler for both meanings of the button. It starts a scan while the caption is "Start" and
// otherwise requests a stop; the literal must match the one in SetTileScanIdle.
void CViewXYStage::OnStartStop() {
    if (!m_pBioMap)
        return;
    if (TheApplication().GetImageViewer() == nullptr) {
        ShowMessageBox(L"There is no viewer window open!\n\nPlease create a new experiment!", nullptr,
                       kInformationOkStyle);
        return;
    }
    CStageButton* start = TileControl(kStartId);
    CString caption;
    start->GetCaption(caption);
    // Filled on the start path only. After a stop request the remembered field size becomes 0 by
    // 0, so the next UpdateMapView that reads a real size counts it as changed.
    double width = 0, height = 0, depth = 0;
    if (caption == L"Start") {
        GetScanFieldSize(width, height, depth);
        if (m_nMapX == 0 || m_nMapY == 0) {
            ShowMessageBox(L"There is no valid map defined!", nullptr, kWarningStyle);
        } else {
            // A map from OnCalculateMap is used as it is; otherwise the map is set up from the
            // field size and the two counts.
            if (!m_bMapValid)
                m_pBioMap->SetMapWithCounts(width, height, m_nMapX, m_nMapY);
            SetTileScanIdle(false);
            // Both flags are passed as true to get past the early return for an unchanged field,
            // so the grid is drawn for this run.
            UpdateMapView(true, true);
            // Set before the job starts, because OnBioMapWorking draws no tile while the number is
            // 0.
            m_nCurrentTile = 1;
            // A result of 0 means no scan was started, so the controls are released at once.
            // Otherwise they stay disabled until OnBioMapFinish sees the end of the run.
            if (m_pBioMap->StartTileScan(width, height, m_nTopo, m_nProj, m_nRaw) == 0)
                SetTileScanIdle(true);
        }
    } else {
        // This only asks for the stop. The page remains in its running state, and the caption
        // returns to "Start" when the finish message arrives.
        m_pBioMap->RequestStop();
        ShowMessageBox(L"Stopping the scanning process may take a few moments!", nullptr, kWarningStyle);
    }
    // A calculated map serves one start.
    m_dFieldWidth = width;
    m_dFieldHeight = height;
    m_bMapValid = false;
}

void CViewXYStage::OnBioMapWorking(const TM_JobBioMapWorking& message) {
    if (!m_bTileScanMode)
        return;
    // Stored before the check for empty text, so a message without a name also clears an earlier
    // one. OnBioMapFinish therefore selects an image only if the last message received here named
    // it.
    m_strImageName = message.GetText();
    // The image's message names it and counts no tile.
    if (!message.GetText().IsEmpty())
        return;
    const LONG tiles = m_nMapX * m_nMapY;
    // Draws one more tile per message and moves on. For a 3 by 2 map the tile number runs from 1
    // to 6; at 7 further messages draw nothing until the number is set back to 1.
    if (message.GetProgress() < tiles && m_nCurrentTile > 0 && m_nCurrentTile <= tiles) {
        m_area->BuildTileOrder(m_nMapX, m_nMapY, m_nCurrentTile);
        ++m_nCurrentTile;
    }
}

// Handles the end of a cycle and the end of the run. A result above 1 with the page open just
// resets the tile number; a result of 1 or less clears the map, reports, selects the image and
// releases the controls.
void CViewXYStage::OnBioMapFinish(const TM_JobBioMapFinish& message) {
    const bool runEnded = message.GetResult() <= 1;
    if (m_bTileScanMode && !runEnded) {
        // The next cycle draws its tiles from the first again.
        m_nCurrentTile = 1;
        return;
    }
    m_nCurrentTile = 0;
    if (m_bTileScanMode) {
        m_area->SetTileGrid(0, 0);
        RefreshFromStage();
    }
    // The text is fetched even when the page is closed, so a message about the run still reaches
    // the user; an empty text shows nothing.
    if (m_pBioMap) {
        CString text;
        m_pBioMap->GetFinishMessage(text);
        if (!text.IsEmpty())
            ShowMessageBox(text.Str(), nullptr, kWarningStyle);
    }
    if (!m_bTileScanMode)
        return;
    // The viewer may be gone or of another type by now, and the cast then gives null. A failed
    // selection is shown but caught here, so that the controls are enabled again below in either
    // case.
    if (auto* viewer = dynamic_cast<CModelImageViewer*>(TheApplication().GetImageViewer());
        viewer != nullptr && !m_strImageName.IsEmpty()) {
        try {
            viewer->SelectImage(m_strImageName);
        } catch (const CLErrorPtr& error) {
            ShowErrorBox(error);
        }
    }
    SetTileScanIdle(true);
}
