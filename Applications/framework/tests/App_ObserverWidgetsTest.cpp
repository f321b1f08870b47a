/*
 * Checks observer widgets that tie buttons, radio buttons and check lists to an owner's
 * parameters, and the layout of a button container. For the observers a test adds parameters, sets
 * their ids, registers the widget and creates it in the host window. It then drives the widget
 * with mouse clicks, item changes or notifications and reads the parameter back, or sets the
 * parameter and looks at the controls. Positions are compared with exact pixel values, so the
 * layout arithmetic, including how it rounds, is part of what is checked.
 */
#include "Applications/framework/App_ObserverWidgets.h"

#include "Applications/framework/App_ButtonContainers.h"
#include "controls/Button.h"
#include "foundation/LSubjectOwner.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "panels/core/StageButton.h"
#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/DescriptorControl.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// An application's subject and the window the widgets go in.
class AppObserverWidgetsTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(400, 300);
        host->show();
    }
    void TearDown() override {
        // The tests make their widgets with new and do not delete them; they are handed the host
        // as parent, and Qt deletes children with their parent. This happens while the owner they
        // observe still exists, since the fixture's members are destroyed after TearDown.
        host.reset();
        WidgetsTest::TearDown();
    }
    template <typename T> uint32_t Add(const wchar_t* name, const T& value) {
        return owner.GetOwnSubject().AddParamTyped(name, value);
    }
    template <typename T> T Value(uint32_t id) {
        T value{};
        // A read that fails is reported here, so a default value cannot pass for a stored false or
        // 0.
        EXPECT_TRUE(owner.GetOwnSubject().GetValue(id, value));
        return value;
    }
    template <typename T> void Set(uint32_t id, const T& value) {
        owner.GetFullAccess()->SetValue(id, value);
    }
    static void Click(QWidget* widget) {
        // Sends a press and a release through Qt's event handling, so a disabled widget ignores
        // it, as it would ignore a user.
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // On the indicator: a radio button takes clicks only there and on its caption.
    static void ClickRadio(QRadioButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    static std::vector<SQuantSelection>
    Selections(std::initializer_list<std::pair<const wchar_t*, bool>> entries) {
        std::vector<SQuantSelection> selections;
        for (const auto& [name, selected] : entries) {
            SQuantSelection selection;
            selection.name = name;
            selection.selected = selected;
            selections.push_back(selection);
        }
        return selections;
    }

    CLSubjectOwner owner{true};
    std::unique_ptr<QWidget> host;
};

TEST_F(AppObserverWidgetsTest, AStageButtonWritesTheNegatedValueAndKeepsItsLook) {
    const uint32_t value = Add(L"Value", true);
    // Starts as false, so the button must be disabled as soon as it is created, and not just after
    // a later change.
    const uint32_t enabled = Add(L"Enabled", false);
    auto* button = new CApp_Observer_Button;
    button->SetIds(value, enabled);
    owner.GetOwnChangeManager().AddObserver(button);
    // The second argument selects the kind of control: 5 gives a stage button here and no check
    // box, while kCheckBoxKind gives the check box of the next test.
    ASSERT_TRUE(button->Create(L"Stop", 5, RECT{0, 0, 80, 30}, host.get(), 77));
    ASSERT_NE(button->GetStageButton(), nullptr);
    EXPECT_EQ(button->GetCheckBox(), nullptr);
    EXPECT_EQ(GetDlgCtrlID(*button->GetStageButton()), CApp_Observer_Button::kStageButtonId);
    EXPECT_FALSE(button->GetStageButton()->IsEnabled());
    Set(enabled, true);
    EXPECT_TRUE(button->GetStageButton()->IsEnabled());
    // Each click writes the opposite of the value stored at that moment: true becomes false, and
    // the second click brings true back.
    Click(button->GetStageButton());
    EXPECT_FALSE(Value<bool>(value));
    Click(button->GetStageButton());
    EXPECT_TRUE(Value<bool>(value));
}

TEST_F(AppObserverWidgetsTest, ACheckBoxFollowsAndWritesItsValue) {
    const uint32_t value = Add(L"Value", false);
    auto* button = new CApp_Observer_Button;
    // With 0 as the enabling id the check box depends on no parameter and takes the click below.
    button->SetIds(value, 0);
    owner.GetOwnChangeManager().AddObserver(button);
    ASSERT_TRUE(button->Create(L"Show ROIs", CApp_Observer_Button::kCheckBoxKind, RECT{0, 0, 120, 24},
                               host.get(), 78));
    QCheckBox* box = button->GetCheckBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetDlgCtrlID(*box), CApp_Observer_Button::kCheckBoxId);
    Click(box);
    EXPECT_TRUE(Value<bool>(value));
    EXPECT_TRUE(box->isChecked());
    // The reverse direction: a change made in the subject must clear the box without any click.
    Set(value, false);
    EXPECT_FALSE(box->isChecked());
}

TEST_F(AppObserverWidgetsTest, RadioButtonsStandInAColumnAndFollowTheParentsValue) {
    const uint32_t mode = Add(L"Mode", int32_t(0));
    auto* radios = new CApp_Observer_RadioButtons;
    radios->Connect(mode, 0);
    owner.GetOwnChangeManager().AddObserver(radios);
    ASSERT_TRUE(radios->Create({L"Mean", L"Sum", L"Max"}, RECT{0, 0, 110, 80}, host.get(), 79));
    for (int i = 0; i < 3; ++i) {
        QRadioButton* button = radios->GetButton(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(GetDlgCtrlID(*button), UINT(20 + i));
        // The step of 23 is a button's height of 20 plus a gap of 3, so the three tops are 2, 25
        // and 48.
        EXPECT_EQ(button->geometry(), QRect(2, 2 + 23 * i, 100, 20));
    }
    Set(mode, int32_t(2));
    EXPECT_TRUE(radios->GetButton(2)->isChecked());
    int32_t own = 0;
    // The widget keeps a value of its own beside the parent's. Setting the parent to 2 must reach
    // that copy as well as the check marks, and a click must travel back from the widget to the
    // parent.
    radios->GetOwnSubject().GetValue(radios->GetValueId(), own);
    EXPECT_EQ(own, 2);
    ClickRadio(radios->GetButton(1));
    EXPECT_EQ(Value<int32_t>(mode), 1);

    auto* single = new CApp_Observer_RadioButtons;
    single->Connect(mode, 0);
    owner.GetOwnChangeManager().AddObserver(single);
    ASSERT_TRUE(single->Create({L"Only"}, RECT{0, 100, 110, 130}, host.get(), 80));
    ClickRadio(single->GetButton(0));
    // The mode is 1 from the click before. A bound button at index 0 would have written 0, so an
    // unchanged 1 shows that the click went nowhere.
    EXPECT_EQ(Value<int32_t>(mode), 1) << "one radio button is not bound";
}

TEST_F(AppObserverWidgetsTest, ReportButtonsSitCentredAndAPressOnlyEverWritesTrue) {
    const uint32_t first = Add(L"First", false);
    // Starts as true so that a press which negated the value, as the stage button does, would be
    // noticed.
    const uint32_t second = Add(L"Second", true);
    const uint32_t firstEnabled = Add(L"FirstEnabled", true);
    const uint32_t secondEnabled = Add(L"SecondEnabled", false);
    auto* buttons = new CApp_Observer_ReportButtons;
    buttons->SetIds(first, second, firstEnabled, secondEnabled);
    owner.GetOwnChangeManager().AddObserver(buttons);
    ASSERT_TRUE(buttons->Create(RECT{0, 0, 100, 40}, host.get()));
    QWidget* left = buttons->GetButton(CApp_Observer_ReportButtons::kFirstId)->GetWindow();
    QWidget* right = buttons->GetButton(CApp_Observer_ReportButtons::kSecondId)->GetWindow();
    // Two buttons of 36 and a gap of 5 take 77 of the 100 px. Half of the remaining 23 is 11 in
    // whole numbers, so the first stands at 11 and the second at 11 + 36 + 5 = 52.
    EXPECT_EQ(left->geometry(), QRect(11, 0, 36, 36));
    EXPECT_EQ(right->geometry(), QRect(52, 0, 36, 36));
    EXPECT_FALSE(buttons->GetButton(CApp_Observer_ReportButtons::kSecondId)->IsEnabled());

    // The notification is sent straight to the parent widget, without a mouse click. The result 1
    // says that it was handled.
    EXPECT_EQ(SendNotify(buttons, left, CApp_Observer_ReportButtons::kFirstId, CLButton::CLBN_RELEASED), 1);
    EXPECT_TRUE(Value<bool>(first));
    // This button is disabled, yet its notification still writes: the handler does not look at the
    // enabling parameter, the button alone keeps a user from pressing.
    EXPECT_EQ(SendNotify(buttons, right, CApp_Observer_ReportButtons::kSecondId, CLButton::CLBN_RELEASED), 1);
    EXPECT_TRUE(Value<bool>(second)) << "a press writes true whatever was there";
    // Put back to false first, or a write on CLBN_PRESSED would not show. That code is answered
    // with 1 too, although it changes nothing.
    Set(first, false);
    EXPECT_EQ(SendNotify(buttons, left, CApp_Observer_ReportButtons::kFirstId, CLButton::CLBN_PRESSED), 1);
    EXPECT_FALSE(Value<bool>(first)) << "only the release is a press";

    buttons->resize(70, 40);
    // In 70 px the 77 px of buttons do not fit: (70 - 77) / 2 is -3.5, which integer division cuts
    // towards zero to -3. Rounding down would give -4 and fail here.
    EXPECT_EQ(left->x(), -3);
}

TEST_F(AppObserverWidgetsTest, TheCheckListGivesEachElementItsOwnEntrysCheck) {
    // "ROI 1" is the beginning of "ROI 10" and comes after it, so a lookup by partial name would
    // pick the wrong entry.
    const uint32_t rois = Add(L"ROIs", Selections({{L"ROI 10", true}, {L"ROI 1", false}, {L"ROI 2", true}}));
    auto* list = new CApp_Observer_CheckListBox;
    list->SetParamId(rois);
    owner.GetOwnChangeManager().AddObserver(list);
    ASSERT_TRUE(list->Create(L"Regions", RECT{0, 0, 200, 180}, host.get(), 81,
                             CApp_Observer_CheckListBox::kCaption | CApp_Observer_CheckListBox::kButtons));
    EXPECT_TRUE(list->HasCaption());
    EXPECT_TRUE(list->HasButtons());
    QListWidget* entries = list->GetList();
    ASSERT_EQ(entries->count(), 3);
    EXPECT_EQ(entries->geometry(), QRect(10, 20, 180, 130));
    // The buttons span the list's width below it, 5 px apart, each leaving its text the same room beside
    // it, so that the longer Uncheck all keeps its margins.
    const QRect checkAll = list->GetCheckAll()->geometry();
    const QRect uncheckAll = list->GetUncheckAll()->geometry();
    EXPECT_EQ(checkAll.left(), 10);
    // QRect::right() is the last pixel inside, one less than left plus width, hence the 1 added
    // here and the 1 taken off in the gap below.
    EXPECT_EQ(uncheckAll.right() + 1, 190);
    EXPECT_EQ(uncheckAll.left() - checkAll.right() - 1, 5);
    for (const QRect& button : {checkAll, uncheckAll})
        EXPECT_EQ(std::pair(button.top(), button.height()), std::pair(145, 25));
    const auto spareBeside = [](const QPushButton& button) {
        return button.width() - button.fontMetrics().horizontalAdvance(button.text());
    };
    // The buttons share 180 - 5 = 175 px. What the two captions leave over may be an odd number
    // that cannot be halved, so a difference of 1 px is allowed.
    EXPECT_LE(std::abs(spareBeside(*list->GetCheckAll()) - spareBeside(*list->GetUncheckAll())), 1);

    // Changing the item's state in code raises the same itemChanged signal as a user's tick, so
    // the write to the parameter runs as usual.
    entries->item(0)->setCheckState(Qt::Unchecked);
    const auto stored = Value<std::vector<SQuantSelection>>(rois);
    EXPECT_FALSE(stored[0].selected);
    EXPECT_FALSE(stored[1].selected) << "ROI 1 keeps its own check, not that of ROI 10";
    EXPECT_TRUE(stored[2].selected);

    list->GetCheckAll()->click();
    for (const auto& selection : Value<std::vector<SQuantSelection>>(rois))
        EXPECT_TRUE(selection.selected);
    // Taken after the first press has checked everything; the second press must leave this count
    // as it is, so observers are not woken for nothing.
    const uint32_t count = owner.GetOwnSubject().GetParamChangeCount(rois);
    list->GetCheckAll()->click();
    EXPECT_EQ(owner.GetOwnSubject().GetParamChangeCount(rois), count)
        << "all checked already: nothing written";

    // Replaces the whole vector with one of another length. The same list widget must be refilled,
    // going from three items to one, instead of updating its old items in place.
    Set(rois, Selections({{L"Cell", false}}));
    ASSERT_EQ(entries->count(), 1);
    EXPECT_EQ(entries->item(0)->checkState(), Qt::Unchecked);
    ASSERT_TRUE(QDir().mkpath(FRAMEWORK_ARTIFACT_DIR));
    EXPECT_TRUE(host->grab().save(QString(FRAMEWORK_ARTIFACT_DIR) + "/observer-widgets.png"));
}

TEST_F(AppObserverWidgetsTest, CheckListStyleSevenGivesOnlyTheInset) {
    const uint32_t rois = Add(L"ROIs", Selections({{L"ROI 1", true}}));
    auto* list = new CApp_Observer_CheckListBox;
    list->SetParamId(rois);
    owner.GetOwnChangeManager().AddObserver(list);
    ASSERT_TRUE(list->Create(L"Regions", RECT{0, 0, 200, 180}, host.get(), 82, 7));
    EXPECT_FALSE(list->HasCaption());
    EXPECT_FALSE(list->HasButtons());
    // Without caption and buttons the list fills the widget up to an inset of 2 on every side: 200
    // - 4 = 196 wide and 180 - 4 = 176 high.
    EXPECT_EQ(list->GetList()->geometry(), QRect(2, 2, 196, 176));
    // The button object must exist even in this style, since it is used through the returned
    // pointer; it is merely not visible.
    EXPECT_FALSE(list->GetCheckAll()->isVisible());
}

TEST_F(AppObserverWidgetsTest, AListContainerKeepsItsButtonsRightAlignedInRows) {
    auto* buttons = new CApp_Button_Container_List(host.get(), nullptr);
    ASSERT_TRUE(buttons->Create(host.get(), RECT{0, 0, 300, 200}));
    using L = CApp_Button_Container_List;
    buttons->AddItem(L::MakeStandardButton(1, SIZE{70, 48}, L"One", 980, false), L"", L::eSameRow);
    buttons->AddItem(L::MakeStandardButton(2, SIZE{70, 60}, L"Two", 981, false), L"", L::eSameRow);
    buttons->AddItem(L::MakeStandardButton(3, SIZE{70, 48}, L"Three", 980, false), L"", L::eNewRow);
    const auto rect = [&](UINT id) { return buttons->FindButton(id)->GetRect(); };
    // The row is laid out from the right: the first button ends 10 px before the container's edge,
    // at 290, and further buttons of the same row go to its left.
    EXPECT_EQ(rect(1).right, 300 - 10);
    EXPECT_EQ(rect(2).right, rect(1).left - 5) << "the second lies 5 left of the first";
    // The first row holds heights of 48 and 60, so the next one starts at 60 + 5 = 65. Taking the
    // height of the last or the first button instead would fail for one order or the other.
    EXPECT_EQ(rect(3).top, 60 + 5) << "a new row 5 below the tallest";
    EXPECT_EQ(ToQRect(buttons->FindButton(1)->GetBitmapRect()), ToQRect(RECT{3, 3, 28, 28}));
    EXPECT_EQ(ToQRect(buttons->FindButton(2)->GetBitmapRect()), ToQRect(RECT{5, 5, 66, 66}));
    int top = 0, bottom = 0;
    ASSERT_TRUE(buttons->GetRowExtent(top, bottom));
    EXPECT_EQ(top, 0) << "rows start again only with a gap";

    const int before = buttons->FindButton(3)->GetWindow()->x();
    buttons->resize(340, 200);
    // Right alignment must survive a resize: the container grows from 300 to 340, so a button in
    // the second row moves by the same 40 px.
    EXPECT_EQ(buttons->FindButton(3)->GetWindow()->x(), before + 40);
    EXPECT_EQ(rect(1).right, 340 - 10);
}

// A standard button keeps the width given where each word of its caption stands whole in its font, the
// caption going on lines at its spaces; a word wider than that widens it, as written in that font.
TEST_F(AppObserverWidgetsTest, AStandardButtonIsWidenedOnlyForAWordItsWidthDoesNotHold) {
    using L = CApp_Button_Container_List;
    for (const wchar_t* caption : {L"IPS", L"Frame Avg", L"Zoom In", L"Panning"}) {
        SCOPED_TRACE(QString::fromWCharArray(caption).toStdString());
        const auto button = L::MakeStandardButton(1, SIZE{48, 48}, caption, 980, false);
        // One pixel is enough: the image is never looked at and just gives the device context
        // something to measure text on.
        QImage probe(1, 1, QImage::Format_RGB32);
        CDC measure(probe);
        // The measurement must use the button's own font, or the expected width would belong to
        // other letters.
        measure.SelectFont(button->GetFont()->GetLogFont());
        LONG widest = 0;
        for (const QString& word : QString::fromWCharArray(caption).split(' '))
            widest = std::max(widest, measure.GetTextExtent(word.toStdWString()).cx);
        const RECT rect = button->GetRect();
        // A word needs 4 px beside its own width, so 48 holds words up to 44: one of 40 leaves the
        // width at 48, one of 50 widens the button to 54. The height never grows.
        EXPECT_EQ(rect.right - rect.left, std::max<LONG>(48, widest + 4)) << widest;
        EXPECT_EQ(rect.bottom - rect.top, 48);
    }
    const RECT panning = L::MakeStandardButton(1, SIZE{48, 48}, L"Panning", 980, false)->GetRect();
    // Makes sure that at least one caption really takes the widening branch; otherwise the loop
    // could pass with every button at 48.
    EXPECT_GT(panning.right - panning.left, 48);
}

} // namespace
