#pragma once
// The objectives window: the stand's nosepiece as a row of slots above the table of every objective of
// the tree. The operator drags objectives between table and slots, turns the turret, adds and edits
// objectives and sets the per-slot focus data of the stand (parfocality, home position, thresholds,
// dip-in). Closing announces the new configuration with TM_HW_Objective and saves the hardware tree.
// A stand that keeps its objectives' data itself shows only its turret's objectives, read-only.

#include "devices/logical/DeviceAccess.h"
#include "dialogs/DialogWindow.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriber.h"
#include "platform/DialogHook.h"
#include "workspace/hardware/ObjectiveListCtrl.h"

#include <QFont>
#include <functional>
#include <memory>
#include <vector>

class CLObjectiv;
class CLObjectiveTable;
class CModelMicroscope;
class CObjective;

class CDlgObjective : public CDialogWindow,
                      public CObjectiveListOwner,
                      public CLPublisher,
                      public CLSubscriber {
public:
    static constexpr UINT kId = 394;
    static constexpr UINT kAdd = 35202, kDelete = 35203, kProperties = 35204, kClose = 35205;
    static constexpr UINT kMarkerId = 3;
    // The context menu and its submenus.
    static constexpr UINT kMenuProperties = 36198, kMenuActivateObjective = 36199, kMenuRemove = 36200,
                          kMenuActivateSlot = 36201;
    static constexpr UINT kParfocalitySet = 36184, kParfocalityResetAll = 36185, kParfocalitySetAll = 36186;
    static constexpr UINT kHomeSetRelative = 36187, kHomeResetAll = 36188, kHomeSetAll = 36189;
    static constexpr UINT kThresholdSetUpper = 36180, kThresholdRemoveUpper = 36181,
                          kThresholdSetLower = 36182, kThresholdRemoveLower = 36183;
    static constexpr UINT kDipIn00 = 36176, kDipIn15 = 36179;
    // The fixed home position when the drive type has no default distance, in control units.
    static constexpr LONG kFallbackLowering = 1400000;
    static constexpr int kSlotWidth = 120;

    // The filter names of a wheel kind (the UV correction lenses are kind 30).
    using FilterNames = std::function<void(LONG kind, std::vector<CString>& names)>;

    explicit CDlgObjective(CModelMicroscope& microscope, QWidget* parent = nullptr);
    ~CDlgObjective() override;

    void SetFilterNames(FilterNames names) { m_lensNames = std::move(names); }
    // Saves the hardware tree when the window closes; the tree's own file by default.
    void SetTreeSaver(std::function<void()> save) { m_saveTree = std::move(save); }

    // Slot n (from 1) in client pixels.
    static QRect SlotRect(int slot);

    // CObjectiveListOwner.
    void BeginDragFromTable(LONG number) override;
    void ShowObjectiveProperties(LONG number) override;

    void OnMessage(CLSubscriptive* message) override;

    // What the window shows, for its users and tests.
    const CObjectiveArray& GetTurretArray() const { return m_turret; }
    const CObjectiveArray& GetTableArray() const { return m_table; }
    LONG GetActiveSlot() const { return m_activeSlot; }
    CObjectiveListCtrl* GetTableControl() const { return m_tableControl; }
    CLObjectiv* GetSlotControl(LONG number) const;
    const CLObjectiveTable* GetMarker() const { return m_marker; }
    // Runs a command of a button or menu.
    void OnCommand(UINT id);

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { OnOK(); }
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnNotify(UINT number, UINT code, WPARAM wParam);
    void ShowContextMenu(QPoint screenPoint, LONG number);
    std::vector<platform::MenuItem> FocusMenus(bool inActiveSlot);
    void CreateTableControl();
    void CreateSlotControls();
    void DestroySlotControls();
    void RebuildTurret();
    void PlaceChildren();
    void SelectSlot(LONG index, bool withCommand);
    // The 0-based slot holding the objective of that number; -1 for none.
    LONG SlotOfNumber(LONG number) const;
    CObjective* TableEntry(LONG number) const;
    void NumberTable();
    void RefillTable();
    void EndDrag();
    void DropOnSlot(QPoint point);
    void RemoveFromTurret();
    void AddObjective();
    void DeleteObjective();
    void SetParfocalityHere();
    void ResetParfocality();
    void SetParfocalityAll();
    void SetHomeRelative();
    void SetHomeAll();
    void ResetHomeAll();
    void SetThreshold(bool upper);
    void RemoveThreshold(bool upper);
    void SetDipIn(LONG value);
    // The UV-lens field of the stand kind: 0 old, 1 new, -1 none.
    LONG UVLensKind() const;
    std::vector<CString> UVLensChoices() const;

    CModelMicroscope& m_microscope;
    FilterNames m_lensNames;
    std::function<void()> m_saveTree;
    bool m_ending = false;
    LONG m_contextNumber = -1;
    LONG m_contextSlot = -1;
    QFont m_largeFont;
    QFont m_boldFont;
    bool m_draggingFromSlot = false;
    bool m_draggingFromTable = false;
    LONG m_activeSlot = -1;
    bool m_subscribed = false;
    bool m_keepsData = false;
    CObjectiveArray m_table;
    CObjectiveArray m_turret;
    std::vector<CLObjectiv*> m_slotControls;
    CObjectiveListCtrl* m_tableControl = nullptr;
    CLObjectiveTable* m_marker = nullptr;
};
