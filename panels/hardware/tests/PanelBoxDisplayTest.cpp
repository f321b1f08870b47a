// The display settings of the panel box on the simulated instrument with a control panel box that has a
// display: opened by a click on the display's picture in the panel-box bar.

#include "panels/hardware/ViewPanelBoxBitmap.h"
#include "panels/hardware/ViewPanelLCDCtrl.h"

#include "controls/ScrollSlider.h"
#include "devices/logical/Folders.h"
#include "devices/logical/PanelBoxEx.h"
#include "devices/logical/tests/TestDetectors.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "workspace/core/StatusBars.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A display whose contrast goes from 0 to 45.
class CNarrowContrastDisplay : public CTestPanelBoxDisplayDriver {
public:
    // Differs from the intensity's maximum of 100, so a panel that mixed up the two ranges would
    // show wrong slider values.
    LONG GetLevel2Max() override { return 45; }
};

void SaveArtifact(QWidget& window, const std::string& name) {
    // Also creates missing parent directories and accepts one that exists already.
    std::filesystem::create_directories(PANELS_HARDWARE_ARTIFACT_DIR);
    window.grab().save(QString::fromStdString(std::string(PANELS_HARDWARE_ARTIFACT_DIR) + "/" + name));
}

// Fixture that puts the panel-box bar on the instrument. Tests click the picture to open the
// settings, work the controls there, and read the outcome from the display driver's levels and its
// list of calls.
class PanelBoxDisplayTest : public PanelsOnInstrumentTest {
protected:
    void AddDevices() override {
        if (!withDisplay)
            return;
        display = Add<CNarrowContrastDisplay>(root);
        // Key 1 is the intensity and key 2 the contrast. The values differ, so a swap of the two
        // would be noticed.
        display->m_levels = {{1, 30}, {2, 20}};
        Add<CPanelBoxEx>(root)->SetPhysicalDevice(display);
    }
    void SetUp() override {
        PanelsOnInstrumentTest::SetUp();
        // Made after the instrument, whose display the bar's picture works with, and released
        // before it in TearDown.
        bar = std::make_unique<CPanelBoxBar>();
        bar->resize(900, 24);
        bar->show();
    }
    void TearDown() override {
        bar.reset();
        PanelsOnInstrumentTest::TearDown();
    }

    CViewPanelBoxBitmap* Picture() const { return dynamic_cast<CViewPanelBoxBitmap*>(bar->GetPictureView()); }
    // The point is relative to the picture. The result is null when the click opened nothing, as
    // happens without a display.
    CViewPanelLCDCtrl* Click(QPoint at = {20, 8}) {
        QTest::mouseClick(Picture(), Qt::LeftButton, {}, at);
        return Picture()->GetSettingsView();
    }
    static CScrollSlider* Slider(QWidget& view, UINT id) { return Item<CScrollSlider>(view, id); }
    static QLineEdit* Edit(QWidget& view, UINT id) { return Item<QLineEdit>(view, id); }
    // The field focused, as a click into it does, and the text typed.
    static void Type(QWidget& view, UINT id, const QString& text) {
        // The focus event is sent directly, so the test does not depend on the window being
        // active. It makes the field writable; the text then waits until Return, Escape or a click
        // elsewhere in the popup applies it.
        QLineEdit* edit = Edit(view, id);
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(edit, &in);
        edit->setText(text);
    }

    bool withDisplay = true;
    CNarrowContrastDisplay* display = nullptr;
    std::unique_ptr<CPanelBoxBar> bar;
};

TEST_F(PanelBoxDisplayTest, AClickOnThePictureOpensBothSettingsWithTheTopAtTheHighestValue) {
    ASSERT_NE(Picture(), nullptr);
    EXPECT_EQ(Picture()->geometry(), CPanelBoxBar::kPictureRect);
    CViewPanelLCDCtrl* view = Click();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Picture()->GetPopupFrame()->width(), CViewPanelBoxBitmap::kPopupWidth);
    EXPECT_EQ(view->size(), Picture()->GetPopupFrame()->size());
    CScrollSlider* intensity = Slider(*view, CViewPanelLCDCtrl::kIntensitySliderId);
    CScrollSlider* contrast = Slider(*view, CViewPanelLCDCtrl::kContrastSliderId);
    ASSERT_NE(intensity, nullptr);
    ASSERT_NE(contrast, nullptr);
    EXPECT_EQ(intensity->maximum(), 100);
    EXPECT_EQ(intensity->tickInterval(), 10);
    EXPECT_EQ(intensity->pageStep(), 10);
    // The sliders run upside down so that the top stands for the highest level: the value is the
    // maximum less the level. Intensity 30 gives 70, contrast 20 of 45 gives 25.
    EXPECT_EQ(intensity->value(), 100 - 30);
    EXPECT_EQ(contrast->maximum(), 45);
    EXPECT_EQ(contrast->tickInterval(), 5);
    EXPECT_EQ(contrast->value(), 45 - 20);
    EXPECT_EQ(Edit(*view, CViewPanelLCDCtrl::kIntensityEditId)->text(), QStringLiteral("30 %"));
    EXPECT_EQ(Edit(*view, CViewPanelLCDCtrl::kContrastEditId)->text(), QStringLiteral("20 %"));
    // A field can be edited only after it has received the focus.
    EXPECT_TRUE(Edit(*view, CViewPanelLCDCtrl::kIntensityEditId)->isReadOnly());
    SaveArtifact(*Picture()->GetPopupFrame(), "CViewPanelLCDCtrl.png");
    SaveArtifact(*Picture(), "CViewPanelBoxBitmap.png");
}

TEST_F(PanelBoxDisplayTest, ASliderMoveSetsItsLevelAndShowsIt) {
    CViewPanelLCDCtrl* view = Click();
    // Position 35 of 45 is level 10. The intensity must keep its 30, since a slider sets its own
    // level alone.
    Drag(*Slider(*view, CViewPanelLCDCtrl::kContrastSliderId), {30, 35});
    EXPECT_EQ(display->m_levels[2], 10);
    EXPECT_EQ(display->m_levels[1], 30);
    EXPECT_EQ(Edit(*view, CViewPanelLCDCtrl::kContrastEditId)->text(), QStringLiteral("10 %"));
}

TEST_F(PanelBoxDisplayTest, AValueOutsideTheRangeIsRefusedAndLaterClicksDoNotTakeTheRefusal) {
    CViewPanelLCDCtrl* view = Click();
    // Escape is no way to cancel here: like Return it applies the text, so the 150, above the
    // maximum of 100, is refused with both keys.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        Type(*view, CViewPanelLCDCtrl::kIntensityEditId, QStringLiteral("150"));
        EXPECT_FALSE(Edit(*view, CViewPanelLCDCtrl::kIntensityEditId)->isReadOnly());
        QTest::keyClick(Edit(*view, CViewPanelLCDCtrl::kIntensityEditId), key);
        EXPECT_EQ(Edit(*view, CViewPanelLCDCtrl::kIntensityEditId)->text(), QStringLiteral("Wrong Value !"));
        EXPECT_EQ(display->m_levels[1], 30);
    }
    // The refusal shown is no typed 0.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(72, 100));
    // The click applies both fields again, and the refusal text has no leading digits, so reading
    // it as a number would give 0. The level must stay at 30.
    EXPECT_EQ(display->m_levels[1], 30);
    EXPECT_EQ(std::count(display->m_calls.begin(), display->m_calls.end(), "SetLevel1"), 0);
}

TEST_F(PanelBoxDisplayTest, AClickElsewhereInThePopupAppliesBothEdits) {
    CViewPanelLCDCtrl* view = Click();
    Type(*view, CViewPanelLCDCtrl::kIntensityEditId, QStringLiteral("55"));
    // The number at the start counts and the text after it is dropped, so this is 40.
    Type(*view, CViewPanelLCDCtrl::kContrastEditId, QStringLiteral("40 dB"));
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(72, 100));
    EXPECT_EQ(display->m_levels[1], 55);
    EXPECT_EQ(display->m_levels[2], 40);
    EXPECT_EQ(Edit(*view, CViewPanelLCDCtrl::kIntensityEditId)->text(), QStringLiteral("55 %"));
    // The sliders follow the typed values, again counted from the top: 55 gives 45, and contrast
    // 40 gives 5.
    EXPECT_EQ(Slider(*view, CViewPanelLCDCtrl::kIntensitySliderId)->value(), 100 - 55);
    EXPECT_EQ(Slider(*view, CViewPanelLCDCtrl::kContrastSliderId)->value(), 45 - 40);
    EXPECT_TRUE(Edit(*view, CViewPanelLCDCtrl::kContrastEditId)->isReadOnly());
}

TEST_F(PanelBoxDisplayTest, TheSameValueSendsNothingAndTextWithoutDigitsReadsAsZero) {
    CViewPanelLCDCtrl* view = Click();
    Type(*view, CViewPanelLCDCtrl::kIntensityEditId, QStringLiteral("30"));
    QTest::keyClick(Edit(*view, CViewPanelLCDCtrl::kIntensityEditId), Qt::Key_Return);
    // A typed value equal to the present level is not sent to the device, but the field still gets
    // its percent sign back.
    EXPECT_EQ(std::count(display->m_calls.begin(), display->m_calls.end(), "SetLevel1"), 0);
    EXPECT_EQ(Edit(*view, CViewPanelLCDCtrl::kIntensityEditId)->text(), QStringLiteral("30 %"));
    // Without digits the text reads as 0, which lies within the range and is therefore set and not
    // refused.
    Type(*view, CViewPanelLCDCtrl::kIntensityEditId, QStringLiteral("abc"));
    QTest::keyClick(Edit(*view, CViewPanelLCDCtrl::kIntensityEditId), Qt::Key_Return);
    EXPECT_EQ(display->m_levels[1], 0);
}

TEST_F(PanelBoxDisplayTest, LeadingIntegersAreReadAsPercentFieldsHoldThem) {
    // Leading blanks and a sign are accepted, and reading stops at the first character that is no
    // digit. Empty text gives 0 and counts as fitting. 2147483647 is the largest 32-bit value; one
    // more is reported as not fitting, as is a number too long for 64 bits.
    const struct {
        const char* text;
        bool fits;
        LONG value;
    } cases[] = {{"42 %", true, 42},
                 {"  -7x", true, -7},
                 {"+3", true, 3},
                 {"", true, 0},
                 {"2147483647", true, 2147483647},
                 {"2147483648", false, 0},
                 {"99999999999999999999", false, 0}};
    for (const auto& sample : cases) {
        LONG value = 0;
        EXPECT_EQ(CViewPanelLCDCtrl::LeadingInteger(QString::fromLatin1(sample.text), value), sample.fits)
            << sample.text;
        // The value is compared just for numbers that fit; for the others the return value alone
        // counts.
        if (sample.fits) {
            EXPECT_EQ(value, sample.value) << sample.text;
        }
    }
}

TEST_F(PanelBoxDisplayTest, ASecondClickReplacesThePopupAndLosingTheActivationClosesIt) {
    Click({10, 5});
    // The guarded pointer turns null when the popup is destroyed. The position is copied now
    // because the popup will be gone when it is compared.
    QPointer<QWidget> first = Picture()->GetPopupFrame();
    const QPoint firstAt = first->pos();
    Click({60, 5});
    // A deferred deletion waits for its event, so these events are sent by hand before the pointer
    // is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(Picture()->GetPopupFrame(), nullptr);
    // The popup follows the click: from x 10 to x 60 it moves by 50.
    EXPECT_EQ(Picture()->GetPopupFrame()->pos().x() - firstAt.x(), 50);
    // The notice of lost activation is handed over directly, without switching windows. Both
    // getters must return null at once afterwards.
    EXPECT_TRUE(Picture()->OnNotify(CViewPanelBoxBitmap::kSettingsViewId, CViewPanelBoxBitmap::kDeactivated));
    EXPECT_EQ(Picture()->GetPopupFrame(), nullptr);
    EXPECT_EQ(Picture()->GetSettingsView(), nullptr);
}

class PanelBoxWithoutDisplayTest : public PanelBoxDisplayTest {
protected:
    // Set before SetUp, where AddDevices then adds neither the display nor its panel box.
    PanelBoxWithoutDisplayTest() { withDisplay = false; }
};

TEST_F(PanelBoxWithoutDisplayTest, ThePictureIgnoresClicksAndTheSettingsMakeNoControls) {
    // The picture is there without a display too, but clicking it opens no popup.
    EXPECT_EQ(Click(), nullptr);
    EXPECT_EQ(Picture()->GetPopupFrame(), nullptr);
    // Since no click can open the settings here, the view is made and its OnCreate called by hand;
    // it must cope with the absent display and leave out its controls.
    CViewPanelLCDCtrl view;
    view.resize(145, 200);
    view.OnCreate();
    EXPECT_EQ(GetDlgItem(view, CViewPanelLCDCtrl::kIntensitySliderId), nullptr);
}

} // namespace
