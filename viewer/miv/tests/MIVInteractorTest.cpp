#include "viewer/miv/MIVInteractor.h"

#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/tests/TestValues.h"
#include "platform/dc/DC.h"
#include "platform/dc/tests/Pixels.h"
#include "platform/testing/QtTestApp.h"
#include "render3d/core/3DInteractor.h"
#include "render3d/core/MIVContext.h"
#include "roi/core/ROI.h"
#include "viewer/miv/InteractionTranslatorCmd3D.h"
#include "viewer/miv/InteractorNOP.h"
#include "viewer/miv/MIVInteractionModel.h"
#include "viewer/miv/MIVOrthoInteractor.h"
#include "viewer/miv/MIVPaneInteractor.h"
#include "viewer/miv/tests/StandInWindow.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class MIVInteractorTest : public platform::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The model has to be set before the first event, since the panes and the state are
        // reached through it.
        m_interactor.SetModel(&m_window);
    }
    bool Click(int32_t x, int32_t y) { return m_interactor.OnLButtonDown(nullptr, m_client, 0, POINT{x, y}); }
    bool Key(UINT key) { return m_interactor.OnKeyDown(nullptr, m_client, key, 1, 0); }

    CStandInWindow m_window;
    CMIVInteractor m_interactor;
    const RECT m_client{0, 0, 300, 100};
};

TEST_F(MIVInteractorTest, AClickChoosesThePaneUnderIt) {
    m_window.SetPanes(2);
    m_window.m_state.SetCurrentPane(0);
    Click(50, 50);
    EXPECT_TRUE(m_window.m_madeCurrent.empty()) << "the current pane";
    Click(150, 50);
    Click(250, 50);
    // A press outside the panes is recorded too, as -1, because it takes the choice away from the
    // current pane.
    EXPECT_EQ(m_window.m_madeCurrent, (std::vector<int32_t>{1, -1}))
        << "the second pane, then outside every pane";
    // One update per change of the current pane; the first click, on the pane already current,
    // added none.
    EXPECT_EQ(m_window.m_updates, 2);
    EXPECT_FALSE(Click(250, 50)) << "outside every pane nothing takes the press";
}

TEST_F(MIVInteractorTest, APressThatChoosesAPaneStartsWhatThatPaneDoes) {
    m_window.SetPanes(2, eCalcRawData, eRender3D);
    // Starting without a current pane makes the order visible: the pane interactor goes by the
    // current pane, so the press has to make pane 1 current before it is passed on, or it would
    // end in the interactor that does nothing.
    m_window.m_state.SetCurrentPane(-1);
    Click(150, 50);
    EXPECT_EQ(m_window.m_madeCurrent, (std::vector<int32_t>{1}));
    EXPECT_EQ(m_interactor.GetName(), CString(L"3D")) << "the press reached the pane it made current";
}

TEST_F(MIVInteractorTest, ARightPressChoosesThePaneAndStillLetsTheContextMenuShow) {
    m_window.SetPanes(2);
    m_window.m_state.SetCurrentPane(0);
    EXPECT_FALSE(m_interactor.OnRButtonDown(nullptr, m_client, 0, POINT{150, 50}));
    EXPECT_EQ(m_window.m_madeCurrent, (std::vector<int32_t>{1}));
}

// A drag that draws nothing while Z.In waits, the select mode on, says how the field is marked; a click, a
// drag with a region tool, a drag over a marked field, one without Z.In or one on a pane that edits the
// scale bars says nothing.
TEST_F(MIVInteractorTest, ADragThatLeavesTheZoomInFieldUnmarkedSaysHowToMarkIt) {
    constexpr int32_t kSelectMove = 0, kRectangle = 3;
    m_window.SetPanes(1);
    m_window.m_state.SetCurrentPane(0);
    CMIVPane& pane = m_window.m_context.GetPane(0);
    pane.SetAuxiliaryViewKind(e_ROISET_ZOOMIN);
    // Returns the running total of messages, not those of this drag. After the one drag that
    // tells, the expected value therefore stays at 1.
    const auto drag = [&](POINT to) {
        m_interactor.OnLButtonDown(nullptr, m_client, 0, POINT{20, 20});
        m_interactor.OnLButtonUp(nullptr, m_client, 0, to);
        return m_window.m_zoomInFieldTold;
    };
    // The pane already has the zoom-in set here, so the missing Z.In alone keeps the message back.
    EXPECT_EQ(drag(POINT{80, 60}), 0) << "without Z.In";
    m_window.m_zoomIn = true;
    pane.SetAuxiliaryViewKind(e_ROISET_SCALEBAR);
    EXPECT_EQ(drag(POINT{80, 60}), 0) << "on the scale bars";
    pane.SetAuxiliaryViewKind(e_ROISET_ZOOMIN);
    EXPECT_EQ(drag(POINT{80, 60}), 1);
    // One pixel across and two down from the press at 20, 20 is too little to count as a drag.
    EXPECT_EQ(drag(POINT{21, 22}), 1) << "a click";
    m_window.m_state.GetViewOptions().roiInteractionMode = kRectangle;
    EXPECT_EQ(drag(POINT{80, 60}), 1) << "with Rect";
    // Back to the select mode, so that the marked field is the only thing left that can silence
    // the message.
    m_window.m_state.GetViewOptions().roiInteractionMode = kSelectMove;
    m_window.AddROIToSet(e_ROISET_ZOOMIN, new CROI);
    EXPECT_EQ(drag(POINT{80, 60}), 1) << "over a marked field";
}

TEST_F(MIVInteractorTest, DigitKeysChooseThePaneByNumber) {
    struct Case {
        int32_t current;
        UINT key;
        bool usedUp;
        int32_t after;
    };
    // Digit n stands for pane n - 1: '2' gives pane 1, '0' gives -1, and '9' with two panes also
    // ends at -1. The key is used up only when the current pane changes, so '9' passes on when
    // there was no current pane to begin with.
    const Case cases[] = {
        {0, '1', false, 0}, // the pane already current: the key passes on
        {0, '0', true, -1},   {-1, '1', true, 0}, {0, '2', true, 1}, {1, '9', true, -1}, // no ninth pane
        {-1, '9', false, -1}, {0, 'A', false, 0},
    };
    m_window.SetPanes(2);
    for (const Case& c : cases) {
        m_window.m_state.SetCurrentPane(c.current);
        EXPECT_EQ(Key(c.key), c.usedUp) << c.current << " " << char(c.key);
        EXPECT_EQ(m_window.m_state.GetCurrentPane(), c.after) << c.current << " " << char(c.key);
    }
}

TEST_F(MIVInteractorTest, AWheelTurnOfNothingIsNotPassedOn) {
    m_window.SetPanes(1, eCalcRawData, eRender3D);
    // A turn of zero has to be dropped before an interactor is looked for, which the empty name on
    // the next check proves.
    EXPECT_FALSE(m_interactor.OnMouseWheel(nullptr, m_client, 0, 0, POINT{50, 50}));
    EXPECT_EQ(m_interactor.GetName(), CString(L"")) << "no interactor was chosen";
    // The turn travels as an unsigned 16-bit value: -120 becomes 65416 and has to be read back as
    // signed.
    m_interactor.OnMouseWheel(nullptr, m_client, 0, DWORD(uint16_t(-120)), POINT{50, 50});
    EXPECT_EQ(m_interactor.GetName(), CString(L"3D"));
}

TEST_F(MIVInteractorTest, PastedHistogramRegionsAreYellowWhileTheHistogramIsTheQuantification) {
    CROIContainer& histogram = m_window.Container(e_ROISET_QUANTIFY_HISTOGRAMM);
    auto* roi = new CROI;
    roi->SetColour(RGB(255, 0, 0));
    // The region is put into the set directly; pasting then recolours what the set holds, so the
    // clipboard plays no part here.
    histogram.AddROI(roi);
    m_window.m_state.SetQuantificationMethod(1);
    m_interactor.OnPaste();
    EXPECT_EQ(roi->GetColour(), RGB(255, 0, 0));
    m_window.m_state.SetQuantificationMethod(4);
    m_interactor.OnPaste();
    EXPECT_EQ(roi->GetColour(), RGB(255, 255, 0));
}

TEST_F(MIVInteractorTest, ThePaneInteractorFitsWhatTheCurrentPaneShows) {
    struct Case {
        int32_t calculationMethod, renderingMethod;
        uint32_t displayFlag;
        int32_t current;
        const wchar_t* name;
    };
    // The 3-D interactor is chosen for both spatial renderings and also for a 3-D cytofluorogram
    // pane, whatever its rendering method. The last row has a pane rendered in 3-D but none
    // current, and the current pane decides.
    const Case cases[] = {
        {eCalcRawData, eRender3D, 0, 0, L"3D"},
        {eCalcRawData, eRender25D, 0, 0, L"3D"},
        {eCalcRawData, eRender2D, CMIVState::kFlagCyto3D, 0, L"3D"},
        {eCalcOrthoSection, eRender2D, 0, 0, L"ortho"},
        {eCalcRawData, eRender2D, 0, 0, L"NOP"},
        {eCalcRawData, eRender3D, 0, -1, L"NOP"}, // no current pane
    };
    for (const Case& c : cases) {
        // A new window and pane interactor for each row make sure the choice is made afresh and
        // not kept from the row before.
        CStandInWindow window;
        window.SetPanes(1, c.calculationMethod, c.renderingMethod, c.displayFlag);
        window.m_state.SetCurrentPane(c.current);
        CMIVPaneInteractor pane;
        pane.SetModel(&window);
        CInteractor& chosen = pane.Choose();
        // The cross interactor is recognised by its class, the others by the name they report.
        const CString name =
            dynamic_cast<CMIVOrthoInteractor*>(&chosen) ? CString(L"ortho") : chosen.GetName();
        EXPECT_EQ(name, CString(c.name))
            << c.calculationMethod << " " << c.renderingMethod << " " << c.current;
    }
}

TEST_F(MIVInteractorTest, TheThreeDInteractorTurnsTheViewOfTheWindowItWasChosenFor) {
    m_window.SetPanes(1, eCalcRawData, eRender3D);
    CInteractor& chosen = m_interactor.GetPaneInteractor()->Choose();
    // The inner cast is to a reference and throws when another interactor was chosen; the outer
    // one yields null for a foreign target, which the assertion below catches.
    auto* target =
        dynamic_cast<CInteractionTranslatorCmd3D*>(dynamic_cast<C3DInteractor&>(chosen).GetTarget());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetModel(), &m_window);
    // The code that created the target has given up its own reference, so the target goes when the
    // interactor lets go of it.
    EXPECT_EQ(target->GetRefCount(), 1u) << "held by the interactor alone";
    // Addresses are compared: the interactor has to work on the state's own transformation, since
    // a copy would miss turns made elsewhere.
    EXPECT_EQ(target->GetTransformation(), &m_window.m_state.Get3DTransformation());
}

// Commands run, and their macro lines are recorded, while the dispatcher is registered.
class TranslatorCmd3DTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        // Recorded lines land in m_lines instead of a macro. The callback captures this fixture,
        // so TearDown has to take it out again before the fixture is destroyed.
        CCommandLogic::SetMacroRecorder([this](const CString& line) {
            m_lines.push_back(line.Str());
            return true;
        });
        CCommandDispatcher::Register(&m_dispatcher);
        GetCommandLogic()->StartRecording();
        m_translator->SetModel(&m_window);
    }
    void TearDown() override {
        // The translator is counted by reference, so it is released and not deleted. This happens
        // while the window it was given still exists, as members are destroyed only after
        // TearDown.
        m_translator->Release();
        CCommandDispatcher::Register(nullptr);
        CCommandLogic::DestroyInstance();
        CCommandLogic::SetMacroRecorder({});
        HermeticTest::TearDown();
    }

    CStandInWindow m_window;
    CCommandDispatcher m_dispatcher;
    std::vector<std::wstring> m_lines;
    CInteractionTranslatorCmd3D* m_translator = new CInteractionTranslatorCmd3D;
};

TEST_F(TranslatorCmd3DTest, ADragTurnsTheStateAtOnceAndItsEndIsOneRecordedCommand) {
    C3DTransformation turned;
    turned.Rotate(10, 0);
    m_translator->SetInteractionActive(true);
    EXPECT_TRUE(m_window.m_state.IsInteracting());
    // While the interaction is active the turn is written straight to the state, so the view can
    // follow the mouse without a command for each step.
    m_translator->SetTransformation(turned);
    EXPECT_EQ(m_window.m_state.Get3DTransformation(), turned);
    turned.Rotate(0, 5);
    m_translator->SetTransformation(turned);
    EXPECT_TRUE(m_lines.empty()) << "nothing is recorded while the drag goes on";

    // Ending the interaction records nothing by itself; the transformation set after it is the one
    // that becomes a command. The order matters, because a final turn sent while still active
    // would leave no line in the macro.
    m_translator->SetInteractionActive(false);
    EXPECT_FALSE(m_window.m_state.IsInteracting());
    turned.Rotate(3, 3);
    m_translator->SetTransformation(turned);
    EXPECT_EQ(m_window.m_state.Get3DTransformation(), turned);
    // Comparing the whole list proves that the drag as a whole left exactly one line.
    EXPECT_EQ(m_lines, (std::vector<std::wstring>{L"\t' Set3DTransformation"}));
}

TEST_F(TranslatorCmd3DTest, WithoutACommandLogicTheFinalTurnIsStillKept) {
    CCommandDispatcher::Register(nullptr);
    C3DTransformation turned;
    turned.Rotate(45, 0);
    // No interaction was started, so this is the path of a final turn, which would normally run as
    // a command. With the dispatcher gone it has to reach the state directly.
    m_translator->SetTransformation(turned);
    EXPECT_EQ(m_window.m_state.Get3DTransformation(), turned);
}

TEST_F(TranslatorCmd3DTest, TheNavigationModeOfTheStateBecomesTheInteractorsAction) {
    // Pairs of the state's mode and the expected action. Only modes 0, 1 and 2 are translated; a
    // value above or below that range, here 7 and -1, gives action 0.
    const std::pair<int32_t, int32_t> cases[] = {{0, 4}, {1, 1}, {2, 5}, {7, 0}, {-1, 0}};
    for (const auto& [mode, action] : cases) {
        m_window.m_state.GetViewOptions().navigationMode3D = mode;
        EXPECT_EQ(m_translator->GetNavigationMode(), action) << mode;
    }
}

// The cross of the orthogonal sections over panes 0 to 2, each showing a 50 x 40 image stretched over
// its inner rectangle.
class MIVOrthoInteractorTest : public MIVInteractorTest {
protected:
    void SetUp() override {
        MIVInteractorTest::SetUp();
        // How a move is treated depends on its speed, so the tests supply the time themselves. The
        // tick source is static and shared by all cross interactors, and this one captures the
        // fixture, hence the restore in TearDown.
        m_previousTicks = CMIVOrthoInteractor::SetTickSource([this] { return m_ticks; });
        m_window.SetPanes(3, eCalcOrthoSection);
        // Stretched, the image fills the inner rectangle in both directions despite its 50 x 40
        // shape, so a fraction of the rectangle is the same fraction of the image.
        m_window.m_context.SetStretchToFill(1);
        m_image.AddDimension(Dimension(NDKind::X, 50), 0);
        m_image.AddDimension(Dimension(NDKind::Y, 40), 0);
        auto stage = std::make_unique<CMIVContext::SStage>();
        // The stage needs one entry for each pane; the same image serves all three, as only its
        // geometry matters.
        for (int32_t p = 0; p < 3; ++p)
            stage->images.Add(&m_image);
        m_window.m_context.PushStage(std::move(stage));
    }
    void TearDown() override {
        CMIVOrthoInteractor::SetTickSource(m_previousTicks);
        MIVInteractorTest::TearDown();
    }
    RECT Inner(int32_t pane) { return m_window.m_context.GetPane(pane).GetInnerRect(); }

    CNDMultiDimImage m_image;
    uint32_t m_ticks = 1000;
    CMIVOrthoInteractor::TickSource m_previousTicks;
    CMIVOrthoInteractor m_cross;
};

TEST_F(MIVOrthoInteractorTest, ASlowLongMoveOnlyMovesTheDrawnCrossAndTheReleaseRestoresThePixels) {
    // A single pane 300 pixels wide replaces the three, because the move of 200 pixels below would
    // not fit into one of 100.
    m_window.SetPanes(1, eCalcOrthoSection);
    m_window.m_context.GetPane(0).SetRect(RECT{0, 0, 300, 100});
    m_cross.SetModel(&m_window);
    m_cross.SetPane(&m_window.m_context.GetPane(0));
    const RECT inner = Inner(0);
    // The cross is drawn into the window's image itself, so the untouched pixels are copied now
    // for the comparison at the end.
    const QImage before = m_window.m_window.copy();
    const std::array<float, 3> cross = m_window.m_state.GetOrthoCross();

    EXPECT_TRUE(m_cross.OnLButtonDown(nullptr, inner, 0, POINT{20, 30}));
    // The point shares its height with the press but lies 80 pixels to the right, so only the
    // horizontal line can have coloured it.
    EXPECT_NE(PixelAt(m_window.m_window, 100, 30), kBackground) << "the horizontal line of the cross";
    m_ticks += 2000; // 200 pixels in two seconds: 100 per second
    EXPECT_TRUE(m_cross.OnMouseMove(nullptr, inner, 0, POINT{220, 30}));
    // At y = 60 the point is clear of the horizontal line at 30, so it shows whether the vertical
    // line at x = 20 was erased.
    EXPECT_EQ(PixelAt(m_window.m_window, 20, 60), kBackground) << "the old vertical line is gone";
    EXPECT_NE(PixelAt(m_window.m_window, 220, 60), kBackground);
    EXPECT_EQ(m_window.m_state.GetOrthoCross(), cross);
    EXPECT_EQ(m_window.m_updates, 0);
    // Set by hand, to show that the release ends the interaction even when it has no position to
    // store.
    m_window.m_state.SetInteracting(true);
    // A release outside the image erases the cross and stores nothing.
    EXPECT_TRUE(m_cross.OnLButtonUp(nullptr, inner, 0, POINT{500, 500}));
    EXPECT_EQ(m_window.m_window, before);
    EXPECT_EQ(m_window.m_state.GetOrthoCross(), cross);
    EXPECT_FALSE(m_window.m_state.IsInteracting());
}

TEST_F(MIVOrthoInteractorTest, OtherMovesStoreTheFractionsOfThePointInThePanesImage) {
    struct Case {
        int32_t pane;
        std::array<float, 3> cross;
    };
    // Each pane's inner rectangle is 96 x 96; the point lies a quarter across and half down.
    const Case cases[] = {
        {0, {0.25f, 0.5f, 0.1f}},
        {1, {0.1f, 0.5f, 0.25f}}, // z from across, y from down
        {2, {0.25f, 0.1f, 0.5f}},
    };
    for (const Case& c : cases) {
        // Each pane sets two of the three coordinates; the third has to keep this 0.1. Pane 2, for
        // example, changes x and z and leaves y alone.
        m_window.m_state.SetOrthoCross({0.1f, 0.1f, 0.1f});
        // The window is shared by all rows, so its counters start again for each.
        m_window.m_updates = m_window.m_refreshes = 0;
        m_cross.SetModel(&m_window);
        m_cross.SetPane(&m_window.m_context.GetPane(c.pane));
        const RECT inner = Inner(c.pane);
        // 24 of 96 pixels is 0.25 and 48 of 96 is 0.5. Both are exact as floats, so the cross can
        // be compared for equality.
        const POINT point{inner.left + 24, inner.top + 48};
        m_cross.OnLButtonDown(nullptr, inner, 0, POINT{inner.left + 20, inner.top + 48});
        // 4 pixels in 10 milliseconds are 400 per second: unlike the 200 pixels at 100 per second
        // in the test before, this move is short and fast, and so stores the cross at once.
        m_ticks += 10;
        EXPECT_TRUE(m_cross.OnMouseMove(nullptr, inner, 0, point)) << "a short move";
        EXPECT_EQ(m_window.m_state.GetOrthoCross(), c.cross) << c.pane;
        EXPECT_EQ(m_window.m_updates, 1);
        EXPECT_EQ(m_window.m_refreshes, 1);
        m_cross.OnLButtonUp(nullptr, inner, 0, point);
        EXPECT_EQ(m_window.m_refreshes, 2) << "the release stores it again";
    }
}

TEST_F(MIVOrthoInteractorTest, MovesWithoutAPressDoNothing) {
    m_cross.SetModel(&m_window);
    m_cross.SetPane(&m_window.m_context.GetPane(0));
    // The move still counts as handled, although without a press it neither draws nor stores
    // anything.
    EXPECT_TRUE(m_cross.OnMouseMove(nullptr, Inner(0), 0, POINT{30, 30}));
    EXPECT_EQ(m_window.m_updates, 0);
}

} // namespace
