#pragma once
// The icon list of the options sheet, one row per page with the page's identifier as item data. For
// the what's-this help it names the help id of the page whose row is under the cursor.

#include "controls/SupportSensitiveHelp.h"
#include "platform/wintypes.h"

#include <QListWidget>
#include <vector>

// One page of the options sheet as its icon list sees it.
struct SOptionsPageEntry {
    LPARAM identifier = 0;
    LONG helpId = -1;
};

// The sheet around the list, which keeps the page entries in order.
class COptionsPageEntries {
public:
    virtual ~COptionsPageEntries() = default;
    virtual const std::vector<SOptionsPageEntry>& GetPageEntries() const = 0;
};

class CListCtrlViewerOptions : public QListWidget, public CSupportSensitiveHelp {
public:
    // The sheet whose entries the list looks up; not owned.
    CListCtrlViewerOptions(const COptionsPageEntries& sheet, QWidget* parent = nullptr);

    // A point outside every row stands for row -1, whose item data is 0.
    LONG GetHelpContext(POINT screenPoint) const override;

private:
    const COptionsPageEntries& m_sheet;
};
