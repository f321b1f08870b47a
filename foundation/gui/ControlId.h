#pragma once
// Control ids of the child widgets of a dialog or view: the number by which a layout map or a parent
// window names a control, kept on the widget itself.

#include "platform/wintypes.h"

#include <unordered_map>

class QWidget;

void SetDlgCtrlID(QWidget& control, UINT id);
// 0 for a widget without an id.
UINT GetDlgCtrlID(const QWidget& control);
// The direct child of the parent with that id, or null; id 0 names no control.
QWidget* GetDlgItem(const QWidget& parent, UINT id);
// The direct children that have an id, by id, each id naming the child GetDlgItem finds: for a pass
// that looks up many ids of one parent.
std::unordered_map<UINT, QWidget*> MapDlgItems(const QWidget& parent);
