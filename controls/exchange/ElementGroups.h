#pragma once
// Element groups of a dialog: numbered sets of item ids whose items are enabled or shown together. A
// group is effectively active only while its own flag and those of all its ancestors are set; the
// screen follows at the next enable or show pass.

#include "platform/wintypes.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <unordered_map>
#include <vector>

class CLElementGroup {
public:
    CLElementGroup(CLElementGroup* parent, int index) : m_parent(parent), m_index(index) {}

    int GetIndex() const { return m_index; }
    void SetActive(bool active) { m_active = active; }
    bool IsEffectivelyActive() const;
    void AddId(UINT id) { m_ids.push_back(id); }
    // Enables (or shows, with show set) the group's items among the window's, as its effective activity
    // says.
    void Apply(bool show, const std::unordered_map<UINT, QWidget*>& items) const;

private:
    CLElementGroup* m_parent;
    int m_index;
    bool m_active = true;
    std::vector<UINT> m_ids;
};

class CLElementGroupList {
public:
    // Starts with the root group 0.
    explicit CLElementGroupList(QWidget* window);
    virtual ~CLElementGroupList() = default;

    // A parent that names no group gives a root-level group.
    int CreateGroup(int parent);
    CLElementGroup* Find(int index) const;
    // In creation order, so an item in several groups ends as the last of them says.
    void Apply(bool show) const;

private:
    std::vector<std::unique_ptr<CLElementGroup>> m_groups;
    int m_nextIndex = 0;
    QPointer<QWidget> m_window;
};
