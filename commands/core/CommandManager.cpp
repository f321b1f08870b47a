/*
 * Maps GUI-action ids to actions and asks those actions for commands or button states.
 * CreateGuiActions fills the relations from the installed table rows, sorts them by id and then
 * indexes the first relation of each id. Lookups start from that index, so they find nothing until
 * it is built. Execute also matches the notification code against the event filter, while state
 * questions take the first action of the id.
 */
#include "commands/core/CommandManager.h"

#include "commands/core/Command.h"
#include "commands/core/ErrorBox.h"
#include "commands/core/GuiAction.h"
#include "foundation/LErrorPtr.h"

#include <algorithm>

namespace {

// Shared by all managers; the rows must be set before CreateGuiActions reads them.
std::vector<SGuiActionRow>& TableRows() {
    static std::vector<SGuiActionRow> rows;
    return rows;
}

} // namespace

void CCommandManager::SetTableRows(std::vector<SGuiActionRow> rows) {
    TableRows() = std::move(rows);
}

const std::vector<SGuiActionRow>& CCommandManager::GetTableRows() {
    return TableRows();
}

CCommandManager::~CCommandManager() {
    while (!m_relations.empty()) {
        // The manager owns the actions, whose ownership createAction().release() gave up, so one
        // action must not be bound to two relations: it would be deleted twice.
        delete m_relations.back()->GetAction();
        m_relations.pop_back();
    }
}

void CCommandManager::CreateGuiActions() {
    for (const SGuiActionRow& row : TableRows())
        AddRelation(row.id, row.eventFilter, row.createAction().release());
    SortRelations();
    MapFirstIndexes();
}

// Only appends. A relation added later is reliably found only after SortRelations and
// MapFirstIndexes have run again, in that order, since sorting moves the positions that the index
// stores.
bool CCommandManager::AddRelation(UINT id, int32_t eventFilter, CGUIAAction* action) {
    m_relations.push_back(std::make_unique<CGuiActionRelation>(id, eventFilter, action));
    return true;
}

void CCommandManager::SortRelations() {
    // The sort must be stable: relations with the same id keep their table order, and Find returns
    // the first that fits.
    std::stable_sort(m_relations.begin(), m_relations.end(),
                     [](const auto& a, const auto& b) { return a->GetId() < b->GetId(); });
}

void CCommandManager::MapFirstIndexes() {
    m_firstIndex.clear();
    // Sorted ids 40001, 40001, 40002 give 40001 the index 0 and 40002 the index 2.
    for (size_t i = 0; i < m_relations.size(); ++i)
        if (i == 0 || m_relations[i]->GetId() != m_relations[i - 1]->GetId())
            m_firstIndex[m_relations[i]->GetId()] = i;
}

CGUIAAction* CCommandManager::Find(UINT id, std::optional<int32_t> event) const {
    const auto first = m_firstIndex.find(id);
    if (first == m_firstIndex.end())
        return nullptr;
    for (size_t i = first->second; i < m_relations.size(); ++i) {
        const CGuiActionRelation& relation = *m_relations[i];
        if (relation.GetId() != id)
            continue;
        // Order decides between several fits: a kAnyEvent relation ahead of one with a specific
        // filter wins for every code. Without an event the first relation of the id is taken,
        // whatever its filter.
        if (relation.GetEventFilter() == kAnyEvent || !event || *event == relation.GetEventFilter())
            return relation.GetAction();
    }
    return nullptr;
}

CGUIAAction* CCommandManager::FindAction(UINT id, const NMHDR* context) const {
    return Find(id, context ? std::optional<int32_t>(int32_t(context->code)) : std::optional<int32_t>());
}

CGUIAAction* CCommandManager::FindAnyAction(UINT id) const {
    return Find(id, std::nullopt);
}

CCommands* CCommandManager::Execute(UINT id, const NMHDR* context) {
    CGUIAAction* action = FindAction(id, context);
    if (!action)
        return nullptr;
    action->SetCommandId(id);
    try {
        return action->BuildCommands(id, context);
    } catch (CLErrorPtr& error) {
        // The error ends here, so the dispatcher gets null, runs nothing and still reports the id
        // as handled.
        ShowErrorBox(error);
        return nullptr;
    }
}

template <class Question> bool CCommandManager::Ask(UINT id, Question question) const {
    CGUIAAction* action = FindAnyAction(id);
    try {
        return action && question(*action);
    } catch (CLErrorPtr&) {
        // A question that fails counts as no and shows no error box, unlike Execute.
        return false;
    }
}

bool CCommandManager::IsChecked(UINT id, const NMHDR* context) {
    return Ask(id, [context](CGUIAAction& action) { return action.IsChecked(context); });
}

bool CCommandManager::IsEnabled(UINT id, const NMHDR* context) {
    return Ask(id, [context](CGUIAAction& action) { return action.IsEnabled(context); });
}

void CCommandManager::GetUIState(UINT id, const NMHDR* context, bool* checked, bool* enabled) {
    CGUIAAction* action = FindAnyAction(id);
    // Both outputs stay untouched when no action answers, so the caller must preset them, as the
    // dispatcher does with false.
    if (!action)
        return;
    try {
        *enabled = action->IsEnabled(context);
        *checked = action->IsChecked(context);
    } catch (CLErrorPtr&) {
        *checked = false;
        *enabled = false;
    }
}

std::optional<size_t> CCommandManager::GetFirstIndex(UINT id) const {
    const auto found = m_firstIndex.find(id);
    if (found == m_firstIndex.end())
        return std::nullopt;
    return found->second;
}
