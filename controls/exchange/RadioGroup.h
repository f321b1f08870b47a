#pragma once
// A group of radio buttons among a dialog's items: the button with the first id, which must start a
// group, and the radio buttons after it up to the next item that starts a group. Writing an index checks
// the button at that position and unchecks the others; reading gives the last checked position.

#include "platform/wintypes.h"

#include <vector>

class QAbstractButton;
class QWidget;

// The ids in sibling order; empty when the first item is no radio button that starts a group.
std::vector<UINT> CollectRadioGroup(const QWidget& dialog, UINT firstId);
void WriteRadioGroup(const QWidget& dialog, const std::vector<UINT>& ids, int index);
// False, with index -1, when no button is checked or the group is empty.
bool ReadRadioGroup(const QWidget& dialog, const std::vector<UINT>& ids, int& index);

// As BM_SETCHECK: quiet, and other buttons of an exclusive group keep their state.
void SetButtonCheck(QAbstractButton& button, bool checked);
