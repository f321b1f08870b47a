/*
 * Checks what a preview reports about its image apart from rendering: dimension lists, lookup
 * tables, sample values at an offset, and the position and channel values under a point. Most
 * tests bind a small generated image through the fixture's host, change a host parameter or ask
 * the preview, and unbind at the end. Expected samples come from the fixture's SampleAt, which
 * gives the value for a column, row, channel and bit depth. The last test needs no preview and
 * checks the byte offset of a slice directly.
 */
#include "Applications/core/SliceByteOffset.h"
#include "Applications/imagetool_forms/core/App_PreView_ChannelOverlay.h"
#include "Applications/imagetool_forms/core/tests/PreViewFixture.h"
#include "imagetools/framework/core/ImageAnalyser.h"

namespace {

uint32_t Count(const CLSubject& list, const wchar_t* code) {
    // A dimension that is not listed counts as 0, so a missing entry fails a comparison instead of
    // going unnoticed.
    uint32_t count = 0;
    return list.GetValueByName(code, count) ? count : 0;
}

// A channel preview that adjusts its own tables to at most the limit of channels.
class LimitedPreView : public CApp_PreView_ChannelOverlay {
public:
    explicit LimitedPreView(uint32_t channels)
        : CApp_PreView_ChannelOverlay(true, true, false), m_channels(channels) {}

protected:
    void OnConnected() override {
        // The base class connects first, so the limit is laid on top of what it has set up.
        CApp_PreView_ChannelOverlay::OnConnected();
        GetValidator()->SetDimensionLimit(NDKind::Channel, m_channels);
    }

private:
    uint32_t m_channels;
};

using PreViewBaseTest = PreViewTest;

TEST_F(PreViewBaseTest, DisablingEmptiesTheDimensionListsAndEnablingCountsAgain) {
    CApp_PreView_Image preview;
    Bind(preview, MakeImage(16, 8, 3, 8, {{NDKind::Z, 4}}));
    EXPECT_EQ(Count(preview.GetSliceDimensions(), L"x"), 16u);
    EXPECT_EQ(Count(preview.GetSliceDimensions(), L"y"), 8u);
    EXPECT_EQ(Count(preview.GetOtherDimensions(), L"ch"), 3u);
    EXPECT_EQ(Count(preview.GetOtherDimensions(), L"z"), 4u);
    EXPECT_GT(m_host.Get<uint32_t>(m_host.status), 0u);

    // Disabling leaves the image bound: the lists empty and the status falls to 0, and enabling
    // alone brings both back.
    m_host.Set(m_host.enabled, false);
    EXPECT_EQ(preview.GetSliceDimensions().GetParamCount(), 0);
    EXPECT_EQ(preview.GetOtherDimensions().GetParamCount(), 0);
    EXPECT_EQ(m_host.Get<uint32_t>(m_host.status), 0u);

    m_host.Set(m_host.enabled, true);
    EXPECT_EQ(Count(preview.GetSliceDimensions(), L"x"), 16u);
    EXPECT_EQ(Count(preview.GetOtherDimensions(), L"ch"), 3u);
    EXPECT_GT(m_host.Get<uint32_t>(m_host.status), 0u);
    Unbind(preview);
}

TEST_F(PreViewBaseTest, AChannelLimitOfOneKeepsOnePreviewTable) {
    LimitedPreView preview(1);
    Bind(preview, MakeImage(16, 8, 3, 8));
    EXPECT_EQ(Count(preview.GetOtherDimensions(), L"ch"), 1u);
    // The limit cuts only the preview's side: the image keeps its three tables, and the single
    // preview table equals the first of them.
    EXPECT_EQ(preview.GetImageLUTs().GetSize(), 3);
    ASSERT_EQ(preview.GetPreviewLUTs().GetSize(), 1);
    EXPECT_TRUE(preview.GetPreviewLUTs().ElementAt(0).IsEqual(preview.GetImageLUTs().ElementAt(0)));
    Unbind(preview);
}

TEST_F(PreViewBaseTest, AChangedPreviewTableReachesTheImageWithWriteBack) {
    CApp_PreView_Image preview;
    CNDMultiDimImage& image = MakeImage(16, 8, 2, 8);
    Bind(preview, image);
    CNDLUTAttachment luts = preview.GetPreviewLUTs();
    ASSERT_EQ(luts.GetSize(), 2);
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    // Looks for the first catalogue table that differs from the image's second one. Should the
    // catalogue hold no other, the assertion below stops the test, as equal tables would prove
    // nothing.
    for (int32_t i = 0;
         i < catalogue->GetLUTCount() && luts.ElementAt(1).IsEqual(preview.GetImageLUTs().ElementAt(1)); ++i)
        luts.ElementAt(1) = catalogue->GetLUTDescription(i);
    ASSERT_FALSE(luts == preview.GetImageLUTs());
    preview.SetPreviewLUTs(luts);
    // Raising the status signals a change through the host, and the image's own tables are
    // compared only after that.
    m_host.Set(m_host.status, m_host.Get<uint32_t>(m_host.status) + 1);

    const CNDLUTAttachment* stored = image.GetDescription()->GetLUTAttachment();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, luts);
    Unbind(preview);
}

TEST_F(PreViewBaseTest, ValuesAreTheRangeAtTheirShareOfTheBitsAndStopAtTheDataEnd) {
    CApp_PreView_Image preview;
    CNDMultiDimImage& image = MakeImage(16, 8, 3, 8);
    // The range is set before binding, so the preview meets the image with its volts already in
    // place.
    image.GetDescription()->GetSampleDescription().SetRange(CQuantityRange(Q(0, L"V"), Q(512, L"V")));
    Bind(preview, image);
    const uint64_t plane = 16 * 8;

    std::vector<SPreViewAxisRecord> values;
    // One value is read per channel, each a plane of 128 bytes further on: offsets 5, 133 and 261,
    // all of them column 5 of row 0.
    preview.GetValuesAt(values, 5, 3);
    ASSERT_EQ(values.size(), 3u);
    for (uint32_t c = 0; c < 3; ++c) {
        const double raw = SampleAt(5, 0, c, 8);
        EXPECT_EQ(values[c].m_degreeOfFreedom, NDKind::Channel);
        EXPECT_EQ(values[c].m_value, raw);
        // The divisor is the number of possible values, 256, not the largest value: a raw 128
        // gives 256 V, and a raw 255 gives 510 V, not the full 512.
        EXPECT_DOUBLE_EQ(values[c].m_quantity.GetValue(), 512.0 * raw / 256.0);
        EXPECT_TRUE(values[c].m_valid);
    }
    // From the last pixel of the second channel only two channels are left.
    values.clear();
    // Offset 255 is the last pixel of the second channel and 383 that of the third, which is also
    // the last byte of the data; a third step would land at 511.
    preview.GetValuesAt(values, 2 * plane - 1, 3);
    EXPECT_EQ(values.size(), 2u);
    values.clear();
    // Offset 384 is the first one past the data, so not even one value can be read.
    preview.GetValuesAt(values, 3 * plane, 1);
    EXPECT_TRUE(values.empty());
    Unbind(preview);
}

TEST_F(PreViewBaseTest, ASampleIsReadOnlyWhenAllItsBytesLieInsideTheData) {
    const struct {
        int32_t bits;
        uint64_t fromEnd;
        bool read;
    } cases[] = {{12, 1, false}, {12, 2, true}, {7, 1, true}, {8, 0, false}};
    // Samples of 12 bits take two bytes, so one byte before the end leaves half a sample and two
    // bytes leave exactly the last one. Samples of 7 bits take one byte, and zero bytes from the
    // end is already outside.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, " << c.fromEnd << " bytes before the end");
        CApp_PreView_Image preview;
        CNDMultiDimImage& image = MakeImage(4, 4, 1, c.bits);
        Bind(preview, image);
        std::vector<SPreViewAxisRecord> values;
        preview.GetValuesAt(values, image.GetDescription()->GetDataSize() - c.fromEnd, 1);
        ASSERT_EQ(values.size(), c.read ? 1u : 0u);
        if (c.read) {
            EXPECT_EQ(values[0].m_value, SampleAt(3, 3, 0, c.bits));
        }
        Unbind(preview);
    }
}

TEST_F(PreViewBaseTest, PositionAxesNameTheSampleUnderTheFractionAndClampAtTheEdge) {
    CApp_PreView_Image preview;
    Bind(preview, MakeImage(16, 8, 2, 8, {{NDKind::Z, 4}}));
    CLSubject position;
    position.AddParamTyped<uint32_t>(L"z", 2);
    const CLSubject channels = ChannelFlags({true, true});
    const struct {
        double x, y;
        uint32_t column, row;
    } cases[] = {{0.0, 0.0, 0, 0}, {0.5, 0.25, 8, 2}, {1.0, 1.0, 15, 7}};
    // The fraction is multiplied by the size: 0.5 of 16 columns is column 8 and 0.25 of 8 rows is
    // row 2. A fraction of 1.0 would give column 16 and row 8, so it is held at 15 and 7.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        CApp_StatusBarWnd::SPositionalData axes;
        preview.GetPositionAxes(axes, c.x, c.y, channels, position, true);
        ASSERT_EQ(axes.m_positionalValues.size(), 3u);
        EXPECT_EQ(axes.m_positionalValues[0].m_value, c.column);
        EXPECT_EQ(axes.m_positionalValues[1].m_value, c.row);
        EXPECT_EQ(axes.m_positionalValues[2].m_degreeOfFreedom, NDKind::Z);
        EXPECT_EQ(axes.m_positionalValues[2].m_value, 2.0);
        ASSERT_EQ(axes.m_channelValues.size(), 2u);
        // The z plane lies behind both channels: its samples repeat the first plane's here.
        for (uint32_t ch = 0; ch < 2; ++ch)
            EXPECT_EQ(axes.m_channelValues[ch].m_value, SampleAt(c.column, c.row, ch, 8));
    }
    CApp_StatusBarWnd::SPositionalData withoutCoordinates;
    preview.GetPositionAxes(withoutCoordinates, 0.5, 0.5, channels, position, false);
    ASSERT_EQ(withoutCoordinates.m_positionalValues.size(), 3u);
    // The entries for the position stay in the list but are marked as not valid, while the channel
    // values are still read.
    EXPECT_FALSE(withoutCoordinates.m_positionalValues[0].m_valid);
    EXPECT_EQ(withoutCoordinates.m_channelValues.size(), 2u);
    Unbind(preview);
}

// Asked for more channels than the picture has, the line names each: the missing ones read as none, so
// that their fields do not keep the values of the point before.
TEST_F(PreViewBaseTest, PositionAxesGiveEveryChannelAskedForAValueOrNone) {
    CApp_PreView_Image preview;
    Bind(preview, MakeImage(16, 8, 1, 8));
    CApp_StatusBarWnd::SPositionalData axes;
    preview.GetPositionAxes(axes, 0.5, 0.25, ChannelFlags({true, true}), CLSubject(), true);
    ASSERT_EQ(axes.m_channelValues.size(), 2u);
    EXPECT_TRUE(axes.m_channelValues[0].m_valid);
    EXPECT_EQ(axes.m_channelValues[0].m_value, SampleAt(8, 2, 0, 8));
    // Only the flag is checked, since a channel the image does not have has no value to compare.
    EXPECT_FALSE(axes.m_channelValues[1].m_valid);
    Unbind(preview);
}

// The picture is 16 x 8 um: the corners read from the middle, x growing to the right and y downwards.
TEST_F(PreViewBaseTest, PositionsGrowToTheRightAndDownwardsFromThePicturesMiddle) {
    CApp_PreView_Image preview;
    Bind(preview, MakeImage(16, 8, 1, 8));
    const struct {
        double x, y;
        double xMetres, yMetres;
    } cases[] = {{0.0, 0.0, -8e-6, -4e-6}, {0.5, 0.5, 0.0, 0.0}, {1.0, 1.0, 7e-6, 3e-6}};
    // One pixel is 1 um and the origin lies at column 8 and row 4. The far corner is held at
    // column 15 and row 7, so it reads 7 and 3 um, not 8 and 4.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        CApp_StatusBarWnd::SPositionalData axes;
        preview.GetPositionAxes(axes, c.x, c.y, ChannelFlags({true}), CLSubject(), true);
        ASSERT_GE(axes.m_positionalValues.size(), 2u);
        EXPECT_NEAR(axes.m_positionalValues[0].m_quantity.GetValue(), c.xMetres, 1e-12);
        EXPECT_NEAR(axes.m_positionalValues[1].m_quantity.GetValue(), c.yMetres, 1e-12);
    }
    Unbind(preview);
}

TEST_F(PreViewBaseTest, TheSliceOffsetFollowsThePositionsAndRefusesOnesOutside) {
    CNDMultiDimImage& image = MakeImage(16, 8, 2, 12, {{NDKind::Z, 4}, {NDKind::T, 3}});
    const CImageAnalyser analyser(&image);
    // Counted in samples, with both channels inside: 16 x 8 x 2 = 256 lie between one z position
    // and the next.
    const uint64_t plane = 16 * 8 * 2;
    CLSubject position(true);
    position.AddParamTyped<uint32_t>(L"z", 3);
    position.AddParamTyped<int32_t>(L"t", 2);
    uint64_t offset = 0;
    ASSERT_TRUE(GetSliceByteOffset(analyser, position, offset));
    // Three z steps are 768 samples and two time steps of four z planes each are 2048; together
    // 2816 samples of two bytes, or byte 5632.
    EXPECT_EQ(offset, (3 * plane + 2 * 4 * plane) * 2);

    // With three time points the positions run from 0 to 2, so 3 is the first one outside; the
    // signed type also allows -1, which must not wrap into a large offset.
    position.SetValueByName<int32_t>(L"t", 3);
    EXPECT_FALSE(GetSliceByteOffset(analyser, position, offset));
    position.SetValueByName<int32_t>(L"t", -1);
    EXPECT_FALSE(GetSliceByteOffset(analyser, position, offset));
}

} // namespace
