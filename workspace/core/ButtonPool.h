#pragma once
// The fixed catalogue of command buttons the operator may put on his bars. A button kept on a bar holds
// only its command id and its cells; its texts, picture and look come from the catalogue again, so a
// changed catalogue changes saved bars, and a button the catalogue no longer knows is dropped.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <optional>
#include <vector>

// The complete settings of one catalogue entry.
struct SButtonRecord {
    UINT commandId = 0;
    int sizeClass = 1;
    int type = 0;
    int imageKind = 0;
    RECT rect{0, 0, 48, 48};
    CString text;
    CString subText;
    RECT cellRect{3, 3, 28, 28};
    int textFormat = 3;
    COLORREF textColor = 0;
    COLORREF subTextColor = 0;
    bool enabled = true;
    bool autoToggle = true;
    int cellCount = 1;
    UINT firstBitmapId = 0;
    CString helpText;
    int buttonFlag = 1;
    int group = 0;
    DWORD commandCode = 0;
};

class CButtonPool {
public:
    // GetGroup of this number answers every entry.
    static constexpr int kAllGroups = 13;

    // The catalogue, built on first use.
    static const CButtonPool& Get();

    // The entry of the command, or null.
    const SButtonRecord* FindButton(UINT commandId) const;
    std::optional<SButtonRecord> GetRecordById(UINT commandId) const;
    // The entries of the group in catalogue order.
    std::vector<const SButtonRecord*> GetGroup(int group) const;
    const std::vector<SButtonRecord>& GetEntries() const { return m_entries; }

private:
    CButtonPool();

    std::vector<SButtonRecord> m_entries;
};
