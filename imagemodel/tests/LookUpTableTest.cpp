#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDLUTFilling.h"
#include "imagemodel/tests/LUTTestSupport.h"

#include <vector>

namespace {

class LookUpTableTest : public LUTStoreTest {
protected:
    // The table's stored bytes, read through a memory access of its own.
    static std::vector<BYTE> StoredBytes(const CNDLookUpTable& table) {
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(
            table.GetDataPointer(KetraVessamo::VeskFlushNone));
        if (!access)
            return {};
        return {access->GetMemoryPtr(), access->GetMemoryPtr() + access->GetSize()};
    }
    static std::tuple<int32_t, int32_t, int32_t> Samples(const CNDLookUpTable& table) {
        const CNDImageDescription& description = *table.GetDescription();
        return {description.GetBitsPerSample(), description.GetBytesPerSample(),
                description.GetSampleDescription().GetKind()};
    }
};

TEST_F(LookUpTableTest, SizesColourAndIndexTablesInTheStore) {
    CNDLookUpTable table;
    EXPECT_EQ(table.GetName(), L"LUT");
    EXPECT_EQ(table.GetComment(), L"");
    ASSERT_EQ(table.GetDimensionCount(), 1);
    CNDDimensionSingle index;
    ASSERT_TRUE(table.GetDimension(0, index));
    EXPECT_EQ(index.GetDegreeOfFreedom().GetKind(), NDKind::Intensity);
    EXPECT_FALSE(table.HasData());
    EXPECT_EQ(EntryOf(table, 0), Colour(-1, -1, -1));

    table.SetEntryCount(256);
    EXPECT_TRUE(table.HasData());
    EXPECT_EQ(table.GetEntryCount(), 256u);
    EXPECT_EQ(Samples(table), std::make_tuple(8, 4, 40));
    EXPECT_EQ(StoredBytes(table).size(), 1024u);
    EXPECT_NE(EntryOf(table, 255), Colour(-1, -1, -1));
    EXPECT_EQ(EntryOf(table, 256), Colour(-1, -1, -1));

    // Other sizes get data of their own size, so that filling stays inside it.
    table.SetEntryCount(4096);
    EXPECT_EQ(StoredBytes(table).size(), 16384u);
    table.FillGray();
    EXPECT_EQ(EntryOf(table, 4095), Colour(255, 255, 255));

    table.SetIndexRange(4096);
    EXPECT_EQ(Samples(table), std::make_tuple(12, 2, 10));
    EXPECT_EQ(StoredBytes(table).size(), 8192u);
    table.SetIndexRange(256);
    EXPECT_EQ(Samples(table), std::make_tuple(8, 1, 10));
    // Single values are no colour entries: never read or written past their data.
    EXPECT_EQ(EntryOf(table, 255), Colour(-1, -1, -1));
    EXPECT_EQ(AssertionSource([&] { table.FillGreen(); }), L"NDLookUpTable");
}

TEST_F(LookUpTableTest, TablesOfAnotherShapeOrWithoutDataRaiseTheInternalError) {
    CNDLookUpTable table;
    EXPECT_EQ(AssertionSource([&] { table.FillRed(); }), L"NDLookUpTable");
    EXPECT_EQ(AssertionSource([&] { table.Invert(); }), L"NDLookUpTable");
    table.AddDimension(CNDDimensionSingle(), 0);
    EXPECT_EQ(AssertionSource([&] { table.SetEntryCount(16); }), L"NDLookUpTable");
    EXPECT_EQ(AssertionSource([&] { table.SetIndexRange(16); }), L"NDLookUpTable");
    EXPECT_FALSE(table.HasData());
    EXPECT_EQ(table.GetName(), L"LUT");
}

TEST_F(LookUpTableTest, FillsAndInvertsTheStoredEntries) {
    CNDLookUpTable table;
    table.SetEntryCount(256);
    table.FillRed();
    std::vector<BYTE> bytes = StoredBytes(table);
    ASSERT_EQ(bytes.size(), 1024u);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 4 * 255, bytes.begin() + 4 * 255 + 3),
              (std::vector<BYTE>{0, 0, 254})); // blue, green, red

    table.FillGlowOverUnder();
    EXPECT_EQ(EntryOf(table, 0), Colour(0, 255, 0));
    EXPECT_EQ(EntryOf(table, 255), Colour(0, 0, 255));
    table.Invert();
    EXPECT_EQ(table.GetName(), L"Inv(LUT)");
    EXPECT_EQ(EntryOf(table, 0), Colour(0, 0, 255));
    EXPECT_EQ(EntryOf(table, 255), Colour(0, 255, 0));
    EXPECT_FALSE(table.FillScheme(22));

    // Another image over the same stored element sees the same entries.
    const std::unique_ptr<CNDMultiDimImage> view = CNDMultiDimImage::FromVesk(table.GetDataObject());
    ASSERT_TRUE(view);
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(view->GetDataPointer(KetraVessamo::VeskFlushNone));
    ASSERT_TRUE(access);
    EXPECT_EQ(access->GetMemoryPtr()[2], 0);
    EXPECT_EQ(access->GetMemoryPtr()[0], 255);
}

class LUTDescriptionFillTest : public LookUpTableTest {
protected:
    void SetUp() override {
        LookUpTableTest::SetUp();
        // 256 colours: red runs up the lines, green down, blue stays 7.
        std::vector<Colour> colours;
        for (int i = 0; i < 256; ++i)
            colours.emplace_back(i, 255 - i, 7);
        m_rampFile = WriteLutFile(Root() / "LUTs", "ramp.lut", "Ramp", colours);
        m_catalogue = std::make_unique<CDBLookUpTables>(Root() / "LUTs");
    }
    void TearDown() override {
        m_catalogue.reset();
        LookUpTableTest::TearDown();
    }

    std::filesystem::path m_rampFile;
    std::unique_ptr<CDBLookUpTables> m_catalogue;
};

TEST_F(LUTDescriptionFillTest, LutFilesFillEntryForEntryOrInterpolated) {
    const CNDLUTDescription ramp = m_catalogue->FindByName(L"Ramp");
    ASSERT_TRUE(ramp.HasFile());
    CNDLookUpTable same;
    same.SetEntryCount(256);
    FillLookUpTable(ramp, &same, *m_catalogue);
    EXPECT_EQ(EntryOf(same, 0), Colour(0, 255, 7));
    EXPECT_EQ(EntryOf(same, 200), Colour(200, 55, 7));
    EXPECT_EQ(same.GetName(), L"Ramp");
    EXPECT_EQ(same.GetComment(), L"Ramp colours");

    CNDLookUpTable finer;
    finer.SetEntryCount(4096);
    ASSERT_TRUE(FillFromFile(ramp, finer));
    // Entry i lies at i / 4096 * 255 of the file: entry 4095 between its last two lines.
    EXPECT_EQ(EntryOf(finer, 16), Colour(0, 254, 7));
    EXPECT_EQ(EntryOf(finer, 2048), Colour(127, 127, 7));
    EXPECT_EQ(EntryOf(finer, 4095), Colour(254, 0, 7));

    // A file of a single colour spreads it over the table.
    CNDLUTDescription single;
    ASSERT_TRUE(single.ReadHeader(WriteLutFile(Root(), "one.lut", "One", {{9, 8, 7}})));
    ASSERT_TRUE(FillFromFile(single, finer));
    EXPECT_EQ(EntryOf(finer, 4095), Colour(9, 8, 7));
}

TEST_F(LUTDescriptionFillTest, OnlyCatalogueFilesAndBuiltInSchemesFill) {
    CNDLookUpTable table;
    table.SetEntryCount(4);
    table.FillGreen();
    // A LUT file outside the catalogue's folder (say, named by an image file) is not read.
    CNDLUTDescription stranger;
    ASSERT_TRUE(
        stranger.ReadHeader(WriteLutFile(Root(), "stranger.lut", "Stranger", {{1, 1, 1}, {2, 2, 2}})));
    FillLookUpTable(stranger, &table, *m_catalogue);
    EXPECT_EQ(EntryOf(table, 1), Colour(0, 64, 0));
    EXPECT_EQ(table.GetName(), L"Stranger");

    FillLookUpTable(CNDLUTDescription::FromName(L"gray,Inverted"), &table, *m_catalogue);
    EXPECT_EQ(EntryOf(table, 0), Colour(191, 191, 191));
    EXPECT_EQ(table.GetName(), L"Inv(gray)");
    FillLookUpTable(CNDLUTDescription::FromName(L"Red"), nullptr, *m_catalogue);
}

TEST_F(LUTDescriptionFillTest, CompositesShowTheInnerTableInsideTheWindow) {
    auto data = std::make_unique<CLUTInteractorPersistentData>();
    data->enable = 0;
    data->windowStart = 16384;
    data->windowEnd = 49152;
    data->inner = CNDLUTDescription::FromName(L"Gray");
    data->outer = CNDLUTDescription::FromName(L"Red");
    CNDLUTDescription composite = CNDLUTDescription::FromName(L"Window");
    composite.SetInteractorData(std::move(data));

    CNDLookUpTable table;
    table.SetEntryCount(256);
    FillLookUpTable(composite, &table, *m_catalogue);
    EXPECT_EQ(EntryOf(table, 0), Colour(0, 0, 0));         // the outer table's first entry
    EXPECT_EQ(EntryOf(table, 10), Colour(10, 0, 0));       // outer: entry 2560 of 65536
    EXPECT_EQ(EntryOf(table, 63), Colour(0, 0, 0));        // the window's start: the inner table's first
    EXPECT_EQ(EntryOf(table, 128), Colour(128, 128, 128)); // inner: the middle of the window
    EXPECT_EQ(EntryOf(table, 191), Colour(255, 255, 255)); // the window's end: the inner table's last
    EXPECT_EQ(EntryOf(table, 255), Colour(255, 0, 0));     // the outer table's last entry
    EXPECT_EQ(table.GetName(), L"LUT");
    // The two tables it was made from went back to the catalogue.
    EXPECT_EQ(m_catalogue->GetCompoundCount(), 0);
    EXPECT_EQ(m_catalogue->GetRecycledImages().size(), 2u);

    // A window reaching past the scale and one of no width stay on the table.
    CLUTInteractorPersistentData wide = *composite.GetInteractorData();
    wide.windowStart = -70000;
    wide.windowEnd = -70000;
    composite.SetInteractorData(std::make_unique<CLUTInteractorPersistentData>(wide));
    FillLookUpTable(composite, &table, *m_catalogue);
    EXPECT_EQ(EntryOf(table, 0), Colour(0, 0, 0));
    EXPECT_EQ(EntryOf(table, 255), Colour(255, 0, 0));
    CNDLookUpTable large;
    large.SetEntryCount(65536);
    FillLookUpTable(composite, &large, *m_catalogue);
    // Entry 65534 falls one past the outer table's end: it takes the last entry.
    EXPECT_EQ(EntryOf(large, 65534), Colour(255, 0, 0));
}

} // namespace
