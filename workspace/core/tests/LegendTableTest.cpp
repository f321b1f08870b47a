/*
 * Checks the legend's table of lines and the entries built from it. LegendTable turns a
 * description of the instrument into an ordered list of specs, with channel, laser line and filter
 * wheel rows inserted between fixed ones. A registered factory supplies that description and makes
 * one entry per spec when a legend is constructed. The fixture swaps in a factory that can be told
 * to fail, and records the message box that follows.
 */
#include "workspace/core/LegendEntryFactory.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/DockLegende.h"

#include <gtest/gtest.h>

namespace {

SLegendInstrument TwoChannelsThreeLinesFourWheels() {
    SLegendInstrument instrument;
    instrument.channels = std::vector<CString>{L"PMT 1", L"PMT 2"};
    // The name heads each line's label, 3 is the number of lines and 7 the type that is copied
    // into their specs.
    instrument.aotfs[10] = {L"AOTF Vis", 3, 7};
    instrument.filterWheels = std::vector<CString>{L"W1", L"W2", L"W3", L"W4"};
    return instrument;
}

// Makes every line as a plain entry of its spec.
class Factory : public CLegendEntryFactory {
public:
    class Entry : public CLegendEntry {
    public:
        // Takes over id, name and layout flags from the spec; the rest of the spec is dropped.
        explicit Entry(const SLegendEntrySpec& spec)
            : CLegendEntry(spec.id, spec.name, spec.showName, spec.spanRow, spec.valueRight) {}
        void Update(CLegendeControl&) override {}
    };

    SLegendInstrument DescribeInstrument() const override {
        // Throws before any entry is made, which stands for an instrument that cannot be
        // described.
        if (fails)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(E_CANNOTLOADFILE, L"Test", 1));
        return TwoChannelsThreeLinesFourWheels();
    }
    std::unique_ptr<CLegendEntry> CreateEntry(const SLegendEntrySpec& spec) const override {
        return std::make_unique<Entry>(spec);
    }
    bool fails = false;
};

TEST(LegendTableTest, TheInstrumentsChannelsLaserLinesAndWheelsTakeTheirRowsInTheTablesOrder) {
    const std::vector<SLegendEntrySpec> table = LegendTable(TwoChannelsThreeLinesFourWheels());
    ASSERT_EQ(table.size(), 48u); // 1 + 2 + 2 + 3 + 21 + 4 + 15
    struct Line {
        size_t at;
        UINT id;
        const wchar_t* name;
    };
    // Ids do not simply follow the row number. The fixed ids run on across the inserted wheels:
    // row 28 has 36521, rows 29 to 32 have 36650 to 36653, and row 33 goes on with 36522.
    for (const Line& line :
         {Line{0, 36500, L" -"}, Line{1, 36620, L"Gain PMT 1"}, Line{2, 36621, L"Gain PMT 2"},
          Line{3, 36630, L"Offset PMT 1"}, Line{5, 36600, L"AOTF Vis Ch1"}, Line{7, 36602, L"AOTF Vis Ch3"},
          Line{8, 36501, L"Scan Mode"}, Line{14, 36507, L"User"}, Line{28, 36521, L"Z/Y Pos."},
          Line{29, 36650, L"W1"}, Line{32, 36653, L"W4"}, Line{33, 36522, L"Phase"},
          Line{47, 36536, L"Laserpower"}}) {
        EXPECT_EQ(table[line.at].id, line.id) << line.at;
        EXPECT_EQ(table[line.at].name, CString(line.name)) << line.at;
    }
    // The laser lines begin at row 1 + 2 + 2 = 5, so row 6 is the second line and its index counts
    // from 0.
    EXPECT_EQ(table[6].index, 1);
    EXPECT_EQ(table[6].aotfType, 7);
    EXPECT_STREQ(table[29].className, "CEntryObjFilterWheel");
    // "User" spans the row, the comments keep their values right.
    EXPECT_TRUE(table[14].spanRow);
    EXPECT_FALSE(table[14].valueRight);
    EXPECT_TRUE(table[18].valueRight);
    EXPECT_FALSE(table[0].showName);
}

TEST(LegendTableTest, MissingModelsLeaveTheirRowsOutAndTheModulatorNamesItsFirstTwoLines) {
    // Only the fixed rows remain: 1 + 21 + 15 = 37. The modulator below adds its 3 lines and makes
    // 40.
    EXPECT_EQ(LegendTable({}).size(), 37u);
    SLegendInstrument modulator;
    modulator.aotfs[50] = {L"EOM", 3, 50};
    const std::vector<SLegendEntrySpec> table = LegendTable(modulator);
    ASSERT_EQ(table.size(), 40u);
    EXPECT_EQ(table[1].name, CString(L"EOM Offset"));
    EXPECT_EQ(table[2].name, CString(L"EOM Gain"));
    // The third line keeps its row and id although it has no name.
    EXPECT_EQ(table[3].name, CString());
    EXPECT_EQ(table[3].id, 36753u);
}

class LegendEntriesTest : public platform::testing::WidgetsTest {
protected:
    void TearDown() override {
        // The factory is registered by bare pointer and is a fixture member, so it is unregistered
        // before it goes.
        CLegendEntryFactory::Set(nullptr);
        CLMessageManager::DestroyInstance();
        WidgetsTest::TearDown();
    }
    static std::vector<UINT> Ids(const CDescriptorDockLegende& legend) {
        std::vector<UINT> ids;
        for (const auto& entry : legend.GetEntries())
            ids.push_back(entry->GetId());
        return ids;
    }
    platform::testing::MessageBoxRecorder m_boxes;
    Factory m_factory;
};

TEST_F(LegendEntriesTest, TheRegisteredFactoryMakesEveryLineAndAnErrorLeavesNone) {
    // This legend is built before Set is called, so it shows what happens with no factory: 9 lines
    // in place of 48.
    EXPECT_EQ(Ids(CDescriptorDockLegende()),
              (std::vector<UINT>{36500, 36507, 36508, 36509, 36510, 36511, 36512, 36513, 36514}))
        << "without a factory the blank line and the user's texts stand in";

    CLegendEntryFactory::Set(&m_factory);
    // The factory has to be registered by now, because the entries are made in the constructor.
    const CDescriptorDockLegende legend;
    ASSERT_EQ(legend.GetEntries().size(), 48u);
    EXPECT_EQ(legend.GetEntries()[1]->GetName(), CString(L"Gain PMT 1"));
    EXPECT_TRUE(legend.GetEntries()[1]->IsAvailable());
    // A new entry has no row yet, which -1 expresses.
    EXPECT_EQ(legend.GetEntries()[1]->GetRow(), -1);
    EXPECT_TRUE(m_boxes.Shown().empty());

    m_factory.fails = true;
    const CDescriptorDockLegende failed;
    // The error does not leave the constructor: the legend exists with no entries, and the user
    // gets one box.
    EXPECT_TRUE(failed.GetEntries().empty());
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].ownStyle, std::optional<UINT>(0x800));
}

} // namespace
