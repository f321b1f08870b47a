/*
 * Gives single chart objects neutral defaults and lets a list of them act as one object. The list
 * passes transform, paint and broadcast calls on from back to front and merges the extents of
 * those entries that use a given transform. Entries are raw pointers that the list never deletes,
 * so an object has to be removed before it is destroyed.
 */
#include "foundation/gui/GrObject.h"

#include <algorithm>

bool CLGrObject::AddObject(CLGrObject*, QWidget*) {
    return false;
}

void CLGrObject::RemoveObject(CLGrObject*) {}

void CLGrObject::Broadcast(int) {}

// A class that returns true here needs its own four extents as well, or the 0.0 defaults enter the
// range a list computes.
bool CLGrObject::IsScaledBy(const CLScaleTransform*) const {
    return false;
}

double CLGrObject::GetMaxY(const CLScaleTransform*) const {
    return 0.0;
}

double CLGrObject::GetMaxX(const CLScaleTransform*) const {
    return 0.0;
}

double CLGrObject::GetMinY(const CLScaleTransform*) const {
    return 0.0;
}

double CLGrObject::GetMinX(const CLScaleTransform*) const {
    return 0.0;
}

void CLGrObject::Update() {
    if (m_owner)
        m_owner->update();
}

void CLGrObjList::SetTransform(CLScaleTransform* transform) {
    m_transform = transform;
    // The front entry has the highest drawing order, so the reverse walk goes from back to front.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        (*it)->SetTransform(transform);
}

void CLGrObjList::Paint(CDC& dc) {
    // Drawing state that an entry changes carries over to the next entry and is undone only after
    // the last one.
    dc.SaveDC();
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        (*it)->Paint(dc);
    dc.RestoreDC(-1);
}

bool CLGrObjList::AddObject(CLGrObject* object, QWidget* window) {
    if (!object)
        return false;
    // Set before the duplicate check: adding a listed object again returns false but still moves
    // it to the new window.
    object->SetOwnerWindow(window);
    if (Contains(object))
        return false;
    try {
        const int order = object->GetDrawOrder();
        // Stops at the first entry of equal or lower order. Adding order 0 to 5, 0, -1 puts it
        // ahead of the old 0, so the newcomer is painted later, on top of it.
        const auto before =
            std::find_if(m_entries.begin(), m_entries.end(),
                         [order](const CLGrObject* entry) { return entry->GetDrawOrder() <= order; });
        m_entries.insert(before, object);
    } catch (...) {
        return false;
    }
    return true;
}

void CLGrObjList::RemoveObject(CLGrObject* object) {
    const auto it = std::find(m_entries.begin(), m_entries.end(), object);
    if (it != m_entries.end())
        m_entries.erase(it);
}

void CLGrObjList::Broadcast(int value) {
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        (*it)->Broadcast(value);
}

bool CLGrObjList::IsScaledBy(const CLScaleTransform* transform) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [transform](const CLGrObject* entry) { return entry->IsScaledBy(transform); });
}

// Without an entry scaled by the transform the start value comes back unchanged: -1e36 for a
// maximum, 1e36 for a minimum. Callers can recognise an empty range by its minimum lying above its
// maximum.
template <typename Query>
double CLGrObjList::Extreme(const CLScaleTransform* transform, double start, bool maximum,
                            Query query) const {
    double result = start;
    for (const CLGrObject* entry : m_entries)
        if (entry->IsScaledBy(transform)) {
            const double value = query(entry);
            result = maximum ? std::max(result, value) : std::min(result, value);
        }
    return result;
}

double CLGrObjList::GetMaxY(const CLScaleTransform* t) const {
    return Extreme(t, -1e36, true, [t](const CLGrObject* e) { return e->GetMaxY(t); });
}

double CLGrObjList::GetMaxX(const CLScaleTransform* t) const {
    return Extreme(t, -1e36, true, [t](const CLGrObject* e) { return e->GetMaxX(t); });
}

double CLGrObjList::GetMinY(const CLScaleTransform* t) const {
    return Extreme(t, 1e36, false, [t](const CLGrObject* e) { return e->GetMinY(t); });
}

double CLGrObjList::GetMinX(const CLScaleTransform* t) const {
    return Extreme(t, 1e36, false, [t](const CLGrObject* e) { return e->GetMinX(t); });
}

bool CLGrObjList::Contains(const CLGrObject* object) const {
    return std::find(m_entries.begin(), m_entries.end(), object) != m_entries.end();
}
