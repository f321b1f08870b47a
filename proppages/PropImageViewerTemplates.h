#pragma once
// The "Viewer Templates" page: the installed and the personal viewer templates in two check lists, of
// which at most one item is checked, the current viewer template of the main frame's surface data. A
// check takes effect at once; the page also saves the active viewer as a personal template and removes
// personal templates.

#include "platform/classlib/CString.h"
#include "proppages/PropPageBase.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class CPropImageViewerTemplates : public CPropPageBase {
public:
    static constexpr UINT kTemplateId = 431;
    static constexpr UINT kAddActiveViewerId = 1124, kRemoveTemplateId = 1125, kInstalledListId = 35215,
                          kPersonalListId = 35212;
    // Margins of the lists, in pixels.
    static constexpr int kMargin = 5, kCaptionTop = 10, kCaptionBottom = 30, kListTop = 40,
                         kListBottomGap = 10;

    CPropImageViewerTemplates();

    // Null until the page is first shown.
    QListWidget* GetInstalledList() const { return m_installed.list; }
    QListWidget* GetPersonalList() const { return m_personal.list; }

    // Saves the active viewer as a personal template, the selected one's name suggested.
    void OnAddActiveViewer();
    // Removes the selected personal template once the operator confirms.
    void OnRemoveTemplate();
    void FillInstalledList();
    void FillPersonalList();

protected:
    bool OnInitDialog() override;
    bool WindowMessage(CWindowMessageEvent& message) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct SColumn {
        QLabel* caption = nullptr;
        QListWidget* list = nullptr;
    };

    SColumn CreateColumn(UINT id, const char* caption);
    // Both columns share the room left of the buttons.
    void PlaceControls();
    void FillList(QListWidget& list, const CString& folder);
    void OnCheckChanged(QListWidget& list, QListWidgetItem& item);
    // Deletes the file, or tells the operator that it could not be.
    void RemovePersonalTemplate(const CString& name);
    // Every item but the kept one (null: all) loses its check mark.
    static void UncheckAllExcept(QListWidget& list, const QListWidgetItem* kept);
    QListWidget& OtherList(const QListWidget& list) const;

    QPushButton* m_addActiveViewer = nullptr;
    QPushButton* m_removeTemplate = nullptr;
    // Made at run time, when the page's window is.
    SColumn m_installed;
    SColumn m_personal;
};
