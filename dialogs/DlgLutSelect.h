#pragma once
// The LUT selection dialog: the catalogue's one-dimensional LUTs as a strip of colour bars, 15 at a time,
// of which the operator clicks one. Opened for an image window it lists the window's channels and applies
// the chosen LUT to the selected one ("Apply", and OK), into the image's own tables while "Apply to
// Data" is checked; opened without one it only hands back the choice.

#include "dialogs/DialogWindow.h"
#include "imagemodel/NDLUTDescription.h"

#include <vector>

class CModelImageViewer;
class QCheckBox;
class QListWidget;
class QScrollBar;

class CDlgLutSelect : public CDialogWindow {
public:
    static constexpr UINT kId = 398;
    static constexpr UINT kItemChannels = 1139, kItemScroll = 1131, kItemApply = 1130, kItemStrip = 1013,
                          kItemApplyToData = 1525;
    // Record item: the strip, whose text is the chosen LUT's full name.
    static constexpr UINT kItemLUT = kItemStrip;
    static constexpr int32_t kVisibleColumns = 15;
    static constexpr int32_t kBarEntries = 128;

    // Preset to the LUT (without a window) or to the window's channel, whose LUT it then shows.
    explicit CDlgLutSelect(const CNDLUTDescription& preset, CModelImageViewer* viewer = nullptr,
                           int32_t channel = 0, QWidget* parent = nullptr);
    // IDOK when a LUT was chosen (and, with a window, applied).
    int DoModal(HWND parent = {});
    // The chosen LUT from the catalogue; the preset until a LUT was chosen.
    const CNDLUTDescription& GetLUTDescription() const { return m_chosen; }

    int32_t GetListedCount() const { return int32_t(m_listed.size()); }
    int32_t GetSelectedIndex() const { return m_selected; }
    int32_t GetScrollPosition() const { return m_scroll; }
    // The listed LUT of a column of the strip, counted from the first visible one; -1 for none.
    int32_t ColumnAt(int x) const;

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    class CStrip;

    void ListLUTs();
    void FillChannels();
    void Select(int32_t index);
    void SelectByName(const CString& fullName);
    void OnChannelChanged(int row);
    // The strip's chosen LUT becomes the choice and goes to the selected channel; false when the strip
    // names no listed LUT.
    bool ApplyChoice();

    CNDLUTDescription m_chosen;
    CModelImageViewer* m_viewer;
    int32_t m_channel;
    std::vector<CNDLUTDescription> m_listed;
    int32_t m_selected = 0;
    int32_t m_scroll = 0;
    CStrip* m_strip;
    QScrollBar* m_scrollBar;
    QListWidget* m_channels;
    QCheckBox* m_applyToData;
};
