/*
 * Renders generated images with known samples through the channel, gamma, phase correction and
 * FRET previews, and checks the size, strides, colour tables and samples that come back. The
 * fixture binds an image to the preview through its host parameters; RenderOnce then asks for a
 * range of lines and a target size. A successful render is read first, given back with
 * ReleaseRender, and only then is the preview unbound. The lookup table catalogue is shared, so
 * one test also follows how long a preview keeps its tables there.
 */
#include "Applications/imagetool_forms/core/App_PreView_ChannelOverlay.h"
#include "Applications/imagetool_forms/core/App_PreView_FRET_SE.h"
#include "Applications/imagetool_forms/core/App_PreView_PointOperations.h"
#include "Applications/imagetool_forms/core/tests/PreViewFixture.h"

namespace {

using PreViewRenderTest = PreViewTest;

// The result points at samples and tables it does not own, so the tests read it before they call
// ReleaseRender.
struct SRender {
    bool rendered = false;
    SPreViewRenderResult result;
};

SRender RenderOnce(CApp_PreView& preview, const CLSubject& channels, int32_t first, int32_t last,
                   SIZE target) {
    // The empty second subject names no position in further dimensions such as z or time.
    SRender render;
    render.rendered = preview.Render(channels, CLSubject(), first, last, target, render.result);
    return render;
}

uint32_t SampleOf(const SPreViewRenderResult& result, int32_t column, int32_t row) {
    // Both strides count samples, not bytes, because the index is applied after the cast to the
    // sample type. This suits single-channel results only, as it reads one value per column.
    const size_t index = size_t(row) * result.m_yStride + size_t(column) * result.m_xStride;
    return result.m_bitsPerSample <= 8 ? static_cast<const uint8_t*>(result.m_data)[index]
                                       : static_cast<const uint16_t*>(result.m_data)[index];
}

TEST_F(PreViewRenderTest, ChannelsRenderReducedToTheTargetThroughTheirTableOrAsOneOverlay) {
    for (const int32_t bits : {8, 12, 16})
        for (const uint32_t channels : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << channels << " channels");
            CApp_PreView_Image preview;
            Bind(preview, MakeImage(1024, 512, channels, bits));
            const CLSubject flags = channels == 1   ? ChannelFlags({true})
                                    : channels == 2 ? ChannelFlags({true, true})
                                                    : ChannelFlags({true, false, true});
            SRender render = RenderOnce(preview, flags, 100, 199, SIZE{300, 300});
            ASSERT_TRUE(render.rendered);
            const SPreViewRenderResult& result = render.result;
            EXPECT_EQ(result.m_fullWidth, 256);
            EXPECT_EQ(result.m_fullHeight, 256);
            EXPECT_EQ(result.m_xSize, 256);
            EXPECT_EQ(result.m_ySize, 50);
            EXPECT_EQ(result.m_firstLine, 50);
            // The band is measured in target pixels: 50 of 256 lines make 58.6 of 300 pixels,
            // expected as 59 for both the top and the height.
            EXPECT_EQ(result.m_bandTop, 59);
            EXPECT_EQ(result.m_bandHeight, 59);
            if (channels == 1) {
                // A view of the stored slice: every fourth sample of every second line.
                EXPECT_EQ(result.m_xStride, 4);
                EXPECT_EQ(result.m_yStride, 2 * 1024);
                EXPECT_EQ(result.m_sampleKind, NDSampleKind::Single);
                ASSERT_NE(result.m_lut, nullptr);
                // The table has one entry for each possible sample: 256, 4096 or 65536.
                EXPECT_EQ(result.m_lutEntries, 1u << bits);
                EXPECT_EQ(SampleOf(result, 0, 0), SampleAt(0, 100, 0, bits));
                EXPECT_EQ(SampleOf(result, 7, 3), SampleAt(28, 106, 0, bits));
            } else {
                // An overlay has its colours already mixed into the samples, so there is no table
                // left to apply, even for three channels of which the middle one is hidden.
                EXPECT_EQ(result.m_lut, nullptr);
                EXPECT_EQ(result.m_sampleKind, NDSampleKind::Rgb);
                EXPECT_NE(result.m_data, nullptr);
            }
            preview.ReleaseRender();
            Unbind(preview);
        }
}

TEST_F(PreViewRenderTest, AWidthIsHalvedOnlyWhileTwoThirdsOfItExceedTheTarget) {
    const struct {
        uint32_t width;
        int32_t xSize;
        int32_t xStride;
    } cases[] = {{1024, 256, 4}, {450, 450, 1}, {451, 225, 2}};
    // Two thirds of 450 are exactly 300 and do not exceed the target, so the width stays. For 451
    // they are 300.67, so it is halved once and 225.5 is cut to 225.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        CApp_PreView_Image preview;
        Bind(preview, MakeImage(c.width, 64, 1, 8));
        SRender render = RenderOnce(preview, ChannelFlags({true}), 0, 63, SIZE{300, 300});
        ASSERT_TRUE(render.rendered);
        EXPECT_EQ(render.result.m_xSize, c.xSize);
        EXPECT_EQ(render.result.m_xStride, c.xStride);
        EXPECT_EQ(render.result.m_ySize, 64);
        preview.ReleaseRender();
        Unbind(preview);
    }
}

TEST_F(PreViewRenderTest, RendersThatCannotBeMadeFailAndLeaveNothing) {
    CApp_PreView_Image preview;
    Bind(preview, MakeImage(64, 64, 2, 8));
    EXPECT_FALSE(RenderOnce(preview, ChannelFlags({true, true}), 0, 63, SIZE{0, 300}).rendered);
    EXPECT_FALSE(RenderOnce(preview, ChannelFlags({true, true}), 0, 63, SIZE{300, 0}).rendered);
    EXPECT_FALSE(RenderOnce(preview, ChannelFlags({false, false}), 0, 63, SIZE{300, 300}).rendered);
    EXPECT_FALSE(RenderOnce(preview, ChannelFlags({true, true}), 10, 64, SIZE{300, 300}).rendered);
    Unbind(preview);

    CApp_PreView_Image tenBits;
    Bind(tenBits, MakeImage(64, 64, 1, 10));
    // Everything but the bit depth is valid here, so the refusal comes from the ten bits.
    EXPECT_FALSE(RenderOnce(tenBits, ChannelFlags({true}), 0, 63, SIZE{300, 300}).rendered);
    Unbind(tenBits);
}

// Green shown as a composite: red inside the window, grey around it.
CNDLUTDescription GreenComposite(int32_t windowEnd) {
    // The window is given on a scale of 65536 whatever the image's bits: entry 200 of 256 lies at
    // 51200, beyond a window end of 32768 and inside one of 65536.
    auto data = std::make_unique<CLUTInteractorPersistentData>();
    data->enable = 1;
    data->windowStart = 0;
    data->windowEnd = windowEnd;
    data->inner = CNDLUTDescription::FromName(L"Red");
    data->outer = CNDLUTDescription::FromName(L"Gray");
    CNDLUTDescription composite = CNDLUTDescription::FromName(L"Green");
    // The interactor data moves into the description, which keeps the name Green; only this data
    // tells two such composites apart.
    composite.SetInteractorData(std::move(data));
    return composite;
}

TEST_F(PreViewRenderTest, TablesStayForTheNextRenderUntilTheirLUTChangesOrThePreviewGoes) {
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    {
        CApp_PreView_Image preview;
        Bind(preview, MakeImage(64, 64, 1, 8));
        SRender first = RenderOnce(preview, ChannelFlags({true}), 0, 63, SIZE{64, 64});
        ASSERT_TRUE(first.rendered);
        preview.ReleaseRender();
        // The render is already released, so the one table still counted is the one the preview
        // keeps for its next render.
        ASSERT_EQ(catalogue->GetCompoundCount(), 1);
        EXPECT_TRUE(catalogue->GetRecycledImages().empty());

        // The same name with another window is another table: entry 200 lies outside the half window
        // and inside the whole one.
        CNDLUTAttachment luts = preview.GetPreviewLUTs();
        for (const int32_t windowEnd : {32768, 65536}) {
            SCOPED_TRACE(windowEnd);
            luts.ElementAt(0) = GreenComposite(windowEnd);
            preview.SetPreviewLUTs(luts);
            SRender render = RenderOnce(preview, ChannelFlags({true}), 0, 63, SIZE{64, 64});
            ASSERT_TRUE(render.rendered);
            const RGBQUAD entry = render.result.m_lut[200];
            // Grey and red both have a red part, so this holds for either window; green and blue
            // then tell which of the two colours the entry took.
            EXPECT_GT(entry.rgbRed, 0);
            if (windowEnd == 32768)
                EXPECT_TRUE(entry.rgbGreen == entry.rgbRed && entry.rgbBlue == entry.rgbRed);
            else
                EXPECT_TRUE(entry.rgbGreen == 0 && entry.rgbBlue == 0);
            preview.ReleaseRender();
        }

        // A catalogue that goes takes the kept tables with it; the next render asks the new one.
        CDBLookUpTables::DestroyInstance();
        // The old pointer is dead once the instance is destroyed and has to be fetched again
        // before any further count.
        catalogue = CDBLookUpTables::GetInstance();
        ASSERT_TRUE(RenderOnce(preview, ChannelFlags({true}), 0, 63, SIZE{64, 64}).rendered);
        preview.ReleaseRender();
        EXPECT_GT(catalogue->GetCompoundCount(), 0);
        Unbind(preview);
    }
    // The block has ended the preview's life, and with it the hold on its tables.
    EXPECT_EQ(catalogue->GetCompoundCount(), 0);
}

TEST_F(PreViewRenderTest, PointOperationsTransformEachShownChannel) {
    CApp_PreView_Gamma gamma;
    // Parameters are connected and the gamma is set before the image arrives, so that the tool has
    // its settings when the image notifies the observing preview.
    gamma.ConnectParams(m_host.image, m_host.channelData, m_host.status, m_host.enabled);
    CLSubject settings;
    settings.AddParamTyped<double>(L"Channel_0", 2.0);
    m_host.Set(m_host.channelData, settings);
    m_host.GetOwnChangeManager().AddObserver(&gamma);
    m_host.Set(m_host.image, SImageDescription(L"gamma", Register(MakeImage(64, 32, 2, 8)), 0));
    const uint32_t status = m_host.Get<uint32_t>(m_host.status);

    // Of the two channels only the first is shown, which is why a table is expected rather than a
    // mixed overlay.
    SRender render = RenderOnce(gamma, ChannelFlags({true, false}), 0, 31, SIZE{64, 32});
    ASSERT_TRUE(render.rendered);
    ASSERT_NE(render.result.m_lut, nullptr);
    // A gamma of 2 lifts a mid grey: the result is the tool's, not the stored sample.
    EXPECT_GT(SampleOf(render.result, 40, 2), SampleAt(40, 2, 0, 8));
    gamma.ReleaseRender();

    settings.SetValueByName<double>(L"Channel_0", 0.5);
    m_host.Set(m_host.channelData, settings);
    // A changed setting has to raise the status, the number by which the host learns that the
    // preview is out of date.
    EXPECT_GT(m_host.Get<uint32_t>(m_host.status), status);
    std::vector<SPreViewAxisRecord> values;
    gamma.GetValuesAt(values, 0, 2);
    // Values are asked for by channel count, so both channels answer although the render showed
    // only one.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].m_value, 0.0);
    Unbind(gamma);
}

TEST_F(PreViewRenderTest, ThePhaseCorrectionRendersAtFullResolution) {
    CApp_PreView_PhaseCorrection preview;
    Bind(preview, MakeImage(1024, 64, 1, 12));
    // By the halving rule of the channel preview this target would reduce both the width of 1024
    // and the height of 64, so unchanged sizes show that the rule is not applied.
    SRender render = RenderOnce(preview, ChannelFlags({true}), 0, 63, SIZE{300, 30});
    ASSERT_TRUE(render.rendered);
    EXPECT_EQ(render.result.m_xSize, 1024);
    EXPECT_EQ(render.result.m_fullHeight, 64);
    preview.ReleaseRender();
    Unbind(preview);
}

TEST_F(PreViewRenderTest, TheFRETPreviewNeedsThreeChannelsAndGivesItsOwnRange) {
    for (const bool floatResult : {true, false}) {
        CApp_PreView_FRET_SE preview(floatResult);
        // The range follows from the constructor's flag alone and can be read before any image is
        // bound.
        EXPECT_EQ(preview.GetValueRange().GetMaximum().GetValue(), floatResult ? 1.0 : 4095.0);
        EXPECT_EQ(preview.GetValueRange().GetMinimum().GetValue(), 0.0);
    }
    CApp_PreView_FRET_SE twoChannels(true);
    Bind(twoChannels, MakeImage(64, 64, 2, 12));
    // Lines, target and flags are valid, so the missing third channel is what makes this fail.
    EXPECT_FALSE(RenderOnce(twoChannels, ChannelFlags({true, true}), 0, 63, SIZE{64, 64}).rendered);
    Unbind(twoChannels);

    CApp_PreView_FRET_SE threeChannels(false);
    Bind(threeChannels, MakeImage(64, 64, 3, 12));
    EXPECT_EQ(threeChannels.GetOtherDimensions().GetParamCount(), 1);
    SRender render = RenderOnce(threeChannels, ChannelFlags({true, true, true}), 0, 63, SIZE{64, 64});
    ASSERT_TRUE(render.rendered);
    // Three channels go in but one value per pixel comes out, coloured through a table, unlike the
    // channel overlay, which has none.
    EXPECT_NE(render.result.m_lut, nullptr);
    EXPECT_EQ(render.result.m_xSize, 64);
    threeChannels.ReleaseRender();
    Unbind(threeChannels);
}

} // namespace
