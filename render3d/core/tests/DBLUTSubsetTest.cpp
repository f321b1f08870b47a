// The window's LUT references: filled from its images in the catalogue's order, replaced and removed
// with every reference given back to the catalogue.

#include "render3d/core/DBLUTSubset.h"

#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageCollection.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "store/client/testing/RealVessamoService.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a running service and a catalogue of its own, so reference counts start afresh
// and can be compared with exact numbers.
class DBLUTSubsetTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    DBLUTSubsetTest() : RealVessamoServiceTest(u"render3d_core_tests") {}
    void SetUp() override {
        // The service has to be up before the catalogue is built on it; TearDown goes the opposite
        // way and drops the catalogue first.
        RealVessamoServiceTest::SetUp();
        m_catalogue = std::make_unique<CDBLookUpTables>(CDBLookUpTables::DefaultLUTFolder());
    }
    void TearDown() override {
        m_catalogue.reset();
        RealVessamoServiceTest::TearDown();
    }
    // Samples of more than 8 bits are stored in two bytes, so a 12-bit image has 2-byte samples.
    static std::unique_ptr<CNDMultiDimImage> Image(int32_t bits) {
        return StoredImage({{NDKind::X, 2}, {NDKind::Y, 2}}, bits > 8 ? 2 : 1, bits);
    }
    CNDLUTDescription Lut(int32_t index) const { return m_catalogue->GetLUTDescription(index); }
    int32_t Users(const CDBLUTSubset& subset, int32_t index) const {
        return m_catalogue->GetReferenceCount(subset.GetHandle(index));
    }

    std::unique_ptr<CDBLookUpTables> m_catalogue;
};

TEST_F(DBLUTSubsetTest, TheImagesTakeTheCataloguesTablesInTurnAndASecondFillAddsNothing) {
    const int32_t tables = m_catalogue->GetLUTCount();
    ASSERT_GT(tables, 2);
    std::vector<std::unique_ptr<CNDMultiDimImage>> images;
    CNDImageCollection collection;
    // Two images more than there are tables force the choice to wrap round: images 0 and 1 share
    // their tables with the last two.
    for (int32_t i = 0; i < tables + 2; ++i) {
        images.push_back(Image(8));
        collection.Add(images.back().get());
    }
    {
        // The inner scope ends the subset's life before the final check, which needs its
        // references already returned.
        CDBLUTSubset subset;
        EXPECT_FALSE(subset.IsFilled());
        subset.FillFromCollection(&collection);
        EXPECT_TRUE(subset.IsFilled());
        ASSERT_EQ(subset.GetCount(), tables + 2);
        // Asking the catalogue for the same description and entry count yields the same table, so
        // handles can be compared. Each call also takes a reference of its own.
        for (int32_t i = 0; i < subset.GetCount(); ++i)
            EXPECT_EQ(subset.GetHandle(i), m_catalogue->AddLUTReference(Lut(i % tables), 256, false)) << i;
        // Gives back the references taken by the comparison; otherwise table 0 would count 4 users
        // instead of 2.
        for (int32_t i = 0; i < subset.GetCount(); ++i)
            m_catalogue->ReleaseLUTReference(subset.GetHandle(i));
        EXPECT_EQ(Users(subset, 0), 2) << "the first and the one past the last table share it";

        subset.FillFromCollection(&collection);
        EXPECT_EQ(subset.GetCount(), tables + 2);
        // Valid indices end at tables + 1, so this one is just past the end and gives null, as a
        // negative one does.
        EXPECT_EQ(subset.GetRef(tables + 2), nullptr);
        EXPECT_EQ(subset.GetHandle(-1), nullptr);
    }
    // The call itself takes one reference, so a count of 1 means that none was left over.
    EXPECT_EQ(m_catalogue->GetReferenceCount(m_catalogue->AddLUTReference(Lut(0), 256, false)), 1)
        << "the destroyed subset gave its references back";
}

TEST_F(DBLUTSubsetTest, AnImageOfWideSamplesGetsNoTableAndTheNextKeepsItsPlace) {
    const auto wide = StoredImage({{NDKind::X, 2}, {NDKind::Y, 2}}, 4, 32);
    const auto narrow = Image(8);
    CNDImageCollection collection;
    collection.Add(wide.get());
    collection.Add(narrow.get());
    CDBLUTSubset subset;
    subset.FillFromCollection(&collection);
    ASSERT_EQ(subset.GetCount(), 2);
    // The wide image still occupies an entry, a null one, so that entry indices keep matching
    // image indices.
    EXPECT_EQ(subset.GetHandle(0), nullptr);
    ASSERT_NE(subset.GetHandle(1), nullptr);
    EXPECT_EQ(subset.GetHandle(1)->GetEntryCount(), 256u);
    EXPECT_EQ(Users(subset, 1), 1);
}

TEST_F(DBLUTSubsetTest, SettingAReferenceAppendsAtTheEndReplacesBelowItAndIgnoresFurtherOut) {
    CDBLUTSubset subset;
    const auto twelveBits = Image(12);
    // Index 0 equals the count of the empty subset, so this appends. The entry count follows from
    // the image's bits: 2^12 = 4096.
    subset.SetForImage(0, Lut(0), twelveBits.get());
    ASSERT_EQ(subset.GetCount(), 1);
    EXPECT_EQ(subset.GetHandle(0)->GetEntryCount(), 4096u);

    // With one entry, index 1 would append; index 3 would leave a gap and is ignored.
    subset.SetAt(3, Lut(1), 256);
    EXPECT_EQ(subset.GetCount(), 1) << "two past the end";
    subset.SetAt(1, Lut(1), 256);
    ASSERT_EQ(subset.GetCount(), 2);
    // Fetched before the replacement, because afterwards GetHandle(0) returns the new table and
    // the old one's count could not be asked for.
    CNDLookUpTable* replaced = subset.GetHandle(0);
    subset.SetAt(0, Lut(2), 256);
    EXPECT_EQ(subset.GetCount(), 2);
    EXPECT_EQ(m_catalogue->GetReferenceCount(replaced), 0) << "the replaced reference was given back";
    EXPECT_EQ(Users(subset, 0), 1);

    const auto wide = StoredImage({{NDKind::X, 2}, {NDKind::Y, 2}}, 4, 32);
    CNDLookUpTable* before = subset.GetHandle(1);
    // An existing entry survives a request that cannot be met; it is not cleared to null.
    subset.SetForImage(1, Lut(0), wide.get());
    EXPECT_EQ(subset.GetHandle(1), before) << "no table of 2^32 values";

    const CNDLookUpTable* kept = subset.GetHandle(1);
    subset.RemoveAll();
    EXPECT_EQ(subset.GetCount(), 0);
    EXPECT_EQ(m_catalogue->GetReferenceCount(kept), 0);
}

} // namespace
