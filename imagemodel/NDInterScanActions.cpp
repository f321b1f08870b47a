/*
 * Keeps the actions to run between scans: some bound to a date, others to the start or the end.
 * Date records are kept in ascending order, and each owns a list of actions whose order is
 * preserved. Adding merges an action into the record of an equal date or makes a new record, and
 * lookup hands out plain pointers that stay owned here.
 */
#include "imagemodel/NDInterScanActions.h"

#include <algorithm>

namespace {

// Action destructors may talk to hardware, so they run one by one in list order.
void DeleteInOrder(CNDInterScanActions::ActionList& actions) {
    // A vector does not promise the order in which it destroys its elements, so each action is
    // reset explicitly before the list is cleared.
    for (auto& action : actions)
        action.reset();
    actions.clear();
}

} // namespace

CNDInterScanActions::~CNDInterScanActions() {
    RemoveAll();
}

// Inserts before the first record whose date is not smaller: with records at 2 and 5, a date of 3
// goes between them. It does not look for an equal date to join; AddDateAction does that.
bool CNDInterScanActions::InsertDateAction(const CNDGenericCoordinate& date,
                                           std::unique_ptr<CNDInterScanActionBase> action) {
    const auto place = std::find_if(m_records.begin(), m_records.end(),
                                    [&](const auto& record) { return !date.IsGreater(record->date); });
    auto record = std::make_unique<DATE_ACTIONS_TYPE>(DATE_ACTIONS_TYPE{date, {}});
    record->actions.push_back(std::move(action));
    m_records.insert(place, std::move(record));
    return true;
}

void CNDInterScanActions::AddDateAction(const CNDGenericCoordinate& date,
                                        std::unique_ptr<CNDInterScanActionBase> action, bool& newRecord,
                                        bool atFront) {
    const auto found = std::find_if(m_records.begin(), m_records.end(),
                                    [&](const auto& record) { return record->date.IsEqual(date); });
    newRecord = found == m_records.end();
    // In a new record the action is the only one, so atFront matters only when the date already
    // exists.
    if (newRecord) {
        InsertDateAction(date, std::move(action));
        return;
    }
    ActionList& actions = (*found)->actions;
    actions.insert(atFront ? actions.begin() : actions.end(), std::move(action));
}

void CNDInterScanActions::AppendDateAction(const CNDGenericCoordinate& date,
                                           std::unique_ptr<CNDInterScanActionBase> action) {
    bool newRecord = false;
    AddDateAction(date, std::move(action), newRecord, false);
}

void CNDInterScanActions::PrependDateAction(const CNDGenericCoordinate& date,
                                            std::unique_ptr<CNDInterScanActionBase> action, bool& newRecord) {
    AddDateAction(date, std::move(action), newRecord, true);
}

// Appends to the list without clearing it. Several records can match one position, and their
// actions follow in record order. The pointers are valid only until the actions are removed.
bool CNDInterScanActions::GetDateActions(const CNDGenericCoordinate& position,
                                         std::vector<CNDInterScanActionBase*>& list) const {
    bool matched = false;
    for (const auto& record : m_records) {
        if (!position.Matches(record->date))
            continue;
        matched = true;
        for (const auto& action : record->actions)
            list.push_back(action.get());
    }
    return matched;
}

bool CNDInterScanActions::AddStartAction(std::unique_ptr<CNDInterScanActionBase> action) {
    m_startActions.push_back(std::move(action));
    return true;
}

bool CNDInterScanActions::AddEndAction(std::unique_ptr<CNDInterScanActionBase> action) {
    m_endActions.push_back(std::move(action));
    return true;
}

// Destroys date actions first, in date order, then start actions, then end actions. The destructor
// comes through here too, so the order also holds at the end of the object's life.
bool CNDInterScanActions::RemoveAll() {
    for (auto& record : m_records) {
        record->date.RemoveAll();
        DeleteInOrder(record->actions);
    }
    m_records.clear();
    DeleteInOrder(m_startActions);
    DeleteInOrder(m_endActions);
    return true;
}
