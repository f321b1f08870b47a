/*
 * Exercises the base of the control panels: its help regions, help pane, tiled background and
 * close button. The sample panel creates its controls and regions in OnCreate and draws
 * background, group box and help pane in OnDraw. Instead of moving the real pointer, the fixture
 * installs a cursor probe that answers from m_cursor and m_under, and calls OnTimer itself for
 * each tick. A tick finds the region under the point, and the pane's body then shows that region's
 * text. The pane exists only after the first paint, so Opened lets the events run, while Shown
 * stops before them.
 */
#include "workspace/core/BaseDlgControl.h"

#include "foundation/gui/CursorProbe.h"
#include "platform/dc/WindowHandles.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/tests/DialogHelpFile.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QPaintEvent>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Given to the close button on creation and expected back from its GetId.
constexpr UINT kCloseCommand = 4711;

// A panel as the control panels are made on the base: its controls with labels from the help file,
// each a help region, a group box and the help pane.
class SamplePanel : public CBaseDlgControl {
public:
    explicit SamplePanel(const wchar_t* name) : m_name(name) {}

    QLabel* label = nullptr;
    QSlider* slider = nullptr;
    QComboBox* combo = nullptr;
    QWidget* group = nullptr;
    QPushButton* grandchild = nullptr;
    // The body texts of the help pane at each repaint of the pane's body.
    std::vector<std::wstring> bodyPaints;

    void OnUpdate(const std::vector<uint32_t>&) override {}

    int OnCreate() override {
        // The base is created first, and its failure is passed on as -1 before any control is
        // made.
        if (CBaseDlgControl::OnCreate() != 0)
            return -1;
        SetDialogName(m_name);
        label = new QLabel(QString::fromStdWString(GetHelpText(L"__StaticText_Gain").Str()), this);
        label->setGeometry(30, 30, 120, 20);
        // The label would fill its own background; the drawing test checks that the light content
        // colour shows there all the same.
        label->setAutoFillBackground(true);
        slider = new QSlider(Qt::Horizontal, this);
        slider->setGeometry(150, 30, 150, 20);
        combo = new QComboBox(this);
        combo->addItems({"Low", "High"});
        combo->setGeometry(150, 70, 150, 24);
        group = new QWidget(this);
        group->setGeometry(30, 110, 120, 60);
        grandchild = new QPushButton("Calibrate", group);
        grandchild->setGeometry(10, 10, 100, 24);
        // The button inside the group needs no call of its own, because a child that was not
        // hidden explicitly shows together with its parent.
        for (QWidget* control : {static_cast<QWidget*>(label), static_cast<QWidget*>(slider),
                                 static_cast<QWidget*>(combo), group})
            control->show();
        // The order of registration counts: where regions overlap, the one added last wins.
        AddHelpWindow(L"__Slider_Gain", slider);
        AddHelpWindow(L"__ComboBox_Preamplifier", combo);
        AddHelpWindow(L"__Group", group);
        CreateCloseButton(kCloseCommand);
        return 0;
    }

protected:
    void OnDraw(CDC& dc) override {
        // The background goes first, as it would cover the group box and the pane if drawn after
        // them.
        DrawPanelBackground(dc);
        DrawGroupBox(dc, RECT{25, 100, 160, 180}, L"Gain");
        DrawHelpPane(dc);
    }
    void paintEvent(QPaintEvent* event) override {
        // The base paints first, so the pane is up to date when its text is read. Comparing the
        // event's rectangle with the body's leaves out paints of the whole panel and records just
        // those asked for the body alone.
        CBaseDlgControl::paintEvent(event);
        if (GetHelpPane() && event->rect() == ToQRect(GetHelpPane()->GetBodyRect()))
            bodyPaints.push_back(GetHelpPane()->GetBodyText());
    }

private:
    const wchar_t* m_name;
};

class BaseDlgControlTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        SetFolder("VARNOK_SHARE_DIR", Root() / "share");
        m_file.emplace(Root() / "share");
        // Dialog_Signal has texts that fit the pane's two lines, Dialog_Long a head too wide for
        // the header, and Dialog_Wordy a help that needs more than two lines. A test that needs a
        // dialog without any entry uses a name not listed here.
        m_file->WriteDialogs(
            R"(<Dialog ID="Dialog_Signal"><Head>Signal</Head>)"
            R"(<Help ID="__StaticText_Gain"><Text>Gain</Text></Help>)"
            R"(<Help ID="__Slider_Gain"><Text>Sets the detector gain.</Text></Help>)"
            R"(<Help ID="__ComboBox_Preamplifier"><Text>Chooses the amplification.</Text></Help>)"
            R"(<Help ID="__Group"><Text>The calibration.</Text></Help></Dialog>)"
            R"(<Dialog ID="Dialog_Long"><Head>A head far too long for the header line of)"
            R"( the help pane of a panel</Head></Dialog>)"
            R"(<Dialog ID="Dialog_Wordy"><Head>Wordy</Head>)"
            R"(<Help ID="__Slider_Gain"><Text>Move the slider to set the gain of the detector, which)"
            R"( amplifies its signal before the image takes it.</Text></Help></Dialog>)");
        // Both functions read the fixture's members at the time of the call, so a test can change
        // m_cursor or m_under between ticks. The previous probe is kept for TearDown.
        m_previousProbe = SetCursorProbe(
            SCursorProbe{[this] { return m_cursor; }, [this](POINT point) { return m_under(point); }});
    }
    void TearDown() override {
        // The installed probe refers to this fixture and must be gone before the fixture is.
        SetCursorProbe(m_previousProbe);
        m_file.reset();
        WidgetsTest::TearDown();
    }
    std::unique_ptr<SamplePanel> Opened(int width, const wchar_t* name = L"Dialog_Signal") {
        auto panel = Shown(width, name);
        // Lets the first paint happen, which creates the help pane; tests that use GetHelpPane
        // right away depend on it.
        QApplication::processEvents();
        return panel;
    }
    // Shown, its first paint still to come.
    std::unique_ptr<SamplePanel> Shown(int width, const wchar_t* name = L"Dialog_Signal") {
        auto panel = std::make_unique<SamplePanel>(name);
        EXPECT_TRUE(panel->Create(RECT{0, 0, width, 300}, nullptr, 100));
        // The window under a point: the panel's direct child there, else the panel.
        SamplePanel* raw = panel.get();
        // Holds the bare pointer of the newest panel, so ticks are meant for that panel and only
        // while it lives. With two panels open, the one opened last is the one that gets looked
        // up.
        m_under = [raw](POINT point) -> QWidget* {
            QWidget* child = raw->childAt(raw->mapFromGlobal(QPoint(point.x, point.y)));
            // childAt returns the deepest widget, so the loop climbs to the panel's direct child:
            // a point on the Calibrate button yields the group around it.
            while (child && child->parentWidget() != raw)
                child = child->parentWidget();
            return child ? child : raw;
        };
        return panel;
    }
    // One tick of the help timer with the cursor over the widget's centre.
    void TickOver(SamplePanel& panel, const QWidget* widget, QPoint offset = {}) {
        const QPoint point = widget->mapToGlobal(widget->rect().center() + offset);
        Tick(panel, point);
    }
    void Tick(SamplePanel& panel, QPoint screen) {
        m_cursor = POINT{screen.x(), screen.y()};
        // Calling the handler directly makes the number of ticks exact, independent of the real
        // timer. The events that follow carry out the repaint it asked for, so bodyPaints is
        // complete on return.
        panel.OnTimer(CBaseDlgControl::kHelpTimerId);
        QApplication::processEvents();
    }

    std::optional<DialogHelpFile> m_file;
    POINT m_cursor{0, 0};
    std::function<QWidget*(POINT)> m_under = [](POINT) { return nullptr; };
    SCursorProbe m_previousProbe;
};

TEST_F(BaseDlgControlTest, TheHelpPaneNeedsRoomAndAHeadThatFits) {
    // The pane runs from x 15 to the width less 78. At 243 that is 15 to 165, or 150 pixels, and
    // the pane appears; at 242 it would be 149, and there is none. A head too long for the line is
    // replaced by "Help Viewer", and an unknown dialog gets a pane with an empty header.
    const struct {
        int width;
        const wchar_t* dialog;
        const wchar_t* header; // null: no pane
    } cases[] = {
        {240, L"Dialog_Signal", nullptr},      {242, L"Dialog_Signal", nullptr},
        {243, L"Dialog_Signal", L"Signal"},    {400, L"Dialog_Signal", L"Signal"},
        {400, L"Dialog_Long", L"Help Viewer"}, {400, L"Dialog_Missing", L""},
    };
    for (const auto& c : cases) {
        auto panel = Opened(c.width, c.dialog);
        panel->repaint();
        if (!c.header) {
            EXPECT_EQ(panel->GetHelpPane(), nullptr) << c.width;
            // Without a pane there is nothing further to measure, and the checks below would go
            // through a null pointer.
            continue;
        }
        ASSERT_NE(panel->GetHelpPane(), nullptr) << c.width;
        EXPECT_EQ(panel->GetHelpPane()->GetHeader(), c.header) << c.width;
        const RECT pane = panel->GetHelpPane()->GetPane();
        EXPECT_EQ(pane.left, 15);
        // In a panel 300 high the pane spans 240 to 292, which is 52 pixels with 8 left below it.
        EXPECT_EQ(pane.top, 240);
        EXPECT_EQ(pane.right, c.width - 78);
        EXPECT_EQ(pane.bottom, 292);
    }
}

// A help of the dialog longer than the body's two lines makes the pane taller by the lines it needs
// more, upwards, and the content area ends as far above it as before: the help shows whole.
TEST_F(BaseDlgControlTest, TheHelpPaneGrowsToHoldTheDialogsLongestHelpAboveTheContentArea) {
    auto twoLines = Opened(300);
    twoLines->repaint();
    ASSERT_NE(twoLines->GetHelpPane(), nullptr);
    EXPECT_EQ(twoLines->GetHelpPane()->GetPane().top, 240);
    // The content area ends 10 pixels above the pane: 240 less 10. The taller pane below must keep
    // the same distance.
    EXPECT_EQ(twoLines->GetInnerRect().bottom, 230);

    auto panel = Opened(300, L"Dialog_Wordy");
    // The pane is sized by the dialog's longest help, but the body holds a text only once a region
    // is hit, so the slider is hovered before the text's place is measured.
    TickOver(*panel, panel->slider);
    panel->repaint();
    ASSERT_NE(panel->GetHelpPane(), nullptr);
    const RECT pane = panel->GetHelpPane()->GetPane();
    EXPECT_LT(pane.top, 240);
    EXPECT_EQ(pane.bottom, 292);
    EXPECT_EQ(panel->GetInnerRect().bottom, pane.top - 10);
    const QRect body = ToQRect(panel->GetHelpPane()->GetBodyRect());
    const QRect place = panel->GetHelpPane()->GetBodyPlace();
    // Makes sure the sample text really wraps to more than two lines in the body's font; otherwise
    // the growth would not be tested.
    EXPECT_GT(place.height(),
              2 * QFontMetrics(CBaseDlgControl::GetMainOrSharedFontFactory().GetFontTahoma11()->GetQFont())
                      .height());
    EXPECT_TRUE(body.contains(place))
        << place.x() << "," << place.y() << " " << place.width() << "x" << place.height() << " in "
        << body.x() << "," << body.y() << " " << body.width() << "x" << body.height();
}

TEST_F(BaseDlgControlTest, MovingOverRegionsShowsEachTextOnceAndLeavingClearsItOnce) {
    auto panel = Opened(400);
    // Forgets the paints made while the panel opened.
    panel->bodyPaints.clear();
    for (int tick = 0; tick < 20; ++tick) {
        // Seven ticks move over the slider from 3 pixels left of its centre to 3 right, seven rest
        // on the combo box, and six on bare panel at (350, 200), which no region covers. The 20
        // ticks must give just three body paints, one for each change of text.
        if (tick < 7)
            TickOver(*panel, panel->slider, QPoint(tick - 3, 0));
        else if (tick < 14)
            TickOver(*panel, panel->combo);
        else
            Tick(*panel, panel->mapToGlobal(QPoint(350, 200)));
    }
    const std::vector<std::wstring> expected = {L"Sets the detector gain.", L"Chooses the amplification.",
                                                L""};
    EXPECT_EQ(panel->bodyPaints, expected);
    EXPECT_TRUE(panel->GetCurrentHelpId().IsEmpty());
}

// The pointer already rests on a control when its panel comes up: the help found before the panel's first
// paint shows with it.
TEST_F(BaseDlgControlTest, TheHelpFoundBeforeThePanelsFirstPaintShowsInIt) {
    auto panel = Shown(400);
    // No events have run since Create, so there has been no paint and hence no pane yet.
    ASSERT_EQ(panel->GetHelpPane(), nullptr);
    const QPoint centre = panel->slider->mapToGlobal(panel->slider->rect().center());
    m_cursor = POINT{centre.x(), centre.y()};
    // The tick comes while there is no pane to show the text in; the panel has to remember the
    // region it found and bring its text with the first paint.
    panel->OnTimer(CBaseDlgControl::kHelpTimerId);
    QApplication::processEvents();
    ASSERT_NE(panel->GetHelpPane(), nullptr);
    EXPECT_EQ(panel->GetHelpPane()->GetBodyText(), L"Sets the detector gain.");
}

TEST_F(BaseDlgControlTest, AGrandchildUnderThePointClearsTheText) {
    auto panel = Opened(400);
    // The group's centre lies on the Calibrate button, which covers y 10 to 33 inside it. Going 25
    // pixels further down, from 29 to 54, meets the group itself.
    TickOver(*panel, panel->group, QPoint(0, 25));
    EXPECT_EQ(panel->GetCurrentHelpId(), L"__Group");
    EXPECT_EQ(panel->GetHelpPane()->GetBodyText(), L"The calibration.");
    // Reports the button itself, not the group that contains it. The point is still inside the
    // group's region, so the text clears because of the window found and not because of the place.
    m_under = [&panel](POINT) { return panel->grandchild; };
    TickOver(*panel, panel->grandchild);
    EXPECT_TRUE(panel->GetCurrentHelpId().IsEmpty());
    EXPECT_EQ(panel->GetHelpPane()->GetBodyText(), L"");
}

TEST_F(BaseDlgControlTest, RegionsOfDestroyedWindowsAndEmptyRectanglesNeverMatchTheLastMatchWins) {
    auto panel = Opened(400);
    // The region has the slider's place and is added after the slider's own, so it would win if a
    // destroyed window could still match.
    auto* gone = new QWidget(panel.get());
    gone->setGeometry(panel->slider->geometry());
    panel->AddHelpWindow(L"__Gone", gone);
    delete gone;
    // Left equals right, so the rectangle has no width and contains no point.
    panel->AddHelpRegion(L"__Empty", RECT{5, 5, 5, 15}, platform::HandleOf(panel->slider));
    TickOver(*panel, panel->slider);
    EXPECT_EQ(panel->GetCurrentHelpId(), L"__Slider_Gain");

    // The inner rectangle lies within the outer one and is added later, so it wins at (330, 130),
    // while (310, 190) is in the outer one alone.
    panel->AddHelpRect(L"__Outer", RECT{300, 100, 390, 200});
    panel->AddHelpRect(L"__Inner", RECT{320, 120, 340, 140});
    Tick(*panel, panel->mapToGlobal(QPoint(330, 130)));
    EXPECT_EQ(panel->GetCurrentHelpId(), L"__Inner");
    Tick(*panel, panel->mapToGlobal(QPoint(310, 190)));
    EXPECT_EQ(panel->GetCurrentHelpId(), L"__Outer");
    // The right edge is exclusive: x 390 is the outer rectangle's right and no longer belongs to
    // it.
    Tick(*panel, panel->mapToGlobal(QPoint(390, 190)));
    EXPECT_TRUE(panel->GetCurrentHelpId().IsEmpty());
}

TEST_F(BaseDlgControlTest, SetHelpRegionRectMovesTheFirstRegionOfTheIdOnly) {
    auto panel = Opened(400);
    panel->AddHelpRect(L"__Twice", RECT{0, 0, 10, 10});
    panel->AddHelpRect(L"__Twice", RECT{0, 0, 20, 20});
    const std::vector<SHelpRegion> before = panel->GetHelpRegions();
    // An unknown id returns false and must leave the regions as they were, which the copy taken
    // before makes comparable.
    EXPECT_FALSE(panel->SetHelpRegionRect(L"__Unknown", RECT{1, 2, 3, 4}));
    ASSERT_EQ(panel->GetHelpRegions().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(panel->GetHelpRegions()[i].rectangle.right, before[i].rectangle.right);
    EXPECT_TRUE(panel->SetHelpRegionRect(L"__Twice", RECT{1, 2, 30, 40}));
    const auto& regions = panel->GetHelpRegions();
    // The two regions of the id were added last, so the first of them is second from the end. It
    // takes the new right edge of 30, while the last keeps its 20.
    EXPECT_EQ(regions[regions.size() - 2].rectangle.right, 30);
    EXPECT_EQ(regions.back().rectangle.right, 20);
    EXPECT_EQ(regions.back().text, L"__Twice");
}

TEST_F(BaseDlgControlTest, AClientOf150By80IsTiledWithThreeByTwoCopies) {
    auto panel = Opened(400);
    const QColor untouched(1, 2, 3);
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(untouched);
    {
        CDC dc(image);
        panel->TileBackground(dc, RECT{0, 0, 150, 80});
    }
    // 3 by 2 copies of the 75 pixel texture cover 225 by 150, beyond the 150 by 80 asked for. The
    // last painted pixel is therefore (224, 149), and the next one to the right and the next one
    // down stay untouched.
    EXPECT_NE(image.pixelColor(224, 149), untouched);
    EXPECT_EQ(image.pixelColor(225, 149), untouched);
    EXPECT_EQ(image.pixelColor(224, 150), untouched);
}

TEST_F(BaseDlgControlTest, AnEditedFileShowsItsTextsInTheNextPanelAfterOneWasDestroyed) {
    auto first = Opened(400);
    EXPECT_EQ(first->label->text(), "Gain");
    m_file->WriteDialogs(R"(<Dialog ID="Dialog_Signal"><Help ID="__StaticText_Gain"><Text>HV</Text></Help>)"
                         R"(</Dialog>)");
    // The panel that read the old file has to go before the next one opens; the new text is
    // expected from then on.
    first.reset();
    EXPECT_EQ(Opened(400)->label->text(), "HV");
}

TEST_F(BaseDlgControlTest, TheSamplePanelAsItIsDrawn) {
    auto panel = Opened(400);
    panel->SetHelpTracking(true);
    EXPECT_TRUE(panel->IsHelpTracking());
    panel->SetHelpTracking(false);
    TickOver(*panel, panel->slider);

    const CLButton* close = panel->GetCloseButton();
    ASSERT_NE(close, nullptr);
    // 337, 242 with 48 by 48 leaves 15 pixels to the right edge and 10 to the bottom one.
    EXPECT_EQ(close->geometry(), QRect(400 - 63, 300 - 58, 48, 48));
    EXPECT_EQ(close->GetId(), kCloseCommand);
    panel->resize(420, 320);
    // The distances to the right and bottom edges stay the same: at 420 by 320 the corner becomes
    // (357, 262).
    panel->PlaceCloseButton();
    EXPECT_EQ(close->geometry(), QRect(420 - 63, 320 - 58, 48, 48));
    // Back to the first size, so that the saved picture shows the panel at 400 by 300.
    panel->resize(400, 300);
    panel->PlaceCloseButton();

    const QImage picture = panel->grab().toImage();
    // The label draws no background of its own over the light content area.
    EXPECT_EQ(FromQColor(picture.pixelColor(panel->label->geometry().topRight() + QPoint(-2, 10))),
              0xDFE3E6u);
    // QImage::save does not create folders, so the folder is made first.
    QDir().mkpath(WORKSPACE_CORE_ARTIFACT_DIR);
    EXPECT_TRUE(picture.save(WORKSPACE_CORE_ARTIFACT_DIR "/panel-base.png"));
}

} // namespace
