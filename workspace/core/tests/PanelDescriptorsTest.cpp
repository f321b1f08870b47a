#include "workspace/core/PanelDescriptors.h"

#include "automation/core/Model.h"
#include "platform/classlib/CObject.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/tests/DialogHelpFile.h"

#include <QDialog>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The main widget is built after the base set-up and dropped before the base tear-down, because Qt
// widgets may exist only while there is an application object.
class PanelDescriptorsTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        main = std::make_unique<QWidget>();
        main->setGeometry(0, 0, 900, 700);
        main->show();
    }
    void TearDown() override {
        // Qt deletes children with their parent, so a frame still parented here goes now too.
        main.reset();
        WidgetsTest::TearDown();
    }

    std::unique_ptr<QWidget> main;
};

TEST_F(PanelDescriptorsTest, APanelWhoseFrameWentDoesNothingAndAnInvisibleOneHides) {
    CDescriptorPinholeView pinhole;
    ASSERT_TRUE(pinhole.CreateWindows(main.get(), POINT{30, 40}));
    EXPECT_EQ(pinhole.GetFrame()->geometry(), QRect(30, 40, 320, 320));
    EXPECT_EQ(pinhole.GetFrame()->windowTitle(), QStringLiteral("Setting the Detection Pinhole"));
    ASSERT_NE(pinhole.GetView(), nullptr);
    EXPECT_EQ(pinhole.GetView()->parentWidget(), pinhole.GetFrame());

    // Show brings the frame up although the flag says invisible; the flag takes effect when
    // ApplyVisibility runs.
    pinhole.SetVisible(false);
    pinhole.Show();
    EXPECT_TRUE(pinhole.GetFrame()->isVisible());
    pinhole.ApplyVisibility();
    EXPECT_FALSE(pinhole.GetFrame()->isVisible());

    // The operator's window system took the frame away.
    delete pinhole.GetFrame();
    // The view is a child of the frame and was deleted with it, so both getters must notice a
    // deletion the descriptor did not make.
    EXPECT_EQ(pinhole.GetFrame(), nullptr);
    EXPECT_EQ(pinhole.GetView(), nullptr);
    // These two calls have no expectation: the test passes if they return without touching the
    // deleted widgets.
    pinhole.ShowWindow(CDescriptorBaseClass::kShowCommand);
    pinhole.DestroyWindows();
}

TEST_F(PanelDescriptorsTest, APanelsOwnMakerMakesItsWindows) {
    QPointer<QWidget> made;
    CDescriptorPanelView::SetWindowsCreator(
        "CDescriptorZPosView", [&made](CDescriptorPanelView& descriptor, QWidget* parent, const RECT& rect) {
            auto* frame = new QWidget(parent);
            // RECT holds edges, not sizes: the corner (5, 6) with a right edge of 300 and a bottom
            // edge of 241 gives the 295 x 235 expected below.
            frame->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
            frame->setObjectName(QString::fromStdString(descriptor.GetWindowsKind()));
            made = frame;
            return CDescriptorPanelView::SWindows{frame, new QWidget(frame)};
        });
    CDescriptorZPosView position;
    ASSERT_TRUE(position.CreateWindows(main.get(), POINT{5, 6}));
    EXPECT_EQ(position.GetFrame(), made.data());
    EXPECT_EQ(made->geometry(), QRect(5, 6, 295, 235));
    position.DestroyWindows();
    // Destroying the windows deletes a frame that the registered maker built, and does so before
    // the call returns.
    EXPECT_TRUE(made.isNull());
    // The maker is registered through a static call and holds a reference to the local QPointer,
    // so it must be taken out before that variable ends.
    CDescriptorPanelView::SetWindowsCreator("CDescriptorZPosView", nullptr);
}

// Stands in for the scan-field rotation dialog its library registers.
class RotationDialog : public QDialog, public CObject {};

// The dialog has two bases, so the returned pointer addresses its CObject part; getting from there
// to the widget takes a cast that knows the full type.
CObject* MakeRotationDialog() {
    return new RotationDialog();
}

TEST_F(PanelDescriptorsTest, TheScanFieldRotationDialogIsMadeByItsClassNameOnlyOnceRegistered) {
    CDescriptorScanFieldRotationView rotation;
    // With no class registered under the name, creation reports failure, leaves no window, and a
    // later Show must do nothing.
    EXPECT_FALSE(rotation.CreateWindows(main.get()));
    EXPECT_EQ(rotation.GetWindow(), nullptr);
    rotation.Show();

    // Declared before the registration that is built from it, so it is destroyed after it.
    const CRuntimeClass dialogClass{CDescriptorScanFieldRotationView::kDialogClass, sizeof(RotationDialog),
                                    kNoArchiveSchema, &MakeRotationDialog, nullptr};
    const CRuntimeClassReplacement registration(dialogClass);
    ASSERT_TRUE(rotation.CreateWindows(main.get()));
    QPointer<QWidget> dialog = rotation.GetWindow();
    ASSERT_NE(dynamic_cast<RotationDialog*>(dialog.data()), nullptr);
    EXPECT_EQ(dialog->parentWidget(), main.get());
    // The dialog has the main widget as its parent yet stays a top-level window, not a part drawn
    // inside it.
    EXPECT_TRUE(dialog->isWindow());
    rotation.Show();
    EXPECT_TRUE(dialog->isVisible());
    rotation.DestroyWindows();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(rotation.GetWindow(), nullptr);
}

// However the panel goes (its action forgets it, its windows are destroyed, or something else deletes its
// frame), the main window takes input again.
TEST_F(PanelDescriptorsTest, TheScanFormatPanelsKeepTheMainWindowWaitingUntilTheyGo) {
    enum class Going { DescriptorDeleted, WindowsDestroyed, FrameDeleted };
    for (const bool speed : {false, true})
        for (const Going going : {Going::DescriptorDeleted, Going::WindowsDestroyed, Going::FrameDeleted}) {
            // Names the failing combination, for example "speed 2" for the speed panel whose frame
            // was deleted.
            const std::string name = std::string(speed ? "speed " : "format ") + std::to_string(int(going));
            std::unique_ptr<CDescriptorPanelView> panel;
            if (speed)
                panel = std::make_unique<CDescriptorSpeedView>();
            else
                panel = std::make_unique<CDescriptorFormatView>();
            ASSERT_TRUE(panel->CreateWindows(main.get(), POINT{0, 0}));
            EXPECT_EQ(panel->GetFrame()->windowTitle(), QStringLiteral("Scan Format"));
            EXPECT_FALSE(main->isEnabled()) << name;
            // Disabling a widget in Qt also disables its children that are not windows, so the
            // frame must escape that or the person could answer neither.
            EXPECT_TRUE(panel->GetFrame()->isEnabled()) << name;
            switch (going) {
            case Going::DescriptorDeleted:
                panel.reset();
                break;
            case Going::WindowsDestroyed:
                panel->DestroyWindows();
                break;
            case Going::FrameDeleted:
                delete panel->GetFrame();
                break;
            }
            // In the last two cases the descriptor is still alive here, so the release must come
            // from the windows going, not from its destructor.
            EXPECT_TRUE(main->isEnabled()) << name;
        }
}

// A signal model with the channels of the test.
class Channels : public CModel, public CSignalChannelsFace {
public:
    int GetDetectionChannelCount() const override { return count; }
    // Ten times the index, so that a number cannot be mistaken for an index.
    LONG GetChannelNumber(int channel) const override { return channel * 10; }
    CString GetChannelName(int channel) const override {
        CString name;
        name.Format(L"Ch%i", channel);
        return name;
    }
    bool HasFirstChannelProperty(int channel) const override { return channel == first; }
    bool HasSecondChannelProperty(int channel) const override { return channel == second; }
    void SwitchOffExtendedDynamics() override { ++switchedOff; }

    int count = 0;
    int switchedOff = 0;
    // Channels count from 1, so 0 here and below means that no channel has the property.
    int first = 0;
    int second = 0;
};

TEST_F(PanelDescriptorsTest, TheSignalPanelIsAColumnWidePerChannelAndMadeOnlyForChannels) {
    struct Case {
        int count, first, second;
        QSize size;
    };
    // The width is 50 plus 130 per channel: 3 channels give 440, 2 give 310, 1 gives 180. The
    // height is 425 with neither property, 480 when a channel has the first and 500 when one has
    // both.
    for (const Case& c : {Case{0, 0, 0, {}}, Case{3, 0, 0, {440, 425}}, Case{2, 2, 0, {310, 480}},
                          Case{1, 1, 1, {180, 500}}}) {
        Channels channels;
        channels.count = c.count;
        channels.first = c.first;
        channels.second = c.second;
        CDescriptorSignalView signal;
        signal.Create(main.get(), &channels, POINT{40, 50});
        if (c.count == 0) {
            EXPECT_EQ(signal.GetFrame(), nullptr);
            continue;
        }
        ASSERT_NE(signal.GetFrame(), nullptr) << c.count;
        EXPECT_EQ(signal.GetFrame()->geometry(), QRect(QPoint(40, 50), c.size)) << c.count;
        EXPECT_TRUE(signal.GetFrame()->isVisible());
        EXPECT_EQ(signal.GetChannelNames().back(), CString(c.count == 3   ? L"Ch3"
                                                           : c.count == 2 ? L"Ch2"
                                                                          : L"Ch1"));
    }
}

// The extended-dynamics panel switches every channel back when its windows go, by its action's release
// as by the descriptor's own end; a panel without windows switches nothing.
TEST_F(PanelDescriptorsTest, TheExtendedDynamicsPanelSwitchesTheChannelsBackWhenItsWindowsGo) {
    Channels channels;
    channels.count = 2;
    {
        CDescriptorSignalViewExtDyn released;
        released.Create(main.get(), &channels, POINT{40, 50});
        ASSERT_NE(released.GetFrame(), nullptr);
        released.DestroyWindows();
        // One call for the whole panel, although the model has two channels.
        EXPECT_EQ(channels.switchedOff, 1);
    }
    // The destructor has run by now and must not switch back a second time.
    EXPECT_EQ(channels.switchedOff, 1);
    {
        auto forgotten = std::make_unique<CDescriptorSignalViewExtDyn>();
        forgotten->Create(main.get(), &channels, POINT{40, 50});
        ASSERT_NE(forgotten->GetFrame(), nullptr);
        forgotten.reset();
        EXPECT_EQ(channels.switchedOff, 2);
    }
}

// The scanner of the test, recording what the panel hands it.
class Scanner : public CReplicationScannerFace {
public:
    int GetReplicationKind() const override { return kind; }
    // Adds to what the panel passes in, so the 10005 expected below shows a start value of 10000
    // that went through the scanner and back.
    void GetLineTimeSettings(SLineTimeSettings& settings) const override { settings.first += 5; }
    void SetLineTimeValues(LONG first, LONG second, bool) override {
        calls.push_back("values " + std::to_string(first) + " " + std::to_string(second));
    }
    void SetLineTimeSettings(const SLineTimeSettings&, int mode) override {
        calls.push_back("settings " + std::to_string(mode));
    }
    void ResetReplications() override { calls.push_back("reset"); }

    int kind = 0;
    std::vector<std::string> calls;
};

TEST_F(PanelDescriptorsTest, TheReplicationsPanelFollowsTheScannersKindOfReplication) {
    SetFolder("VARNOK_SHARE_DIR", Root() / "share");
    const DialogHelpFile helpFile(Root() / "share");
    // The line-time layout has no heading: its frame keeps the first title.
    helpFile.WriteDialogs("<Dialog ID=\"Dialog_Replications\"><Head>Series timing</Head></Dialog>"
                          "<Dialog ID=\"Dialog_XT_Replications\"></Dialog>");
    struct Case {
        int kind;
        int height;
        const char* view;
        QString label;
        std::vector<std::string> calls;
        QString caption;
    };
    // A height of 0 marks a kind that gets no panel. Kinds 0 and 2 both end so, but 0 resets the
    // replications while 2 leaves the scanner alone. For kind 1 the order of the calls counts too:
    // values first, then settings.
    const Case cases[] = {
        {0, 0, "", {}, {"reset"}, {}},
        {1,
         400,
         "CViewXTReplications",
         {},
         {"values 10005 1024", "settings 2"},
         QStringLiteral("T Configuration")},
        {3, 340, "CViewReplications", QStringLiteral("Frames:"), {}, QStringLiteral("Series timing")},
        {4, 340, "CViewReplications", QStringLiteral("Stacks:"), {}, QStringLiteral("Series timing")},
        {2, 0, "", {}, {}, {}},
    };
    for (const Case& c : cases) {
        Scanner scanner;
        scanner.kind = c.kind;
        CDescriptorReplicationsView replications;
        replications.SetVisible(false);
        EXPECT_EQ(replications.CreateWindows(main.get(), scanner, POINT{10, 20}), c.height != 0) << c.kind;
        // Creation turns the flag set to false above back to true, even for the kinds where it
        // returns false and makes no window.
        EXPECT_TRUE(replications.IsVisible()) << c.kind;
        EXPECT_EQ(scanner.calls, c.calls) << c.kind;
        if (c.height == 0) {
            EXPECT_EQ(replications.GetFrame(), nullptr) << c.kind;
            continue;
        }
        EXPECT_EQ(replications.GetFrame()->geometry(), QRect(10, 20, 530, c.height)) << c.kind;
        EXPECT_EQ(replications.GetWindowsKind(), c.view) << c.kind;
        EXPECT_EQ(replications.GetLabel(), c.label) << c.kind;
        EXPECT_EQ(replications.GetFrame()->windowTitle(), c.caption) << c.kind;
    }
}

} // namespace
