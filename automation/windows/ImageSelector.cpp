/*
 * Searches an image tree and remembers the node a window shows. The name and identity lookups
 * share one depth-first search, while SelectFirst and SelectLast look only at the root's direct
 * elements. The nodes are borrowed, so they must outlive their use here.
 */
#include "automation/windows/ImageSelector.h"

#include "imagemodel/NDImageCollection.h"

namespace {

CNDImageCollection* NonEmptyCollection(CNDAImage* node) {
    auto* collection = dynamic_cast<CNDImageCollection*>(node);
    // An empty collection counts as none, which keeps GetAt(0) and GetAt(count - 1) within range.
    return collection && collection->GetCount() > 0 ? collection : nullptr;
}

// Depth first: the node itself when it matches, else the first match among a collection's elements.
template <class Match> CNDAImage* FindFirst(CNDAImage* node, const Match& match) {
    if (!node)
        return nullptr;
    if (match(*node))
        return node;
    if (auto* collection = dynamic_cast<CNDImageCollection*>(node))
        for (int32_t i = 0; i < collection->GetCount(); ++i)
            if (CNDAImage* found = FindFirst(collection->GetAt(i), match))
                return found;
    return nullptr;
}

} // namespace

CNDAImage* CImageSelector::SelectFirst() {
    CNDImageCollection* collection = NonEmptyCollection(m_pRoot);
    m_pSelected = collection ? collection->GetAt(0) : nullptr;
    return m_pSelected;
}

CNDAImage* CImageSelector::SelectLast() {
    CNDImageCollection* collection = NonEmptyCollection(m_pRoot);
    m_pSelected = collection ? collection->GetAt(collection->GetCount() - 1) : nullptr;
    return m_pSelected;
}

CNDAImage* CImageSelector::SelectByName(const CString& name) {
    // A name that is not found clears the selection; the earlier one is not kept.
    m_pSelected = FindByName(m_pRoot, name);
    return m_pSelected;
}

bool CImageSelector::Contains(const CString& name) const {
    return m_pRoot && FindByName(m_pRoot, name);
}

bool CImageSelector::Holds(const CNDAImage* image) const {
    // Compares addresses, not names, and does not read through the pointer asked about.
    return image && FindFirst(m_pRoot, [image](const CNDAImage& candidate) { return &candidate == image; });
}

CString CImageSelector::GetUniqueImageName(const CString& base) const {
    // The whole tree is searched, nested collections too: with base_00 and base_01 taken the
    // answer is base_02. The number is padded to two digits but not limited to them, so base_99 is
    // followed by base_100.
    return FirstFreeName(base, [this](const CString& name) { return Contains(name); });
}

CNDAImage* CImageSelector::FindByName(CNDAImage* node, const CString& name) {
    if (name.IsEmpty())
        return nullptr;
    return FindFirst(node, [&name](const CNDAImage& candidate) { return candidate.GetName() == name; });
}
