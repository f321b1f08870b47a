// The physiology wizard's record of the program run: its job list over the virtual scanner settings store.

#include "Applications/core/App_PhysiologyRecords.h"
#include "Applications/physiology/tests/PhysiologyWizardFixture.h"

namespace {

using PhysiologyRecordTest = PhysiologyWizardTest;

TEST_F(PhysiologyRecordTest, ANewRecordHoldsOneFreshJobAndLetsItsJobsGoWithIt) {
    // This entry belongs to the store alone, so the counts below run one ahead of the record's own
    // jobs: 2 with one job, 3 with two.
    const DWORD before = store.Create();
    {
        CApp_PersistentInformation_Physiology record(L"Physiology");
        ASSERT_EQ(record.GetJobs().size(), 1u);
        EXPECT_GT(record.GetFirstJob(), before);
        EXPECT_EQ(record.GetLastCreatedJob(), record.GetFirstJob());
        EXPECT_EQ(store.GetCount(), 2u);
        const DWORD second = record.NewJob();
        EXPECT_EQ(record.GetJobs(), (std::vector<DWORD>{record.GetFirstJob(), second}));
        EXPECT_EQ(store.GetCount(), 3u);
    }
    // Only what was there before the record stays in the store.
    std::vector<DWORD> ids;
    // Read after the block has ended, since the record's destructor is what removes its jobs.
    store.GetIds(ids);
    EXPECT_EQ(ids, std::vector<DWORD>{before});
}

TEST_F(PhysiologyRecordTest, DeletingIsRefusedForTheLastJobAndUnknownIdsAndClearsTheCurrentRecordFirst) {
    CApp_PersistentInformation_Physiology record(L"Physiology");
    const DWORD first = record.GetFirstJob();
    // The first id is refused only because it is the sole job; 0 and 999 are not in the list.
    for (const DWORD refused : {first, DWORD(0), DWORD(999)})
        EXPECT_FALSE(record.DeleteJob(refused)) << refused;
    EXPECT_EQ(record.GetJobs(), std::vector<DWORD>{first});

    const DWORD second = record.NewJob();
    // Made current so that the deletion has a current id to reset to 0.
    ASSERT_TRUE(store.SetCurrent(second));
    EXPECT_TRUE(record.DeleteJob(second));
    EXPECT_EQ(store.GetCurrentId(), 0u);
    CVirtualScannerSettings* gone = store.GetAt(second);
    EXPECT_EQ(gone, nullptr);
    // A non-null result carries a reference the caller must release, even when the expectation
    // above has failed.
    if (gone)
        gone->Release();
    EXPECT_EQ(record.GetJobs(), std::vector<DWORD>{first});

    const DWORD fresh = record.ResetJobs();
    EXPECT_EQ(record.GetJobs(), std::vector<DWORD>{fresh});
    EXPECT_NE(fresh, first);
    record.RemoveAllJobs();
    // Unlike DeleteJob, this may empty the list, and 0 then stands for no job.
    EXPECT_EQ(record.GetFirstJob(), 0u);
}

} // namespace
