#pragma once
// Tells the annotation views to repaint their page: with the background erased or not, and whether the
// model refreshes its user interface first.

#include "foundation/LSubscriptive.h"

class TM_UI_DrawListUpdate : public CLSubscriptive {
public:
    TM_UI_DrawListUpdate(bool erase, bool refresh) : m_erase(erase), m_refresh(refresh) {}
    bool GetErase() const { return m_erase; }
    bool GetRefresh() const { return m_refresh; }

private:
    bool m_erase;
    bool m_refresh;
};
