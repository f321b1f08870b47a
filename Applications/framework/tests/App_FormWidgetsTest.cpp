/*
 * Checks form widgets through the Qt controls they show, against parameters held in an application
 * subject. A typical test adds its parameters, gives their ids to a widget, registers the widget
 * as an observer and then creates its window inside the shared host. From there control runs both
 * ways: a press on a button must end as a value in a subject, and a write to the application's
 * subject must show in the controls as soon as the write returns, since the tests drain no queue
 * in between. An id of 0 stands for a parameter the widget does without.
 */
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/framework/App_FormView_SourceImage.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_HelpTipMap.h"
#include "controls/exchange/DialogExchanger.h"
#include "controls/exchange/ExchangeScrollCtrls.h"
#include "foundation/LSubjectOwner.h"
#include "foundation/gui/ControlId.h"
#include "platform/testing/QtTestApp.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <gtest/gtest.h>

namespace T = AppFormTemplates;

namespace {

// Not 0, so a widget takes it for a real parameter, yet the tests add no parameter under it.
// Looking it up therefore fails, which is a different case from having no parameter at all.
constexpr uint32_t kMissingId = 0x7FFFFFF0;

// The application's subject.
class Application : public CLSubjectOwner {
public:
    Application() : CLSubjectOwner(true) {}
    template <typename V> uint32_t Add(const wchar_t* name, const V& value) {
        return GetOwnSubject().AddParamTyped(name, value);
    }
    template <typename V> V Read(uint32_t id) {
        // Value-initialised, so a read that stores nothing gives 0, false or an empty string
        // instead of an indeterminate value.
        V value{};
        GetOwnSubject().GetValue(id, value);
        return value;
    }
    // Goes through the full access rather than the subject itself. The tests check the widgets
    // straight after this call, so the observers must have been told before it returns.
    template <typename V> void Write(uint32_t id, const V& value) { GetFullAccess()->SetValue(id, value); }
};

class AppFormWidgetsTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // Qt needs its application object before the first widget is constructed, so the base
        // class sets up first. The host is shown because a child of a hidden window never counts
        // as visible.
        host = std::make_unique<QWidget>();
        host->resize(400, 600);
        host->show();
        map.SetRootWindow(host.get(), SHelpRecord{});
    }
    void TearDown() override {
        host.reset();
        WidgetsTest::TearDown();
    }
    // Registered after its record is set, then created: as an application does.
    void Show(CApp_FormViewWidget& widget, int top = 0) {
        // The order matters: the ids are in the widget before it is registered, and it is
        // registered before Create, so its controls can start from the parameters' values.
        app.GetOwnChangeManager().AddObserver(&widget);
        // The widget is 120 high, so tops of 0, 130 and 260 stack three of them with 10 px
        // between. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(widget.Create(RECT{0, top, 300, top + 120}, host.get(), 7));
    }
    static QWidget* Item(CLFormViewEx& form, UINT id) { return GetDlgItem(*form.ItemWindow(), id); }
    // The cast is unchecked, so the id must name an existing push button. QPushButton::click()
    // does nothing on a disabled button, so tests enable the control before pressing it.
    static void Press(CLFormViewEx& form, UINT id) { static_cast<QPushButton*>(Item(form, id))->click(); }

    Application app;
    CApp_HelpTipMap map;
    std::unique_ptr<QWidget> host;
    CApp_ApplicationManager manager{nullptr, nullptr};
};

TEST_F(AppFormWidgetsTest, ATriggerWritesItsValueOnceIntoAnIntAndNothingElse) {
    const uint32_t command = app.Add(L"Command", 0);
    const uint32_t flag = app.Add(L"Flag", false);
    CApp_FormView_TriggerButton trigger(false, &map);
    // The 0 means that no parameter enables the trigger, so its button is enabled from the start.
    trigger.SetParams(command, 0, 6);
    trigger.SetHelpKey(L"__FRAP_StopScan");
    Show(trigger);
    EXPECT_TRUE(Item(trigger, T::kTriggerButton)->isEnabled());
    EXPECT_EQ(T::GetItemText(*trigger.ItemWindow(), T::kTriggerButton), CString(L"Stop Scan"));
    const uint32_t before = app.GetOwnSubject().GetParamChangeCount(command);
    Press(trigger, T::kTriggerButton);
    Press(trigger, T::kTriggerButton);
    EXPECT_EQ(app.Read<int>(command), 6);
    // Two presses raise the count by one: the first changes 0 to 6, the second finds 6 already
    // there and must not count as a change.
    EXPECT_EQ(app.GetOwnSubject().GetParamChangeCount(command), before + 1);

    // Parameters of other types are left alone.
    const uint32_t text = app.Add(L"Text", CString(L"kept"));
    // The constructor is given a template id here, where the first trigger was given a bool.
    CApp_FormView_TriggerButton onBool(T::kTrigger, &map);
    // The value 1 would turn the flag true if it were converted to bool, so a flag that stays
    // false shows that the trigger wrote nothing.
    onBool.SetParams(flag, 0, 1);
    Show(onBool, 130);
    Press(onBool, T::kTriggerButton);
    EXPECT_FALSE(app.Read<bool>(flag));
    CApp_FormView_TriggerButton onText(T::kTriggerSave, &map);
    onText.SetParams(text, 0, 1);
    Show(onText, 260);
    // No help key was set on this widget, so the caption comes with the template.
    EXPECT_EQ(T::GetItemText(*onText.ItemWindow(), T::kTriggerButton), CString(L"Save Configuration"));
    Press(onText, T::kTriggerButton);
    EXPECT_EQ(app.Read<CString>(text), CString(L"kept"));
}

TEST_F(AppFormWidgetsTest, AMissingEnableParameterDisablesOnlyTheTrigger) {
    const uint32_t command = app.Add(L"Command", 0);
    const uint32_t value = app.Add(L"Invert", false);
    CApp_FormView_TriggerButton trigger(true, &map);
    trigger.SetParams(command, kMissingId, 3);
    Show(trigger);
    EXPECT_FALSE(Item(trigger, T::kTriggerButton)->isEnabled());
    // Called directly, past the disabled button: the command staying 0 shows that firing itself
    // refuses when the enabling parameter is missing.
    trigger.FireTrigger();
    EXPECT_EQ(app.Read<int>(command), 0);

    CApp_FormViewCheckBox check(false, false, &map);
    check.SetInitInfo({value, kMissingId, L"Options", L"__PhaseAuto", 0, CString()});
    Show(check, 130);
    // The same missing id that disables the trigger leaves the check box enabled. The two widgets
    // differ on purpose here, so shared enabling code has to keep both results.
    EXPECT_TRUE(Item(check, T::kCheck)->isEnabled());
    EXPECT_EQ(T::GetItemText(*check.ItemWindow(), T::kCheck), CString(L"Automatic Phase"));
    EXPECT_EQ(T::GetItemText(*check.ItemWindow(), T::kGroup), CString(L"Options"));
}

TEST_F(AppFormWidgetsTest, ACheckBoxFollowsItsEnableAndItsButtonSetsItsBool) {
    const uint32_t value = app.Add(L"Invert", false);
    const uint32_t enable = app.Add(L"Enable", true);
    const uint32_t reset = app.Add(L"Reset", false);
    CApp_FormViewCheckBox check(true, true, &map);
    check.SetInitInfo({value, enable, L"Options", L"__PhaseAuto", reset, L"__SecondSourceImageSel"});
    Show(check);
    auto* box = static_cast<QAbstractButton*>(Item(check, T::kCheck));
    box->click();
    EXPECT_TRUE(app.Read<bool>(value));
    app.Write(enable, false);
    EXPECT_FALSE(box->isEnabled());
    // Enabled again before the press, as a disabled button would swallow the click and leave the
    // reset flag false.
    app.Write(enable, true);
    Press(check, T::kCheckButton);
    EXPECT_TRUE(app.Read<bool>(reset));
}

TEST_F(AppFormWidgetsTest, APredefinedComboBoxShowsItsEntriesAndItsCaption) {
    const uint32_t filter = app.Add(L"Filter", CString(L"Median"));
    CApp_FormViewComboBox_Predefined combo(false, &map);
    CApp_FormViewComboBox_Predefined::SInitInfo info;
    info.valueId = filter;
    info.labelHelpKey = L"__PhaseAuto";
    info.entries = {L"Gauss", L"Median"};
    combo.SetInitInfo(info);
    Show(combo);
    auto* list = static_cast<QComboBox*>(Item(combo, T::kCombo));
    EXPECT_EQ(list->count(), 2);
    // The parameter holds the entry's text, not its position: "Median" is found as the second of
    // the two entries, hence index 1.
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_EQ(T::GetItemText(*combo.ItemWindow(), T::kGroup), CString(L"Automatic Phase"));
}

TEST_F(AppFormWidgetsTest, APositionFrameTakesItsLabelFromTheHelpAndHoldsItsChildInTheFramesPlace) {
    const uint32_t enable = app.Add(L"Enable", true);
    CApp_FormViewPosition position(false, false, &map);
    position.SetInitInfo({enable, CString(), L"__PhaseAuto"});
    Show(position);
    EXPECT_EQ(T::GetItemText(*position.ItemWindow(), T::kGroup), CString(L"Automatic Phase"));
    auto* child = new QWidget;
    position.AttachChild(child);
    const RECT place = position.GetChildRect();
    // A RECT's right and bottom lie just outside it, so the differences are the width and height
    // that QRect expects.
    EXPECT_EQ(child->geometry(),
              QRect(place.left, place.top, place.right - place.left, place.bottom - place.top));
    // The frame in the template merely marks the place and must not show behind the child that
    // took it over.
    EXPECT_FALSE(Item(position, T::kFrame)->isVisible());
    app.Write(enable, false);
    EXPECT_FALSE(child->isEnabled());
}

TEST_F(AppFormWidgetsTest, ASliderEditFollowsItsLimitAndUnitAndATemplateWithoutSliderHasNone) {
    const uint32_t value = app.Add(L"Gamma", 1.0);
    const uint32_t upper = app.Add(L"GammaMax", 5.0);
    const uint32_t unit = app.Add(L"Unit", CString(L"µm"));
    CApp_FormViewSliderEdit::SInitInfo info{};
    // The fixed maximum is 10, while the parameter given as upperLimitId holds 5.0. The edit
    // control must end with 5, so the parameter takes precedence over the number set here.
    info.editMax = 10;
    info.sliderMax = 10;
    info.decimals = 2;
    info.spare1 = info.spare2 = 1;
    info.step = 0.1;
    info.valueId = value;
    info.upperLimitId = upper;
    info.unitTextId = unit;
    info.independentSliderLimits = false;
    info.helpKey = L"__PhaseAuto";

    CApp_FormViewSliderEdit edit(true, false, &map);
    ASSERT_TRUE(edit.HasSlider());
    edit.SetInitInfo(info);
    Show(edit);
    EXPECT_NE(edit.Exchanger().GetControl(T::kSlider), nullptr);
    EXPECT_EQ(T::GetItemText(*edit.ItemWindow(), T::kUnit), CString(L"µm"));
    app.Write(unit, CString(L"nm"));
    EXPECT_EQ(T::GetItemText(*edit.ItemWindow(), T::kUnit), CString(L"nm"));
    auto* numbers = dynamic_cast<CLExchangeNumEditCtrl*>(edit.Exchanger().GetControl(T::kEdit));
    ASSERT_NE(numbers, nullptr);
    CLExchangeNumEditCtrl::SNumEditInfo limits;
    numbers->GetNumEditInfo(limits);
    EXPECT_EQ(limits.valueMax, 5.0);

    // With a value curve the slider maps through it.
    CScaleCurve curve;
    curve.CreateLogarithmic(0.1, 10, false);
    CApp_FormViewSliderEdit curved(true, true, &map);
    // Passing a curve changes the control that is made: the slider must now be a multi-point
    // slider, which the dynamic_cast tells apart by giving null for another type.
    curved.SetInitInfo(info, curve);
    Show(curved, 260);
    EXPECT_NE(dynamic_cast<CLExchangeMultiPointSlider*>(curved.Exchanger().GetControl(T::kSlider)), nullptr);

    // This template has no slider, so HasSlider() is already false before anything is created, and
    // the same info then yields an edit control alone.
    CApp_FormViewSliderEdit plain(T::kSliderEdit, true, &map);
    EXPECT_FALSE(plain.HasSlider());
    plain.SetInitInfo(info);
    Show(plain, 130);
    EXPECT_EQ(plain.Exchanger().GetControl(T::kSlider), nullptr);
    EXPECT_NE(plain.Exchanger().GetControl(T::kEdit), nullptr);
    QDir().mkpath(FRAMEWORK_ARTIFACT_DIR);
    // grab() renders the host with its children, so the picture holds all three widgets at tops 0,
    // 130 and 260.
    EXPECT_TRUE(host->grab().save(QString(FRAMEWORK_ARTIFACT_DIR) + "/form-widgets.png"));
}

TEST_F(AppFormWidgetsTest, TheSourceImageFormConnectsOnlyWhatItIsGivenAndFollowsEditAllowed) {
    const uint32_t source = app.Add(L"Source_Image", CString());
    const uint32_t editAllowed = app.Add(L"EditAllowed", true);
    CApp_FormView_SourceImage only(&map);
    only.Connect(source, 0, 0, 0);
    // Ids of 0 must not be observed: the list holds the source id and nothing for the three zeros.
    // This form needs no window for that.
    EXPECT_EQ(only.GetObservedIDs(), std::vector<uint32_t>{source});

    CApp_FormView_SourceImage form(&map);
    form.Connect(source, 0, 0, editAllowed);
    app.GetOwnChangeManager().AddObserver(&form);
    ASSERT_TRUE(form.Create(RECT{0, 0, 300, 80}, host.get(), 5));
    EXPECT_EQ(T::GetItemText(*form.ItemWindow(), T::kSourceGroup), CString(L"Source Image"));
    EXPECT_TRUE(Item(form, T::kSourceCombo)->isEnabled());
    app.Write(editAllowed, false);
    EXPECT_FALSE(Item(form, T::kSourceCombo)->isEnabled());
    EXPECT_FALSE(Item(form, T::kUseSelected)->isEnabled());
    // Both controls were just disabled, and a click on the button counts only once editing is
    // allowed again.
    app.Write(editAllowed, true);
    Press(form, T::kUseSelected);
    bool useSelected = false;
    // The choice is read from the form's own subject, under the form's own id, and not from the
    // application's subject.
    form.GetOwnSubject().GetValue(form.GetOwnIds().useSelectedImage, useSelected);
    EXPECT_TRUE(useSelected);
}

} // namespace
