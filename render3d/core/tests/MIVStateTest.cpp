// The image window's display state: its defaults, the rules that keep it consistent, the panes it
// asks for, the adaptation to an image and the comparison that decides a recalculation.

#include "render3d/core/MIVState.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/ModelImageViewerFace.h"
#include "imagemodel/tests/LUTTestSupport.h"
#include "jobs/core/testing/ScannerModes.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "store/client/testing/RealVessamoService.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using scanner_testing::CScannerModes;

// Supplies small stored images and a real service to the state tests that need them; a test that
// needs neither uses a plain suite instead.
class MIVStateTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    MIVStateTest() : RealVessamoServiceTest(u"render3d_core_tests") {}
    // An x-y image of that many channels (none: no channel dimension), with a z extent when asked.
    static std::unique_ptr<CNDMultiDimImage> Image(uint32_t channels, uint32_t planes = 1,
                                                   int32_t kind = NDSampleKind::Single) {
        std::vector<TestAxis> axes{{NDKind::X, 4}, {NDKind::Y, 4}};
        // A single plane leaves the z axis out altogether, which makes the image flat for the
        // rules that ask for depth.
        if (planes > 1)
            axes.push_back({NDKind::Z, planes});
        if (channels > 0)
            axes.push_back({NDKind::Channel, channels});
        // Single samples take one byte a pixel, the colour kinds three, each sample having 8 bits.
        const int32_t bytes = kind == NDSampleKind::Single ? 1 : 3;
        return StoredImage(axes, bytes, 8, kind);
    }
};

// Each row runs on a fresh state: start brings it into a situation, check reads the result and may
// go on changing it. The rules under test sit in the setters, so the order of calls within a row
// matters.
TEST_F(MIVStateTest, TheRulesTakeEachStartToItsResult) {
    const auto threeChannels = Image(3);
    const struct {
        const char* name;
        std::function<void(CMIVState&)> start;
        std::function<void(CMIVState&)> check;
    } cases[] = {
        {"a new state", [](CMIVState&) {},
         [](CMIVState& s) {
             EXPECT_EQ(s.GetTilingFlags(), CMIVState::kTiled);
             EXPECT_EQ(s.GetLayoutMode(), CMIVState::kLayoutSingle);
             EXPECT_EQ(s.GetCalculationMethod(), eCalcRawData);
             EXPECT_EQ(s.GetRenderingMethod(), eRender2D);
             EXPECT_EQ(s.GetOverlayFlags(), 0u);
             // Sixteen of the 32 mask bits are on at first, which matters for the inversion
             // further down.
             EXPECT_EQ(s.GetChannelMask(), 0xFFFFu);
             EXPECT_EQ(s.GetQuantificationMethod(), CMIVState::kNoQuantification);
             EXPECT_EQ(s.GetBackgroundColor(), COLORREF(0x101010));
             EXPECT_EQ(s.GetForegroundColor(), COLORREF(0xFFFFFF));
             EXPECT_EQ(s.GetViewOptions().cytoFrequencyLUTName, L"Color 4");
             EXPECT_EQ(CMIVState::GetMovieInterval(), 125);
             EXPECT_EQ(s.GetMeshOptions().heightScale, -1.0);
             EXPECT_EQ(s.GetMeshOptions().levelOfDetail, 4);
             EXPECT_EQ(s.GetMeshOptions().isolineInterval, -1.0);
             EXPECT_EQ(s.GetMeshOptions().minimumIsolineLength, 1.0);
             EXPECT_EQ(s.GetTopoMethod(), 1);
             EXPECT_EQ(s.GetOnlineMeasurementLevel(), 100);
             EXPECT_EQ(s.GetChartRange(31).second.GetValue(), 256.0);
         }},
        {"single pane, then tiled again", [](CMIVState& s) { s.SetTileMode(CMIVState::kNotTiled); },
         [](CMIVState& s) {
             // Tiled and single-pane display keep separate channel masks. Switching to a single
             // pane shows channel 0 alone, and going back brings the tiled mask 0xFFFF into view
             // unharmed.
             EXPECT_EQ(s.GetChannelMask(), 1u);
             s.SetTileMode(CMIVState::kTiled);
             EXPECT_EQ(s.GetChannelMask(), 0xFFFFu);
         }},
        {"an empty mask in a single pane shows the first channel",
         [](CMIVState& s) {
             s.SetTileMode(CMIVState::kNotTiled);
             s.SetChannelMask(0);
             // The detour through the tiled mode is needed because the rule acts on entering the
             // single pane: the stored mask 0 is then replaced by bit 0.
             s.SetTileMode(CMIVState::kTiled);
             s.SetTileMode(CMIVState::kNotTiled);
         },
         [](CMIVState& s) { EXPECT_EQ(s.GetChannelMask(), 1u); }},
        {"tiled overlay and cytofluorogram overlay exclude each other",
         [](CMIVState& s) {
             s.SetOverlayFlags(CMIVState::kFlagOverlay);
             // The later of the two flags wins, and the check below repeats this in the other
             // direction.
             s.SetOverlayFlags(CMIVState::kFlagCytoOverlay);
         },
         [](CMIVState& s) {
             EXPECT_EQ(s.GetOverlayFlags(), CMIVState::kFlagCytoOverlay);
             s.SetOverlayFlags(CMIVState::kFlagOverlay);
             EXPECT_EQ(s.GetOverlayFlags(), CMIVState::kFlagOverlay);
         }},
        {"quantification 10 raises", [](CMIVState&) {},
         [](CMIVState& s) {
             EXPECT_EQ(AssertionSource([&] { s.SetQuantificationMethod(10); }), L"MIVState");
             // The refused value was not stored, so a caller that catches the assertion keeps the
             // former method.
             EXPECT_EQ(s.GetQuantificationMethod(), CMIVState::kNoQuantification);
         }},
        {"the cytofluorogram 3-D ends a sum profile", [](CMIVState& s) { s.SetQuantificationMethod(3); },
         [](CMIVState& s) {
             // Turning the 3-D display on ends quantification 3, whereas the mask quantification
             // in the next row survives the same toggle.
             s.ToggleOverlayFlag(CMIVState::kFlagCyto3D);
             EXPECT_EQ(s.GetQuantificationMethod(), CMIVState::kNoQuantification);
         }},
        {"the cytofluorogram 3-D keeps the mask quantification",
         [](CMIVState& s) { s.SetQuantificationMethod(CMIVState::kQuantifyCFMask); },
         [](CMIVState& s) {
             s.ToggleOverlayFlag(CMIVState::kFlagCyto3D);
             EXPECT_EQ(s.GetQuantificationMethod(), CMIVState::kQuantifyCFMask);
             EXPECT_EQ(s.GetOverlayFlags(), CMIVState::kFlagCyto3D);
         }},
        {"the mask on a 2.5-D rendering", [](CMIVState& s) { s.SetRenderingMethod(eRender25D); },
         [](CMIVState& s) {
             // The mask needs the 2-D rendering, so showing it changes the rendering method
             // instead of being refused.
             s.SetMaskShown(true);
             EXPECT_EQ(s.GetRenderingMethod(), eRender2D);
             EXPECT_TRUE(s.IsMaskShown());
         }},
        {"the SFP projection reads 0 under a projection",
         [](CMIVState& s) {
             // Written straight into the settings and before the projection is chosen, so that the
             // conflict arises only with the next call.
             s.GetCalculationSettings().projectionMethod = CMIVState::kProjectionSFP;
             s.SetCalculationMethod(eCalcProjection);
         },
         [](CMIVState& s) {
             EXPECT_EQ(s.GetProjectionMethod(), 0);
             s.SetCalculationMethod(eCalcDepthMap);
             // Leaving the projection does not bring the SFP method back: the stored value itself
             // was replaced, not just hidden while projecting.
             EXPECT_EQ(s.GetProjectionMethod(), 0) << "for good";
         }},
        {"8-bit grey values read at 12 bits", [](CMIVState& s) { s.SetCytoGrayScaleRange(2, 8, 0, 255); },
         [](CMIVState& s) {
             int32_t lower = -1, upper = -1;
             s.GetCytoGrayScaleRange(2, 12, lower, upper);
             // The range is kept as fractions of the full scale, not as grey values: 0 and 255 at
             // 8 bits become 0.0 and 1.0, which read as 0 and 4095 at 12 bits.
             EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(0, 4095));
             // A depth of 0 bits offers no full scale to relate 10 and 20 to, so both ends are
             // stored as 0.
             s.SetCytoGrayScaleRange(2, 0, 10, 20);
             EXPECT_EQ(s.GetCytoGrayScaleRange(2), (std::pair<double, double>{0.0, 0.0}));
         }},
        {"a channel alone in a single pane, toggled when tiled",
         [](CMIVState& s) { s.SetTileMode(CMIVState::kNotTiled); },
         [](CMIVState& s) {
             // 34 modulo 32 is 2, so bit 2 is set, and in a single pane it replaces the mask
             // rather than joining it.
             s.SelectChannel(34);
             EXPECT_EQ(s.GetChannelMask(), 0b100u) << "taken modulo 32";
             EXPECT_TRUE(s.IsChannelEnabled(2));
             s.SetTileMode(CMIVState::kTiled);
             // When tiled, the same call toggles: channel 0 was on in 0xFFFF, so 0xFFFE remains.
             s.SelectChannel(0);
             EXPECT_EQ(s.GetChannelMask(), 0xFFFEu);
             // All 32 bits are inverted, not only the sixteen that were on at first: 0x0000FFFE
             // turns into 0xFFFF0001.
             s.InvertChannelMask();
             EXPECT_EQ(s.GetChannelMask(), 0xFFFF0001u);
         }},
        {"the LUT toggle cycles", [](CMIVState&) {},
         [](CMIVState& s) {
             std::vector<int32_t> seen;
             // The value is recorded before each step, so four rounds show 0, 1, 2 and the return
             // to 0.
             for (int i = 0; i < 4; ++i, s.CycleLUTToggle())
                 seen.push_back(s.GetLUTToggle());
             EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 0}));
         }},
        {"a new scan",
         [](CMIVState& s) {
             // These two flags may stand together, unlike the tiled overlay and the cytofluorogram
             // overlay, so the reset really has both to decide on.
             s.SetOverlayFlags(CMIVState::kFlagCyto2D | CMIVState::kFlagOverlay);
             s.SetQuantificationMethod(CMIVState::kQuantifyFastLiveCell);
             s.SetSelectedFrame(4);
             s.SetCalculationMethod(eCalcDepthMap);
         },
         [](CMIVState& s) {
             // The reset is selective: the cytofluorogram flag, the calculation and the frame go
             // back, while the tiled overlay and the fast live cell quantification stay.
             s.ResetForNewScan(false);
             EXPECT_EQ(s.GetOverlayFlags(), CMIVState::kFlagOverlay);
             EXPECT_EQ(s.GetQuantificationMethod(), CMIVState::kQuantifyFastLiveCell);
             EXPECT_EQ(s.GetCalculationMethod(), eCalcRawData);
             EXPECT_EQ(s.GetSelectedFrame(), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so no row sees the settings of another.
        CMIVState state;
        c.start(state);
        c.check(state);
    }
}

// Checks that turning a grey value into a fraction and back loses nothing. A conversion that cut
// off instead of rounding could return a value one too low for some inputs, hence the run over all
// values of three depths.
TEST(MIVStateRangeTest, AGreyValueRangeReadsBackAsItWasSet) {
    CMIVState state;
    for (const int32_t bits : {8, 12, 16}) {
        // 255, 4095 and 65535 for the three depths.
        const int32_t maximum = (1 << bits) - 1;
        for (int32_t value = 0; value <= maximum; ++value) {
            // The two ends run against each other, so both go through the full scale. At 8 bits
            // the value 200 gives the range 200 to 55, which shows that a lower end above the
            // upper one is kept and not swapped.
            state.SetCytoGrayScaleRange(3, bits, value, maximum - value);
            int32_t lower = -1, upper = -1;
            state.GetCytoGrayScaleRange(3, bits, lower, upper);
            // An assertion that ends the test at the first mismatch, since a systematic error
            // would otherwise report thousands of values.
            ASSERT_EQ(std::make_pair(lower, upper), std::make_pair(value, maximum - value)) << bits;
        }
    }
}

TEST_F(MIVStateTest, ThePanesFollowTheTilingTheChannelsAndTheOverlayFlags) {
    const auto three = Image(3);
    CMIVState state;
    EXPECT_EQ(state.GetPaneCount(nullptr), 0);
    state.SetCalculationMethod(eCalcOrthoSection);
    EXPECT_EQ(state.GetPaneCount(three.get()), 3);
    // The section view has three panes even for an image without a channel axis, but none without
    // an image.
    EXPECT_EQ(state.GetPaneCount(Image(0).get()), 3) << "whatever the image";
    EXPECT_EQ(state.GetPaneCount(nullptr), 0);

    CMIVState tiled;
    tiled.SetChannelMask(0b101);
    tiled.SetOverlayFlags(CMIVState::kFlagRatio | CMIVState::kFlagOverlay);
    // Mask 0b101 shows channels 0 and 2 in a pane each, and the two overlay flags add one pane
    // each: 2 + 2 = 4.
    ASSERT_EQ(tiled.GetPaneCount(three.get()), 4);
    // Channel panes come first, with one mask bit each, then the ratio and the overlay pane with
    // the full mask. Pane 1 shows channel 2, since hidden channels are skipped in the numbering.
    // Index 7 lies past the last pane and gets the first channel without a flag.
    const struct {
        int32_t index;
        uint32_t mask;
        uint32_t flag;
    } panes[] = {{0, 0b1, 0},
                 {1, 0b100, 0},
                 {2, 0b101, CMIVState::kFlagRatio},
                 {3, 0b101, CMIVState::kFlagOverlay},
                 {7, 0b1, 0}};
    for (const auto& p : panes) {
        const CMIVPaneDescr descr = tiled.GetPaneDescr(three.get(), p.index);
        EXPECT_EQ(descr.paneIndex, p.index);
        EXPECT_EQ(descr.channelMask, p.mask) << p.index;
        EXPECT_EQ(descr.displayFlag, p.flag) << p.index;
        EXPECT_EQ(descr.calculationMethod, eCalcRawData);
        EXPECT_EQ(descr.layoutMode, CMIVState::kLayoutSingle);
    }
    // Bit 3 names a fourth channel that the image does not have. The overlay flags are still set,
    // yet they add no pane when no channel is left to show.
    tiled.SetChannelMask(0b1000);
    EXPECT_EQ(tiled.GetPaneCount(three.get()), 0) << "no shown channel of the image";
}

TEST_F(MIVStateTest, APaneDescriptionIsZeroAtFirstAndACopyLeavesTheRectangleAlone) {
    const CMIVPaneDescr empty;
    EXPECT_EQ(empty.calculationMethod, 0);
    EXPECT_EQ(empty.rect.right, 0);
    CMIVPaneDescr placed(2, 0b11, eCalcRawData, 1, 0, eRender2D);
    placed.rect = RECT{1, 2, 30, 40};
    // Equal to the other description in all but the rectangle, so the comparison below depends on
    // that alone.
    CMIVPaneDescr same(2, 0b11, eCalcRawData, 1, 0, eRender2D);
    EXPECT_FALSE(same == placed) << "the rectangle counts";
    same.rect = placed.rect;
    EXPECT_TRUE(same == placed);
    const CMIVPaneDescr copy(placed);
    EXPECT_EQ(copy.channelMask, 0b11u);
    // The copy constructor leaves the rectangle at zero although the source has one, so a copied
    // description must be placed anew.
    EXPECT_EQ(copy.rect.right, 0);
    same = CMIVPaneDescr(5);
    EXPECT_EQ(same.paneIndex, 5);
    // Assignment takes over the index but not the rectangle, so a pane can be redefined without
    // losing its place on the screen.
    EXPECT_EQ(same.rect.right, 30) << "assigning keeps the own rectangle";
}

TEST_F(MIVStateTest, AQuantificationSwitchesTheScannersROIScanAndZoomInOff) {
    CScannerModes scanner;
    scanner.roiScan = true;
    scanner.zoomIn = true;
    CMIVState state;
    // Both the section view and the interaction mode are set beforehand, so that their return to
    // raw data and to 0 can be seen.
    state.SetCalculationMethod(eCalcOrthoSection);
    state.GetViewOptions().roiInteractionMode = 4;
    // Method 0 is a real quantification, distinct from kNoQuantification, and so triggers the
    // switching off.
    state.SetQuantificationMethod(0);
    EXPECT_FALSE(scanner.roiScan);
    EXPECT_FALSE(scanner.zoomIn);
    EXPECT_EQ(state.GetCalculationMethod(), eCalcRawData);
    EXPECT_EQ(state.GetViewOptions().roiInteractionMode, 0);

    scanner.roiScan = true;
    state.SetQuantificationMethod(CMIVState::kNoQuantification);
    EXPECT_TRUE(scanner.roiScan) << "ending a quantification leaves the scanner alone";
}

TEST_F(MIVStateTest, AdaptingToAnImageClearsWhatItCannotShow) {
    // No channel axis at all: the three colours are part of the sample, and this alone rules out
    // the overlays, the mask and the quantification checked below.
    const auto colour = Image(0, 1, NDSampleKind::Rgb);
    // Four channels without a z axis. The missing depth ends a projection, and the four channels
    // are too many for the 2-D cytofluorogram, while the ratio stays.
    const auto flat = Image(4);
    // Shown with the first mask 0xFFFF, only two of the sixteen enabled channels exist. The limit
    // of the 2-D cytofluorogram counts these two, so its flag is kept.
    const auto twoChannels = Image(2);
    const struct {
        const char* name;
        const CNDMultiDimImage* image;
        bool roiScan;
        std::function<void(CMIVState&)> start;
        std::function<void(const CMIVState&)> check;
    } cases[] = {
        {"a colour image", colour.get(), false,
         [](CMIVState& s) {
             s.SetDecorationFlags(CMIVState::kDecorationGrid);
             s.SetOverlayFlags(CMIVState::kFlagOverlay);
             s.SetQuantificationMethod(4);
             s.SetMaskShown(true);
             s.SetCalculationMethod(eCalcDepthMap);
         },
         [](const CMIVState& s) {
             EXPECT_EQ(s.GetDecorationFlags(), 0u);
             EXPECT_EQ(s.GetOverlayFlags(), 0u);
             EXPECT_EQ(s.GetQuantificationMethod(), CMIVState::kNoQuantification);
             EXPECT_FALSE(s.IsMaskShown());
             EXPECT_EQ(s.GetCalculationMethod(), eCalcRawData);
             EXPECT_EQ(s.GetRenderingMethod(), eRender2D);
         }},
        {"a 2-D image under a projection", flat.get(), false,
         [](CMIVState& s) { s.SetCalculationMethod(eCalcProjection); },
         [](const CMIVState& s) { EXPECT_EQ(s.GetCalculationMethod(), eCalcRawData); }},
        {"four selected channels", flat.get(), false,
         [](CMIVState& s) { s.SetOverlayFlags(CMIVState::kFlagCyto2D | CMIVState::kFlagRatio); },
         [](const CMIVState& s) { EXPECT_EQ(s.GetOverlayFlags(), CMIVState::kFlagRatio); }},
        {"three of a mask's channels are the image's", twoChannels.get(), false,
         [](CMIVState& s) { s.SetOverlayFlags(CMIVState::kFlagCyto2D); },
         [](const CMIVState& s) { EXPECT_EQ(s.GetOverlayFlags(), CMIVState::kFlagCyto2D); }},
        {"one channel", twoChannels.get(), false,
         [](CMIVState& s) {
             // Of the two channels only the second remains shown, and one channel is not enough
             // for either the ratio or the overlay.
             s.SetChannelMask(0b10);
             s.SetOverlayFlags(CMIVState::kFlagRatio | CMIVState::kFlagOverlay);
         },
         [](const CMIVState& s) { EXPECT_EQ(s.GetOverlayFlags(), 0u); }},
        {"no channel of the image shown", twoChannels.get(), false,
         [](CMIVState& s) { s.SetChannelMask(0b100); },
         [](const CMIVState& s) { EXPECT_EQ(s.GetChannelMask(), 0xFFFFu); }},
        {"the ROI scan on", twoChannels.get(), true, [](CMIVState& s) { s.SetQuantificationMethod(1); },
         [](const CMIVState& s) { EXPECT_EQ(s.GetQuantificationMethod(), CMIVState::kNoQuantification); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMIVState state;
        c.start(state);
        // Created after the start function, because choosing a quantification there would switch
        // the scanner's ROI scan off and the last row could not meet its condition.
        CScannerModes scanner;
        scanner.roiScan = c.roiScan;
        state.AdaptToImage(c.image);
        c.check(state);
    }
}

TEST_F(MIVStateTest, TheDrawnCopyDiffersOnlyInWhatChangesThePanes) {
    CMIVState current;
    CMIVState drawn;
    EXPECT_FALSE(current.DiffersFrom(drawn));
    current.GetMeshOptions().heightScale = 3.0;
    // Neither setting changes what the panes show by themselves, so they must not cause a
    // recalculation.
    current.Set3DProjectionType(1);
    EXPECT_FALSE(current.DiffersFrom(drawn)) << "mesh height and projection type take no part";

    C3DTransformation turned = current.Get3DTransformation();
    turned.Rotate(10.0, 0.0);
    // The getter returns a reference, so the turned copy is written back into the state through
    // it.
    current.Get3DTransformation() = turned;
    EXPECT_FALSE(current.DiffersFrom(drawn)) << "a rotation outside the free projection";
    current.SetCalculationMethod(eCalcFreeProjection);
    // Both states get the same calculation, which leaves the rotation as the only difference.
    drawn.SetCalculationMethod(eCalcFreeProjection);
    EXPECT_TRUE(current.DiffersFrom(drawn));
    current.SetInteracting(true);
    // During the interaction the rotation is ignored, and it counts again once the flag is
    // cleared.
    EXPECT_FALSE(current.DiffersFrom(drawn)) << "while the user turns it";
    current.SetInteracting(false);

    current.SetOrthoCross({0.5f, 0.5f, 0.5f});
    // Brings the drawn state level with the current one, so that each change below is measured
    // from equality.
    drawn.Assign(current);
    EXPECT_FALSE(current.DiffersFrom(drawn));
    // Every change is applied to a fresh copy by itself, so one that is left out of the comparison
    // cannot hide behind another.
    for (const auto& change : std::vector<std::function<void(CMIVState&)>>{
             [](CMIVState& s) { s.SetOverlayMethod(2); },
             [](CMIVState& s) {
                 // Only the last coordinate moves, from 0.5 to 0.75, which proves that the whole
                 // cross is compared and not just its first parts.
                 s.SetOrthoCross({0.5f, 0.5f, 0.75f});
             },
             [](CMIVState& s) { s.SetCytoGrayScaleRange(3, 0.25, 1.0); },
             [](CMIVState& s) { s.SetChartRange(4, CQuantity(1.0, CUnit()), CQuantity(2.0, CUnit())); },
             [](CMIVState& s) { s.GetViewOptions().cytoBinaryLUTNames[2] = L"Fire"; },
         }) {
        CMIVState changed;
        changed.Assign(current);
        change(changed);
        EXPECT_TRUE(changed.DiffersFrom(current));
    }
    CMIVState unchanged;
    unchanged.Assign(current);
    unchanged.GetViewOptions().cytoBinaryLUTNames[4] = L"Fire";
    // The entry with index 2 made a difference above; the one with index 4 does not.
    EXPECT_FALSE(unchanged.DiffersFrom(current)) << "only the names of one to three channels count";

    // The drawn copy keeps its own movie, interaction and scan zoom.
    CMIVState copy;
    copy.SetMovieStep(-1);
    copy.SetInteracting(true);
    copy.GetViewOptions().zoomDisplayValue = 7;
    copy.SetMovieWrapAround(1);
    // The current state gets another step than the copy, 1 against -1, so that an Assign which
    // carried it over would be seen.
    current.SetMovieStep(1);
    copy.Assign(current);
    EXPECT_EQ(copy.GetMovieStep(), -1);
    EXPECT_TRUE(copy.IsInteracting());
    EXPECT_EQ(copy.GetViewOptions().zoomDisplayValue, 7);
    EXPECT_EQ(copy.GetMovieWrapAround(), 1);
    // The counterpart to the kept values: the calculation and the transformation do come over from
    // the source.
    EXPECT_EQ(copy.GetCalculationMethod(), eCalcFreeProjection);
    EXPECT_TRUE(copy.Get3DTransformation() == current.Get3DTransformation());
}

// The active window as the state asks it for its scale bar.
class CScaleBarWindow : public CModelImageViewerFace, public CMirellApplicationFace {
public:
    // Installs itself as the global application and remembers the former one, which the destructor
    // puts back; the objects must therefore be destroyed in reverse order of creation.
    CScaleBarWindow() : m_previous(CMirellApplicationFace::Get()) { CMirellApplicationFace::Set(this); }
    ~CScaleBarWindow() { CMirellApplicationFace::Set(m_previous); }
    CNDAImage* GetImage() override { return nullptr; }
    CModel* GetDocument() override { return nullptr; }
    bool EnsureScaleBar() override {
        // Counted even when the answer is no, so a test can tell a refused request from one that
        // was never made.
        ++asked;
        return canMakeOne;
    }
    CMirellExperiment* GetActiveExperiment() override { return nullptr; }
    void UpdateGUI() override {}
    CModelImageViewerFace* GetActiveImageViewer() const override {
        // The cast is needed because the const getter has to hand out a pointer that is not const.
        return active ? const_cast<CScaleBarWindow*>(this) : nullptr;
    }

    bool active = true;
    bool canMakeOne = true;
    int asked = 0;

private:
    CMirellApplicationFace* m_previous;
};

TEST_F(MIVStateTest, TheScaleBarIsShownAsTheActiveWindowMakesSureOfIt) {
    CMIVState state;
    CScaleBarWindow window;
    state.SetScaleBarShown(true);
    EXPECT_TRUE(state.IsScaleBarShown());
    window.canMakeOne = false;
    state.SetScaleBarShown(true);
    // A refusal does not merely keep the former setting: the bar was shown before and is now off.
    EXPECT_FALSE(state.IsScaleBarShown());
    EXPECT_EQ(window.asked, 2);

    window.canMakeOne = true;
    state.SetScaleBarShown(true);
    window.active = false;
    state.SetScaleBarShown(false);
    EXPECT_FALSE(state.IsScaleBarShown()) << "off needs no window";
    state.SetScaleBarShown(true);
    EXPECT_FALSE(state.IsScaleBarShown()) << "without an active window nothing changes";
    // Three requests in all: the first two calls and the one after canMakeOne was set again.
    // Switching off asks nobody, and without an active window there is nobody to ask.
    EXPECT_EQ(window.asked, 3);
}

TEST(C3DVectorTest, TheDifferenceAndTheLength) {
    const C3DVector a(4.0f, 6.0f, 3.0f);
    C3DVector result;
    // Subtract writes into the caller's vector and returns that same object, which comparing the
    // addresses proves.
    EXPECT_EQ(&a.Subtract(C3DVector(1.0f, 2.0f, 3.0f), result), &result);
    EXPECT_EQ(result, C3DVector(3.0f, 4.0f, 0.0f));
    // The difference is (3, 4, 0), so the length is the root of 9 + 16, which is 5.
    EXPECT_FLOAT_EQ(result.Length(), 5.0f);
    // The squares 9e40 and 16e40 exceed the float range of about 3.4e38, yet the root 5e20 fits
    // again; summing in float would give infinity.
    EXPECT_FLOAT_EQ(C3DVector(3e20f, 4e20f, 0.0f).Length(), 5e20f) << "the squares are summed in double";
}

} // namespace
