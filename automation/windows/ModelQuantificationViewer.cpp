/*
 * Makes the one or two views that a quantification method uses, picks the one that suits the shown
 * image, and passes calculation, table, marker and client requests on to it. SetParent creates the
 * views; before it has run there is no current view, and the queries fall back to empty results.
 * Recalculate has a chart analyse the window's context, and the curves are then read from the
 * chart's result through CurveOf, which the sample counts, the marks and the arrays for clients
 * build on. The marker records are shared by pane: SetMarkers stores them, UpdateMarkerRange fits
 * them to the curve, and the mark methods read them as stored.
 */
#include "automation/windows/ModelQuantificationViewer.h"

#include "Applications/core/GXGridWnd.h"
#include "Applications/core/QuantificationViews.h"
#include "automation/core/ApplicationFace.h"
#include "automation/windows/ModelImageViewer.h"
#include "foundation/gui/Marks.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageKinds.h"
#include "platform/com/SafeArray.h"
#include "viewer/ndtools/NDGraphs.h"

IMPLEMENT_DYNAMIC(CModelQuantificationViewer, CModelView)

namespace {

// The views of each method, primary and secondary; methods 6, 8 and 9 show tables only.
struct SMethodViews {
    const char* primary;
    const char* secondary;
};
// Indexed by the method number, so the order of the entries matters. Method 1 has both views, and
// method 2 has only a secondary one, which GetCurrentView relies on.
constexpr SMethodViews kMethodViews[] = {
    {"CMQVProfile", nullptr},        {"CMQVTimeLapseXT", "CMQVTimeLapseVol"},
    {nullptr, "CMQVOnLineCharting"}, {"CMQVZProfile", nullptr},
    {"CMQVHistogramm", nullptr},     {"CMQVMaterialsProfile", nullptr},
    {"CMQVCFMaskAnalysis", nullptr}, {"CMQVMaterialsVolumeCurve", nullptr},
    {"CMQVSurfaceArea", nullptr},    {"CMQVAreaAnalysis", nullptr},
};
constexpr int32_t kLiveCell = 1;
constexpr int32_t kFastLiveCell = 2;

std::unique_ptr<CMQVBase> CreateByClassName(const char* className) {
    std::unique_ptr<CObject> object(CRuntimeClass::CreateObject(className));
    // Ownership moves only once the cast has succeeded. An object of another class stays with the
    // first pointer and is deleted on return, and a class that cannot be created ends in null as
    // well.
    if (auto* view = dynamic_cast<CMQVBase*>(object.get())) {
        object.release();
        return std::unique_ptr<CMQVBase>(view);
    }
    return nullptr;
}

// Sample m of the curve at its position: x along the first dimension, y the sample's value.
void MarkerPoint(CNDMultiDimImage& curve, const CModelQuantificationViewer::SMarkerRecord& record,
                 uint32_t marker, CQuantity& x, CQuantity& y) {
    CNDDimensionSingle first;
    curve.GetDimension(0, first);
    // The marker is counted from 0, as in a record that FittedRecord has fitted. With 5 samples
    // the range is 0 to 4, so marker 1 lies at 1 / 4 = 0.25 of the dimension. A single sample has
    // span 0 and lies at the start, which avoids a division by zero.
    const uint32_t span = record.rangeHigh - record.rangeLow;
    x = first.GetRange().Interpolate(span ? double(marker) / double(span) : 0.0);
    CNDGraphSamples samples(&curve);
    const CUnit unit = curve.GetDescription()->GetSampleDescription().GetMaximum().GetUnit();
    // A marker past the end of this curve gives 0 in the curve's unit instead of reading beyond
    // the samples.
    y = CQuantity(marker < samples.GetCount() ? samples.ValueOf(marker) : 0.0, unit);
}

// A vector of count doubles from 0, value(i) each, into out.
template <class Value> HRESULT HandOutDoubles(uint32_t count, SAFEARRAY** out, Value value) {
    // The caller owns the array it gets and has to destroy it. A count of 0 gives an empty array,
    // not an error.
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, count);
    if (!array)
        return E_OUTOFMEMORY;
    double* elements = nullptr;
    SafeArrayAccessData(array, reinterpret_cast<void**>(&elements));
    for (uint32_t i = 0; i < count; ++i)
        elements[i] = value(i);
    // Access must end before the array is handed out, because a locked array cannot be destroyed
    // by its receiver.
    SafeArrayUnaccessData(array);
    *out = array;
    return S_OK;
}

} // namespace

CModelQuantificationViewer::ViewCreator& CModelQuantificationViewer::Creator() {
    // One creator for all viewers, set up on first use, so it does not depend on the order in
    // which other static objects are initialised.
    static ViewCreator creator = CreateByClassName;
    return creator;
}

void CModelQuantificationViewer::SetViewCreator(ViewCreator creator) {
    // An empty function brings back creation by class name. Only views made afterwards are
    // affected, since SetParent asks for the creator at that moment.
    Creator() = creator ? std::move(creator) : ViewCreator(CreateByClassName);
}

CModelQuantificationViewer::CModelQuantificationViewer(CModel* document, int32_t method)
    : CModelView(document), m_method(method) {}

CModelQuantificationViewer::~CModelQuantificationViewer() {
    // Runs in the destructor's body, while the views and marker records still exist; members are
    // destroyed after it.
    PublishRemoveModel(this);
}

HRESULT CModelQuantificationViewer::IdentityQueryInterface(REFIID iid, void** result) {
    using Helper = CLComAutomationHelper<Quantification>;
    static constexpr platform::com::ComInterfaceEntry<CModelQuantificationViewer> map[] = {
        platform::com::ComInterface<CModelQuantificationViewer, Helper>(IID_IDispatch),
        platform::com::ComInterface<CModelQuantificationViewer, Helper>(IID_Quantification),
        platform::com::ComInterface<CModelQuantificationViewer, ISupportErrorInfo>(IID_ISupportErrorInfo),
    };
    return QueryFromMap<CModelQuantificationViewer>(this, map, iid, result);
}

HRESULT CModelQuantificationViewer::InterfaceSupportsErrorInfo(REFIID iid) {
    return iid == IID_Quantification ? S_OK : CModelView::InterfaceSupportsErrorInfo(iid);
}

// The window's own announcement waits until the views exist.
bool CModelQuantificationViewer::SetParent(CModel* parent) {
    const bool attached = CModel::SetParent(parent);
    // A method number outside the table leaves both views null, and the viewer then behaves as one
    // without a chart.
    if (m_method >= 0 && m_method < int32_t(std::size(kMethodViews))) {
        const SMethodViews& views = kMethodViews[m_method];
        if (views.primary)
            m_primary = Creator()(views.primary);
        if (views.secondary)
            m_secondary = Creator()(views.secondary);
    }
    // Null if the parent is no image viewer. The views still learn of this window as their owner.
    CModel* imageViewer = dynamic_cast<CModelImageViewer*>(parent);
    for (CMQVBase* view : {m_primary.get(), m_secondary.get()})
        if (view)
            view->SetOwners(imageViewer, this);
    // Last, so that whoever hears of the model can already ask for its views.
    if (attached)
        PublishNewModel(this);
    return attached;
}

CModelImageViewer* CModelQuantificationViewer::GetImageViewer() const {
    return dynamic_cast<CModelImageViewer*>(GetParent());
}

CModel* CModelQuantificationViewer::GetQuantifiedViewer() const {
    return GetImageViewer();
}

CMQVBase* CModelQuantificationViewer::GetCurrentView() const {
    // Method 2 answers with its secondary view and the others, except method 1, with their primary
    // one. Method 1 depends on the image: three extended dimensions that are not an XT image take
    // the secondary view. The choice is made anew on each call, so a view should not be kept
    // across a change of image.
    if (m_method == kFastLiveCell)
        return m_secondary.get();
    if (m_method != kLiveCell)
        return m_primary.get();
    CModelImageViewer* viewer = GetImageViewer();
    CNDAImage* image = viewer ? viewer->GetImage() : nullptr;
    if (image && viewer->ShownImageHasThreeExtendedDimensions() && !IsXTImageOrCollection(image))
        return m_secondary.get();
    return m_primary.get();
}

CMQVQuantificationChart* CModelQuantificationViewer::GetCurrentChart() const {
    // Null for a view that shows tables only as well as for no view at all; callers take both as
    // having no chart.
    return dynamic_cast<CMQVQuantificationChart*>(GetCurrentView());
}

int32_t CModelQuantificationViewer::GetTraceCount() const {
    const CMQVQuantificationChart* chart = GetCurrentChart();
    return chart && chart->GetResult() ? chart->GetPaneCount() : 0;
}

int32_t CModelQuantificationViewer::GetPaneCount() const {
    // The chart's count comes first, then the image panes of a table view. Without any view the
    // answer is 1, not 0.
    if (const CMQVQuantificationChart* chart = GetCurrentChart())
        return chart->GetPaneCount();
    if (const CMQVBase* view = GetCurrentView())
        return view->GetImagePaneCount();
    return 1;
}

CString CModelQuantificationViewer::GetTitle() const {
    const CMQVBase* view = GetCurrentView();
    return view ? view->GetTitle() : CString();
}

bool CModelQuantificationViewer::IsBusy() const {
    const CMirellApplicationFace* application = CMirellApplicationFace::Get();
    return application && application->IsBusy();
}

int32_t CModelQuantificationViewer::GetIdleQuantificationMode() const {
    const CModelImageViewer* viewer = GetImageViewer();
    // The stored mode is left as it is, so it applies again as soon as the window is idle.
    if (!viewer || viewer->GetState().IsDirectRender() || IsBusy())
        return 0;
    return m_interactionMode;
}

bool CModelQuantificationViewer::CanMeasure() const {
    const CMQVQuantificationChart* chart = GetCurrentChart();
    return chart && chart->SupportsMeasurement();
}

bool CModelQuantificationViewer::ShowsIntervalMarks() const {
    const CMQVBase* view = GetCurrentView();
    return view && view->ShowsIntervalMarks();
}

void CModelQuantificationViewer::FillTable(CGXGridWnd* grid) const {
    CMQVBase* view = GetCurrentView();
    if (!view || !grid)
        return;
    // The former lock state is put back afterwards, so a grid the caller had already locked stays
    // locked.
    const bool wasLocked = grid->LockUpdate(true);
    grid->SetRowCount(0);
    grid->SetColCount(0);
    view->FillTable(*grid);
    grid->LockUpdate(wasLocked);
    grid->Redraw();
}

void CModelQuantificationViewer::ClearMeasurements() {
    if (CMQVBase* view = GetCurrentView())
        view->ClearRememberedResults();
}

void CModelQuantificationViewer::RememberMeasurement() {
    if (CMQVBase* view = GetCurrentView())
        view->RememberResult();
}

void CModelQuantificationViewer::Recalculate() {
    CModelImageViewer* viewer = GetImageViewer();
    CMQVBase* view = GetCurrentView();
    if (!viewer || !view)
        return;
    const bool shows = viewer->GetImage() != nullptr;
    // Table views skip the analysis and go straight to the display update below.
    if (shows && dynamic_cast<CMQVQuantificationChart*>(view)) {
        // Only an idle window reports the calculation's progress.
        if (!viewer->GetState().IsDirectRender() && !IsBusy()) {
            constexpr const wchar_t* kAnalysing = L"Analyse...";
            // The reporter is a member that serves each run, so it is enabled before and reset
            // after the analysis, with the same text opening and closing the step.
            m_progress.Enable();
            m_progress.Begin(kAnalysing);
            m_progress.SetText(kAnalysing);
            view->Analyse(viewer->GetContext(), &m_progress);
            m_progress.End(kAnalysing);
            m_progress.Reset();
        } else {
            view->Analyse(viewer->GetContext(), nullptr);
        }
    }
    // Follows the analysis, so that the display is updated from the new result.
    ApplyContextToView();
}

void CModelQuantificationViewer::ApplyContextToView() {
    CModelImageViewer* viewer = GetImageViewer();
    CMQVBase* view = GetCurrentView();
    if (viewer && view && viewer->GetImage())
        view->UpdateDisplay(viewer->GetContext());
}

int32_t CModelQuantificationViewer::PaneIndexFromEPane(int32_t pane) {
    constexpr int32_t kFirstPane = 1;
    constexpr int32_t kLastPane = 9;
    return pane >= kFirstPane && pane <= kLastPane ? pane - kFirstPane : -1;
}

std::unique_ptr<CPrintItem> CModelQuantificationViewer::CreatePrintItem() {
    if (!GetCurrentChart())
        return nullptr;
    constexpr int32_t kExtent = 1000;
    auto item = std::make_unique<CPrintItem>(std::make_unique<CMirellPrintObjectViewer>(*this));
    item->SetSize(kExtent, kExtent);
    return item;
}

bool CModelQuantificationViewer::DrawForPrint(CDC& dc, const RECT& area) {
    if (!GetCurrentChart())
        return false;
    DrawContents(dc, area);
    return true;
}

CNDMultiDimImage* CModelQuantificationViewer::FirstCurveOf(int32_t pane) const {
    return CurveOf(pane, 0);
}

CNDMultiDimImage* CModelQuantificationViewer::CurveOf(int32_t pane, int32_t index) const {
    const CMQVQuantificationChart* chart = GetCurrentChart();
    // A negative index would name the whole result.
    if (!chart || pane < 0)
        return nullptr;
    CNDAImage* element = chart->GetPaneResult(pane);
    // A pane with a single image ignores the index: every region asked for gives the same curve.
    if (CNDMultiDimImage* single = CMQVQuantificationChart::SingleImageOf(element))
        return single;
    return chart->GetResultImageAt(index, CMQVQuantificationChart::CurvesOf(element));
}

uint32_t CModelQuantificationViewer::SampleCountOf(int32_t pane) const {
    // 0 stands for no chart, no such pane and no curve alike, so callers need only one test.
    CNDMultiDimImage* curve = FirstCurveOf(pane);
    CNDDimensionSingle first;
    return curve && curve->GetDimension(0, first) ? first.GetSize() : 0;
}

void CModelQuantificationViewer::GetMarkers(uint32_t& first, uint32_t& second, uint32_t& rangeLow,
                                            uint32_t& rangeHigh, int32_t pane, uint8_t& shown) const {
    // Fitted to the pane's curve as its painting fits it, so that readings taken before the first
    // painting place the markers on the curve's samples as well.
    const SMarkerRecord record = FittedRecord(HasRecord(pane) ? pane : 0);
    // A pane outside 0 to 11 is answered with the record of pane 0. The fit is made on a copy, so
    // reading does not alter the stored markers.
    first = record.first;
    second = record.second;
    rangeLow = record.rangeLow;
    rangeHigh = record.rangeHigh;
    shown = record.shown;
}

void CModelQuantificationViewer::SetMarkers(uint32_t first, uint32_t second, uint32_t rangeLow,
                                            uint32_t rangeHigh, int32_t pane, uint8_t shown) {
    const CMQVQuantificationChart* chart = GetCurrentChart();
    if (!chart)
        return;
    const SMarkerRecord record{first, second, rangeLow, rangeHigh, shown};
    // Unlinked panes keep their own markers, and a pane without a record is ignored. With linked
    // panes the pane argument plays no part: the record goes to all the chart's panes, up to
    // kMaxPanes.
    if (!chart->ArePanesLinked()) {
        if (HasRecord(pane))
            m_markers[size_t(pane)] = record;
        return;
    }
    for (int32_t p = 0; p < std::min(chart->GetPaneCount(), kMaxPanes); ++p)
        m_markers[size_t(p)] = record;
}

void CModelQuantificationViewer::GetMarkerRect(RECT& rect, int32_t pane) const {
    rect = HasRecord(pane) ? m_markerStrips[size_t(pane)] : RECT{0, 0, 0, 0};
}

CModelQuantificationViewer::SMarkerRecord CModelQuantificationViewer::FittedRecord(int32_t pane) const {
    SMarkerRecord record = m_markers[size_t(pane)];
    const uint32_t count = SampleCountOf(pane);
    // An empty pane keeps its markers: there is nothing to place them on.
    if (count == 0)
        return record;
    // Must follow the test for 0, as count - 1 would wrap round. Markers inside the range stay
    // put; others move to 20 or 80 percent of it. With 50 samples the range ends at 49, and the
    // default markers 100 and 900 become 9 and 39, the fractions being dropped.
    record.rangeLow = 0;
    record.rangeHigh = count - 1;
    if (record.first > record.rangeHigh)
        record.first = uint32_t(record.rangeHigh * 0.2);
    if (record.second > record.rangeHigh)
        record.second = uint32_t(record.rangeHigh * 0.8);
    return record;
}

void CModelQuantificationViewer::UpdateMarkerRange(int32_t pane) {
    // Stores the fit. The mark methods read the stored record without fitting it, so this has to
    // run before them when the sample count has changed.
    if (HasRecord(pane))
        m_markers[size_t(pane)] = FittedRecord(pane);
}

std::unique_ptr<CLGrXIntervallMark> CModelQuantificationViewer::CreateIntervalMark(int32_t pane) const {
    const CMQVQuantificationChart* chart = GetCurrentChart();
    CNDAImage* element = chart ? chart->GetPaneResult(pane) : nullptr;
    CNDMultiDimImage* single = CMQVQuantificationChart::SingleImageOf(element);
    CNDMultiDimImage* curve =
        single && GetIdleQuantificationMode() == kIdleMode ? single : FirstCurveOf(pane);
    if (!curve || !HasRecord(pane) || !m_markers[size_t(pane)].shown || SampleCountOf(pane) == 0)
        return nullptr;
    const SMarkerRecord& record = m_markers[size_t(pane)];
    CQuantity x1, y1, x2, y2;
    // The second marker supplies the mark's first point and the first marker its second point;
    // CreateTriangleMarks keeps the same order.
    MarkerPoint(*curve, record, record.second, x1, y1);
    MarkerPoint(*curve, record, record.first, x2, y2);
    auto mark = std::make_unique<CLGrXIntervallMark>();
    mark->SetPoints(x1, y1, x2, y2);
    return mark;
}

std::vector<std::unique_ptr<CLGrXTriangleMark>>
CModelQuantificationViewer::CreateTriangleMarks(int32_t pane) const {
    std::vector<std::unique_ptr<CLGrXTriangleMark>> marks;
    const CMQVQuantificationChart* chart = GetCurrentChart();
    CNDAImage* element = chart ? chart->GetPaneResult(pane) : nullptr;
    CNDMultiDimImage* single = CMQVQuantificationChart::SingleImageOf(element);
    CNDImageCollection* curves = CMQVQuantificationChart::CurvesOf(element);
    // A single image gets its triangle only in the idle mode. Otherwise the number of marks comes
    // from the collection, and a pane without one gets none.
    const bool singleCurve = single && GetIdleQuantificationMode() == kIdleMode;
    if (!FirstCurveOf(pane) || !HasRecord(pane) || !m_markers[size_t(pane)].shown || SampleCountOf(pane) == 0)
        return marks;
    const SMarkerRecord& record = m_markers[size_t(pane)];
    const int32_t count = singleCurve ? 1 : curves ? curves->GetCount() : 0;
    for (int32_t k = 0; k < count; ++k) {
        CNDMultiDimImage* curve =
            singleCurve ? single : CMQVQuantificationChart::SingleImageOf(curves->GetAt(k));
        // Entries without a curve are skipped, so the list can be shorter than the collection and
        // its positions need not match the entries.
        if (!curve)
            continue;
        CQuantity x1, y1, x2, y2;
        MarkerPoint(*curve, record, record.second, x1, y1);
        MarkerPoint(*curve, record, record.first, x2, y2);
        auto mark = std::make_unique<CLGrXTriangleMark>();
        // The diagonal is left out until the markers are reported as settled.
        mark->m_noDiagonal = !m_markersSettled;
        mark->SetPoints(x1, y1, x2, y2);
        marks.push_back(std::move(mark));
    }
    return marks;
}

HRESULT CModelQuantificationViewer::GetData(EPane pane, LONG roi, SAFEARRAY** data) {
    return AutomationCall([&]() -> HRESULT {
        // Tested before the pointer, so without a chart even a null pointer gives S_FALSE, and the
        // caller's variable is not touched.
        if (!GetCurrentChart())
            return S_FALSE;
        if (!data)
            return E_POINTER;
        // A pane value out of range becomes -1, which passes the test against the pane count and
        // is turned away by CurveOf. Regions count from 1 for clients, so region 1 is curve 0.
        const int32_t index = PaneIndexFromEPane(pane);
        const CNDGraphSamples samples(index < GetPaneCount() ? CurveOf(index, roi - 1) : nullptr);
        // The length comes from pane 0 whichever pane is asked for, so each value pairs by index
        // with the one from GetOrdinate.
        return HandOutDoubles(SampleCountOf(0), data,
                              [&](uint32_t i) { return i < samples.GetCount() ? samples.ValueOf(i) : 0.0; });
    });
}

HRESULT CModelQuantificationViewer::GetOrdinate(SAFEARRAY** data) {
    return AutomationCall([&]() -> HRESULT {
        if (!GetCurrentChart())
            return S_FALSE;
        if (!data)
            return E_POINTER;
        // A single sample lies at the start of the range.
        const CNDGraphSamples samples(FirstCurveOf(0));
        // Positions are read from the first pane's first curve, the same curve that gives the
        // length.
        return HandOutDoubles(SampleCountOf(0), data, [&](uint32_t i) { return samples.PositionOf(i); });
    });
}
