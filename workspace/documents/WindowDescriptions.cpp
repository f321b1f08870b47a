/*
 * Stores a pair of texts per window pointer; adding a window again replaces its pair, and removing
 * an unknown one changes nothing.
 */
#include "workspace/documents/WindowDescriptions.h"

void AddWindowDescription(CWindowDescriptionMap& map, const QWidget* window,
                          const std::pair<CString, CString>& description) {
    if (description.first.IsEmpty() && description.second.IsEmpty())
        return;
    map[window] = description;
}

void RemoveWindowDescription(CWindowDescriptionMap& map, const QWidget* window) {
    map.erase(window);
}
