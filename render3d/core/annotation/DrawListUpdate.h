#pragma once
// Tells the annotation views to repaint their page: with the background erased or not, and whether the
// model refreshes its user interface first; a view brings the selected shape into sight when asked, as
// for a picture pasted out of the person's sight.

#include "foundation/LSubscriptive.h"

class TM_UI_DrawListUpdate : public CLSubscriptive {
public:
    TM_UI_DrawListUpdate(bool erase, bool refresh, bool showSelection = false)
        : m_erase(erase), m_refresh(refresh), m_showSelection(showSelection) {}
    bool GetErase() const { return m_erase; }
    bool GetRefresh() const { return m_refresh; }
    bool GetShowSelection() const { return m_showSelection; }

private:
    bool m_erase;
    bool m_refresh;
    bool m_showSelection;
};
