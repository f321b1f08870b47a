#pragma once
// Turns the signals of a dialog item's widget into the window messages that a dialog item sends its
// window: a line edit's focus changes as EN_SETFOCUS and EN_KILLFOCUS, a trackbar's moves as scroll
// messages and its release as NM_RELEASEDCAPTURE, a scroll bar's actions as SB_ codes, a user's
// selection in a list or combo box as LBN_SELCHANGE or CBN_SELCHANGE, a click as BN_CLICKED. Changes
// made through the exchange controls' operations are quiet, as the dialog items' messages are.

#include "platform/wintypes.h"

class QWidget;

// Connects the item once; later calls for the same item do nothing.
void ConnectItemMessages(QWidget& item, QWidget& window);

// WS_GROUP of a dialog item: the item starts a group of buttons (and ends the one before).
void SetGroupStart(QWidget& item, bool start);
bool IsGroupStart(const QWidget& item);
