/*
 * Asks a record store for records by class and name, and checks which lookups give the same record
 * back and which make a new one. Find creates a record on its first call and later hands out the
 * same pointer. The two record classes differ in nothing but their type, which lets the tests show
 * that the exact class is compared.
 */
#include "Applications/core/App_PersistentInformation.h"

#include <gtest/gtest.h>

namespace {

class CCounts : public CApp_PersistentInformation {
public:
    using CApp_PersistentInformation::CApp_PersistentInformation;
    // Setting broken makes Find pass over this record, without destroying it.
    bool IsValidObject() const override { return !broken; }
    int count = 0;
    bool broken = false;
};

class CDerivedCounts : public CCounts {
public:
    using CCounts::CCounts;
};

TEST(AppPersistentInformationTest, OneRecordPerClassAndNameOfExactlyThatClass) {
    CApp_PersistentInformationVector records;
    auto* counts = dynamic_cast<CCounts*>(records.Find(TCApp_PersistentInformationDecription<CCounts>()));
    ASSERT_NE(counts, nullptr);
    counts->count = 3;
    EXPECT_EQ(records.Find(TCApp_PersistentInformationDecription<CCounts>()), counts);

    auto* named = records.Find(TCApp_PersistentInformationDecription<CCounts>(L"Spectrometer"));
    EXPECT_NE(named, counts);
    EXPECT_EQ(named->GetName(), CString(L"Spectrometer"));
    // Names are compared with case, so the lower-case spelling gets a record of its own.
    EXPECT_EQ(records.Find(TCApp_PersistentInformationDecription<CCounts>(L"spectrometer")) == named, false);

    // A record of the derived class is not one of the base class, nor the other way round.
    auto* derived = records.Find(TCApp_PersistentInformationDecription<CDerivedCounts>());
    EXPECT_NE(derived, counts);
    EXPECT_NE(dynamic_cast<CDerivedCounts*>(derived), nullptr);
    // The derived record would also pass a dynamic_cast to CCounts, yet the base lookup must not
    // return it.
    EXPECT_EQ(records.Find(TCApp_PersistentInformationDecription<CCounts>()), counts);
    EXPECT_EQ(records.Find(TCApp_PersistentInformationDecription<CDerivedCounts>()), derived);
}

TEST(AppPersistentInformationTest, AnInvalidRecordIsPassedOverForANewOne) {
    CApp_PersistentInformationVector records;
    auto* first = dynamic_cast<CCounts*>(records.Find(TCApp_PersistentInformationDecription<CCounts>()));
    first->broken = true;
    auto* second = dynamic_cast<CCounts*>(records.Find(TCApp_PersistentInformationDecription<CCounts>()));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->count, 0);
    EXPECT_EQ(records.Find(TCApp_PersistentInformationDecription<CCounts>()), second);
}

} // namespace
