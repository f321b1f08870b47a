// Which ROI set each pane of the main image window shows beside its image.

#include "render3d/scene/AuxiliaryViewModes.h"
#include "render3d/scene/MIVPaneImaging.h"

#include "jobs/core/testing/ScannerModes.h"
#include "platform/testing/HermeticTest.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVState.h"
#include "viewer/miv/tests/StandInApplication.h"
#include "viewer/miv/tests/StandInViewer.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using scanner_testing::CScannerModes;

class AuxiliaryViewKindTest : public platform::testing::HermeticTest {};

// Most rows switch on several modes at once and expect the set of the strongest, so the table pins
// an order of precedence and not just a mapping. A new mode needs a row against its neighbours on
// both sides of that order.
TEST_F(AuxiliaryViewKindTest, TheModesOfTheInstrumentComeBeforeThoseOfThePaneAndTheWindow) {
    struct SCase {
        const char* name;
        SAuxiliaryViewModes modes;
        uint32_t displayFlag;
        std::function<void(CMIVState&)> setUp;
        EROISet expected;
    };
    // The setters run later, inside the loop, so the method is captured by value; a reference to
    // the parameter would dangle by then.
    const auto quantification = [](int32_t method) {
        return [method](CMIVState& state) { state.SetQuantificationMethod(method); };
    };
    const auto topoLevel = [](CMIVState& state) { state.SetTopoViewFlag(true); };
    const auto mask = [](CMIVState& state) { state.SetMaskShown(true); };
    const auto none = [](CMIVState&) {};
    const auto tool = [](int32_t mode) {
        return [mode](CMIVState& state) { state.GetViewOptions().roiInteractionMode = mode; };
    };
    // These tools matter only to the two rows where zoom-in and scale bar editing are both on:
    // with kSelectRotate the scale bars win, with kRectangle the zoom-in does.
    constexpr int32_t kSelectRotate = 1, kRectangle = 3;
    SAuxiliaryViewModes busy;
    busy.applicationBusy = true;
    // Works on a copy and returns it, so calls can be nested and the shared busy value keeps its
    // single flag for the rows after.
    const auto with = [](SAuxiliaryViewModes modes, bool SAuxiliaryViewModes::*mode) {
        modes.*mode = true;
        return modes;
    };
    // Busy does not merely drop to the next mode in line: the y line selection and the ROI scan
    // while busy give no set at all, although levelling or live cell would otherwise apply. The
    // zoom-in is kept while busy. Display flags are matched as a whole, so kFlagCyto2D together
    // with kFlagOverlay is not taken for a cytofluorogram pane. Below these the quantification
    // method decides; 0 and 5 share the profile set, 1 and 2 the live cell set, and 6 and 7 have
    // none.
    const SCase cases[] = {
        {"plain image", {}, 0, none, e_ROISET_NONE},
        {"FRET wizard over everything",
         with(with(busy, &SAuxiliaryViewModes::scaleBarEditing), &SAuxiliaryViewModes::fretWizardROIs),
         CMIVState::kFlagCyto3D, topoLevel, e_ROISET_XYZ_CALIBRATION},
        {"scale bar over everything",
         with(with({}, &SAuxiliaryViewModes::roiScan), &SAuxiliaryViewModes::scaleBarEditing), 0, topoLevel,
         e_ROISET_SCALEBAR},
        {"scale bar moved while Z.In waits",
         with(with({}, &SAuxiliaryViewModes::zoomIn), &SAuxiliaryViewModes::scaleBarEditing), 0,
         tool(kSelectRotate), e_ROISET_SCALEBAR},
        {"Rect while Z.In waits and the scale bars are edited",
         with(with({}, &SAuxiliaryViewModes::zoomIn), &SAuxiliaryViewModes::scaleBarEditing), 0,
         tool(kRectangle), e_ROISET_ZOOMIN},
        {"y line selection", with({}, &SAuxiliaryViewModes::yLineSelection), 0, topoLevel,
         e_ROISET_SCANFIELDDIRECTION},
        {"y line selection while busy", with(busy, &SAuxiliaryViewModes::yLineSelection), 0, topoLevel,
         e_ROISET_NONE},
        {"topography levelling", with({}, &SAuxiliaryViewModes::roiScan), 0, topoLevel, e_ROISET_TOPOLEVEL},
        {"ROI scan", with({}, &SAuxiliaryViewModes::roiScan), 0, quantification(1), e_ROISET_ROISCAN},
        {"ROI scan while busy", with(busy, &SAuxiliaryViewModes::roiScan), 0, quantification(1),
         e_ROISET_NONE},
        {"zoom-in", with(busy, &SAuxiliaryViewModes::zoomIn), 0, none, e_ROISET_ZOOMIN},
        {"bleach", with({}, &SAuxiliaryViewModes::bleach), CMIVState::kFlagCyto2D, mask, e_ROISET_BLEACH},
        {"3-D cytofluorogram pane", {}, CMIVState::kFlagCyto3D, mask, e_ROISET_CF3D},
        {"2-D cytofluorogram pane", {}, CMIVState::kFlagCyto2D, mask, e_ROISET_CF2D},
        {"untiled pane of several flags",
         {},
         CMIVState::kFlagCyto2D | CMIVState::kFlagOverlay,
         none,
         e_ROISET_NONE},
        {"mask on a channel pane", {}, 0, mask, e_ROISET_CFMASK},
        {"profile", {}, 0, quantification(0), e_ROISET_QUANTIFY_PROFILE},
        {"materials", {}, 0, quantification(5), e_ROISET_QUANTIFY_PROFILE},
        {"live cell", {}, 0, quantification(1), e_ROISET_QUANTIFY_LIVECELL},
        {"fast live cell", {}, 0, quantification(2), e_ROISET_QUANTIFY_LIVECELL},
        {"sum profile", {}, 0, quantification(3), e_ROISET_QUANTIFY_SUM_PROFILE},
        {"histogram", {}, 0, quantification(4), e_ROISET_QUANTIFY_HISTOGRAMM},
        {"cytofluorogram mask quantification", {}, 0, quantification(6), e_ROISET_NONE},
        {"volume curve", {}, 0, quantification(7), e_ROISET_NONE},
        {"surface area", {}, 0, quantification(8), e_ROISET_QUANTIFY_SURFACEAREA},
        {"area analysis", {}, 0, quantification(9), e_ROISET_QUANTIFY_AREAANALYSIS},
    };
    for (const SCase& c : cases) {
        // A new state and pane for each row keep a flag set by one row, such as levelling, from
        // deciding the next. The state is declared first and therefore outlives the pane that is
        // given its address.
        CMIVState state;
        c.setUp(state);
        CMIVPaneDescr descr;
        descr.displayFlag = c.displayFlag;
        CMIVPaneImaging pane(descr);
        pane.SetState(&state);
        // This overload works the kind out from the modes passed in, so no scanner, application or
        // viewer has to be set up for the table.
        EXPECT_EQ(pane.GetAuxiliaryViewKind(c.modes), c.expected) << c.name;
    }
}

TEST_F(AuxiliaryViewKindTest, TheModesAreReadFromTheApplicationAndTheScanner) {
    // At this point there is neither a scanner nor an application with an active window, and
    // reading the modes has to cope with that and report them as off.
    CStandInViewer viewer{QImage()};
    SAuxiliaryViewModes modes = SAuxiliaryViewModes::Current(viewer);
    EXPECT_FALSE(modes.fretWizardROIs || modes.scaleBarEditing || modes.roiScan || modes.zoomIn ||
                 modes.bleach || modes.applicationBusy || modes.evaluatedBleachRegions);

    CScannerModes scanner;
    CApplicationWithActiveWindow application;
    // The modes come from three places: zoom-in and bleach from the scanner, the FRET wizard and
    // the evaluated image from the application, the scale bars and the busy state from the viewer.
    scanner.zoomIn = scanner.bleach = true;
    viewer.m_scaleBar = true;
    application.fretWizard = true;
    // The evaluated bleach regions show over the evaluated measurement's images alone.
    CNDMultiDimImage evaluated, other;
    application.evaluatedImage = &evaluated;
    // Both images are equally empty, so only the identity of the object the viewer shows can tell
    // them apart.
    viewer.m_image = &other;
    EXPECT_FALSE(SAuxiliaryViewModes::Current(viewer).evaluatedBleachRegions);
    viewer.m_image = &evaluated;
    viewer.m_busy = true;
    modes = SAuxiliaryViewModes::Current(viewer);
    EXPECT_TRUE(modes.fretWizardROIs);
    EXPECT_TRUE(modes.evaluatedBleachRegions);
    EXPECT_TRUE(modes.scaleBarEditing);
    // The one scanner mode left off above; it shows that the scanner's modes are read one by one
    // and do not follow from its mere presence.
    EXPECT_FALSE(modes.roiScan);
    EXPECT_TRUE(modes.zoomIn);
    EXPECT_TRUE(modes.bleach);
    EXPECT_TRUE(modes.applicationBusy);
}

// Each window's panes edit its own scale bars while they are placed, whichever window is active: the bars
// placed in one window leave the regions of another one to its panes.
TEST_F(AuxiliaryViewKindTest, TheScaleBarModeIsTheWindowsOwnNotTheActiveWindows) {
    CApplicationWithActiveWindow application;
    CStandInViewer viewer{QImage()};
    for (const bool active : {false, true})
        for (const bool own : {false, true}) {
            // This is the flag of the active window. With it on and the viewer's own off the mode
            // has to be off, and the other way round it has to be on.
            application.scaleBar = active;
            viewer.m_scaleBar = own;
            EXPECT_EQ(SAuxiliaryViewModes::Current(viewer).scaleBarEditing, own)
                << "the active window " << active << ", the window itself " << own;
        }
}

// The bleach regions a wizard evaluates are drawn for a look under whatever set a pane shows and edits,
// and not a second time over a pane that edits them.
TEST_F(AuxiliaryViewKindTest, ThePanesShowTheEvaluatedBleachRegionsBesideTheirOwnSet) {
    CMIVState state;
    // Method 4 is the histogram, which gives the pane a set of its own to edit when no instrument
    // mode is on.
    state.SetQuantificationMethod(4);
    CMIVContext context;
    std::vector<std::unique_ptr<CMIVPane>> panes;
    panes.push_back(std::make_unique<CMIVPaneImaging>(CMIVPaneDescr{}));
    context.SetPanes(std::move(panes));
    // The panes were moved into the context, so from here they can be reached only through it.
    context.GetPane(0).SetState(&state);
    struct SCase {
        const char* name;
        SAuxiliaryViewModes modes;
        EROISet edited, shownOnly;
    };
    SAuxiliaryViewModes evaluated;
    evaluated.evaluatedBleachRegions = true;
    SAuxiliaryViewModes evaluatedWhileScanning = evaluated;
    evaluatedWhileScanning.roiScan = true;
    // The evaluated regions are shown under the kind e_ROISET_ROISCAN. In the last row the ROI
    // scan makes that same kind the edited one, so the shown-only kind has to fall back to none.
    const SCase cases[] = {
        {"no wizard evaluates", {}, e_ROISET_QUANTIFY_HISTOGRAMM, e_ROISET_NONE},
        {"a wizard evaluates", evaluated, e_ROISET_QUANTIFY_HISTOGRAMM, e_ROISET_ROISCAN},
        {"the scan regions edited", evaluatedWhileScanning, e_ROISET_ROISCAN, e_ROISET_NONE},
    };
    for (const SCase& c : cases) {
        // The context is kept from row to row on purpose: the second row leaves e_ROISET_ROISCAN
        // as the shown-only kind, and the third passes only if the assignment also clears what was
        // there before.
        AssignROISets(context, c.modes);
        // Without an argument the pane reports the kind the assignment stored, not one worked out
        // on the spot.
        EXPECT_EQ(context.GetPane(0).GetAuxiliaryViewKind(), c.edited) << c.name;
        EXPECT_EQ(context.GetPane(0).GetShownOnlyKind(), c.shownOnly) << c.name;
    }
}

} // namespace
