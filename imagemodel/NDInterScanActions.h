#pragma once
// What the instrument does between scans: actions bound to scan positions, and the actions run once
// before a scan starts and once after it ends. The scan configuration fills it, the scan engine reads it.

#include "imagemodel/NDGenericCoordinate.h"

#include <memory>
#include <vector>

// One action; the concrete ones belong to the acquisition jobs and the scan engine.
class CNDInterScanActionBase {
public:
    CNDInterScanActionBase() = default;
    CNDInterScanActionBase(const CNDInterScanActionBase&) = default;
    CNDInterScanActionBase& operator=(const CNDInterScanActionBase&) = default;
    virtual ~CNDInterScanActionBase() = default;

    virtual std::unique_ptr<CNDInterScanActionBase> Clone() const = 0;
    // The context is the scan engine's own; true when the action succeeded.
    virtual bool Execute(void* context) = 0;
};

class CNDInterScanActions {
public:
    using ActionList = std::vector<std::unique_ptr<CNDInterScanActionBase>>;

    // A scan position (-1 in a dimension matches any index there) and its actions in execution order;
    // never without an action.
    struct DATE_ACTIONS_TYPE {
        CNDGenericCoordinate date;
        ActionList actions;
    };

    CNDInterScanActions() = default;
    CNDInterScanActions(const CNDInterScanActions&) = delete;
    CNDInterScanActions& operator=(const CNDInterScanActions&) = delete;
    virtual ~CNDInterScanActions();

    // A new record for the date, placed in date order. The date is copied, so it stays the caller's.
    bool InsertDateAction(const CNDGenericCoordinate& date, std::unique_ptr<CNDInterScanActionBase> action);
    // Adds to the record of an equal date (first or last, as atFront says) or makes a new one;
    // newRecord tells which.
    void AddDateAction(const CNDGenericCoordinate& date, std::unique_ptr<CNDInterScanActionBase> action,
                       bool& newRecord, bool atFront);
    void AppendDateAction(const CNDGenericCoordinate& date, std::unique_ptr<CNDInterScanActionBase> action);
    void PrependDateAction(const CNDGenericCoordinate& date, std::unique_ptr<CNDInterScanActionBase> action,
                           bool& newRecord);
    // Appends the actions of every record whose date matches the position, in record order; the
    // container keeps them. False, leaving the list as it was, when none matches. A date shorter than
    // the position raises std::invalid_argument.
    bool GetDateActions(const CNDGenericCoordinate& position,
                        std::vector<CNDInterScanActionBase*>& list) const;

    bool AddStartAction(std::unique_ptr<CNDInterScanActionBase> action);
    bool AddEndAction(std::unique_ptr<CNDInterScanActionBase> action);
    const ActionList& GetStartActions() const { return m_startActions; }
    const ActionList& GetEndActions() const { return m_endActions; }
    const std::vector<std::unique_ptr<DATE_ACTIONS_TYPE>>& GetRecords() const { return m_records; }

    // Deletes the records (each date, then its actions in order), then the start and the end actions.
    bool RemoveAll();

private:
    // Ascending dates; among dates that compare equal the newest record first.
    std::vector<std::unique_ptr<DATE_ACTIONS_TYPE>> m_records;
    ActionList m_endActions;
    ActionList m_startActions;
};
