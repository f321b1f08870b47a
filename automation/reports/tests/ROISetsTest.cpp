/*
 * Checks how named sets of regions are kept, announced and published. A message counter on the bus
 * records each change to the list of sets, while the other tests work on one set directly. Regions
 * go from a set's container through PublishROIs into a subject, as descriptions holding an id and
 * a stamp, and the region manager turns the id back into the region. The tests therefore edit the
 * container, publish again and compare the old ids with the new state.
 */
#include "Applications/core/App_ROISets.h"
#include "Applications/core/ROIManager.h"
#include "automation/reports/App_ROISet.h"
#include "automation/reports/tests/ValidityMark.h"
#include "foundation/LSubscriber.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/tests/ROIFixtures.h"
#include "scanning/testing/BusTest.h"

namespace {

using Description = CApp_ROISet::SROIDescription;

// Declared ahead of the sets in the tests, so it is subscribed before the first change and
// outlives them. The count is read straight after each call, which relies on direct delivery.
class SetChanges : public CLSubscriber {
public:
    SetChanges() { Subscribe(typeid(CApp_ROISets::TM_ROISetsChanged), kSubscribeDirect); }
    ~SetChanges() override { Unsubscribe(typeid(CApp_ROISets::TM_ROISetsChanged)); }
    void OnMessage(CLSubscriptive*) override { ++count; }
    int count = 0;
};

// A hermetic folder and a bus router of the test's own.
class ROISetsTest : public ScanningBusTest {
protected:
    // The container takes over the released pointer. Squares are 5 wide, so lefts of 0, 10 and 20
    // give regions that don't touch.
    static CROI* AddSquare(CApp_ROISet& set, double left) {
        CROI* roi = roi_testing::PolygonROI(roi_testing::Square(left, 0, left + 5, 5)).release();
        set.GetROIContainer().AddROI(roi);
        return roi;
    }
    static std::vector<CString> ParamNames(const CLSubject& subject) {
        std::vector<CString> names;
        for (int i = 0; i < subject.GetParamCount(); ++i)
            names.push_back(subject.GetNameAt(i));
        return names;
    }
    static Description DescriptionOf(const CLSubject& subject, const CString& name) {
        Description description;
        EXPECT_TRUE(subject.GetValueByName(name, description)) << name.ToUtf8();
        return description;
    }
};

TEST_F(ROISetsTest, TakenNamesGetANumberedSuffixAndEveryChangeIsPublished) {
    SetChanges changes;
    CApp_ROISets sets;
    // The first free name stays plain; the next two get _00 and _01. Each add publishes once,
    // hence 3.
    for (int i = 0; i < 3; ++i)
        sets.AddROISet(L"Test", 0);
    EXPECT_EQ(sets.GetNames(), (std::vector<CString>{L"Test", L"Test_00", L"Test_01"}));
    EXPECT_EQ(changes.count, 3);
    EXPECT_EQ(sets.GetROISet(L"Test_01")->GetName(), L"Test_01");

    // Names differ by case, so "test" collides with nothing and gets no suffix.
    CApp_ROISet* lower = sets.AddROISet(L"test", 4);
    EXPECT_EQ(lower->GetName(), L"test");
    EXPECT_EQ(lower->GetNumber(), 4);
    EXPECT_NE(sets.GetROISet(L"Test"), lower);

    changes.count = 0;
    sets.RemoveROISet(L"Test");
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(sets.GetROISet(L"Test"), nullptr);
    EXPECT_EQ(sets.GetNames(), (std::vector<CString>{L"Test_00", L"Test_01", L"test"}));
    // Removing a name that is no longer there publishes nothing, so the count stays at 1.
    sets.RemoveROISet(L"Test");
    EXPECT_EQ(changes.count, 1);
    // The plain name is free again, although Test_00 and Test_01 still exist.
    EXPECT_EQ(sets.MakeUniqueName(L"Test"), L"Test");
}

TEST_F(ROISetsTest, ASetDeletedElsewhereIsDroppedAtTheNextLookUp) {
    SetChanges changes;
    CApp_ROISets sets;
    CApp_ROISet* set = sets.AddROISet(L"FRAP", 1);
    sets.AddROISet(L"Other", 1);
    // Makes the set look deleted while its memory stays readable, so the look-up can examine it.
    ClearValidityMark(set);
    changes.count = 0;
    EXPECT_EQ(sets.GetROISet(L"FRAP"), nullptr);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(sets.GetNames(), std::vector<CString>{L"Other"});
    // The look-up dropped the pointer without deleting the set, so the test still has to free it.
    delete set;
}

TEST_F(ROISetsTest, RegionsArePublishedUnderIdsThatTheirPositionsKeep) {
    TCApp_ResourceManager<CROI>& manager = GetROIManager();
    CApp_ROISet set(L"Quanti", 0);
    CROI* first = AddSquare(set, 0);
    AddSquare(set, 10);
    CROI* third = AddSquare(set, 20);
    CLSubject published;
    ASSERT_TRUE(set.PublishROIs(published));
    EXPECT_EQ(ParamNames(published), (std::vector<CString>{L"ROI_1", L"ROI_2", L"ROI_3"}));
    EXPECT_EQ(ParamNames(set.GetSubject()), ParamNames(published));
    const Description thirdDescription = DescriptionOf(published, L"ROI_3");
    EXPECT_EQ(manager.GetObject(DescriptionOf(published, L"ROI_1").id), first);
    EXPECT_EQ(manager.GetObject(thirdDescription.id), third);
    EXPECT_EQ(thirdDescription.stamp, third->GetChecksum());
    EXPECT_NE(thirdDescription.stamp, 0u);

    set.GetROIContainer().GetROIs()->RemoveROI(third);
    // RemoveROI only takes the region out; deleting it is left to the caller.
    delete third;
    set.PublishROIs(published);
    EXPECT_EQ(ParamNames(published), (std::vector<CString>{L"ROI_1", L"ROI_2"}));
    EXPECT_EQ(manager.GetObject(thirdDescription.id), nullptr);
    // The id stays reserved for the third position, though it leads to no region now.
    EXPECT_TRUE(manager.IsRegistered(thirdDescription.id));

    CROI* newThird = AddSquare(set, 30);
    set.PublishROIs(published);
    // A different region at position three gets the old id again, so holders of the id reach the
    // new one.
    EXPECT_EQ(DescriptionOf(published, L"ROI_3").id, thirdDescription.id);
    EXPECT_EQ(manager.GetObject(thirdDescription.id), newThird);
}

TEST_F(ROISetsTest, TheChangeStampMovesOnlyWhenARegionIsAddedRemovedOrReshaped) {
    CApp_ROISet set(L"FLIP", 4);
    const uint32_t empty = set.GetChangeStamp();
    // Reading the stamp doesn't move it; two reads with no edit between them agree.
    EXPECT_EQ(set.GetChangeStamp(), empty);
    CROI* roi = AddSquare(set, 0);
    const uint32_t one = set.GetChangeStamp();
    EXPECT_NE(one, empty);
    EXPECT_EQ(set.GetChangeStamp(), one);

    // The point (9, 9) lies outside the 0 to 5 square, so the outline really changes.
    roi->SetVertex(2, SROIPoint{9, 9});
    const uint32_t reshaped = set.GetChangeStamp();
    EXPECT_NE(reshaped, one);
    EXPECT_EQ(set.GetChangeStamp(), reshaped);

    set.GetROIContainer().DeleteAllROIs();
    EXPECT_NE(set.GetChangeStamp(), reshaped);
}

TEST_F(ROISetsTest, DestroyingASetUnregistersEveryIdItPublished) {
    TCApp_ResourceManager<CROI>& manager = GetROIManager();
    // Kept outside the block because the set and its published subject are gone when the ids are
    // checked.
    std::vector<int32_t> ids;
    {
        CApp_ROISet set(L"PSF", 3);
        AddSquare(set, 0);
        AddSquare(set, 10);
        CLSubject published;
        set.PublishROIs(published);
        ids = {DescriptionOf(published, L"ROI_1").id, DescriptionOf(published, L"ROI_2").id};
    }
    for (const int32_t id : ids) {
        EXPECT_FALSE(manager.IsRegistered(id));
        EXPECT_EQ(manager.GetObject(id), nullptr);
    }
}

} // namespace
