#pragma once
// The binding of GUI-action ids (above 35000) and button events to GUI actions: relations sorted by id
// with the first index of each id, built from the table of rows that the program installs.

#include "platform/NotifyHeader.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class CCommands;
class CGUIAAction;

// The button events of a notification code; kAnyEvent in a relation answers every one.
constexpr int32_t kButtonDown = 1083;
constexpr int32_t kButtonLatched = 1084;
constexpr int32_t kButtonReleased = 1082;
// A click on a greyed button.
constexpr int32_t kButtonClickedGreyed = 128;
constexpr int32_t kAnyEvent = -1;

class CGuiActionRelation {
public:
    CGuiActionRelation(UINT id, int32_t eventFilter, CGUIAAction* action)
        : m_nId(id), m_nEventFilter(eventFilter), m_pAction(action) {}
    virtual ~CGuiActionRelation() = default;

    UINT GetId() const { return m_nId; }
    int32_t GetEventFilter() const { return m_nEventFilter; }
    CGUIAAction* GetAction() const { return m_pAction; }

private:
    UINT m_nId;
    int32_t m_nEventFilter;
    CGUIAAction* m_pAction;
};

// One row of the table: an id, the event it answers and the maker of a fresh action (with a fresh
// prototype) for each installation.
struct SGuiActionRow {
    UINT id;
    int32_t eventFilter;
    std::function<std::unique_ptr<CGUIAAction>()> createAction;
};

class CCommandManager {
public:
    CCommandManager() = default;
    CCommandManager(const CCommandManager&) = delete;
    CCommandManager& operator=(const CCommandManager&) = delete;
    virtual ~CCommandManager();

    // The rows that CreateGuiActions installs, in table order (an id's 1084 or 1083 row before its
    // 1082 row). Each layer of the program adds its own rows before the main frame starts.
    static void SetTableRows(std::vector<SGuiActionRow> rows);
    static const std::vector<SGuiActionRow>& GetTableRows();

    // Adds every row of the table (again, when called again), sorts by id keeping the order of
    // equal ids, and maps each id to its first relation.
    void CreateGuiActions();
    // Takes over the action. The map is not updated here.
    bool AddRelation(UINT id, int32_t eventFilter, CGUIAAction* action);
    int GetRelationCount() const { return int(m_relations.size()); }
    const CGuiActionRelation& GetRelation(size_t index) const { return *m_relations.at(index); }
    // The index of the id's first relation; none for an id without one.
    std::optional<size_t> GetFirstIndex(UINT id) const;

    // The first relation of the id that answers the context's event (any event for a null code).
    CGUIAAction* FindAction(UINT id, const NMHDR* context) const;
    CGUIAAction* FindAnyAction(UINT id) const;

    // The list of the bound action, or null; an error while building is shown and gives null.
    CCommands* Execute(UINT id, const NMHDR* context);
    // False when no action is bound or when it throws an error.
    bool IsChecked(UINT id, const NMHDR* context);
    bool IsEnabled(UINT id, const NMHDR* context);
    // Untouched when no action is bound; both false after an error.
    void GetUIState(UINT id, const NMHDR* context, bool* checked, bool* enabled);

private:
    CGUIAAction* Find(UINT id, std::optional<int32_t> event) const;
    // The question's answer for the id's action; false without one or after an error.
    template <class Question> bool Ask(UINT id, Question question) const;
    void SortRelations();
    void MapFirstIndexes();

    std::vector<std::unique_ptr<CGuiActionRelation>> m_relations;
    std::unordered_map<UINT, size_t> m_firstIndex;
};
