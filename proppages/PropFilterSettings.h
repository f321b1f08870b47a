#pragma once
// The "Instr. Parameter Settings" page: which groups of an instrument parameter setting take effect when
// a setting is applied, double-clicked or applied by a time lapse. It shows the chosen mask's offered
// groups as a check list, turns each change into a recorded command, and follows mask changes made
// elsewhere in its check marks.

#include "foundation/LSubscriber.h"
#include "platform/wintypes.h"

#include <QWidget>

class CInstrumentSettingsMask;
class QListWidget;
class QListWidgetItem;

class CPropFilterSettings : public QWidget, public CLSubscriber {
public:
    static constexpr UINT kTemplateId = 150;
    static constexpr UINT kApplyId = 1941, kDoubleClickId = 1193, kTimeLapseId = 1194, kListId = 101;
    static constexpr UINT kClearAllId = 1015, kSetAllId = 1183;
    // The groups offered among instrument parameter settings.
    static constexpr DWORD kOfferedFlag = 0x1000;

    CPropFilterSettings();
    ~CPropFilterSettings() override;

    QListWidget* GetList() const { return m_list; }
    void OnMessage(CLSubscriptive* message) override;
    // 1015 clears every check mark, 1183 sets them; the mask stays as it is.
    void OnCommand(UINT id);

private:
    // 0 apply, 1 double-click, 2 time lapse; null for another index or without a scanner.
    static CInstrumentSettingsMask* MaskOf(int index);
    // The index the radio buttons show; -1 when none is checked.
    int ShownMask() const;
    void FillSettingsList(int index);
    void RefreshChecks(int index);
    void ApplyCheckToMask();
    void OnCheckChanged(QListWidgetItem* item);

    QListWidget* m_list = nullptr;
};
