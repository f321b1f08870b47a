/*
 * Checks which laser line values a CRoiAotf takes over into its attachments. CInstrumentStandIn
 * installs itself as the current instrument, a test edits its public fields, and a region
 * constructed afterwards reads them; the order matters, since the values are taken during
 * construction. Read and Write move the lines between a region's attachment and a plain map of
 * wavelength to value. Ordinary AOTF, chaser AOTF and Welvar lines live in separate attachments,
 * so one wavelength may have a value in several.
 */
#include "roi/core/RoiAotf.h"
#include "platform/testing/HermeticTest.h"
#include "roi/core/ROIAttachmentLaserLines.h"
#include "roi/core/tests/ROIFixtures.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::map<int32_t, int32_t>;

// The instrument as a test sets it up, installed for its lifetime.
class CInstrumentStandIn : public CRoiAotfInstrument {
public:
    CInstrumentStandIn() { Set(this); }
    // Uninstalls the object before it dies, so later tests, above all the one without an
    // instrument, find no dangling pointer.
    ~CInstrumentStandIn() override { Set(nullptr); }
    std::vector<SAotf> GetAotfs() const override { return aotfs; }
    bool IsSwitchedLineOn() const override { return switchedLineOn; }
    bool IsWelvarActive() const override { return welvarActive; }
    std::map<int32_t, int32_t> GetWelvarLines() const override { return welvarLines; }

    std::vector<SAotf> aotfs;
    bool switchedLineOn = false;
    bool welvarActive = false;
    Lines welvarLines;
};

// An absent attachment and an empty one both give an empty map; the check inside tells them apart
// by failing when nothing is attached.
template <class Attachment> Lines Read(const CROI& region) {
    Attachment attachment;
    EXPECT_TRUE(region.GetAttachment(attachment)) << "no attachment";
    return Lines(attachment.begin(), attachment.end());
}

template <class Attachment> void Write(CROI& region, const Lines& lines) {
    Attachment attachment;
    attachment.insert(lines.begin(), lines.end());
    region.SetAttachment(attachment, true);
}

class RoiAotfTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        // The first field marks the chaser, the next two are the ends of the device range, and
        // then come the lines. Both devices have 488 nm with different values, so a mix-up between
        // them shows.
        m_instrument.aotfs = {
            {false, 0, 4095, {{488, 50}, {561, 20}}},
            {true, 0, 4095, {{488, 7}, {640, 9}}},
        };
    }
    CInstrumentStandIn m_instrument;
};

TEST_F(RoiAotfTest, ANewRegionTakesEveryValueFromTheInstrument) {
    CRoiAotf region;
    EXPECT_EQ(Read<CROIAttachmentAOTF>(region), (Lines{{488, 50}, {561, 20}}));
    // The chaser keeps its own lines, also where a wavelength is the ordinary AOTF's too.
    EXPECT_EQ(Read<CROIAttachmentChaserAOTF>(region), (Lines{{488, 7}, {640, 9}}));
    // An inactive beam splitter leaves its attachment empty, but written.
    EXPECT_EQ(Read<CROIAttachmentWelvar>(region), Lines{});

    m_instrument.welvarActive = true;
    m_instrument.welvarLines = {{488, 300}, {514, 120}};
    CRoiAotf withWelvar;
    EXPECT_EQ(Read<CROIAttachmentWelvar>(withWelvar), (Lines{{488, 300}, {514, 120}}));
}

// The instrument decides which lines exist and the old region supplies values for them: 488 keeps
// 30, 561 is filled in with 20, and 633 is dropped.
TEST_F(RoiAotfTest, KeepingExistingValuesKeepsTheRegionsLinesTheInstrumentStillHas) {
    m_instrument.welvarActive = true;
    m_instrument.welvarLines = {{488, 300}};
    std::unique_ptr<CROI> source = roi_testing::ShapeROI<CPSRepSquare>(10, 10, 5, 5);
    // 633 nm left the instrument since the region was made.
    Write<CROIAttachmentAOTF>(*source, {{488, 30}, {633, 5}});
    Write<CROIAttachmentChaserAOTF>(*source, {{640, 1}});
    // Zero is a value like another: it must survive and not be replaced by the instrument's 300 as
    // if the line were absent.
    Write<CROIAttachmentWelvar>(*source, {{488, 0}});

    const CRoiAotf kept(*source, true);
    EXPECT_EQ(Read<CROIAttachmentAOTF>(kept), (Lines{{488, 30}, {561, 20}}));
    EXPECT_EQ(Read<CROIAttachmentChaserAOTF>(kept), (Lines{{488, 7}, {640, 1}}));
    EXPECT_EQ(Read<CROIAttachmentWelvar>(kept), (Lines{{488, 0}}));
    EXPECT_DOUBLE_EQ(kept.GetSize()[0], source->GetSize()[0]);

    // With false the attachments of the source are ignored and the instrument supplies the values.
    const CRoiAotf fresh(*source, false);
    EXPECT_EQ(Read<CROIAttachmentAOTF>(fresh), (Lines{{488, 50}, {561, 20}}));
    EXPECT_EQ(Read<CROIAttachmentWelvar>(fresh), (Lines{{488, 300}}));
}

// A 405 nm line whose device range has equal ends can just be on or off, so 1 or 0 is stored in
// place of its intensity of 80. The 458 nm line of the same device keeps 80, and with a range of 0
// to 4095 the flag has no effect on 405 nm either.
TEST_F(RoiAotfTest, ASwitchOnly405LineStoresTheScanSettingsOnOffFlag) {
    const struct {
        int32_t devMin, devMax;
        bool on;
        int32_t stored;
    } cases[] = {
        {4095, 4095, true, 1},
        {4095, 4095, false, 0},
        // A line with a range of intensities stores its intensity.
        {0, 4095, true, 80},
    };
    for (const auto& c : cases) {
        m_instrument.aotfs = {{false, c.devMin, c.devMax, {{405, 80}, {458, 80}}}};
        m_instrument.switchedLineOn = c.on;
        CRoiAotf region;
        EXPECT_EQ(Read<CROIAttachmentAOTF>(region), (Lines{{405, c.stored}, {458, 80}}))
            << c.devMin << " " << c.devMax << " " << c.on;
    }
}

TEST_F(RoiAotfTest, ALaterLineOfTheSameWavelengthWinsAndANullRegionIsRefused) {
    m_instrument.aotfs = {{false, 0, 4095, {{488, 10}}}, {false, 0, 4095, {{488, 60}}}};
    CRoiAotf region;
    EXPECT_EQ(Read<CROIAttachmentAOTF>(region), (Lines{{488, 60}}));
    EXPECT_FALSE(CRoiAotf::InitAttachments(nullptr, true));
}

using RoiAotfWithoutInstrumentTest = platform::testing::HermeticTest;

// Read also demands that the attachments exist, so a region made without an instrument has them,
// just without lines.
TEST_F(RoiAotfWithoutInstrumentTest, AttachmentsStartEmpty) {
    CRoiAotf region;
    EXPECT_EQ(Read<CROIAttachmentAOTF>(region), Lines{});
    EXPECT_EQ(Read<CROIAttachmentChaserAOTF>(region), Lines{});
}

} // namespace
