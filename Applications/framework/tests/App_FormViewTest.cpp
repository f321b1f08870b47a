/*
 * Checks how forms and dialogs carry a value between an application's subject, their own subject
 * and a check box, in both directions. Recording adds the same check box and counters to either
 * base class, so both kinds are observed alike. Before a window exists, values are still taken
 * over, but the controls are left alone until Create or show makes the first exchange. Further
 * tests cover the help tips a form attaches to a shared map or to its own.
 */
#include "Applications/framework/App_FormView.h"
#include "Applications/framework/App_Dialog.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_HelpTipMap.h"
#include "foundation/LSubjectOwner.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/CursorProbe.h"
#include "platform/testing/QtTestApp.h"

#include <QCheckBox>
#include <gtest/gtest.h>

namespace {

constexpr UINT kCheck = 2005;

// The application's subject: one bool that the forms connect to.
class Parent : public CLSubjectOwner {
public:
    Parent() : CLSubjectOwner(true) { flagId = GetOwnSubject().AddParamTyped(L"Flag", false); }
    void Write(bool value) { GetFullAccess()->SetValue(flagId, value); }
    bool Read() {
        bool value = false;
        GetOwnSubject().GetValue(flagId, value);
        return value;
    }
    uint32_t flagId;
};

// Counts the state updates and binds a check box to its own "Flag".
template <class Base> class Recording : public Base {
public:
    template <class... Args> explicit Recording(Args&&... args) : Base(std::forward<Args>(args)...) {
        // Members of the base need this-> because Base is a template parameter, and the compiler
        // does not search such a base for plain names.
        ownFlagId = this->GetOwnSubject().AddParamTyped(L"Flag", false);
        // The box is made in the constructor, so it exists before Create or show and can be
        // inspected while the form has no window.
        auto* box = new QCheckBox(this->ItemWindow());
        SetDlgCtrlID(*box, kCheck);
    }
    void Bind(Parent& parent) {
        // Connected first: a change of the observed ids takes a registered observer off its manager.
        this->ConnectSubjectID(parent.flagId, ownFlagId);
        parent.GetOwnChangeManager().AddObserver(this);
    }
    // Binds the check box to the parameter by name. "Flag" here is the form's own parameter, which
    // Bind connects to the parent's id.
    void UpdateControls() override {
        Base::UpdateControls();
        this->GetAutoElementList()->AddCheckBox(L"Flag", kCheck);
    }
    // Does not call the base, so it only counts how often the states would be updated.
    void UpdateControlStates() override { ++stateUpdates; }
    void OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) override { changedIds.push_back(id); }
    QCheckBox& Box() { return *static_cast<QCheckBox*>(GetDlgItem(*this->ItemWindow(), kCheck)); }
    bool OwnFlag() {
        bool value = false;
        this->GetOwnSubject().GetValue(ownFlagId, value);
        return value;
    }

    uint32_t ownFlagId = 0;
    int stateUpdates = 0;
    std::vector<int32_t> changedIds;
};

using Form = Recording<CApp_FormView>;
using Dialog = Recording<CApp_Dialog>;

class AppFormViewTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        hostWindow = std::make_unique<QWidget>();
        hostWindow->resize(400, 300);
        hostWindow->show();
    }

    Parent parent;
    // The forms are locals of the tests and are destroyed before this window. Otherwise the
    // window, as their Qt parent, would delete objects it does not own.
    std::unique_ptr<QWidget> hostWindow;
    // The main manager, whose context help the forms read.
    CApp_ApplicationManager manager{nullptr, nullptr};
};

TEST_F(AppFormViewTest, ChangesUpdateTheControlStatesOnlyAfterTheFirstExchange) {
    Form form(1110u);
    form.Bind(parent);
    // Without a window the value reaches the own subject and the form is marked as pending. Create
    // then catches up with a single state update.
    parent.Write(true);
    EXPECT_TRUE(form.OwnFlag());
    EXPECT_TRUE(form.IsPending());
    EXPECT_EQ(form.stateUpdates, 0);

    ASSERT_TRUE(form.Create(RECT{0, 0, 200, 60}, hostWindow.get(), 1));
    EXPECT_FALSE(form.IsPending());
    EXPECT_EQ(form.stateUpdates, 1);
    EXPECT_TRUE(form.Box().isChecked());
    parent.Write(false);
    EXPECT_EQ(form.stateUpdates, 2);
    EXPECT_FALSE(form.Box().isChecked());

    // The operator's click goes through the own subject to the application's.
    form.Box().click();
    EXPECT_TRUE(parent.Read());
    // Count 3 stands for Create, the write and the click. The click's way to the application and
    // back must not cause a second update.
    EXPECT_EQ(form.stateUpdates, 3);
    // Only the operator's click is reported. The two times the box was changed from the subject
    // leave no entry.
    EXPECT_EQ(form.changedIds, std::vector<int32_t>{int32_t(kCheck)});
}

TEST_F(AppFormViewTest, AFormWithASharedMapRegistersNothingAndLeavesItWhenDestroyed) {
    CApp_HelpTipMap shared;
    shared.SetRootWindow(hostWindow.get(), SHelpRecord{});
    Form form(1110u, &shared);
    EXPECT_FALSE(form.OwnsHelpTipMap());
    ASSERT_TRUE(form.Create(RECT{0, 0, 200, 60}, hostWindow.get(), 1));
    form.SetControlValue(kCheck, L"__SecondSourceImageSel");
    const POINT inside = [&] {
        const QPoint centre = form.Box().mapToGlobal(form.Box().rect().center());
        return POINT{centre.x(), centre.y()};
    }();
    // The probe replaces the real mouse position and the window under it, so the result does not
    // depend on the desktop. Its functions refer to locals of the test, so the previous probe is
    // put back at the end.
    const SCursorProbe previous =
        SetCursorProbe({[inside] { return inside; }, [&](POINT) { return &form.Box(); }});
    SHelpRecord record;
    ASSERT_TRUE(shared.GetRecordAtCursor(record));
    EXPECT_FALSE(record.m_caption.IsEmpty());

    form.DestroyWindow();
    record = SHelpRecord{};
    // The box is gone, so the probe now names the host window. The result is not stored, since
    // previous must keep the probe from before the test.
    SetCursorProbe({[inside] { return inside; }, [&](POINT) { return hostWindow.get(); }});
    ASSERT_TRUE(shared.GetRecordAtCursor(record));
    EXPECT_TRUE(record.IsEmpty());
    SetCursorProbe(previous);
}

TEST_F(AppFormViewTest, AFormWithoutAMapIsTheRootOfItsOwnAndAnUnknownKeyAttachesNothing) {
    Form form(1110u);
    ASSERT_TRUE(form.OwnsHelpTipMap());
    ASSERT_TRUE(form.Create(RECT{0, 0, 200, 60}, hostWindow.get(), 1));
    // Two misses: an unknown key on an existing control, and a known key on an id that no control
    // has. Neither may attach a record.
    form.SetControlValue(kCheck, L"__NoSuchKey");
    form.SetControlValue(9999, L"__SecondSourceImageSel");
    const QPoint centre = form.Box().mapToGlobal(form.Box().rect().center());
    const POINT inside{centre.x(), centre.y()};
    const SCursorProbe previous =
        SetCursorProbe({[inside] { return inside; }, [&](POINT) { return &form.Box(); }});
    // Filled with text, so that an answer which leaves the record untouched is not mistaken for an
    // empty one.
    SHelpRecord record{L"x", L"y"};
    // The form is the root: the cursor over it answers the root's empty record.
    EXPECT_TRUE(form.GetHelpTipMap()->GetRecordAtCursor(record));
    EXPECT_TRUE(record.IsEmpty());
    form.SetControlValue(kCheck, L"__SecondSourceImageSel");
    EXPECT_TRUE(form.GetHelpTipMap()->GetRecordAtCursor(record));
    EXPECT_FALSE(record.IsEmpty());
    SetCursorProbe(previous);
}

TEST_F(AppFormViewTest, DestroyingTheWindowFirstEndsTheAutomaticListOnceAndAFreshWindowBindsAgain) {
    auto form = std::make_unique<Form>(1110u);
    form->Bind(parent);
    ASSERT_TRUE(form->Create(RECT{0, 0, 200, 60}, hostWindow.get(), 1));
    form->DestroyWindow();
    EXPECT_EQ(form->GetAutoElementList(), nullptr);
    // No control is left to follow the subject.
    parent.Write(true);
    // Destroying the window does not end the registration, so the own subject still follows the
    // parent. The next window therefore starts checked.
    EXPECT_TRUE(form->OwnFlag());
    ASSERT_TRUE(form->Create(RECT{0, 0, 200, 60}, hostWindow.get(), 1));
    EXPECT_TRUE(form->Box().isChecked());
    form->DestroyWindow();
    form.reset();
    // Writes once more after the form is deleted. A form still registered with the parent would be
    // called here.
    parent.Write(false);
}

TEST_F(AppFormViewTest, ADialogNeverShownFollowsItsParentAndTouchesNoWindow) {
    Dialog dialog(945u);
    dialog.Bind(parent);
    parent.Write(true);
    EXPECT_TRUE(dialog.OwnFlag());
    EXPECT_EQ(dialog.stateUpdates, 0);
    EXPECT_FALSE(dialog.IsWindowCreated());
    // The box exists already, but the value waits in the own subject until show makes the first
    // exchange.
    EXPECT_FALSE(dialog.Box().isChecked());

    dialog.show();
    EXPECT_TRUE(dialog.Box().isChecked());
    EXPECT_EQ(dialog.stateUpdates, 1);
    parent.Write(false);
    EXPECT_EQ(dialog.stateUpdates, 2);
    dialog.done(0);
    parent.Write(true);
    // After done the dialog behaves as before show: the own flag follows, while the state count
    // stays at 2.
    EXPECT_EQ(dialog.stateUpdates, 2);
    EXPECT_TRUE(dialog.OwnFlag());
}

} // namespace
