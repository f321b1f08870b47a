/*
 * Exercises the bleach ROI container through its public calls: how bleach records get their
 * numbers, what lookups return for unknown keys, when a change is announced, and which kind of ROI
 * is accepted. Two helpers observe it from outside, one counting the owner's add notifications and
 * one subscribing to the change message and sampling the container while the message is delivered.
 * The last test needs no container and checks a single bleach ROI.
 */
#include "jobs/scancore/RoiBleachContainer.h"

#include "foundation/LSubscriber.h"
#include "roi/core/PSRepParametric.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/testing/BusTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The kinds of bleach ROI changes, and the container's change state when each was delivered.
class CChangeLog : public CLSubscriber {
public:
    explicit CChangeLog(CRoiBleachContainer& container) : m_container(container) {
        // The log samples the container during delivery, so the handler has to run inside the
        // announcing call; a later delivery would see the change already counted.
        Subscribe(typeid(TM_SCN_RoiBleachModified), kSubscribeDirect);
    }
    ~CChangeLog() override { Unsubscribe(typeid(TM_SCN_RoiBleachModified)); }
    void OnMessage(CLSubscriptive* message) override {
        const LONG kind = static_cast<TM_SCN_RoiBleachModified*>(message)->GetKind();
        // Asks with false so that logging does not itself reset the change state it reports.
        entries.push_back(std::to_string(kind) + (m_container.HasChanged(false) ? " after" : " before"));
    }
    std::vector<std::string> entries;

private:
    CRoiBleachContainer& m_container;
};

class CAddCounter : public CBleachRoiOwner {
public:
    void OnROIAdded() override { ++added; }
    int added = 0;
};

CRoiBleach* PointRoi() {
    auto* roi = new CRoiBleach;
    roi->SetPointSet(std::make_unique<CPointSet>(MakeRepresentation<CPSRepPoint>()));
    return roi;
}

using RoiBleachContainerTest = ScanningBusTest;

TEST_F(RoiBleachContainerTest, IdentifiersCountOnAcrossContainersAndNeverComeBack) {
    CRoiBleachContainer first;
    CRoiBleachContainer second;
    CAddCounter owner;
    first.SetConfigurator(&owner);
    CRoiBleach* a = PointRoi();
    CRoiBleach* b = PointRoi();
    first.AddROI(a);
    second.AddROI(b);
    // The counter is shared by all containers: if a gets n, b gets n + 1 in the other container,
    // and c gets n + 2 although a has been deleted by then.
    EXPECT_EQ(b->GetBleachRecord().ID, a->GetBleachRecord().ID + 1);
    first.DeleteAllROIs();
    CRoiBleach* c = PointRoi();
    first.AddROI(c);
    EXPECT_EQ(c->GetBleachRecord().ID, b->GetBleachRecord().ID + 1);
    // The owner is attached to the first container only, so a and c count and b does not.
    EXPECT_EQ(owner.added, 2);
    EXPECT_EQ(first.FindByBleachId(c->GetBleachRecord().ID), c);
    EXPECT_EQ(first.FindByBleachId(b->GetBleachRecord().ID), nullptr);
    EXPECT_EQ(second.GetBleachROI(0), b);
    // With one ROI held, index 1 is just past the end; it and a negative index give null.
    EXPECT_EQ(second.GetBleachROI(1), nullptr);
    EXPECT_EQ(second.GetBleachROI(-1), nullptr);
}

TEST_F(RoiBleachContainerTest, AnEmptyContainerCountsAsHoldingItsListAndFindsNothing) {
    CRoiBleachContainer container;
    // Both calls are true even with nothing inside; HoldsROIs is the one that tells whether there
    // is content.
    EXPECT_TRUE(container.HasROIs());
    EXPECT_TRUE(container.HasROIList());
    EXPECT_FALSE(container.HoldsROIs());
    EXPECT_EQ(container.FindByBleachId(0), nullptr);
}

TEST_F(RoiBleachContainerTest, EachCountedChangeIsAnnouncedOnceBeforeItCounts) {
    CRoiBleachContainer container;
    // Starts from the unchanged state, otherwise the log would read "after" whatever the order of
    // announcing and counting.
    container.HasChanged(true);
    CChangeLog log(container);
    container.IncrementChangeCount();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"0 before"}));
}

TEST_F(RoiBleachContainerTest, AnotherKindOfRoiIsNotTaken) {
    CRoiBleachContainer container;
    CAddCounter owner;
    container.SetConfigurator(&owner);
    auto* plain = new CROI;
    plain->SetPointSet(std::make_unique<CPointSet>(MakeRepresentation<CPSRepPoint>()));
    // The refusal is silent: no exception, no entry and no notification to the owner.
    container.AddROI(plain);
    EXPECT_EQ(container.GetROICount(), 0);
    EXPECT_EQ(owner.added, 0);
}

TEST_F(RoiBleachContainerTest, ABleachRoiMovesButNeitherScalesNorRotatesAndClonesWhole) {
    CRoiBleach roi;
    roi.SetPointSet(std::make_unique<CPointSet>(MakeRepresentation<CPSRepPoint>()));
    roi.SetBleachRecord({7, L"spot", 3, 2, 1.5});
    EXPECT_TRUE(roi.CanMove());
    EXPECT_FALSE(roi.CanScale());
    EXPECT_FALSE(roi.CanRotate());
    EXPECT_EQ(roi.GetPositionKind(), L"POS");
    std::unique_ptr<CROI> clone = roi.Clone();
    // Clone returns the base type, so the cast proves that the copy is still a bleach ROI before
    // its record is compared.
    auto* bleachClone = dynamic_cast<CRoiBleach*>(clone.get());
    ASSERT_NE(bleachClone, nullptr);
    EXPECT_EQ(bleachClone->GetBleachRecord(), roi.GetBleachRecord());
}

} // namespace
