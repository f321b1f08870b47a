#pragma once
// What the hardware tree and its property list tell the hardware-tree window around them: the window
// redraws the selected item, shows the selected device's properties again, rebuilds the tree or ends
// the property list's edit.

#include "foundation/LSubscriptive.h"
#include "platform/wintypes.h"

class TM_UI_HWTreeUpdate : public CLSubscriptive {
public:
    enum EKind : LONG {
        kSelectedItemChanged = 0,
        kShowProperties = 1,
        kStructureChanged = 2,
        kSelectionChanging = 3,
    };

    explicit TM_UI_HWTreeUpdate(LONG kind) : m_kind(kind) {}

    LONG GetKind() const { return m_kind; }

    // Publishes a new message of the kind and releases the sender's reference at once.
    static void Publish(LONG kind);

private:
    const LONG m_kind;
};
