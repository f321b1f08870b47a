#pragma once
// While it lives, the program's wait cursor is the starting-application cursor (an arrow with an
// hourglass), so that the operator can work during a live picture; its end restores the wait cursor.

#include "platform/UiHooks.h"

class CApp_LiveCursor {
public:
    CApp_LiveCursor();
    ~CApp_LiveCursor();
    CApp_LiveCursor(const CApp_LiveCursor&) = delete;
    CApp_LiveCursor& operator=(const CApp_LiveCursor&) = delete;

private:
    platform::WaitCursorHandler m_saved;
};
