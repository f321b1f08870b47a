#pragma once
// The modal sheet in which the operator arranges the workspace's button bars. Its Commands page shows
// the button pool by category; the operator drags a button from it onto a bar, or onto the main window
// for a new bar. Its Profile page saves the workspace as a profile. Close ends it; it has no OK and no
// Apply button.

#include "platform/wintypes.h"
#include "proppages/PropSheetFrame.h"
#include "workspace/core/UISupport.h"

#include <QDialog>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

class CButtonPool;
class CDescriptorButtonBar;
class QPushButton;
class CUISupport;
class QListWidgetItem;
class CViewButtonPool;
class QListWidget;
class QTabWidget;

// The Commands page: the category list and one pool view per category, of which the chosen one shows.
class CPropCommands : public QWidget {
public:
    static constexpr UINT kTemplateId = 149;
    static constexpr UINT kCategoryListId = 1442;
    static constexpr WORD kRemovalPicture = 1081, kRemovalHighlighted = 1082;
    static constexpr int kWidth = 520, kHeight = 330;

    explicit CPropCommands(CButtonPool& pool);

    QListWidget* GetCategoryList() const { return m_categories; }
    // In page client coordinates.
    RECT GetRemovalArea() const { return m_removalArea; }
    bool IsOverRemovalArea(POINT screen) const;
    void HighlightRemovalArea(bool on);
    bool IsRemovalAreaHighlighted() const { return m_bHighlighted; }
    void FlashRemovalArea();
    // The view of the category (1 to 13), or null.
    CViewButtonPool* GetView(int category) const;
    // The view shown, that of the selected row.
    CViewButtonPool* GetShownView() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowSelectedView();

    QListWidget* m_categories = nullptr;
    std::vector<CViewButtonPool*> m_views;
    QImage m_removalPicture;
    QImage m_highlightedPicture;
    RECT m_removalArea{0, 0, 0, 0};
    bool m_bHighlighted = false;
    QTimer m_flashTimer;
};

// The Toolbars page: every user bar, checked while it shows, unchecked while it lies in the hide pool;
// a check shows a bar again, an uncheck hides it, "New toolbar" has the main window make one, and the
// selected bar is removed or renamed after its dialog.
class CPropToolBars : public QWidget {
public:
    static constexpr UINT kTemplateId = 151;
    static constexpr UINT kNewToolBarId = 1005, kRemoveToolBarId = 1043, kRenameToolBarId = 1047,
                          kBarListId = 35201;
    static constexpr RECT kFirstPlacement{100, 100, 120, 120};
    static constexpr int kPlacementStep = 10, kPlacementLimit = 300;

    explicit CPropToolBars(CUISupport& workspace);

    QListWidget* GetBarList() const { return m_bars; }
    RECT GetPlacement() const { return m_placement; }
    void Fill();

private:
    void OnCheckChanged(QListWidgetItem* item);
    // Remove and Rename only with a row selected.
    void UpdateButtons();
    void OnRemove();
    void OnRename();
    // The bar of the selected row after a fresh fill, or null.
    CDescriptorButtonBar* SelectedBarAfterFill();
    // The row of that index, else the one before it, else the first.
    void SelectRowNear(int row);

    CUISupport& m_workspace;
    QListWidget* m_bars = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_rename = nullptr;
    RECT m_placement = kFirstPlacement;
};

// While it exists, the workspace's drags ask it for its Commands page's removal area.
class CPropProfile;

class CPropSheetCustomize : public CPropSheetFrame, public CRemovalArea {
public:
    // Asked for through the dialog hook by the id of the command that opens it.
    static constexpr UINT kId = 36303;

    CPropSheetCustomize(const std::wstring& caption, CUISupport& workspace, int startPage = 0);
    ~CPropSheetCustomize() override;

    bool IsOverRemovalArea(POINT screen) const override;
    void HighlightRemovalArea(bool on) override;
    bool IsRemovalAreaHighlighted() const override;
    void FlashRemovalArea() override;

    CPropCommands* GetCommandsPage() const { return m_commands; }
    CPropToolBars* GetToolBarsPage() const { return m_toolBars; }
    CPropProfile* GetProfilePage() const { return m_profile; }

private:
    CUISupport& m_workspace;
    CPropCommands* m_commands = nullptr;
    CPropToolBars* m_toolBars = nullptr;
    CPropProfile* m_profile = nullptr;
};

// Registers the sheet's maker with the dialog hook; it makes the sheet for the program's workspace.
void RegisterCustomizeSheet();
