#pragma once
// The fixed catalogue of command buttons the operator may put on his bars, as ready-made button
// descriptors. A button kept on a bar holds only its command id and its cells; its texts, picture and
// look come from the catalogue again, so a changed catalogue changes saved bars, and a button the
// catalogue no longer knows is dropped. The workspace owns one pool whose entries the pool view shows as
// buttons to drag from.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "workspace/core/DescriptorControl.h"

#include <optional>
#include <vector>

class CLButton;
class QWidget;

// The font of every pool button: Tahoma, 12 pixels, bold.
LOGFONTW PoolButtonFont();

// The complete settings of one catalogue entry.
struct SButtonRecord {
    UINT commandId = 0;
    int sizeClass = 1;
    int type = 0;
    int imageKind = 0;
    RECT rect{0, 0, 48, 48};
    CString text;
    CString subText;
    UINT kind1BitmapId = 0;
    RECT cellRect{3, 3, 28, 28};
    int textFormat = 3;
    COLORREF textColor = 0;
    COLORREF subTextColor = 0;
    bool enabled = true;
    bool autoToggle = true;
    int cellCount = 1;
    LOGFONTW font = PoolButtonFont();
    int dropSide = 1;
    UINT firstBitmapId = 0;
    UINT secondBitmapId = 0;
    CString helpText;
    int buttonFlag = 1;
    int group = 0;
    DWORD commandCode = 0;
};

class CButtonPool {
public:
    // GetGroup of this number answers every entry.
    static constexpr int kAllGroups = 13;

    // An empty pool; Build fills it.
    CButtonPool() = default;
    CButtonPool(const CButtonPool&) = delete;
    CButtonPool& operator=(const CButtonPool&) = delete;
    ~CButtonPool();

    // The catalogue that saved records are checked against, built on first use; it never has windows.
    static const CButtonPool& Get();
    // Whether the catalogue lists the command. Answered from its fixed table, so also while the program
    // ends, after the built catalogue has gone.
    static bool Lists(UINT commandId);
    // The bitmap of the picture that a bar's button of the command shows, wherever the bar makes it: the
    // catalogue's for a command it lists, else one drawn for the command, so that a command looks alike
    // on every bar; the wizards' Single and Conti, which scan as the tool bar's do, share its pictures.
    static UINT PictureOf(UINT commandId);

    // Adds the catalogue's entries in their order, each with its texts from the button string table.
    void Build();
    // A new entry made from the record through the descriptor's setters; the drop side is not taken.
    void AddButton(const SButtonRecord& record);

    // The entry of the command, or null.
    const CDescriptorControl* FindButton(UINT commandId) const;
    // The complete settings of the entry.
    std::optional<SButtonRecord> GetRecordById(UINT commandId) const;
    // The entries of the group in catalogue order.
    std::vector<const CDescriptorControl*> GetGroup(int group) const;

    // The entry's button of its size class's size with its top-left corner at the point of the parent, a
    // handle the operator drags the entry by: its press and release go to the parent as notifications.
    // Replaces an earlier button of the entry; null when the pool has no such entry or the button cannot
    // be made.
    CLButton* CreateButtonWindow(UINT commandId, QWidget* parent, POINT at);
    // Where, on the screen, the last drag from the entry's button was let go; (0, 0) when the entry
    // has no button.
    POINT GetButtonPoint(UINT commandId);
    // Deletes the entries and their buttons.
    void DeleteButtons();

private:
    CDescriptorControl* FindEntry(UINT commandId);

    ButtonList m_entries;
};
