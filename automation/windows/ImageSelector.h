#pragma once
// Which node of an experiment's image tree a window shows: the tree's root and the selected node,
// neither owned.

#include "platform/classlib/CString.h"

class CNDAImage;

class CImageSelector {
public:
    void SetRoot(CNDAImage* root) { m_pRoot = root; }
    CNDAImage* GetRoot() const { return m_pRoot; }
    CNDAImage* GetSelected() const { return m_pSelected; }
    // The first or last element of a root collection, else nothing.
    CNDAImage* SelectFirst();
    CNDAImage* SelectLast();
    // Depth first from the root; nothing when no node has the name.
    CNDAImage* SelectByName(const CString& name);
    bool Contains(const CString& name) const;
    // The tree holds this very node: images of other experiments may bear the same names.
    bool Holds(const CNDAImage* image) const;
    // The first of base_00, base_01, ... that the tree does not hold.
    CString GetUniqueImageName(const CString& base) const;

    // The node itself when it has the name, else the first hit among a collection's elements in order;
    // null for an empty name.
    static CNDAImage* FindByName(CNDAImage* node, const CString& name);

private:
    CNDAImage* m_pRoot = nullptr;
    CNDAImage* m_pSelected = nullptr;
};

// The first of base_00, base_01, ... for which taken answers false.
template <class Taken> CString FirstFreeName(const CString& base, Taken taken) {
    CString name;
    for (int number = 0;; ++number) {
        name.Format(L"%s_%.2d", base.GetString(), number);
        if (!taken(name))
            return name;
    }
}
