/*
 * Checks that a scrolling container and a tab container keep one form per element while a
 * subject's list grows, shrinks and changes order. SetList writes the list, the container hears of
 * it as an observer, and each form is connected to its element and to the common enabled flag. The
 * number of forms made tells reused forms from new ones. A container is taken off the change
 * manager before it goes out of scope, because the application's subject outlives it.
 */
#include "Applications/framework/App_AutoFormViewContainers.h"

#include "Applications/core/App_HelpTipMap.h"
#include "Applications/framework/App_FormView.h"
#include "foundation/LSubjectOwner.h"
#include "platform/testing/QtTestApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A form that shows one element of the list: its value and the container's enabled state.
class ElementForm : public CApp_FormView {
public:
    explicit ElementForm(CApp_HelpTipMap* map) : CApp_FormView(0, map) {
        // The form's own ids are created here so that Connect has something to map the outside ids
        // to.
        m_valueId = GetOwnSubject().AddParamTyped<uint32_t>(L"Value", 0);
        m_enabledId = GetOwnSubject().AddParamTyped<bool>(L"IsEnabled", false);
        ++made;
    }
    // Maps the element's id to the form's own value. After connecting to an element that carries
    // 11, Value reads 11.
    void Connect(uint32_t key, uint32_t enabledId) {
        m_key = key;
        ConnectSubjectID(key, m_valueId);
        ConnectSubjectID(enabledId, m_enabledId);
    }
    uint32_t GetElementKey() const { return m_key; }
    void SetElementPosition(int position) { m_position = position; }
    int Position() const { return m_position; }
    uint32_t Value() { return Read<uint32_t>(m_valueId); }
    bool Enabled() { return Read<bool>(m_enabledId); }

    // Counts constructions and is never lowered when a form goes away. Being static it outlives a
    // test, so SetUp sets it back to zero.
    static inline int made = 0;

private:
    template <typename V> V Read(uint32_t id) {
        V value{};
        GetOwnSubject().GetValue(id, value);
        return value;
    }
    uint32_t m_key = 0;
    // Stays -1 until a container assigns a position, so a forgotten assignment differs from
    // position 0.
    int m_position = -1;
    uint32_t m_valueId;
    uint32_t m_enabledId;
};

// The application's subject: a list whose elements carry a number each, and an enabled flag.
struct ListHost : CLSubjectOwner {
    ListHost() : CLSubjectOwner(true) {
        list = GetOwnSubject().AddParamTyped<CLSubject>(L"Channels", CLSubject());
        enabled = GetOwnSubject().AddParamTyped<bool>(L"Enabled", true);
    }
    // Replaces the whole list with a newly built subject, even if only one element differs. The
    // container has to recognise by itself which elements stayed.
    void SetList(std::initializer_list<std::pair<const wchar_t*, uint32_t>> elements) {
        CLSubject subject;
        for (const auto& [name, value] : elements)
            subject.AddParamTyped<uint32_t>(name, value);
        GetFullAccess()->SetValue(list, subject);
    }
    uint32_t list;
    uint32_t enabled;
};

using ScrollContainer = TCApp_AutoFormViewScrollContainer<ElementForm>;

class AutoFormViewContainersTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(400, 300);
        host->show();
        map.SetRootWindow(host.get(), SHelpRecord{});
        ElementForm::made = 0;
    }
    // The containers are locals of the tests, so they are already gone when their parent window is
    // destroyed here.
    void TearDown() override {
        host.reset();
        WidgetsTest::TearDown();
    }
    // Keys are ids in the container's own subject, so they are turned into names there and the
    // tests can compare readable names.
    CString NameOf(CApp_AutoObserverContainer& container, uint32_t key) {
        return container.GetOwnSubject().GetParamName(key);
    }

    ListHost app;
    CApp_HelpTipMap map;
    std::unique_ptr<QWidget> host;
};

TEST_F(AutoFormViewContainersTest, TheScrollContainerKeepsOneFormPerElementInTheListsOrder) {
    ScrollContainer container(&map);
    container.Connect(app.list, app.enabled);
    app.GetOwnChangeManager().AddObserver(&container);
    // The list is filled before any window exists, so Create has to make forms for elements that
    // are already there.
    app.SetList({{L"ch0", 10}, {L"ch1", 11}});
    CLScrollDialogContainer* scroll = container.Create(host.get(), RECT{0, 0, 380, 280}, 5);
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->isVisible());
    // Reads the pages anew at each call, so the result reflects the current order. A page of
    // another type would show up as null.
    const auto forms = [&] {
        std::vector<ElementForm*> shown;
        for (int i = 0; i < scroll->GetPageCount(); ++i)
            shown.push_back(dynamic_cast<ElementForm*>(scroll->GetPage(i)));
        return shown;
    };
    const auto names = [&] {
        std::vector<CString> shown;
        for (ElementForm* form : forms())
            shown.push_back(NameOf(container, form->GetElementKey()));
        return shown;
    };
    ASSERT_EQ(names(), (std::vector<CString>{L"ch0", L"ch1"}));
    EXPECT_EQ(forms()[1]->Value(), 11u);
    EXPECT_TRUE(forms()[0]->Enabled());
    // One write must reach the forms through the shared flag, without a new list being set.
    app.GetFullAccess()->SetValue(app.enabled, false);
    EXPECT_FALSE(forms()[0]->Enabled());

    // An update with an unchanged list creates, moves and removes nothing.
    const std::vector<ElementForm*> before = forms();
    container.UpdateWithoutIds();
    EXPECT_EQ(forms(), before);
    // The count adds to the pointer comparison: a form made and thrown away again would show only
    // here.
    EXPECT_EQ(ElementForm::made, 2);

    // Known elements in a new order move their existing forms; a new element in the middle makes
    // exactly one form there.
    app.SetList({{L"ch1", 11}, {L"ch2", 12}, {L"ch0", 10}});
    EXPECT_EQ(names(), (std::vector<CString>{L"ch1", L"ch2", L"ch0"}));
    EXPECT_EQ(ElementForm::made, 3);
    // The old order was ch0, ch1, so before[1] is the form of ch1, now first, and before[0] is
    // that of ch0, now last.
    EXPECT_EQ(forms()[0], before[1]);
    EXPECT_EQ(forms()[2], before[0]);
    EXPECT_EQ(forms()[1]->Value(), 12u);
    // Forms that were moved get a new position as well: ch0 goes from 0 to 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(forms()[size_t(i)]->Position(), i);

    // An element that leaves takes its form away.
    app.SetList({{L"ch1", 11}, {L"ch0", 10}});
    EXPECT_EQ(names(), (std::vector<CString>{L"ch1", L"ch0"}));
    scroll->show();
    EXPECT_TRUE(scroll->grab().save(QString(FRAMEWORK_ARTIFACT_DIR) + "/auto-form-scroll-container.png"));
    app.GetOwnChangeManager().RemoveObserver(&container);
}

TEST_F(AutoFormViewContainersTest, WithoutAParentTheScrollContainerMakesNoWindowAndNoForms) {
    ScrollContainer container(&map);
    container.Connect(app.list, 0);
    app.GetOwnChangeManager().AddObserver(&container);
    app.SetList({{L"ch0", 1}});
    // The list already has an element, yet without a parent there is no window and no form is made
    // for it.
    EXPECT_EQ(container.Create(nullptr, RECT{0, 0, 10, 10}, 1), nullptr);
    EXPECT_EQ(ElementForm::made, 0);
    app.GetOwnChangeManager().RemoveObserver(&container);
}

// Pages captioned with the element's name, each holding one element form.
class TabContainer : public CApp_AutoFormViewTabCtrlContainer {
public:
    using CApp_AutoFormViewTabCtrlContainer::CApp_AutoFormViewTabCtrlContainer;
    int created = 0;

protected:
    void OnCreated() override { ++created; }
    // A form of another type gives key 0 instead of a failed cast.
    uint32_t GetFormKey(CLFormViewEx* form) const override {
        const auto* element = dynamic_cast<const ElementForm*>(form);
        return element ? element->GetElementKey() : 0;
    }
    // The form is connected first, then registered, then given its window. It observes the
    // container rather than the application, because the key belongs to the container's own
    // subject. The page becomes its Qt parent and deletes the form along with itself.
    CLFormViewEx* CreateForm(CApp_PageWnd& page, uint32_t key, int position) override {
        auto* form = new ElementForm(GetHelpTips());
        form->Connect(key, GetEnabledId());
        form->SetElementPosition(position);
        GetOwnChangeManager().AddObserver(form);
        form->Create(RECT{0, 0, 120, 40}, &page, 1);
        return form;
    }
    void SetFormPosition(CLFormViewEx* form, int position) override {
        if (auto* element = dynamic_cast<ElementForm*>(form))
            element->SetElementPosition(position);
    }
    bool GetPageTexts(uint32_t key, CString& caption, CString& tip) override {
        caption = GetOwnSubject().GetParamName(key);
        tip = L"Tip of " + caption;
        return true;
    }
};

TEST_F(AutoFormViewContainersTest, TheTabContainerKeepsOnePageOfAtLeast35PixelsPerElement) {
    TabContainer container(&map);
    // The failed attempt must neither count as created nor prevent the later Create, so the
    // counter is 1 after both calls.
    EXPECT_EQ(container.Create(nullptr, RECT{0, 0, 10, 10}, 1), nullptr);
    container.Connect(app.list, app.enabled);
    app.GetOwnChangeManager().AddObserver(&container);
    app.SetList({{L"x", 1}, {L"y", 2}});
    QTabBar* tabs = container.Create(host.get(), RECT{0, 0, 380, 280}, 4);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(container.created, 1);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), QString("y"));
    // One-letter captions need less than the minimum width, so this shows that the lower limit
    // takes effect.
    EXPECT_GE(tabs->tabRect(0).width(), CApp_AutoFormViewTabCtrlContainer::kMinTabWidth);
    EXPECT_EQ(container.GetPageControl().GetTips().back(), CString(L"Tip of y"));
    auto* page = dynamic_cast<CApp_PageWnd*>(container.GetPageControl().Tabs().GetPage(1));
    ASSERT_NE(page, nullptr);
    auto* form = page->findChild<ElementForm*>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Value(), 2u);

    // A new order moves nothing; a new element adds a page; a removed one takes its page away.
    app.SetList({{L"y", 2}, {L"x", 1}, {L"z", 3}});
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), QString("z"));
    EXPECT_EQ(ElementForm::made, 3);
    // Removing x at index 0 moves y and z down by one. The tab bar and the page control have to
    // shrink together, so both counts are compared.
    app.SetList({{L"y", 2}, {L"z", 3}});
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QString("y"));
    EXPECT_EQ(tabs->tabText(1), QString("z"));
    EXPECT_EQ(container.GetPageControl().Tabs().GetPageCount(), 2);
    EXPECT_TRUE(host->grab().save(QString(FRAMEWORK_ARTIFACT_DIR) + "/auto-form-tab-container.png"));
    app.GetOwnChangeManager().RemoveObserver(&container);
}

} // namespace
