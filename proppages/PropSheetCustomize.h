#pragma once
// The modal sheet in which the operator arranges the workspace's button bars. Its Commands page shows
// the button pool by category; the operator drags a button from it onto a bar, or onto the main window
// for a new bar. Close ends it; it has no OK and no Apply button.

#include "platform/wintypes.h"

#include <QDialog>
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

class CButtonPool;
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
    RECT m_removalArea{0, 0, 0, 0};
};

class CPropSheetCustomize : public QDialog {
public:
    // Asked for through the dialog hook by the id of the command that opens it.
    static constexpr UINT kId = 36303;

    CPropSheetCustomize(const std::wstring& caption, CButtonPool& pool, int startPage = 0);

    CPropCommands* GetCommandsPage() const { return m_commands; }
    QTabWidget* GetPages() const { return m_pages; }

private:
    QTabWidget* m_pages = nullptr;
    CPropCommands* m_commands = nullptr;
};

// Registers the sheet's maker with the dialog hook; it makes the sheet for the program's workspace.
void RegisterCustomizeSheet();
