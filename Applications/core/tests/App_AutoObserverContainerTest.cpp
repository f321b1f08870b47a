/*
 * Checks that a container of child forms follows a list held as a nested subject in its host.
 * Writing a new list notifies the container, which compares the element names with the children it
 * has and calls AddForm, MoveForm or RemoveForm. The recording container turns these calls into
 * log lines, so the tests compare both the calls and their order.
 */
#include "Applications/core/App_AutoObserverContainer.h"

#include "foundation/LSubjectOwner.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Child : CLObserver {
    void OnUpdate(const std::vector<uint32_t>&) override {}
};

// Records what the container asks of it, by element name.
struct RecordingContainer : CApp_AutoObserverContainer {
    RecordingContainer() : CApp_AutoObserverContainer(nullptr) {}
    void AddForm(uint32_t key, int position) override {
        children.push_back(std::make_unique<Child>());
        // Ties the new child to its element, so that the container can later name this child when
        // the element leaves.
        RecordForm(key, children.back().get());
        log.push_back(std::wstring(
            (L"add " + GetOwnSubject().GetParamName(key) + L" " + Number(position)).GetString()));
    }
    void MoveForm(uint32_t key, int position) override {
        log.push_back(std::wstring(
            (L"move " + GetOwnSubject().GetParamName(key) + L" " + Number(position)).GetString()));
    }
    // Logs the index in order of creation and keeps the child, so the numbers of the other
    // children do not shift.
    void RemoveForm(CLObserver* form) override {
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i].get() == form)
                log.push_back(std::wstring((L"remove " + Number(int(i))).GetString()));
    }
    static CString Number(int value) {
        CString text;
        text.Format(L"%d", value);
        return text;
    }
    std::vector<std::unique_ptr<Child>> children;
    std::vector<std::wstring> log;
};

struct ListHost : CLSubjectOwner {
    ListHost() : CLSubjectOwner(true) {
        list = GetOwnSubject().AddParamTyped<CLSubject>(L"Charts", CLSubject());
    }
    // Builds a complete new list and swaps it in with one write. The change is published when the
    // access object goes out of scope at the end.
    void SetList(std::initializer_list<const wchar_t*> names) {
        CLSubject elements;
        for (const wchar_t* name : names)
            elements.AddParamTyped<uint32_t>(name, 1);
        CLSubjectFullAccess access = GetFullAccess();
        access->SetValue(list, elements);
    }
    uint32_t list;
};

class AutoObserverContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Connected and observing before the first list is written, so the container creates a and
        // b by the same route as later changes. Those two calls are then cleared from the log.
        m_container.Connect(m_host.list, 0);
        m_host.GetOwnChangeManager().AddObserver(&m_container);
        m_host.SetList({L"a", L"b"});
        m_container.log.clear();
    }
    void TearDown() override { m_host.GetOwnChangeManager().RemoveObserver(&m_container); }
    // Takes the log and leaves it empty, so each expectation sees only the calls since the last
    // one.
    std::vector<std::wstring> Log() { return std::exchange(m_container.log, {}); }

    ListHost m_host;
    RecordingContainer m_container;
};

TEST_F(AutoObserverContainerTest, ChildrenFollowTheElementsOfTheList) {
    EXPECT_EQ(m_container.children.size(), 2u);
    // Nothing changed: nothing to do.
    m_container.UpdateWithoutIds();
    EXPECT_TRUE(Log().empty());
    // A new element in the middle makes exactly one child there; the others move.
    m_host.SetList({L"a", L"c", L"b"});
    // The elements are handled in list order, and an existing child gets a move even when its
    // position stays the same, as a does at 0.
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"move a 0", L"add c 1", L"move b 2"}));
    // An element that leaves lets its child go.
    m_host.SetList({L"a", L"b"});
    // Index 2 is c, the third child created, although it stood second in the list. Removal comes
    // before the moves, so the positions are those of the shortened list.
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"remove 2", L"move a 0", L"move b 1"}));
    EXPECT_EQ(m_container.GetKeys().size(), 2u);
}

} // namespace
