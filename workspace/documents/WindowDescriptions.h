#pragma once
// The owner's register of its child windows with a name and a key, by which an application finds the
// window that shows an object.

#include "platform/classlib/CString.h"

#include <map>
#include <utility>

class QWidget;

using CWindowDescriptionMap = std::map<const QWidget*, std::pair<CString, CString>>;

// Nothing when both texts are empty.
void AddWindowDescription(CWindowDescriptionMap& map, const QWidget* window,
                          const std::pair<CString, CString>& description);
void RemoveWindowDescription(CWindowDescriptionMap& map, const QWidget* window);
