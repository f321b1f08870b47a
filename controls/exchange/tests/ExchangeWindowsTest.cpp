/*
 * Runs the exchange through real dialog, form view and property page windows and checks which
 * hooks they call, and when. A template derives from the window class under test and logs hook
 * calls as strings in one list, and messages left for the window's own handling in another.
 * Comparing whole lists makes a missing, extra or reordered call fail. The tests clear the lists
 * between steps where only the later calls matter.
 */
#include "ExchangeTest.h"

#include "controls/exchange/ExchangeListCtrls.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/ExchangeWindows.h"

#include <QPushButton>
#include <string>
#include <vector>

namespace {

constexpr UINT kButton = 500;
constexpr UINT kPrivateMessage = WM_USER + 7;

// Records the hooks in the order they run and the messages the window's own handling sees.
template <class Window> class Recording : public Window {
public:
    // The button is made with the window object, so it is in place before InitExchange registers
    // its id. Its parent is ItemWindow(), which is also where Button() looks it up.
    template <class... Args> explicit Recording(Args&&... args) : Window(std::forward<Args>(args)...) {
        auto* button = new QPushButton(this->ItemWindow());
        SetDlgCtrlID(*button, kButton);
    }

    void InitExchange() override {
        calls.push_back("init");
        this->Exchanger().AddButton(kButton);
    }
    void UpdateExchange() override { calls.push_back("update"); }
    // Returning false does not hold back the update: the expected logs have "update" after
    // "begin(true)".
    bool BeginExchange(bool first) override {
        calls.push_back(first ? "begin(true)" : "begin(false)");
        return false;
    }
    void OnExchange(const CLExchangeDialogCtrl::SExchangeResult& result) override {
        calls.push_back("exchange " + std::to_string(result.code));
    }

    QPushButton& Button() { return *static_cast<QPushButton*>(GetDlgItem(*this->ItemWindow(), kButton)); }

    std::vector<std::string> calls;
    std::vector<UINT> ownMessages;

protected:
    // The base class is not called, so a message that arrives here is only noted.
    bool WindowMessage(CWindowMessageEvent& message) override {
        ownMessages.push_back(message.Message());
        return true;
    }
};

using Strings = std::vector<std::string>;

class ExchangeWindowsTest : public ExchangeTest {};

TEST_F(ExchangeWindowsTest, DialogInitialisesOnceAndExchangesAtEveryUpdate) {
    Recording<CLDialogEx> dialog(7u, nullptr);
    EXPECT_TRUE(dialog.calls.empty());
    dialog.show();
    EXPECT_EQ(dialog.calls, (Strings{"init", "begin(true)", "update"}));
    // Both directions run the same hooks, and neither runs InitExchange again.
    dialog.UpdateData(true);
    dialog.UpdateData(false);
    EXPECT_EQ(dialog.calls,
              (Strings{"init", "begin(true)", "update", "begin(true)", "update", "begin(true)", "update"}));

    dialog.calls.clear();
    dialog.Button().click();
    EXPECT_EQ(dialog.calls, (Strings{"exchange 500"}));
    // Messages that no control reports on still reach the window's own handling.
    dialog.ownMessages.clear();
    // The button's control does not report a double click, so the hook log keeps the single entry
    // from the click above, while both messages appear in ownMessages in the order sent.
    SendMessage(&dialog, WM_COMMAND, MAKEWPARAM(kButton, WORD(BN_DOUBLECLICKED)),
                PointerParam(&dialog.Button()));
    SendMessage(&dialog, kPrivateMessage, 1, 2);
    EXPECT_EQ(dialog.calls.size(), 1u);
    EXPECT_EQ(dialog.ownMessages, (std::vector<UINT>{WM_COMMAND, kPrivateMessage}));
}

TEST_F(ExchangeWindowsTest, DialogMadeAnewBuildsItsControlsAgain) {
    Recording<CLDialogEx> dialog(7u, nullptr);
    dialog.show();
    ASSERT_NE(dialog.Exchanger().GetControl(kButton), nullptr);
    // Ending the dialog drops its controls but not the button, which is a child of the C++ object
    // and is clicked again below.
    dialog.reject();
    EXPECT_FALSE(dialog.IsWindowCreated());
    EXPECT_EQ(dialog.Exchanger().GetControl(kButton), nullptr);

    dialog.calls.clear();
    dialog.show();
    EXPECT_EQ(dialog.calls, (Strings{"init", "begin(true)", "update"}));
    ASSERT_NE(dialog.Exchanger().GetControl(kButton), nullptr);
    dialog.calls.clear();
    dialog.Button().click();
    EXPECT_EQ(dialog.calls, (Strings{"exchange 500"})); // one report: the item is connected once
}

TEST_F(ExchangeWindowsTest, FormViewExchangesOnCreationAndRoutesItsFormsMessages) {
    QWidget parent;
    Recording<CLFormViewEx> view(3u);
    SIZE size{0, 0};
    // A form has no size to give until SetScrollSizes has been called.
    EXPECT_FALSE(GetFormSize(view, size));
    ASSERT_TRUE(view.Create(RECT{0, 0, 200, 100}, &parent, 9));
    // The second call is refused because the window exists; the log below shows that it ran no
    // hooks.
    EXPECT_FALSE(view.Create(RECT{0, 0, 200, 100}, &parent, 9));
    EXPECT_EQ(GetDlgItem(parent, 9), &view);
    EXPECT_EQ(view.calls, (Strings{"init", "begin(true)", "update"}));
    view.Button().click();
    EXPECT_EQ(view.calls.back(), "exchange 500");

    view.SetScrollSizes(SIZE{300, 400});
    ASSERT_TRUE(GetFormSize(view, size));
    EXPECT_EQ(size.cx, 300);
    EXPECT_EQ(size.cy, 400);
}

TEST_F(ExchangeWindowsTest, PropertyPageExchangesAtEveryActivation) {
    Recording<CLPropertyPageEx> page(4u);
    page.show();
    // Hiding keeps the page's window, so the second show adds "begin(true)" and "update" but no
    // second "init".
    page.hide();
    page.show();
    EXPECT_EQ(page.calls, (Strings{"init", "begin(true)", "update", "begin(true)", "update"}));
    EXPECT_TRUE(page.IsWindowCreated());
}

} // namespace
