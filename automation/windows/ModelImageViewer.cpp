#include "automation/windows/ModelImageViewer.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/HardwareFace.h"
#include "automation/core/Interactor.h"
#include "automation/core/ScannerSetting.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/windows/ImageViewerMessages.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "automation/windows/ModelViews.h"
#include "foundation/LMessageManager.h"
#include "foundation/SystemUtilities.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "jobs/core/ScannerViewFace.h"
#include "platform/com/OleVariant.h"
#include "platform/dc/DC.h"
#include "platform/dc/RepaintNowOrSoon.h"
#include "platform/dc/WindowHandles.h"
#include "render3d/scene/AuxiliaryViewModes.h"
#include "render3d/scene/MIVPaneImaging.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "viewer/core/ViewerOffScreenWindow.h"
#include "viewer/miv/MIVROIRotationIndicator.h"
#include "viewer/miv/MIVStrategyA.h"
#include "viewer/miv/MIVStrategyOrtho.h"
#include "viewer/miv/ScannerbasedROISet.h"

#include <QWidget>
#include <chrono>

IMPLEMENT_DYNAMIC(CModelImageViewer, CModelView)

namespace {

constexpr const wchar_t* kSource = L"ModelImageViewer";
// The scan engine's states: idle, then the kind of scan that runs.
constexpr LONG kScanStopped = 0;
constexpr LONG kScanContinuous = 1;
constexpr LONG kScanSingle = 2;
constexpr LONG kBidirectionalY = 2;
constexpr double kLowMemoryPercent = 10.0;
constexpr std::chrono::milliseconds kChartRefreshInterval{400};

std::vector<int32_t> DimensionSizes(const CNDMultiDimImage& image) {
    std::vector<int32_t> sizes;
    CNDDimensionSingle dimension;
    for (int32_t i = 0; i < image.GetDimensionCount() && image.GetDimension(i, dimension); ++i)
        sizes.push_back(int32_t(dimension.GetSize()));
    return sizes;
}

// Windows are made and destroyed on the GUI thread only, so the trigger and the creator need no lock
// of their own.
std::unique_ptr<CMovieTrigger> s_movieTrigger;
CModelImageViewer::StrategyCreator s_strategyCreator;

// Memory that cannot be read is not taken for memory running low.
double MachineFreeMemoryPercent() {
    return GetTotalPhysicalMemory() > 0 ? GetFreePhysicalMemoryPercent() : 100.0;
}
CModelImageViewer::FreeMemoryReader s_freeMemoryReader = MachineFreeMemoryPercent;

CMIVStrategySelector::SStrategies StandardStrategies(CMIVViewerModel& model, CMIVContext& context) {
    auto data = std::make_shared<CMIVStrategyData>(&model, &context);
    auto general = std::make_unique<CMIVStrategyA>(&model, data.get());
    auto ortho = std::make_unique<CMIVStrategyOrtho>(&model, data.get());
    return {std::move(data), std::move(general), std::move(ortho)};
}

} // namespace

CModelImageViewer::StrategyCreator CModelImageViewer::SetStrategyCreator(StrategyCreator creator) {
    return std::exchange(s_strategyCreator, std::move(creator));
}

CModelImageViewer::FreeMemoryReader CModelImageViewer::SetFreeMemoryReader(FreeMemoryReader reader) {
    return std::exchange(s_freeMemoryReader, reader ? std::move(reader) : MachineFreeMemoryPercent);
}

CModelImageViewer::CModelImageViewer(CModel* document)
    : CModelView(document), m_strategies([this] {
          return (s_strategyCreator ? s_strategyCreator : StandardStrategies)(m_strategyModel, m_context);
      }) {
    m_luts.Reset();
    m_state.SetContext(&m_context);
    m_subscribed = Subscribe(typeid(TM_SCN_Update), kSubscribeDecoupled) &&
                   Subscribe(typeid(TM_SCN_ScanState), kSubscribeDecoupled) &&
                   Subscribe(typeid(TM_APPLOGIC_UpdateMovie), kSubscribeDecoupled);
    m_roiSubscribed = Subscribe(typeid(TM_SCN_RoiBleachModified), kSubscribeDecoupled) &&
                      Subscribe(typeid(TM_SCN_ROI_CHANGED), kSubscribeDecoupled) &&
                      Subscribe(typeid(TM_SCN_ROI_INVALID), kSubscribeDecoupled);
    // Before the context makes its ROI sets.
    CMIVScannerbasedROISet::Install();
    CMIVROIRotationIndicator::Install();
    m_context.RenewRotationIndicator();
    m_roiSets = new CModelROISets;
    m_roiSets->SetROISets(m_context.GetROISets());
    m_roiSets->SetParent(this);
    if (!s_movieTrigger)
        s_movieTrigger = std::make_unique<CMovieTrigger>();
    s_movieTrigger->Add(this);
}

CModelImageViewer::~CModelImageViewer() {
    LeaveActiveView();
    SetScaleBarMode(false);
    // Also ends the window's movie.
    s_movieTrigger->Remove(this);
    if (!s_movieTrigger->HasEntries())
        s_movieTrigger.reset();
    Unsubscribe();
    if (m_roiSubscribed) {
        CLSubscriber::Unsubscribe(typeid(TM_SCN_RoiBleachModified));
        CLSubscriber::Unsubscribe(typeid(TM_SCN_ROI_CHANGED));
        CLSubscriber::Unsubscribe(typeid(TM_SCN_ROI_INVALID));
    }
    PublishRemoveModel(this);
    // The set models point into the context, which goes before the model base.
    RemoveAllChildren();
    // The knobs may have acted on this window.
    CModelHardwareFace::RefreshPanelbox();
}

CMovieTrigger* CModelImageViewer::GetMovieTrigger() {
    return s_movieTrigger.get();
}

void CModelImageViewer::Unsubscribe() {
    if (!m_subscribed)
        return;
    CLSubscriber::Unsubscribe(typeid(TM_SCN_Update));
    CLSubscriber::Unsubscribe(typeid(TM_SCN_ScanState));
    CLSubscriber::Unsubscribe(typeid(TM_APPLOGIC_UpdateMovie));
    m_subscribed = false;
}

void CModelImageViewer::ToggleMovie() {
    m_state.ToggleDirectRender();
    s_movieTrigger->SetEnabled(this, m_state.IsDirectRender());
    UpdateGUI();
}

void CModelImageViewer::StopMovie() {
    if (IsMoviePlaying())
        ToggleMovie();
}

void CModelImageViewer::StepMovie() {
    const int32_t count = GetSliceCount();
    if (count < 2)
        return;
    const int32_t current = GetCurrentSlice();
    int32_t next = 0;
    if (m_state.GetMovieWrapAround()) {
        next = (current + 1) % count;
    } else {
        const int32_t step = m_state.GetMovieStep();
        next = current + step;
        if (next < 0 || next >= count) {
            m_state.SetMovieStep(-step);
            next = current - step;
        }
    }
    // Two or more slices are the sections of the raw data shown.
    m_state.SetSelectedFrame(next);
    InvalidateView();
}

void CModelImageViewer::Fail(const CString& text, int32_t line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kSource, line));
}

CModel* CModelImageViewer::GetDocument() {
    CModel* document = CModelView::GetDocument();
    for (CModel* node = this; node; node = node->GetParent())
        if (node == document)
            return document;
    return nullptr;
}

CModelExperiment* CModelImageViewer::GetExperiment() {
    return dynamic_cast<CModelExperiment*>(GetDocument());
}

CNDAImage* CModelImageViewer::GetImage() {
    CModelExperiment* experiment = GetExperiment();
    if (!experiment)
        return nullptr;
    m_selector.SetRoot(experiment->GetImageCollection());
    return m_selector.GetSelected();
}

CNDMultiDimImage* CModelImageViewer::GetMultiDimImage() {
    return dynamic_cast<CNDMultiDimImage*>(GetImage());
}

bool CModelImageViewer::SetParent(CModel* parent) {
    const bool attached = CModelView::SetParent(parent);
    if (!GetImage())
        m_selector.SelectLast();
    if (GetImage())
        ResetChannelLUTs();
    return attached;
}

bool CModelImageViewer::IsApplicationBusy() {
    const CMirellApplicationFace* application = CMirellApplicationFace::Get();
    return application && application->IsBusy();
}

bool CModelImageViewer::CanSelectSlice() const {
    return CanBrowse() && GetSliceCount() >= 2;
}

void CModelImageViewer::CloseModel() {
    auto* views = dynamic_cast<CModelViews*>(GetParent());
    auto* document = dynamic_cast<CModelDocument*>(GetDocument());
    if (!views || !document || !document->MayClose())
        return;
    StopMovie();
    Unsubscribe();
    // The quantification and its window go first, while the window is whole. Left to the document's
    // close they would outlive the window: the experiment brought in front next repaints them, which lays
    // the closing window's panes out again over regions about to be freed.
    m_state.SetQuantificationMethod(CMIVState::kNoQuantification);
    SyncQuantificationView();
    ShowPaneWindows(false);
    if (views->GetChildCount() == 1) {
        document->CloseModel();
        return;
    }
    if (!views->RemoveChild(this))
        return;
    document->NumberWindows();
    views->ActivateFirstWindow();
    Release();
}

void CModelImageViewer::SelectImage(const CString& name) {
    const CNDAImage* before = GetImage();
    const bool found = m_selector.SelectByName(name);
    if (const CNDAImage* after = GetImage(); after != before) {
        if (before)
            m_hiddenRegions.Hide(*m_roiSets, before->GetID());
        if (after)
            m_hiddenRegions.Show(*m_roiSets, after->GetID());
        // Scale is ticked for the window, not for an image: one shown without bars of its own (its bars
        // went on with a scan into the image it made) gets one, as ticking Scale makes it.
        if (after && m_state.IsScaleBarShown() && !EnsureScaleBar())
            m_state.SetScaleBarShown(false);
    }
    if (!found && !name.IsEmpty()) {
        CString text;
        text.Format(L"No image with name \"%s\" found!", name.GetString());
        Fail(text, 1);
    }
    ResetChannelLUTs();
    UpdateGUI();
}

void CModelImageViewer::OnImageRemoved(CNDAImage* image) {
    if (image)
        m_hiddenRegions.Forget(image->GetID());
    if (image && (image == m_selector.GetRoot() || image == m_selector.GetSelected())) {
        m_selector.SelectByName(CString());
        ResetChannelLUTs();
    }
}

CString CModelImageViewer::GetUniqueImageName(const CString& base) {
    GetImage();
    return m_selector.GetUniqueImageName(base);
}

void CModelImageViewer::ResetChannelLUTs() {
    m_luts.Reset();
    const CNDMultiDimImage* image = GetMultiDimImage();
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    const CNDLUTAttachment* tables = description ? description->GetLUTAttachment() : nullptr;
    for (int32_t i = 0; tables && i < tables->GetSize() && i < m_luts.GetCount(); ++i)
        SetChannelLUT(i, tables->ElementAt(i), false);
}

void CModelImageViewer::SetChannelLUT(int32_t channel, const CNDLUTDescription& table, bool writeBack) {
    m_luts.Set(channel, table);
    CNDMultiDimImage* image = writeBack ? GetMultiDimImage() : nullptr;
    if (!image)
        return;
    if (CNDLUTAttachment* tables =
            image->GetDescription() ? image->GetDescription()->GetLUTAttachment() : nullptr) {
        if (tables->GetSize() > channel) {
            tables->ElementAt(channel) = table;
        } else {
            CNDDimensionSingle channels;
            const int32_t count = image->GetDimensionByKind(NDKind::Channel, channels)
                                      ? std::min(int32_t(channels.GetSize()), m_luts.GetCount())
                                      : 0;
            for (int32_t i = tables->GetSize(); i < count; ++i)
                tables->Add(m_luts.GetForDrawing(i));
        }
    }
    image->SetModified(true);
}

bool CModelImageViewer::PaintView(CDC& dc, const RECT& area, HWND window) {
    m_viewWindow = window;
    PublishNew(new TM_APP_MODELIMAGEVIEWERS_UPDATECONTROLELEMENTS(this));
    return Draw(window, dc, area);
}

bool CModelImageViewer::Draw(HWND window, CDC& dc, const RECT& area, bool serialized) {
    const int state = dc.SaveDC();
    // The view lays its black under the panes; a picture drawn apart from it, a snapshot, gets the
    // background around and between them all the same.
    if (!window && !dc.IsPrinting())
        dc.FillSolidRect(area, m_context.GetBackgroundColorRef());
    const std::lock_guard drawing(m_drawingLock);
    m_drawing = true;
    PrepareRendering();
    m_luts.ClearChanged();
    CMIVStrategy* strategy = m_strategies.GetStrategy(m_state, m_context);
    const bool painted = strategy && (serialized ? strategy->RenderSerialized(window, dc, area, nullptr)
                                                 : strategy->Paint(window, dc, area, nullptr));
    ReleaseImageMemoryIfLow();
    m_drawing = false;
    dc.RestoreDC(state);
    return painted;
}

CPrintItem* CModelImageViewer::GetPrintObject() {
    const RECT inner = m_context.GetPaneSetInnerRect();
    if (IsRectEmpty(inner))
        return nullptr;
    m_printItem.SetSize(inner.right - inner.left, inner.bottom - inner.top);
    return &m_printItem;
}

void CModelImageViewer::SetInteractor(std::unique_ptr<CInteractor> interactor) {
    m_interactor = std::move(interactor);
}

void CModelImageViewer::CommitChannelLUTs() {
    const std::lock_guard drawing(m_drawingLock);
    m_luts.Commit();
}

void CModelImageViewer::OnMessage(CLSubscriptive* message) {
    const std::lock_guard lock(m_messageLock);
    if (const auto* update = dynamic_cast<const TM_SCN_Update*>(message)) {
        OnScanUpdate(*update);
    } else if (const auto* movie = dynamic_cast<const TM_APPLOGIC_UpdateMovie*>(message)) {
        if (movie->GetViewer() != this)
            return;
        if (IsMoviePlaying())
            StepMovie();
        if (m_quantificationView)
            m_quantificationView->UpdateGUI();
        InvalidateWindow(true);
        s_movieTrigger->SignalFrameDone();
    } else if (const auto* state = dynamic_cast<const TM_SCN_ScanState*>(message)) {
        // A live or a single scan shows one frame, which a gallery has no cells for; a series keeps the
        // gallery latched for it, which draws its frames as they arrive.
        if (const LONG scan = state->GetState(); scan == kScanContinuous || scan == kScanSingle) {
            if (!m_choicesDuringScan.Take(CChoicesDuringScan::kLayout))
                m_state.SetLayoutMode(CMIVState::kLayoutSingle);
        } else if (state->GetState() == kScanStopped) {
            m_choicesDuringScan.Forget();
            ApplyLineSelection();
            const std::lock_guard updating(m_updateLock);
            // The window that followed the scan draws its samples afresh: the lines it drew last may be
            // of a frame that the stop cut off and took back.
            if (m_updates.HasPrevious())
                InvalidateWindow(false);
            const bool followedTheScan = m_updates.GetFramesTaken().has_value();
            m_updates.Drop();
            FollowFramesTaken();
            // The measures counted the frames taken; the image now keeps those the stop left it.
            if (followedTheScan)
                RemeasureTheWholeImage();
        }
        if (const CScannerViewFace* scanner = CScannerViewFace::Get())
            CMIVState::SetROIScanActive(scanner->IsRoiScanEnabled());
    } else if (dynamic_cast<const TM_SCN_RoiBleachModified*>(message) ||
               dynamic_cast<const TM_SCN_ROI_CHANGED*>(message)) {
        m_roiSets->Synchronize();
        InvalidateWindow(false);
    } else if (dynamic_cast<const TM_SCN_ROI_INVALID*>(message)) {
        RemoveActiveROIs();
    }
}

void CModelImageViewer::InvalidateWindow(bool paintNow) {
    // A view that keeps its picture off screen shows it again unchanged unless it draws it afresh.
    if (auto* offScreen = dynamic_cast<CViewerOffScreenWindow*>(platform::WindowOf(m_viewWindow))) {
        offScreen->DrawAfresh(paintNow);
        return;
    }
    auto* view = platform::WidgetOf<QWidget>(m_viewWindow);
    if (!view)
        return;
    if (paintNow)
        RepaintNowOrSoon(*view);
    else
        view->update();
}

void CModelImageViewer::InvalidateView() {
    InvalidateWindow(m_state.GetLayoutMode() == CMIVState::kLayoutSingle &&
                     m_state.GetCalculationMethod() == eCalcRawData);
}

void CModelImageViewer::ShowPaneWindows(bool show) {
    m_paneWindowsShown = show;
    m_context.Reset();
}

CModelROISet* CModelImageViewer::GetActiveROISetModel() {
    const int32_t current = m_state.GetCurrentPane();
    if (!m_context.IsValidPaneIndex(current))
        return nullptr;
    // The set the modes in force give the pane, not the one its last layout assigned: a mode changed
    // since, Clear and the update would judge, and clear, a set the picture no longer shows.
    const auto* pane = dynamic_cast<const CMIVPaneImaging*>(&m_context.GetPane(current));
    const EROISet kind =
        pane ? pane->GetAuxiliaryViewKind(SAuxiliaryViewModes::Current(m_strategyModel)) : e_ROISET_NONE;
    return kind != e_ROISET_NONE ? m_roiSets->GetItemByID(kind) : nullptr;
}

void CModelImageViewer::SetScaleBarMode(bool on) {
    if (on)
        s_scaleBarViewer = this;
    else if (s_scaleBarViewer == this)
        s_scaleBarViewer = nullptr;
}

void CModelImageViewer::SetInteractionMode(int32_t mode) {
    constexpr int32_t kSelectAndRotate = 1;
    constexpr int32_t kRotationHandles = 2;
    constexpr int32_t kFrameHandles = 1;
    m_state.GetViewOptions().roiInteractionMode = mode;
    m_context.GetROISets().SetSelectionMode(mode == kSelectAndRotate ? kRotationHandles : kFrameHandles);
    UpdateGUI();
}

void CModelImageViewer::SetQuantificationMethod(int32_t method) {
    if (method != CMIVState::kNoQuantification) {
        if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
            application->ClearYLineSelection();
        ClearExclusiveModes();
    }
    m_state.SetQuantificationMethod(method);
    m_choicesDuringScan.Note(CChoicesDuringScan::kQuantification, method != CMIVState::kNoQuantification);
    PlaceProfileLine();
    UpdateGUI();
}

void CModelImageViewer::PlaceProfileLine() {
    const CNDMultiDimImage* image = GetMultiDimImage();
    CROIContainer* profile = GetROISet(e_ROISET_QUANTIFY_PROFILE)->GetContainer();
    CROI* first = profile->GetROIs()->GetHead();
    CNDDimensionSingle x, y;
    if (!image || !first || !image->GetDimension(0, x) || !image->GetDimension(1, y))
        return;
    if (const CROIContext context = GetROIContext(); context.IsValid())
        first->SetContext(context, true);
    if (!first->m_lineFlag)
        return;
    first->m_xEditable = first->m_yEditable = true;
    // A line across the middle of the image, laid once for the window and again only for an image of
    // another size: the line the person left stays while Prof. is closed and opened again.
    const std::array<int64_t, 2> size{int64_t(x.GetSize()), int64_t(y.GetSize())};
    if (m_profileLineLaidFor == size)
        return;
    m_profileLineLaidFor = size;
    const double half[2] = {double(x.GetSize() / 2), double(y.GetSize() / 2)};
    first->SetSize(half);
    first->SetTranslation(half);
}

void CModelImageViewer::SetTopoLevelMode(int32_t value) {
    if (value != 0) {
        if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
            application->ClearYLineSelection();
        ClearExclusiveModes();
    }
    m_state.SetTopoViewFlag(value > 0);
    UpdateGUI();
}

void CModelImageViewer::ClearExclusiveModes() {
    SetQuantificationMethod(CMIVState::kNoQuantification);
    SetTopoLevelMode(0);
}

void CModelImageViewer::DropROISelection() {
    m_context.GetROISets().ClearSelections();
    InvalidateView();
}

void CModelImageViewer::RemoveActiveROIs() {
    CModelROISet* active = GetActiveROISetModel();
    if (!active)
        return;
    active->GetROIsModel()->Clear();
    UpdateGUI();
}

void CModelImageViewer::ApplyLineSelection() {
    CModelHardwareFace* hardware = CModelHardwareFace::Get();
    if (!hardware)
        return;
    const bool on = hardware->IsYLineSelectionEnabled();
    hardware->EnableYLineSelection(on);
    if (!on)
        return;
    SetInteractionMode(1);
    if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
        application->UpdateGUI();
}

void CModelImageViewer::UpdateGUI() {
    SyncQuantificationView();
    PrepareRendering();
    SyncQuantificationView();
    // Its windows show the result with the update below.
    RemeasureAfterAReportedChange();
    m_luts.ClearChanged();
    CModelView::UpdateGUI();
    ReleaseImageMemoryIfLow();
    UpdateZoomDisplayValue();
    if (CModelROISet* active = GetActiveROISetModel())
        active->GetROIsModel()->Synchronize();
    CModelHardwareFace::RefreshPanelbox();
}

void CModelImageViewer::RemeasureAfterAReportedChange() {
    if (m_strategyModel.TakeReportedChange() && m_quantificationView)
        m_quantificationView->Recalculate();
}

void CModelImageViewer::FollowFramesTaken() {
    const std::lock_guard drawing(m_drawingLock);
    m_context.SetFramesTaken(m_updates.GetFramesTaken());
}

void CModelImageViewer::RemeasureTheWholeImage() {
    PrepareRendering();
    if (!m_quantificationView)
        return;
    m_quantificationView->Recalculate();
    m_quantificationView->UpdateGUI();
}

void CModelImageViewer::SyncQuantificationView() {
    const int32_t method = m_state.GetQuantificationMethod();
    // Activating an inactive window updates it, which comes back here: the ended view leaves the member
    // before, and the new one is made only if that nested update has not made it already.
    if (m_quantificationView && m_quantificationView->GetQuantificationMethod() != method) {
        CModelQuantificationViewer* ended = std::exchange(m_quantificationView, nullptr);
        Activate();
        RemoveChild(ended);
        ended->Release();
    }
    if (!m_quantificationView && method != CMIVState::kNoQuantification) {
        Activate();
        if (m_quantificationView)
            return;
        m_quantificationView = new CModelQuantificationViewer(GetDocument(), method);
        m_quantificationView->SetParent(this);
    }
}

void CModelImageViewer::UpdateZoomDisplayValue() {
    const CNDMultiDimImage* image = GetMultiDimImage();
    const CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    const CScannerSetting* settings = description ? description->GetScannerSetting() : nullptr;
    const CScannerViewFace* scanner = CScannerViewFace::Get();
    COleVariant zoom;
    DWORD data = 0;
    if (scanner && settings && settings->GetValue(L"dblZoom", zoom, data) && zoom.ChangeType(VT_R8) == S_OK)
        m_state.GetViewOptions().zoomDisplayValue = scanner->GetZoomDisplayValue(zoom.dblVal);
}

void CModelImageViewer::PrepareRendering() {
    if (IsMoviePlaying() && GetSliceCount() < 2)
        ToggleMovie();
    if (CMIVStrategy* strategy = m_strategies.GetStrategy(m_state, m_context))
        strategy->Prepare();
}

void CModelImageViewer::ReleaseImageMemoryIfLow() {
    if (m_state.IsInteracting() || s_freeMemoryReader() >= kLowMemoryPercent)
        return;
    if (CNDAImage* image = GetImage())
        image->UnlockVirtual(0);
}

bool CModelImageViewer::IsBidirectionalY() {
    const CScannerViewFace* scanner = CScannerViewFace::Get();
    return scanner && scanner->GetScanDirectionY() == kBidirectionalY;
}

void CModelImageViewer::OnScanUpdate(const TM_SCN_Update& update) {
    const std::lock_guard updating(m_updateLock);
    const std::lock_guard drawing(m_drawingLock);
    if (update.GetKind() == TM_SCN_Update::kStarted && update.GetImage()) {
        StopMovie();
        GetImage();
        if (m_selector.Holds(update.GetImage())) {
            StartImage();
            return;
        }
    }
    if (!IsUpdateForViewer(update))
        return;
    if (update.GetKind() == TM_SCN_Update::kStarted) {
        m_updates.Start(IsBidirectionalY());
        FollowFramesTaken();
    } else if ((update.GetKind() == TM_SCN_Update::kLines ||
                update.GetKind() == TM_SCN_Update::kFrameComplete) &&
               update.GetRegion()) {
        if (const CNDMultiDimImage* image = GetMultiDimImage()) {
            m_updates.CountFramesTaken(DimensionSizes(*image), *update.GetRegion());
            FollowFramesTaken();
        }
        CNDGenericRange merged = m_updates.Merge(*update.GetRegion());
        if (m_paneWindowsShown)
            DrawPendingUpdate(merged, update.GetKind() == TM_SCN_Update::kFrameComplete);
    }
}

void CModelImageViewer::StartImage() {
    if (CMIVStrategy* strategy = m_strategies.GetStrategy(m_state, m_context))
        strategy->ClearCache();
    const CNDAImage* before = GetImage();
    m_selector.SelectLast();
    // The regions and scale bars go on with the scan into its new image; the image they were drawn on
    // keeps its own.
    if (before && GetImage() != before)
        m_hiddenRegions.KeepCopies(*m_roiSets, before->GetID());
    m_context.Reset();
    m_context.RenewRotationIndicator();
    ResetChannelLUTs();
    m_state.ResetForNewScan(m_choicesDuringScan.Take(CChoicesDuringScan::kQuantification));
    m_updates.Start(IsBidirectionalY());
    FollowFramesTaken();
    try {
        UpdateGUI();
    } catch (...) {
        // The store cannot make what drawing the new image takes (its look-up tables), nor again what the
        // image shown before took, whose tables went with the switch: the window shows no image rather than
        // name one it cannot draw, and the scan hears why.
        SelectImage(CString());
        throw;
    }
    PublishNew(new TM_APPLOGIC_UpdateLUTs(this));
}

bool CModelImageViewer::IsUpdateForViewer(const TM_SCN_Update& update) {
    CNDAImage* shown = GetImage();
    if (!shown || !update.GetImage())
        return false;
    if (update.GetImage() == shown)
        return true;
    for (CNDMultiDimImage* image : update.GetImages()) {
        if (image == shown) {
            // The scan went on to the next image of its set: the window and the overview follow.
            m_selector.SelectByName(update.GetImage()->GetName());
            m_updates.CountFramesOfAnotherImage();
            FollowFramesTaken();
            UpdateGUI();
            return true;
        }
    }
    return false;
}

void CModelImageViewer::DrawPendingUpdate(CNDGenericRange& merged, bool frameComplete) {
    PrepareRendering();
    CMIVStrategy* strategy = m_strategies.GetStrategy(m_state, m_context);
    const CNDMultiDimImage* image = GetMultiDimImage();
    if (platform::WindowOf(m_viewWindow) && strategy && image) {
        m_state.SetCurrentPane(m_updates.GetUpdatePane(DimensionSizes(*image), merged));
        strategy->UpdateRange(merged, m_viewWindow);
    }
    // The chart follows the scan at a pace it can be read at, measuring the samples scanned since; a
    // completed frame is measured at once, so that the last one's values stay shown once the scan ends.
    const auto now = uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count());
    uint64_t& lastRefresh = m_state.GetViewOptions().lastChartRefresh;
    if (frameComplete || now - lastRefresh > uint64_t(kChartRefreshInterval.count())) {
        lastRefresh = now;
        RemeasureAfterAReportedChange();
        if (m_quantificationView)
            m_quantificationView->UpdateGUI();
    }
}
