// The ROI sets and regions of a real image window, driven by name as a macro drives them.

#include "automation/windows/tests/WindowModelFixture.h"
#include "platform/com/EnumVariant.h"
#include "platform/com/testing/Automation.h"
#include "render3d/core/RoiZoomIn.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/RoiAotf.h"
#include "viewer/core/HSVToRGB.h"

namespace {

using documents_testing::DispatchOf;
using documents_testing::ReferenceTo;
using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;
using window_testing::CScannerModes;
using window_testing::UpdateRecorder;
using window_testing::WindowModelTest;

// Expected colours are computed here instead of being written as literals, so a test states just
// the hue it expects. The other conversion arguments stay the same for each call.
COLORREF ColourOfHue(int32_t hue) {
    BYTE red = 0, green = 0, blue = 0;
    HSVToRGB(red, green, blue, hue, 100, 100, 359, 100, 255);
    return RGB(red, green, blue);
}

// Tests change regions through automation and then check two views of the same set: the models
// that clients see, and the container that holds the regions. Both must agree after each change.
class ROIModelsTest : public WindowModelTest {
protected:
    // This override replaces the base SetUp, so it has to call it, and does so before asking for
    // the window.
    void SetUp() override {
        WindowModelTest::SetUp();
        m_viewer = &NewWindow(64, 64);
    }

    // These lookups don't check for null, so pass identifiers of sets that the window has.
    CModelROISets& Sets() { return *m_viewer->GetROISetsModel(); }
    CModelROIs& Rois(int32_t set) { return *Sets().GetItemByID(set)->GetROIsModel(); }
    CROIContainer& Container(int32_t set) { return *Sets().GetItemByID(set)->GetContainer(); }
    // The ROIs collection of the set, reached as a client reaches it.
    CComPtr<IDispatch> RoisDispatch(int32_t set) {
        Outcome item = GetProperty(DispatchOf(&Sets()).Get(), u"Item", {COleVariant(LONG(set))});
        // EXPECT is used because the ASSERT macros return without a value and don't compile in a
        // function that returns one.
        EXPECT_EQ(item.hr, S_OK);
        Outcome rois = GetProperty(item.result.pdispVal, u"ROIs");
        EXPECT_EQ(rois.hr, S_OK);
        CComPtr<IDispatch> dispatch(rois.result.pdispVal);
        return dispatch;
    }
    // Returns the exact HRESULT. S_FALSE also passes SUCCEEDED, so tests have to compare with S_OK
    // to know that a region was added.
    HRESULT Add(int32_t set, EROIType type) {
        return CallByName(RoisDispatch(set).Get(), u"Add", DISPATCH_METHOD, {COleVariant(LONG(type))}).hr;
    }
    // The index counts from zero, whereas the position that a client passes to Item counts from
    // one.
    CComPtr<IDispatch> RegionDispatch(int32_t set, int32_t index) {
        return DispatchOf(Rois(set).GetROIModel(index));
    }

    CModelImageViewer* m_viewer = nullptr;
};

TEST_F(ROIModelsTest, NewRegionsAreNumberedInTheirSetAndColouredByNumberOrWhite) {
    ASSERT_EQ(Add(e_ROISET_QUANTIFY_LIVECELL, eRect), S_OK);
    ASSERT_EQ(Add(e_ROISET_QUANTIFY_LIVECELL, eRect), S_OK);
    CModelROIs& liveCell = Rois(e_ROISET_QUANTIFY_LIVECELL);
    ASSERT_EQ(liveCell.GetCount(), 2);
    ASSERT_EQ(Container(e_ROISET_QUANTIFY_LIVECELL).GetROICount(), 2);
    const CROI& first = *liveCell.GetROIModel(0)->GetROI();
    const CROI& second = *liveCell.GetROIModel(1)->GetROI();
    // Numbers start at 1 while model indexes start at 0, so the model at index 1 holds region
    // number 2.
    EXPECT_EQ(first.GetNumber(), 1);
    EXPECT_EQ(second.GetNumber(), 2);
    // The expected hue is 133 times the region number: 133 for region 1 and 266 for region 2.
    EXPECT_EQ(first.GetColour(), ColourOfHue(133));
    EXPECT_EQ(second.GetColour(), ColourOfHue(266));
    EXPECT_TRUE(first.m_labelFlag);
    EXPECT_EQ(first.m_lineWidth, 2);
    EXPECT_EQ(liveCell.GetROIModel(1)->GetName(), CString(L"ROI 2"));

    // The profile's regions are white whatever their number.
    ASSERT_EQ(Add(e_ROISET_QUANTIFY_PROFILE, eRect), S_OK);
    // A second shape, and with it a second number, shows that white depends on neither.
    ASSERT_EQ(Add(e_ROISET_QUANTIFY_PROFILE, eEllipse), S_OK);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(Rois(e_ROISET_QUANTIFY_PROFILE).GetROIModel(i)->GetROI()->GetColour(), COLORREF(0xFFFFFF));
}

TEST_F(ROIModelsTest, ShapesWithoutARegionAndTheBleachSetsRulesAddNothing) {
    // Bleaching is off until it is switched on below. The first point is therefore refused for the
    // mode, and the later rectangle for its shape.
    CScannerModes scanner;
    // A line or an unknown shape makes no region: the client learns that nothing was added.
    EXPECT_EQ(Add(e_ROISET_QUANTIFY_LIVECELL, eLine), S_FALSE);
    EXPECT_EQ(Add(e_ROISET_QUANTIFY_LIVECELL, eROITypeUnknown), S_FALSE);
    EXPECT_EQ(Rois(e_ROISET_QUANTIFY_LIVECELL).GetCount(), 0);
    EXPECT_EQ(Container(e_ROISET_QUANTIFY_LIVECELL).GetROICount(), 0);

    // The bleach set takes points, and only while bleaching is on.
    EXPECT_EQ(Add(e_ROISET_BLEACH, ePoint), S_FALSE);
    EXPECT_EQ(Container(e_ROISET_BLEACH).GetROICount(), 0);
    scanner.bleach = true;
    EXPECT_EQ(Add(e_ROISET_BLEACH, eRect), S_FALSE);
    EXPECT_EQ(Add(e_ROISET_BLEACH, ePoint), S_OK);
    EXPECT_EQ(Container(e_ROISET_BLEACH).GetROICount(), 1);
    EXPECT_EQ(Rois(e_ROISET_BLEACH).GetCount(), 1);
}

// Add picks the C++ class of the new region from the modes in force at that moment, so each flag
// has to be set before the Add it is meant to affect.
TEST_F(ROIModelsTest, TheRegionClassFollowsTheScannersMode) {
    CScannerModes scanner;
    scanner.zoomIn = true;
    ASSERT_EQ(Add(e_ROISET_ZOOMIN, eRect), S_OK);
    EXPECT_NE(dynamic_cast<CROIZoomIn*>(Rois(e_ROISET_ZOOMIN).GetROIModel(0)->GetROI()), nullptr);
    // ROI scan goes before the zoom-in.
    scanner.roiScan = true;
    // The zoom-in flag is still on here. Both modes apply at once, which is what puts their
    // precedence to the test.
    ASSERT_EQ(Add(e_ROISET_ROISCAN, eEllipse), S_OK);
    const CROI& scanned = *Rois(e_ROISET_ROISCAN).GetROIModel(0)->GetROI();
    EXPECT_NE(dynamic_cast<const CRoiAotf*>(&scanned), nullptr);
    EXPECT_TRUE(scanned.HasAttachment(u"AOTF_SETTING", u"Quorvel"));
    // Both flags must be cleared. With either left on, the polygon would not show what Add makes
    // when no mode applies.
    scanner.roiScan = scanner.zoomIn = false;
    ASSERT_EQ(Add(e_ROISET_QUANTIFY_LIVECELL, ePolygon), S_OK);
    const CROI* plain = Rois(e_ROISET_QUANTIFY_LIVECELL).GetROIModel(0)->GetROI();
    EXPECT_EQ(dynamic_cast<const CRoiAotf*>(plain), nullptr);
    EXPECT_EQ(dynamic_cast<const CROIZoomIn*>(plain), nullptr);
}

TEST_F(ROIModelsTest, ARegionModelIsNamedByTheRegionsLabelNotItsName) {
    // CreateROI hands back a region owned by the caller; the set is not involved in what follows.
    std::unique_ptr<CROI> region = Rois(e_ROISET_QUANTIFY_LIVECELL).CreateROI(eRect);
    ASSERT_NE(region, nullptr);
    region->SetNumber(7, false);
    region->SetName(L"Nucleus");
    // The model is reference counted, so the deleter calls Release instead of delete.
    const std::unique_ptr<CModelROI, void (*)(CModelROI*)> model(new CModelROI,
                                                                 [](CModelROI* m) { m->Release(); });
    // A model with no region yet answers with an empty name, a null region and S_FALSE, not with a
    // failure code.
    EXPECT_EQ(model->GetName(), CString());
    EXPECT_EQ(model->GetROI(), nullptr);
    LONG x = -1, y = -1;
    EXPECT_EQ(model->GetPos(&x, &y), S_FALSE);
    EXPECT_EQ(model->Move(1, 1, FALSE), S_FALSE);

    // The model borrows its region: this one belongs to the unique_ptr and the next lives on the
    // stack. The stack region is destroyed before the model, so releasing the model must not touch
    // the region.
    model->SetROI(region.get());
    EXPECT_EQ(model->GetROI(), region.get());
    // The label comes from number 7; the name "Nucleus" set above doesn't show.
    EXPECT_EQ(model->GetName(), CString(L"ROI 7"));
    const CROI shapeless;
    model->SetROI(const_cast<CROI*>(&shapeless));
    // A default-constructed region adds no number, so the label ends after the blank.
    EXPECT_EQ(model->GetName(), CString(L"ROI "));
}

TEST_F(ROIModelsTest, ItemByPositionOrNameAndItsErrors) {
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(Add(e_ROISET_QUANTIFY_LIVECELL, eRect), S_OK);
    CComPtr<IDispatch> rois = RoisDispatch(e_ROISET_QUANTIFY_LIVECELL);
    const CString secondName = Rois(e_ROISET_QUANTIFY_LIVECELL).GetROIModel(1)->GetName();
    const CComPtr<IDispatch> second = RegionDispatch(e_ROISET_QUANTIFY_LIVECELL, 1);

    Outcome byName = GetProperty(rois.Get(), u"Item", {COleVariant(secondName)});
    EXPECT_EQ(byName.hr, S_OK);
    ASSERT_EQ(byName.result.vt, VT_DISPATCH);
    EXPECT_EQ(byName.result.pdispVal, second.Get());
    // Position 2 is the model at index 1, the same object that the name found. A SHORT is accepted
    // as well as a LONG.
    Outcome byPosition = GetProperty(rois.Get(), u"Item", {COleVariant(SHORT(2))});
    EXPECT_EQ(byPosition.hr, S_OK);
    EXPECT_EQ(byPosition.result.pdispVal, second.Get());

    // With two regions the valid positions are 1 and 2, so 0 and 3 test both ends. An unknown name
    // is merely not found, hence S_FALSE, while a double is refused for its type even though 2.0
    // would be a valid position.
    const struct {
        COleVariant which;
        HRESULT expected;
    } refused[] = {
        {COleVariant(LONG(0)), E_INVALIDARG},
        {COleVariant(LONG(3)), E_INVALIDARG},
        {COleVariant(L"no such region"), S_FALSE},
        {COleVariant(2.0), E_INVALIDARG},
    };
    for (const auto& item : refused) {
        // The pointer starts as a non-null dummy, so the check below proves that get_Item clears
        // it on each refusal.
        ROI* result = reinterpret_cast<ROI*>(1);
        EXPECT_EQ(Rois(e_ROISET_QUANTIFY_LIVECELL).get_Item(item.which, &result), item.expected);
        EXPECT_EQ(result, nullptr);
    }
    // Position 1 is valid, so the missing result pointer is the sole cause of the error.
    EXPECT_EQ(Rois(e_ROISET_QUANTIFY_LIVECELL).get_Item(COleVariant(LONG(1)), nullptr), E_POINTER);
    // Its errors reach clients as error information.
    CComPtr<ISupportErrorInfo> errors;
    ASSERT_EQ(rois->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(errors.Put())), S_OK);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_ROIs), S_OK);
    EXPECT_EQ(GetProperty(rois.Get(), u"Count").result.lVal, 2);
}

TEST_F(ROIModelsTest, MoveSizeAndPositionOfARegion) {
    ASSERT_EQ(Add(e_ROISET_QUANTIFY_LIVECELL, eRange), S_OK);
    CROI& range = *Rois(e_ROISET_QUANTIFY_LIVECELL).GetROIModel(0)->GetROI();
    const CComPtr<IDispatch> model = RegionDispatch(e_ROISET_QUANTIFY_LIVECELL, 0);
    // Kept by value, so both moves are measured from the original place.
    const CLVectorD start = range.GetTranslation();
    // A range keeps its place in y.
    ASSERT_EQ(CallByName(model.Get(), u"Move", DISPATCH_METHOD,
                         {COleVariant(LONG(10)), COleVariant(LONG(0)), COleVariant(LONG(0))})
                  .hr,
              S_OK);
    EXPECT_DOUBLE_EQ(range.GetTranslation()[0], start[0] + 10);
    // Moving in y still returns S_OK although nothing shifts. x stays at start plus 10 because
    // Move takes distances, not a destination.
    ASSERT_EQ(CallByName(model.Get(), u"Move", DISPATCH_METHOD,
                         {COleVariant(LONG(0)), COleVariant(LONG(10)), COleVariant(LONG(1))})
                  .hr,
              S_OK);
    EXPECT_DOUBLE_EQ(range.GetTranslation()[0], start[0] + 10);
    EXPECT_DOUBLE_EQ(range.GetTranslation()[1], start[1]);

    ASSERT_EQ(Add(e_ROISET_QUANTIFY_LIVECELL, eRect), S_OK);
    CROI& square = *Rois(e_ROISET_QUANTIFY_LIVECELL).GetROIModel(1)->GetROI();
    // The values sit on either side of the rounding limit: 10.5 is reported as 11 and 3.49 as 3.
    const double size[2] = {10.5, 3.49};
    square.SetSize(size);
    COleVariant x, y;
    const CComPtr<IDispatch> squareModel = RegionDispatch(e_ROISET_QUANTIFY_LIVECELL, 1);
    ASSERT_EQ(CallByName(squareModel.Get(), u"GetSize", DISPATCH_METHOD, {ReferenceTo(x), ReferenceTo(y)}).hr,
              S_OK);
    EXPECT_EQ(x.lVal, 11);
    EXPECT_EQ(y.lVal, 3);
    // Unlike Move, Size takes absolute values: the region becomes 20 by 8 whatever it measured
    // before.
    ASSERT_EQ(CallByName(squareModel.Get(), u"Size", DISPATCH_METHOD,
                         {COleVariant(LONG(20)), COleVariant(LONG(8)), COleVariant(LONG(0))})
                  .hr,
              S_OK);
    EXPECT_DOUBLE_EQ(square.GetSize()[0], 20);
    EXPECT_DOUBLE_EQ(square.GetSize()[1], 8);
    ASSERT_EQ(CallByName(squareModel.Get(), u"GetPos", DISPATCH_METHOD, {ReferenceTo(x), ReferenceTo(y)}).hr,
              S_OK);
    // The position is the region's first vertex, rounded by adding 0.5 and truncating.
    EXPECT_EQ(x.lVal, LONG(square.GetVertex(0).x + 0.5));
    EXPECT_EQ(y.lVal, LONG(square.GetVertex(0).y + 0.5));
}

TEST_F(ROIModelsTest, DeleteOnARegionLeavesItWhileTheCollectionDeletesSelectedRegionsWithTheirModels) {
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Add(e_ROISET_QUANTIFY_LIVECELL, eRect), S_OK);
    CModelROIs& rois = Rois(e_ROISET_QUANTIFY_LIVECELL);
    // Delete on a single region is answered with S_FALSE and changes nothing; the collection has
    // to do the deleting.
    EXPECT_EQ(
        CallByName(RegionDispatch(e_ROISET_QUANTIFY_LIVECELL, 0).Get(), u"Delete", DISPATCH_METHOD, {}).hr,
        S_FALSE);
    EXPECT_EQ(rois.GetCount(), 3);

    CROI* kept = rois.GetROIModel(0)->GetROI();
    CROIs selected;
    selected.AddTail(rois.GetROIModel(1)->GetROI());
    selected.AddTail(rois.GetROIModel(2)->GetROI());
    rois.SelectROIs(selected, false);
    // The list holds bare pointers to the regions. Emptying it before DeleteSelected means it
    // never refers to deleted ones.
    selected.RemoveAll();
    rois.DeleteSelected();
    ASSERT_EQ(rois.GetCount(), 1);
    // Comparing addresses shows that the unselected region itself survived, and that model and
    // container still refer to the same one.
    EXPECT_EQ(rois.GetROIModel(0)->GetROI(), kept);
    CROIContainer& container = Container(e_ROISET_QUANTIFY_LIVECELL);
    ASSERT_EQ(container.GetROICount(), 1);
    EXPECT_EQ(container.GetROIs()->GetHead(), kept);

    // A region deleted through the collection takes its model along.
    rois.DeleteROI(kept);
    EXPECT_EQ(rois.GetCount(), 0);
    EXPECT_EQ(container.GetROICount(), 0);
}

TEST_F(ROIModelsTest, ClearDeselectAndModelsOfRegionsThatLeftTheSet) {
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(Add(e_ROISET_QUANTIFY_HISTOGRAMM, eEllipse), S_OK);
    CModelROIs& rois = Rois(e_ROISET_QUANTIFY_HISTOGRAMM);
    CROIContainer& container = Container(e_ROISET_QUANTIFY_HISTOGRAMM);
    CROIs all;
    // The pointers are copied into a separate list, so emptying that list later leaves the set's
    // own list alone.
    all.AddAll(*container.GetROIs());
    rois.SelectROIs(all, false);
    all.RemoveAll();
    CComPtr<IDispatch> dispatch = RoisDispatch(e_ROISET_QUANTIFY_HISTOGRAMM);
    EXPECT_EQ(CallByName(dispatch.Get(), u"Deselect", DISPATCH_METHOD, {}).hr, S_OK);
    EXPECT_FALSE(container.HasSelection());

    // A region that left the set behind the models' back loses its model at the next synchronisation.
    CROI* leaving = container.GetROIs()->GetHead();
    // RemoveROI just unlinks the region, so it is deleted by hand. Until Synchronize runs, a model
    // is left over for a region that no longer exists, so don't go through the models in between.
    container.GetROIs()->RemoveROI(leaving);
    delete leaving;
    rois.Synchronize();
    EXPECT_EQ(rois.GetCount(), 1);

    // Regions inserted as a list get models of their own.
    CROIs inserted;
    auto region = rois.CreateROI(eRect);
    inserted.AddTail(region.get());
    rois.InsertROIs(inserted, false);
    // One region survived the synchronisation and one was inserted, which makes two in both views.
    EXPECT_EQ(rois.GetCount(), 2);
    EXPECT_EQ(container.GetROICount(), 2);

    EXPECT_EQ(CallByName(dispatch.Get(), u"Clear", DISPATCH_METHOD, {}).hr, S_OK);
    EXPECT_EQ(rois.GetCount(), 0);
    EXPECT_EQ(container.GetROICount(), 0);
}

TEST_F(ROIModelsTest, RegionsHandedToACollectionWithoutASetOrNotItsOwnAreNotLeftBehind) {
    // Without a set the collection cannot keep the region it was given: it deletes it.
    auto* loose = new CModelROIs;
    // The region is handed over for good: the test keeps no pointer to it and must not delete it.
    loose->AddROI(new CROI);
    EXPECT_EQ(loose->GetCount(), 0);
    loose->Release();

    // A region of another set stays where it is.
    ASSERT_EQ(Add(e_ROISET_QUANTIFY_HISTOGRAMM, eRect), S_OK);
    CROI* other = Rois(e_ROISET_QUANTIFY_HISTOGRAMM).GetROIModel(0)->GetROI();
    // The live cell collection is asked to delete a histogram region. It has to ignore the
    // request, or the pointer compared below would be stale.
    Rois(e_ROISET_QUANTIFY_LIVECELL).DeleteROI(other);
    EXPECT_EQ(Container(e_ROISET_QUANTIFY_HISTOGRAMM).GetROIs()->GetHead(), other);
    EXPECT_EQ(Rois(e_ROISET_QUANTIFY_HISTOGRAMM).GetCount(), 1);
}

TEST_F(ROIModelsTest, TheWindowHasTwentyOneSetsByIdentifier) {
    const CComPtr<IDispatch> sets = DispatchOf(&Sets());
    EXPECT_EQ(GetProperty(sets.Get(), u"Count").result.lVal, 21);
    Outcome bleach = GetProperty(sets.Get(), u"Item", {COleVariant(LONG(e_ROISET_BLEACH))});
    EXPECT_EQ(bleach.hr, S_OK);
    ASSERT_EQ(bleach.result.vt, VT_DISPATCH);
    // The literal 16 pins the value of e_ROISET_BLEACH, so renumbering the enumeration, which
    // would break clients that pass the number, fails here.
    EXPECT_EQ(bleach.result.pdispVal, DispatchOf(Sets().GetItemByID(16)).Get());
    EXPECT_EQ(Sets().GetItemByID(16)->GetID(), 16);

    ROISet* none = reinterpret_cast<ROISet*>(1);
    // The first identifier past the end gives S_FALSE and a cleared pointer, whereas the ROIs
    // collection answers a position out of range with E_INVALIDARG.
    EXPECT_EQ(Sets().get_Item(e_ROISET_NUMENTRIES, &none), S_FALSE);
    EXPECT_EQ(none, nullptr);
    LONG count = 0;
    EXPECT_EQ(Sets().get_Count(&count), S_OK);
    EXPECT_EQ(Sets().get_Count(nullptr), E_POINTER);

    // Every set model is enumerated.
    Outcome enumeration = GetProperty(sets.Get(), u"_NewEnum");
    ASSERT_EQ(enumeration.hr, S_OK);
    CComPtr<IEnumVARIANT> items;
    ASSERT_EQ(
        enumeration.result.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(items.Put())),
        S_OK);
    int enumerated = 0;
    COleVariant item;
    // Next returns S_FALSE once nothing is left, which ends the loop. The fetched count may be
    // null because one item is requested at a time.
    while (items->Next(1, &item, nullptr) == S_OK) {
        ++enumerated;
        // Next overwrites the variant without releasing what it holds, so each item's reference is
        // dropped before the next round.
        item.Clear();
    }
    EXPECT_EQ(enumerated, 21);
}

TEST_F(ROIModelsTest, RefreshingTheSetsModelPublishesNothingWhileTheWindowsRefreshDoes) {
    // The recorder has to exist before the calls it counts. The zero after UpdateGUI also gives
    // the later check a clean start, so whatever is counted then comes from Add.
    UpdateRecorder recorder;
    Sets().UpdateGUI();
    EXPECT_EQ(recorder.count, 0);
    ASSERT_EQ(Add(e_ROISET_QUANTIFY_LIVECELL, eRect), S_OK);
    EXPECT_GT(recorder.count, 0);
}

} // namespace
