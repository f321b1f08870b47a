#pragma once
// A tree of the workspace laid out as the tree control it stands for: no header, one column as wide as its
// widest entry in sight, so that an entry wider than the tree is reached with the horizontal scroll bar and
// never cut short; the mouse resting on an entry that the tree's edge cuts shows its whole text as a tip,
// where the entry has no tip of its own.

#include <QTreeWidget>

class CTreeControl : public QTreeWidget {
public:
    CTreeControl();

    // An entry moved to is brought into sight up or down only: the names stay where the person scrolled
    // them sideways, their beginnings in sight unless the person scrolled them away.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // Fits the column to the entries once the change at hand is laid out: fitting it while the tree lays
    // out an opened or closed entry would leave the tree's record of its open entries behind.
    void FitColumnSoon();

    bool m_fitPending = false;
};
