/*
 * Mirrors the ROI sets of an image window as a tree of automation models: the top collection holds
 * set models, each set model one region collection, and that collection one model per region. A
 * client's call goes down the tree to the region itself, and a refresh climbs the parent links
 * back to the window. New regions come from CreateROI, then join the set's container and get a
 * model. The models hold plain pointers into the container, so where regions leave a set their
 * models have to go too; Synchronize catches up when regions were removed by another path.
 */
#include "automation/windows/ModelROISets.h"

#include "automation/windows/CollectionAccess.h"
#include "jobs/core/ScannerViewFace.h"
#include "jobs/scancore/RoiBleach.h"
#include "platform/com/Bstr.h"
#include "render3d/core/RoiZoomIn.h"
#include "roi/core/PSRepContour.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/RoiAotf.h"

IMPLEMENT_DYNAMIC(CModelROI, CModel)
IMPLEMENT_DYNAMIC(CModelROIs, CModel)
IMPLEMENT_DYNAMIC(CModelROISet, CModel)
IMPLEMENT_DYNAMIC(CModelROISets, CModel)

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr int32_t kNewRegionLineWidth = 2;

// UpdateGUI of the model that many parent links above.
void UpdateAncestor(CModel& model, int32_t links) {
    // A parent chain shorter than links ends in null, and then nothing is refreshed.
    CModel* ancestor = &model;
    for (int32_t i = 0; ancestor && i < links; ++i)
        ancestor = ancestor->GetParent();
    if (ancestor)
        ancestor->UpdateGUI();
}

// Null, for a type with no case here, makes CreateROI give up before it builds a region, and Add
// then answers S_FALSE.
TPSRepPtr<CPSRepresentation> ShapeOf(EROIType type) {
    switch (type) {
    case eRect:
        return TPSRepPtr<CPSRepresentation>(new CPSRepSquare);
    case eEllipse:
        return TPSRepPtr<CPSRepresentation>(new CPSRepCircle);
    case ePolygon:
        return TPSRepPtr<CPSRepresentation>(new CPSRepContour2D(false));
    case eRange:
        return TPSRepPtr<CPSRepresentation>(new CPSRepXTSquare);
    case ePoint:
        return TPSRepPtr<CPSRepresentation>(new CPSRepPoint);
    default:
        return nullptr;
    }
}

// The cytofluorogram sets, the profile and the histogram draw their regions white.
bool HasWhiteRegions(EROISet set) {
    return set == e_ROISET_CF1D || set == e_ROISET_CF2D || set == e_ROISET_CF3D ||
           set == e_ROISET_QUANTIFY_PROFILE || set == e_ROISET_QUANTIFY_HISTOGRAMM;
}

// Half up toward zero, as clients read pixel values.
LONG RoundHalfUp(double value) {
    // The cast cuts off the fraction after the half is added: 12.4 becomes 12.9 and gives 12, 12.5
    // becomes 13.0 and gives 13.
    return LONG(value + 0.5);
}

// The model's ROI interface with a reference for the caller; S_FALSE and null for a child that is no
// region model.
HRESULT RegionInterface(CModel* child, ROI** item) {
    // The cast also yields null for a null child, so a name that FindByName did not find ends in
    // S_FALSE as well. The caller must null the output beforehand, as that path leaves it
    // untouched.
    auto* model = dynamic_cast<CModelROI*>(child);
    if (!model)
        return S_FALSE;
    *item = model->GetInterface();
    (*item)->AddRef();
    return S_OK;
}

} // namespace

std::unique_ptr<CROI> RegionForScannerMode() {
    // The modes are tested in order, so with ROI scan and bleaching both on the result is a
    // CRoiAotf. Without a scanner each test fails and a plain CROI results.
    const CScannerViewFace* scanner = CScannerViewFace::Get();
    if (scanner && scanner->IsRoiScanEnabled())
        return std::make_unique<CRoiAotf>();
    if (scanner && scanner->IsZoomInEnabled())
        return std::make_unique<CROIZoomIn>();
    if (scanner && scanner->IsBleachEnabled())
        return std::make_unique<CRoiBleach>();
    return std::make_unique<CROI>();
}

CString CModelROI::GetName() const {
    return m_region ? m_region->GetDefaultLabel() : CString();
}

void CModelROI::UpdateViewer() {
    // The four links are the region collection, the set model, the collection of sets and the
    // window. A level added to or taken from this tree changes the count here and in
    // CModelROIs::UpdateViewer.
    UpdateAncestor(*this, 4);
}

template <class Body> HRESULT CModelROI::OnRegion(Body&& body) {
    // Tested here once, so the bodies passed in may use m_region without a check of their own.
    if (!m_region)
        return S_FALSE;
    return AutomationCall(std::forward<Body>(body));
}

HRESULT CModelROI::Move(LONG x, LONG y, BOOL update) {
    return OnRegion([&] {
        // An offset from the present place, not a target: Move(5, 0) called twice shifts the
        // region by 10 in x.
        const double offset[2] = {double(x), double(y)};
        m_region->Translate(offset);
        if (update)
            UpdateViewer();
        return S_OK;
    });
}

HRESULT CModelROI::Scaling(double x, double y, BOOL update) {
    return OnRegion([&] {
        const double factors[2] = {x, y};
        // The fixed point is the coordinate origin, not the region's corner, so a region away from
        // it moves as well as grows: with factor 2, an x range of 10 to 20 becomes 20 to 40.
        const double origin[2] = {0.0, 0.0};
        m_region->Scale(factors, origin);
        if (update)
            UpdateViewer();
        return S_OK;
    });
}

HRESULT CModelROI::Size(LONG x, LONG y, BOOL update) {
    return OnRegion([&] {
        const double size[2] = {double(x), double(y)};
        m_region->SetSize(size);
        if (update)
            UpdateViewer();
        return S_OK;
    });
}

HRESULT CModelROI::GetSize(LONG* x, LONG* y) {
    // Checked ahead of the region, so a null pointer gives E_POINTER even without one. When a
    // missing region gives S_FALSE, both outputs keep their old values.
    if (!x || !y)
        return E_POINTER;
    return OnRegion([&] {
        const CLVectorD size = m_region->GetSize();
        *x = RoundHalfUp(size[0]);
        *y = RoundHalfUp(size[1]);
        return S_OK;
    });
}

HRESULT CModelROI::GetPos(LONG* x, LONG* y) {
    if (!x || !y)
        return E_POINTER;
    return OnRegion([&] {
        // Position means the first vertex, which for a polygon need not be its upper left corner.
        const SROIPoint first = m_region->GetVertex(0);
        *x = RoundHalfUp(first.x);
        *y = RoundHalfUp(first.y);
        return S_OK;
    });
}

void CModelROIs::UpdateViewer() {
    UpdateAncestor(*this, 3);
}

std::unique_ptr<CROI> CModelROIs::CreateROI(EROIType type) const {
    TPSRepPtr<CPSRepresentation> shape = ShapeOf(type);
    if (!shape)
        return nullptr;
    std::unique_ptr<CROI> region = RegionForScannerMode();
    region->SetPointSet(std::make_unique<CPointSet>(std::move(shape)));
    region->m_xEditable = true;
    // A range spans the whole time axis: its y extent stays.
    region->m_yEditable = type != eRange;
    region->m_labelFlag = true;
    region->m_lineWidth = kNewRegionLineWidth;
    CROIContainer* container = GetContainer();
    // Without a container there are no numbers to avoid, so the region becomes number 1. The
    // number must be known before the colour, which is derived from it in the sets that do not
    // draw white.
    const LONG number = container ? container->GetROIs()->GetFreeNumber() : 1;
    region->SetNumber(number, true);
    region->SetColour(HasWhiteRegions(GetSetID()) ? kWhite : ROIColourOfNumber(number));
    const double factors[2] = {15.0, 1.0};
    const double origin[2] = {0.0, 0.0};
    region->Scale(factors, origin);
    return region;
}

void CModelROIs::AddModel(CROI* region) {
    // The region is set before the model becomes a child, so a reader of the collection finds it
    // in place. The reference from creation stays with the collection until DropModels releases
    // it.
    auto* model = new CModelROI;
    model->SetROI(region);
    model->SetParent(this);
}

void CModelROIs::AddROI(CROI* region) {
    CROIContainer* container = GetContainer();
    if (!container) {
        // Ownership came in with the call, so a region that no container can take is destroyed
        // here.
        delete region;
        return;
    }
    if (!region)
        return;
    container->AddROI(region);
    AddModel(region);
}

void CModelROIs::InsertROIs(const CROIs& regions, bool fit) {
    CROIContainer* container = GetContainer();
    if (!container)
        return;
    // Relies on the container appending: with 3 regions before and 5 after, positions 3 and 4 are
    // new and get models, while 0 to 2 already have theirs.
    const int32_t before = container->GetROICount();
    container->InsertROIs(regions, fit);
    int32_t position = 0;
    for (CROI* region : *container->GetROIs())
        if (position++ >= before)
            AddModel(region);
}

template <class Test> void CModelROIs::DropModels(Test&& test) {
    // Runs from the back because a removal shifts the later children down; going forward would
    // skip the child after each dropped model.
    for (int32_t i = GetChildCount() - 1; i >= 0; --i) {
        CModel* child = GetChild(i);
        auto* model = dynamic_cast<CModelROI*>(child);
        if (model && test(model->GetROI()) && RemoveChild(child))
            child->Release();
    }
}

void CModelROIs::DeleteROI(CROI* region) {
    // Models go first, while the region still exists, so that no client can reach a deleted region
    // through the collection.
    DropModels([region](const CROI* held) { return held == region; });
    CROIContainer* container = GetContainer();
    if (!container || !region)
        return;
    container->ClearSelection();
    // A region the set does not hold is not its to delete and stays alive, though its models and
    // the selection are gone by now.
    if (!container->GetROIs()->Contains(region))
        return;
    container->GetROIs()->RemoveROI(region);
    delete region;
}

void CModelROIs::DeleteSelected() {
    CROIContainer* container = GetContainer();
    if (!container)
        return;
    const CROISelection* selection = container->GetSelection();
    // Has to precede the deletion: the test picks the models by the selection, which must still
    // hold the regions.
    DropModels([selection](const CROI* region) { return selection->Contains(region); });
    container->DeleteSelectedROIs();
}

void CModelROIs::Synchronize() {
    CROIContainer* container = GetContainer();
    const CROIs* regions = container ? container->GetROIs() : nullptr;
    // With no container there is nothing to mirror, so every region model goes. Regions that lack
    // a model are not given one here.
    DropModels([regions](const CROI* region) { return !regions || !regions->Contains(region); });
}

void CModelROIs::Clear() {
    if (CROIContainer* container = GetContainer())
        container->DeleteAllROIs();
    // The regions are already deleted at this point, so the test must not look at its argument.
    DropModels([](const CROI*) { return true; });
}

std::vector<std::unique_ptr<CROI>> CModelROIs::TakeAll() {
    DropModels([](const CROI*) { return true; });
    std::vector<std::unique_ptr<CROI>> taken;
    CROIContainer* container = GetContainer();
    if (!container || !container->HasROIs())
        return taken;
    container->ClearSelection();
    // From here the vector owns the regions, so the list has to let go of them below; otherwise
    // the container would still list regions the caller may destroy.
    for (CROI* region : *container->GetROIs())
        taken.emplace_back(region);
    container->GetROIs()->RemoveAll();
    container->IncrementChangeCount();
    return taken;
}

std::vector<std::unique_ptr<CROI>> CModelROIs::CopyAll() const {
    std::vector<std::unique_ptr<CROI>> copies;
    // A region whose Clone gives null is left out, so the result can be shorter than the set.
    if (CROIContainer* container = GetContainer(); container && container->HasROIs())
        for (const CROI* region : *container->GetROIs())
            if (std::unique_ptr<CROI> copy = region->Clone())
                copies.push_back(std::move(copy));
    return copies;
}

void CModelROIs::Restore(std::vector<std::unique_ptr<CROI>> regions) {
    CROIContainer* container = GetContainer();
    // Without a container the regions are destroyed together with the by-value vector.
    if (!container || regions.empty())
        return;
    for (std::unique_ptr<CROI>& region : regions) {
        // The unique_ptr gives up the region only after the list has it, so an exception from
        // AddTail leaks nothing.
        container->GetROIs()->AddTail(region.get());
        AddModel(region.release());
    }
    container->IncrementChangeCount();
}

CModelROI* CModelROIs::FindByName(const CString& name) const {
    for (int32_t i = 0; i < GetChildCount(); ++i)
        if (CModelROI* model = GetROIModel(i); model && model->GetName() == name)
            return model;
    return nullptr;
}

void CModelROIs::SelectROIs(const CROIs& regions, bool add) {
    if (CROIContainer* container = GetContainer())
        container->SelectROIs(regions, add);
}

HRESULT CModelROIs::get_Item(VARIANT which, ROI** item) {
    if (!item)
        return E_POINTER;
    *item = nullptr;
    return AutomationCall([&]() -> HRESULT {
        switch (which.vt) {
        case VT_I2:
        case VT_I4: {
            const LONG index = which.vt == VT_I2 ? which.iVal : which.lVal;
            // Clients count from 1: with 3 children, 1 to 3 are valid and 1 reads child 0.
            if (index < 1 || index > GetChildCount())
                return E_INVALIDARG;
            return RegionInterface(GetChild(index - 1), item);
        }
        case VT_BSTR:
            return RegionInterface(FindByName(CString(platform::BstrToWide(which.bstrVal).c_str())), item);
        default:
            return E_INVALIDARG;
        }
    });
}

HRESULT CModelROIs::get__NewEnum(IUnknown** enumerator) {
    return GetCollectionEnum(*this, enumerator, AnyChildDispatch);
}

HRESULT CModelROIs::get_Count(LONG* count) {
    return GetCollectionCount(*this, count);
}

HRESULT CModelROIs::Add(EROIType type) {
    return AutomationCall([&] {
        // This refusal returns ahead of the refresh below, which otherwise runs even when the
        // shape makes no region.
        if (GetSetID() == e_ROISET_BLEACH) {
            const CScannerViewFace* scanner = CScannerViewFace::Get();
            if (type != ePoint || !scanner || !scanner->IsBleachEnabled())
                return S_FALSE;
        }
        std::unique_ptr<CROI> region = CreateROI(type);
        const bool made = region != nullptr;
        if (made)
            AddROI(region.release());
        UpdateViewer();
        return made ? S_OK : S_FALSE;
    });
}

HRESULT CModelROIs::raw_Clear() {
    return AutomationCall([&] {
        Clear();
        UpdateViewer();
        return S_OK;
    });
}

HRESULT CModelROIs::Deselect() {
    return AutomationCall([&] {
        if (CROIContainer* container = GetContainer())
            container->ClearSelection();
        UpdateViewer();
        return S_OK;
    });
}

CModelROISet::CModelROISet() : m_rois(new CModelROIs) {
    // The collection is attached from construction on, so it can be handed out before SetROISet;
    // until then it reports e_ROISET_NONE and has no container.
    m_rois->SetParent(this);
}

void CModelROISet::SetROISet(CMIVROISet* set) {
    m_set = set;
    m_rois->SetROISet(set);
}

HRESULT CModelROISet::get_ROIs(ROIs** rois) {
    if (!rois)
        return E_POINTER;
    *rois = nullptr;
    if (!m_rois)
        return E_FAIL;
    // QueryInterface adds the reference that the client has to release.
    return m_rois->GetInterface()->QueryInterface(IID_ROIs, reinterpret_cast<void**>(rois));
}

void CModelROISets::SetROISets(CMIVROISets& sets) {
    // Appends without dropping earlier children, so a second call would list the sets twice.
    for (int32_t i = 0; i < sets.GetCount(); ++i) {
        auto* model = new CModelROISet;
        model->SetROISet(sets.GetSet(i));
        model->SetParent(this);
    }
}

CModelROISet* CModelROISets::GetItemByID(int32_t id) const {
    for (int32_t i = 0; i < GetChildCount(); ++i)
        if (auto* model = dynamic_cast<CModelROISet*>(GetChild(i)); model && model->GetID() == id)
            return model;
    return nullptr;
}

void CModelROISets::Synchronize() {
    for (int32_t i = 0; i < GetChildCount(); ++i)
        if (auto* model = dynamic_cast<CModelROISet*>(GetChild(i)))
            model->GetROIsModel()->Synchronize();
}

HRESULT CModelROISets::get_Item(LONG id, ROISet** item) {
    if (!item)
        return E_POINTER;
    *item = nullptr;
    // The key is the set's EROISet value, not a position as in CModelROIs::get_Item.
    CModelROISet* model = GetItemByID(id);
    if (!model)
        return S_FALSE;
    return model->GetInterface()->QueryInterface(IID_ROISet, reinterpret_cast<void**>(item));
}

HRESULT CModelROISets::get__NewEnum(IUnknown** enumerator) {
    return GetCollectionEnum(*this, enumerator, AnyChildDispatch);
}

HRESULT CModelROISets::get_Count(LONG* count) {
    return GetCollectionCount(*this, count);
}
