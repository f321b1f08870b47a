// The multiband panel on the simulated instrument with a spectral detector of three channels, opened by
// the main frame's test command in its own frame.

#include "panels/hardware/ViewMultiband.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSpectrophotometer.h"
#include "controls/ranges/MultiRangeCtrl.h"
#include "dialogs/DlgLutSelect.h"
#include "foundation/gui/DrawHelpers.h"
#include "imagemodel/DBLookUpTables.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/dc/DC.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "shell/frames/MiniFrames.h"
#include "shell/frames/tests/ShownMainFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Channel numbers start at 1 while the panel's bands are indexed from 0, so channel 1 belongs to
// Bands()[0]. The tests count on three entries.
constexpr LONG kChannels[] = {1, 2, 3};

// Fixture that shows the main frame on an instrument with the spectral detector, opens the panel
// by command, and checks ranges through the automation model instead of the panel's own state.
class MultibandPanelTest : public PanelsOnInstrumentTest {
protected:
    void AddDevices() override { AddSpectrophotometer({std::begin(kChannels), std::end(kChannels)}); }
    void SetUp() override {
        PanelsOnInstrumentTest::SetUp();
        // The frame is built on the instrument's root, so the base SetUp has to run first.
        frame = ShownMainFrame(Root());
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so the frame may be null
        // here. An existing frame is closed first, then destroyed, and the instrument goes last.
        if (frame)
            frame->OnClose();
        frame.reset();
        PanelsOnInstrumentTest::TearDown();
    }

    // The panel in the frame the test command shows.
    CViewMultiband* Open() {
        // The panel is looked up among the application's top-level windows after the command. A
        // hidden frame is passed over, and null comes back if no visible one holds the panel, so
        // callers assert on the result.
        frame->OnCommand(CFrameMain::kCommandMultiBandTest);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = dynamic_cast<CMiniFrameMultiBand*>(widget); shown && shown->isVisible())
                if (auto* view = shown->findChild<CViewMultiband*>())
                    return view;
        return nullptr;
    }
    static std::pair<double, double> Range(LONG channel) {
        double left = 0.0, right = 0.0;
        // Asks the spectrophotometer and not the panel, so a changed result proves that the range
        // arrived at the channel.
        CModelApplication::GetInstance()->GetHardware()->GetSpectrophotometer()->GetRange(EChannel(channel),
                                                                                          &left, &right);
        return {left, right};
    }
    // The band dragged to the limits, as the range control reports it.
    static void Move(CViewMultiband& view, int band, int left, int right) {
        // Bands are counted from 1 here: band 2 goes with channel 2 and Bands()[1]. Setting the
        // range changes the control, and the command then tells the panel about it, with the band
        // in the high word and the control's id in the low word; band 2 gives 0x20000 plus the id.
        CLMultiRangeCtrl& control = *view.RangeControl();
        control.SetRange(band, left, right);
        control.Validate();
        control.SendCommand((WPARAM(band) << 16) | CViewMultiband::kRangeId, 0);
    }
    static QImage Area(QWidget& view, const RECT& area) { return view.grab(ToQRect(area)).toImage(); }
    static void Click(QWidget& view, const RECT& strip) {
        // Ten pixels in from the strip's corner, in the view's coordinates.
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(strip.left + 10, strip.top + 10));
    }
    static RECT Strip(const QComboBox& selector) {
        // The strip begins 5 pixels below the selector and is 20 high: a selector at top 100 with
        // height 22 gives 127 to 147. It is worked out from the live geometry, so it moves with
        // the selector.
        const QRect at = selector.geometry();
        return RECT{at.left(), at.top() + at.height() + 5, at.left() + at.width(),
                    at.top() + at.height() + 25};
    }

    std::unique_ptr<CFrameMain> frame;
};

TEST_F(MultibandPanelTest, TheTestCommandOpensOneFrameWithABandPerChannel) {
    CViewMultiband* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->window()->windowTitle(), QStringLiteral("MultiBand Test"));
    // Giving the command again must return the same panel, not build a second one.
    EXPECT_EQ(Open(), view);

    ASSERT_EQ(view->Selectors().size(), 3u);
    for (int index = 0; index < 3; ++index) {
        const QRect selector = view->Selectors()[size_t(index)]->geometry();
        // The selectors start at 63, 205 and 347; at a width of 136 this leaves a gap of 6 between
        // neighbours.
        EXPECT_EQ(selector.left(), 63 + 142 * index);
        EXPECT_EQ(selector.width(), 136);
        const CPMTSelection& band = *view->Bands()[size_t(index)];
        EXPECT_EQ(band.m_channel, kChannels[index]);
        EXPECT_TRUE(band.m_active->isChecked());
        EXPECT_EQ(band.m_barBitmap.size(), QSize(133, 17));
    }
    // The index counts from 0, so 1 is the second table, with which the first band starts.
    const CNDLUTDescription second = CModelApplication::GetLookUpTables()->GetLUTDescription(1);
    EXPECT_EQ(view->Bands()[0]->m_lutName, second.GetName());

    QDir().mkpath(PANELS_HARDWARE_ARTIFACT_DIR);
    EXPECT_TRUE(view->window()->grab().save(QString(PANELS_HARDWARE_ARTIFACT_DIR) + "/CViewMultiband.png"));
}

// The picture over the axis is left as the panel's background under its frame lines and white labels.
TEST_F(MultibandPanelTest, TheSpectrumPictureStaysThePanelsBackgroundUnderItsFrameAndLabels) {
    CViewMultiband* view = Open();
    ASSERT_NE(view, nullptr);
    // One grab serves the checks below, so they look at the same painting.
    const QImage shown = view->grab().toImage();
    const QColor face = ToQColor(GetSysColor(COLOR_BTNFACE));
    // Row 150 crosses the picture's inside, columns 15 to 485. Column 14 is the left frame line
    // and therefore black, as is row 113 at the top.
    for (int x = 15; x < 486; ++x)
        ASSERT_EQ(shown.pixelColor(x, 150), face) << x;
    EXPECT_EQ(shown.pixelColor(14, 150), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(250, 113), QColor(Qt::black));
    // The exact pixels of a label depend on the font, so one pure white pixel in the area where it
    // stands is enough.
    bool white = false;
    for (int y = 182; y < 202 && !white; ++y)
        for (int x = 15; x < 45 && !white; ++x)
            white = shown.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_TRUE(white);
}

TEST_F(MultibandPanelTest, AnActiveBandSetsItsChannelAndAnInactiveOneOnlyTheReport) {
    CViewMultiband* view = Open();
    ASSERT_NE(view, nullptr);
    // Bands start active, so this move must go through to channel 2.
    Move(*view, 2, 500, 560);
    EXPECT_EQ(Range(2), std::pair(500.0, 560.0));

    const std::pair<double, double> before = Range(1);
    // The box starts checked, so the click switches the band off. The report is captured after the
    // click; otherwise a change caused by the click could pass for one caused by the move.
    view->Bands()[0]->m_active->click();
    const QImage report = Area(*view, CViewMultiband::kReportRect);
    Move(*view, 1, 420, 470);
    EXPECT_EQ(Range(1), before);
    EXPECT_NE(Area(*view, CViewMultiband::kReportRect), report);
}

TEST_F(MultibandPanelTest, AClickUnderASelectorChangesItsLUTAndCancelKeepsIt) {
    CViewMultiband* view = Open();
    ASSERT_NE(view, nullptr);
    // A reference to the live band, so later reads see what the panel changed; the picture and
    // name below are copies that keep the earlier state.
    CPMTSelection& band = *view->Bands()[1];
    const QImage bar = band.m_barBitmap;
    const CString name = band.m_lutName;

    platform::testing::DialogRecorder dialogs;
    // The answer has to be ready before the click, because the dialog is asked for while the click
    // is handled.
    dialogs.Answer(platform::DialogAnswer{IDCANCEL});
    Click(*view, Strip(*view->Selectors()[1]));
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].id, CDlgLutSelect::kId);
    // The dialog must open with the band's present table selected.
    EXPECT_EQ(dialogs.Asked()[0].record.at(CDlgLutSelect::kItemLUT), name.Str());
    EXPECT_EQ(band.m_barBitmap, bar);
    EXPECT_EQ(band.m_lutName, name);

    dialogs.AnswerRecord({{CDlgLutSelect::kItemLUT, L"Red"}});
    Click(*view, Strip(*view->Selectors()[1]));
    ASSERT_EQ(dialogs.Asked().size(), 2u);
    EXPECT_EQ(band.m_lutName, CString(L"Red"));
    // The last column shows the top end of the table. For a red table it is nearly full red, and a
    // sum of 0 means that green and blue are both 0.
    const QColor brightest = band.m_barBitmap.pixel(band.m_barBitmap.width() - 1, 0);
    EXPECT_GT(brightest.red(), 250);
    EXPECT_EQ(brightest.green() + brightest.blue(), 0);
    // Both bands started with the same table, so this shows that the choice changed the clicked
    // band and left its neighbour alone.
    EXPECT_EQ(view->Bands()[0]->m_lutName, name);
}

TEST(MultibandLUTNameTest, ANameWiderThanItsBarEndsInTwoDots) {
    // Qt needs an application object before fonts can be measured, and this test has no fixture to
    // supply one.
    platform::testing::EnsureWidgetsApplication();
    QImage image(10, 10, QImage::Format_RGB32);
    CDC dc(image);
    dc.SelectFont(LogFont{L"Arial", -12});
    const std::wstring name = L"Spectrum of a very long name";
    const int full = dc.GetTextExtent(name).cx;
    // A width that fits exactly counts as fitting, so the name comes back without dots.
    EXPECT_EQ(CViewMultiband::FitToWidth(dc, name, full), name);
    const std::wstring cut = CViewMultiband::FitToWidth(dc, name, full / 2);
    ASSERT_GT(cut.size(), 2u);
    EXPECT_EQ(cut.substr(cut.size() - 2), L"..");
    // Searching backwards from position 0 can match at the start alone, so this checks that the
    // kept part is a prefix of the name. The limit below applies to that part, measured without
    // the dots.
    EXPECT_EQ(name.rfind(cut.substr(0, cut.size() - 2), 0), 0u);
    EXPECT_LE(dc.GetTextExtent(cut.substr(0, cut.size() - 2)).cx, full / 2);
    // Nothing fits: what is left is only the dots.
    EXPECT_EQ(CViewMultiband::FitToWidth(dc, name, 0), L"..");
}

} // namespace
