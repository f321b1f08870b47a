#pragma once
// The notification header a control sends with an event: the sending widget (or null), the control or
// GUI-action id, the notification code. Only the GUI layers look behind the sender.

#include "platform/wintypes.h"

class QWidget;

struct NMHDR {
    QWidget* hwndFrom;
    UINT idFrom;
    UINT code;
};
