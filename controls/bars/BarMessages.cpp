/*
 * Wraps sender, control id and code in an NMHDR and hands it to the receiver as WM_NOTIFY, sent or
 * posted.
 */
#include "controls/bars/BarMessages.h"

LRESULT SendNotify(QWidget* receiver, QWidget* sender, UINT id, UINT code) {
    NMHDR header{sender, id, code};
    return SendMessage(receiver, WM_NOTIFY, id, PointerParam(&header));
}

bool PostNotify(QWidget* receiver, QWidget* sender, UINT id, UINT code) {
    NMHDR header{sender, id, code};
    return PostMessage(receiver, WM_NOTIFY, id, PointerParam(&header));
}
