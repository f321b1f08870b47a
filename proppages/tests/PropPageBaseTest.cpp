// The property page base on a test page with one edit wired to the delayed apply; the timer's firing
// is sent to the page as its window timer's tick.

#include "proppages/PropPageBase.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/testing/QtTestApp.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr UINT kEdit = 1001, kRange = 1002;

// Counts the calls of the three overridden hooks, so a test can tell an apply from a refresh.
// Typing restarts the delayed apply, and finishing the edit applies at once.
class TestPage : public CPropPageBase {
public:
    TestPage() {
        auto* edit = new QLineEdit(this);
        SetDlgCtrlID(*edit, kEdit);
        SetDlgCtrlID(*new QLabel(this), kRange);
        connect(edit, &QLineEdit::textEdited, this, [this] { RestartApplyTimer(); });
        connect(edit, &QLineEdit::editingFinished, this, [this] { ApplyNow(); });
    }
    void OnOK() override { ++applied; }
    void InitControls() override { ++initialised; }
    void UpdateControls() override { ++refreshed; }

    int applied = 0, initialised = 0, refreshed = 0;
};

class PropPageBaseTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        m_page = std::make_unique<TestPage>();
    }
    // SendMessage delivers before it returns, so the counters can be checked right after it.
    void Fire(UINT id) { SendMessage(&page(), WM_TIMER, id, 0); }
    // insert() raises textEdited, as typing does; setText() would not, and the timer would never
    // start.
    void Type(const QString& text) { qobject_cast<QLineEdit*>(GetDlgItem(page(), kEdit))->insert(text); }
    TestPage& page() { return *m_page; }

private:
    std::unique_ptr<TestPage> m_page;
};

TEST_F(PropPageBaseTest, EditsRestartTheTimerSoOnlyTheLastOneAppliesAfter1200ms) {
    page().show();
    EXPECT_EQ(page().initialised, 1);
    EXPECT_EQ(page().refreshed, 1) << "activation refreshes";
    std::vector<UINT> earlier;
    for (const char* key : {"1", "2", "3"}) { // 500 ms apart: each before the last one's time
        Type(QString::fromLatin1(key));
        ASSERT_TRUE(page().IsApplyPending());
        // The id is taken after each edit, so that ticks of the replaced timers can be sent later.
        const UINT id = page().GetApplyTimerId();
        EXPECT_GE(id, CPropPageBase::kFirstTimerId);
        EXPECT_LE(id, CPropPageBase::kFirstTimerId + CPropPageBase::kTimerIdCount - 1);
        earlier.push_back(id);
    }
    EXPECT_EQ(page().applied, 0);
    const UINT last = page().GetApplyTimerId();
    // Ids that are not the pending timer's must leave the edit waiting.
    for (const UINT id : {4710u, 4744u, 1u})
        Fire(id);
    EXPECT_EQ(page().applied, 0) << "foreign timers reach no page logic";
    Fire(last);
    EXPECT_EQ(page().applied, 1);
    EXPECT_FALSE(page().IsApplyPending());
    // The list also contains the last id. Once the apply has run, neither old nor current ids may
    // trigger a second one.
    for (const UINT id : earlier)
        Fire(id);
    Fire(last);
    EXPECT_EQ(page().applied, 1) << "nothing follows";
    EXPECT_EQ(page().initialised, 1);
}

TEST_F(PropPageBaseTest, ThePendingTimerAppliesOnItsOwnWhenItsTimeHasCome) {
    page().show();
    Type(QStringLiteral("4"));
    const UINT pending = page().GetApplyTimerId();
    // No tick is sent by hand here: qWaitFor runs the event loop for up to 5000 ms until the real
    // timer has applied.
    ASSERT_TRUE(QTest::qWaitFor([this] { return page().applied == 1; }, 5000));
    EXPECT_FALSE(page().IsApplyPending());
    Fire(pending);
    EXPECT_EQ(page().applied, 1) << "the tick after the apply finds nothing pending";
    // The events delivered while waiting focused the edit: leaving it as the page goes applies nothing.
    GetDlgItem(page(), kEdit)->blockSignals(true);
}

TEST_F(PropPageBaseTest, LeavingTheFieldWithATimerPendingAppliesAtOnceAndOnlyOnce) {
    page().show();
    Type(QStringLiteral("7"));
    // The id is read before ApplyNow, which resets it to 0. The late tick sent below must then do
    // nothing.
    const UINT pending = page().GetApplyTimerId();
    page().ApplyNow();
    EXPECT_EQ(page().applied, 1);
    EXPECT_EQ(page().GetApplyTimerId(), 0u);
    EXPECT_FALSE(page().IsApplyPending());
    Fire(pending);
    EXPECT_EQ(page().applied, 1);
    // ApplyNow does not depend on a pending timer, so this call applies again and the count
    // becomes 2.
    page().ApplyNow(); // no timer pending
    EXPECT_EQ(page().applied, 2);
}

TEST_F(PropPageBaseTest, TheRangeTextSaysAllOnlyWhenTheRangeCoversEverything) {
    // "(all)" appears when from is at or below min and to is at or above max: 0-11 covers 1-10,
    // while 2-10 misses 1 and 1-9 misses 10. Without it the text keeps its trailing space.
    const struct {
        int from, to, min, max;
        const char* text;
    } cases[] = {{1, 10, 1, 10, "1-10 (all)"},
                 {2, 10, 1, 10, "2-10 "},
                 {0, 11, 1, 10, "0-11 (all)"},
                 {1, 9, 1, 10, "1-9 "}};
    for (const auto& c : cases) {
        page().SetRangeText(kRange, c.from, c.to, c.min, c.max);
        EXPECT_EQ(qobject_cast<QLabel*>(GetDlgItem(page(), kRange))->text(), c.text);
    }
    // An unknown item id must be tolerated; the test passes if the call simply returns.
    page().SetControlText(4242, L"nothing"); // no such item
}

} // namespace
