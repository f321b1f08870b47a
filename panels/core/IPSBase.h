#pragma once
// What the instrument-parameter views share: their fonts, the detection channels they show with LUT
// bars and "Active" boxes, the LUT drop-down of a bar, the filter pop-up of a wheel, the process-wide
// registry of the shown channels that keeps the active detectors within the scanner's limit, the state
// value that gates showing a panel again, and the place of a stored setting's file.

#include "imagemodel/NDLUTDescription.h"
#include "panels/core/PMTSelection.h"
#include "platform/classlib/CString.h"
#include "platform/dc/DC.h"
#include "platform/wintypes.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class CLLutMenuCtrl;
class CModelSignal;

class CIPSBase {
public:
    // The LUT drop-down: items 33300 + catalogue index, "More ..." and its control id and close code.
    static constexpr UINT kFirstLutItem = 33300, kLastLutItem = 34300, kMoreLutItem = 36098;
    static constexpr UINT kLutMenuId = 34301, kLutMenuCloseCode = 36099;
    static constexpr int32_t kPreviewWidth = 80, kPreviewHeight = 24;
    // The filter pop-up's items: 36670 + the filter's position.
    static constexpr UINT kFirstFilterItem = 36670;
    // The cursor over a LUT bar.
    static constexpr WORD kBarCursorId = 267;

    // The stored setting selected in the instrument-parameter-setting panel: its group and name.
    class CSettingsSelection {
    public:
        virtual ~CSettingsSelection() = default;
        virtual CString GetSelectedGroup() const = 0;
        virtual CString GetSelectedName() const = 0;
    };
    // Registered while that panel exists; null otherwise.
    static void SetSettingsSelection(CSettingsSelection* selection);
    static CSettingsSelection* GetSettingsSelection();

    // The groups the settings are kept in: the maker's factory settings and the user's.
    static CString MakerGroup();
    static CString UserGroup();

    CIPSBase();
    // Its selections leave the registry, their label and box go with them.
    virtual ~CIPSBase();
    CIPSBase(const CIPSBase&) = delete;
    CIPSBase& operator=(const CIPSBase&) = delete;

    void SetSequentialFlag(int flag) { m_sequentialFlag = flag; }
    int GetSequentialFlag() const { return m_sequentialFlag; }

    // The file of the name in the group's folder with the extension; empty for a group that is neither
    // (compared exactly). A name that could reach outside the folder raises the error of the text.
    static CString SettingPath(const CString& group, const CString& name, const CString& extension);
    // The user's folder alone.
    static CString UserSettingPath(const CString& name, const CString& extension);
    // Whether the user's folder holds a setting of the name with the extension, ignoring case; the
    // stored spelling of the name when it does.
    static bool FindUserSetting(const CString& name, const CString& extension, CString& stored);

    // The detection channel a detector view shows; 0 for none.
    virtual void SetChannel(LONG channel) { m_channel = channel; }
    LONG GetChannel() const { return m_channel; }

    // The window the selections are drawn in and the menus open over.
    void SetOwnerWindow(QWidget* owner) { m_owner = owner; }
    // Tahoma bold 10 and 12 pixels high, and 10 pixels running upwards.
    static LogFont SmallBoldFont();
    static LogFont LargeBoldFont();
    static LogFont VerticalFont();

    // Whether a detection unit serves the channel; false without a signal model.
    static bool IsChannelPresent(LONG channel);
    // The LUT the scanner keeps for the channel: none without one, or "Gray" when asked to fall back.
    static CNDLUTDescription ChannelLut(LONG channel, bool grayFallback);

    // The registry of the shown channels, for the whole process.
    static void RegisterSelection(CPMTSelection* selection);
    static void UnregisterSelection(const CPMTSelection* selection);
    // Registered selections whose "Active" box is checked.
    static LONG CountActiveSelections();
    // Deactivates the channel of the first checked selection other than the one given.
    static void DeactivateOtherSelection(const CPMTSelection* except);
    // The channel's unit follows the selection's "Active" box: switched off, or switched on once another
    // checked channel gave way when the boxes pass the scanner's limit. Nothing while they agree.
    static void FollowActiveBox(const CPMTSelection& selection);

    // A new selection of the view, registered; the view's list keeps it.
    CPMTSelection& AddSelection();
    const std::vector<std::unique_ptr<CPMTSelection>>& GetSelections() const { return m_selections; }
    // The "Active" boxes; disabled whatever asked while the hardware is busy.
    void EnableSelections(bool enable);
    // The bar shows the channel's LUT again, "Gray" when it has none; nothing for a selection without
    // a channel.
    void RefreshSelectionLut(CPMTSelection* selection);
    void RefreshSelectionLuts();

    // The LUT drop-down for the selection at the point (owner client coordinates).
    void OpenLutMenu(POINT point, CPMTSelection* selection);
    CLLutMenuCtrl* GetLutMenu() const { return m_lutMenu.get(); }
    void CloseLutMenu();
    // The drop-down's notification: a LUT item or "More ..." applied to the selection. False for
    // another control.
    bool OnLutMenuNotify(UINT controlId, UINT code, CPMTSelection* selection);
    // The catalogue's LUT of the item becomes the channel's; the item of the LUT already shown, past
    // the catalogue's entries, changes nothing.
    void ApplyLutMenuChoice(UINT itemId, CPMTSelection* selection);
    // The LUT chosen in the LUT selection dialog becomes the channel's.
    void ChooseLutFromDialog(CPMTSelection* selection);
    // A drop-down's picture of the LUT, kept until the drop-down closes.
    const QImage* CreateLutMenuBitmap(const CNDLUTDescription& description);
    // The selection whose bar holds the point; null for none or a bar without a LUT.
    CPMTSelection* SelectionWithLutAt(POINT point) const;

    // The filter-wheel kind a filter control stands for; 0 for any other control.
    static LONG FilterKindOfControl(UINT controlId);
    // The filters of the control's wheel as a pop-up at the point (owner client coordinates); the
    // chosen item reaches the owner as WM_COMMAND. Nothing without that wheel.
    void ShowFilterMenu(POINT point, UINT controlId);
    // The wheel the pop-up last listed; the view that handles its item resets it.
    LONG GetFilterKind() const { return m_filterKind; }
    void ResetFilterKind() { m_filterKind = 0; }

    // The unit's name; with a type label "PMT " goes and the label follows in brackets.
    static CString ChannelLabel(const CModelSignal& signal, LONG channel);
    // The selection's LUT bar with its name and shadow, or the empty sunken field without a LUT.
    static void DrawSelectionBar(CDC& dc, const CPMTSelection& selection);

    // The text shortened with ".." to the width in the context's font.
    static CString FitText(const CDC& dc, const CString& text, int32_t width);

protected:
    QWidget* Owner() const { return m_owner; }
    // The bar of the selection drawn anew, and the owner repainted there, grown by the margin.
    void RedrawBar(CPMTSelection& selection, const CNDLUTDescription& description, int32_t margin);

private:
    void SetChannelLut(CPMTSelection& selection, const CNDLUTDescription& description);

    int m_sequentialFlag = 1;
    LONG m_channel = 0;
    LONG m_filterKind = 0;
    QPointer<QWidget> m_owner;
    std::vector<std::unique_ptr<CPMTSelection>> m_selections;
    std::unique_ptr<CLLutMenuCtrl> m_lutMenu;
    std::vector<std::unique_ptr<QImage>> m_previews;
};
