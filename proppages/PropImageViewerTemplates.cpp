/*
 * Keeps two check lists of template names, one per folder, in step with the one template name held
 * by the main surface data. Filling a list reads its folder and marks the current name; marking an
 * item writes that name back and clears the other marks in both lists. The buttons are made in the
 * constructor but the lists in OnInitDialog, and the lists go again when the window is destroyed,
 * so code outside the check handling tests for a null list first. Adding and removing work on the
 * personal list and refill it afterwards.
 */
#include "proppages/PropImageViewerTemplates.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "foundation/gui/ControlId.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DualMonitorPositioning.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/SurfaceData.h"
#include "workspace/core/TemplateFolders.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kButtonWidth = 130, kButtonHeight = 26, kButtonGap = 10;
constexpr UINT kQuestionStyle =
    SMessageBoxStyle::kButtonsYesNo | SMessageBoxStyle::kIconQuestion | SMessageBoxStyle::kHighlight;
constexpr UINT kFailureStyle = SMessageBoxStyle::kHighlight;

CString TextOf(const QListWidgetItem& item) {
    return CString(item.text().toStdWString().c_str());
}

CString ExtensionOfTemplates() {
    return CAppEnvironment::GetInstance().GetPrtExtension();
}

} // namespace

CPropImageViewerTemplates::CPropImageViewerTemplates() : CPropPageBase(kTemplateId) {
    setWindowTitle(QStringLiteral("Viewer Templates"));
    setMinimumSize(460, 280);
    const auto button = [this](UINT id, const char* text) {
        auto* pushButton = new QPushButton(QString::fromUtf8(text), this);
        SetDlgCtrlID(*pushButton, id);
        return pushButton;
    };
    m_addActiveViewer = button(kAddActiveViewerId, "Add active viewer");
    m_removeTemplate = button(kRemoveTemplateId, "Remove template");
    connect(m_addActiveViewer, &QPushButton::clicked, this, [this] { OnAddActiveViewer(); });
    connect(m_removeTemplate, &QPushButton::clicked, this, [this] { OnRemoveTemplate(); });
    // No column exists yet, so this places the buttons alone; OnInitDialog calls it again once the
    // lists are there.
    PlaceControls();
}

// Both columns are made before either is filled, because handling a check mark in one list reaches
// into the other.
bool CPropImageViewerTemplates::OnInitDialog() {
    CPropPageBase::OnInitDialog();
    m_installed = CreateColumn(kInstalledListId, "Varnok Templates:");
    m_personal = CreateColumn(kPersonalListId, "Personal Templates:");
    PlaceControls();
    FillInstalledList();
    FillPersonalList();
    return true;
}

CPropImageViewerTemplates::SColumn CPropImageViewerTemplates::CreateColumn(UINT id, const char* caption) {
    SColumn column;
    column.caption = new QLabel(QString::fromUtf8(caption), this);
    column.list = new QListWidget(this);
    SetDlgCtrlID(*column.list, id);
    column.list->setSortingEnabled(true);
    column.list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The handler captures this pointer by value; the column itself is a local that is gone after
    // the return.
    QListWidget* list = column.list;
    connect(list, &QListWidget::itemChanged, this, [this, list](QListWidgetItem* item) {
        if (item != nullptr)
            OnCheckChanged(*list, *item);
    });
    // Qt leaves a child hidden when it is added to a parent already visible, so both are shown
    // explicitly.
    column.caption->show();
    column.list->show();
    return column;
}

void CPropImageViewerTemplates::PlaceControls() {
    const int buttonLeft = width() - kButtonGap - kButtonWidth;
    m_addActiveViewer->setGeometry(buttonLeft, kListTop, kButtonWidth, kButtonHeight);
    m_removeTemplate->setGeometry(buttonLeft, kListTop + kButtonHeight + kButtonGap, kButtonWidth,
                                  kButtonHeight);
    // Two columns share the room left of the buttons. At the minimum width of 460 the buttons
    // start at 320, and each column is (320 - 15) / 2 = 152 wide.
    const int columnWidth = (buttonLeft - 15) / 2;
    const int listHeight = height() - kListBottomGap - kListTop;
    int left = kMargin;
    for (const SColumn* column : {&m_installed, &m_personal}) {
        if (column->list == nullptr)
            continue;
        column->caption->setGeometry(left, kCaptionTop, columnWidth, kCaptionBottom - kCaptionTop);
        column->list->setGeometry(left, kListTop, columnWidth, listHeight);
        left += columnWidth + kMargin;
    }
}

void CPropImageViewerTemplates::resizeEvent(QResizeEvent* event) {
    CPropPageBase::resizeEvent(event);
    PlaceControls();
}

bool CPropImageViewerTemplates::WindowMessage(CWindowMessageEvent& message) {
    const bool taken = CPropPageBase::WindowMessage(message);
    // The lists belong to the window: a window made anew makes them again.
    if (message.Message() == WM_DESTROY) {
        // Resetting the column to nulls is as needed as the deletion: PlaceControls, the fill
        // methods and the button handlers test the list pointer and would otherwise use a deleted
        // widget. Deleting is harmless if the columns were not made, as the pointers are null
        // then.
        for (SColumn* column : {&m_installed, &m_personal}) {
            delete column->caption;
            delete column->list;
            *column = SColumn{};
        }
    }
    return taken;
}

void CPropImageViewerTemplates::FillInstalledList() {
    if (m_installed.list != nullptr)
        FillList(*m_installed.list, CAppEnvironment::GetInstance().GetTemplatesPath());
}

void CPropImageViewerTemplates::FillPersonalList() {
    if (m_personal.list != nullptr)
        FillList(*m_personal.list, CUserEnvironment::GetInstance().GetTemplatesFolder());
}

// Reads the folder anew on each call, so the rows match the files, and loses the selection. The
// signal block keeps the marks set here from being taken for the user's choice and written to the
// surface data.
void CPropImageViewerTemplates::FillList(QListWidget& list, const CString& folder) {
    const QSignalBlocker quiet(list);
    list.clear();
    CSurfaceData* data = CDualMonitorPositioning::GetMainSurfaceData();
    const CString current = data != nullptr ? data->GetTemplateName() : CString();
    for (const CString& name : TemplateNames(folder, ExtensionOfTemplates())) {
        auto* item = new QListWidgetItem(QString::fromStdWString(name.Str()));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The comparison is by name alone, so a template present in both folders is marked in both
        // lists. An empty current name, also used when there is no surface data, marks nothing.
        item->setCheckState(!current.IsEmpty() && name == current ? Qt::Checked : Qt::Unchecked);
        list.addItem(item);
    }
}

// Needs both columns to exist, and takes a list that is not the installed one for the personal
// one.
QListWidget& CPropImageViewerTemplates::OtherList(const QListWidget& list) const {
    return &list == m_installed.list ? *m_personal.list : *m_installed.list;
}

// Passing null for the kept item clears the whole list. Signals are blocked, since each cleared
// mark would otherwise come back into OnCheckChanged and could reset the template name.
void CPropImageViewerTemplates::UncheckAllExcept(QListWidget& list, const QListWidgetItem* kept) {
    const QSignalBlocker quiet(list);
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row) != kept)
            list.item(row)->setCheckState(Qt::Unchecked);
}

// Keeps the marks down to one choice. With A marked among the installed templates, marking B among
// the personal ones selects B, clears A and makes B the template name; unmarking B then empties
// the name. Unmarking an item that is not the current template leaves the name alone.
void CPropImageViewerTemplates::OnCheckChanged(QListWidget& list, QListWidgetItem& item) {
    // A check mark counts as a choice of its item, however it was set.
    if (list.currentItem() != &item || !item.isSelected())
        list.setCurrentItem(&item);
    QListWidget& other = OtherList(list);
    // One selection is kept across both lists, so a choice among the installed templates leaves
    // nothing selected for OnRemoveTemplate.
    other.clearSelection();
    CSurfaceData* data = CDualMonitorPositioning::GetMainSurfaceData();
    const CString name = TextOf(item);
    if (item.checkState() == Qt::Checked) {
        UncheckAllExcept(list, &item);
        UncheckAllExcept(other, nullptr);
        if (data != nullptr)
            data->SetTemplateName(name);
    } else if (data != nullptr && data->GetTemplateName() == name) {
        // No template is current now: a namesake in the other folder loses its mark too.
        UncheckAllExcept(other, nullptr);
        data->SetTemplateName(CString());
    }
}

void CPropImageViewerTemplates::OnAddActiveViewer() {
    // An item can stay current after its selection is cleared, hence the separate test for being
    // selected before its name is suggested.
    const QListWidgetItem* selected = m_personal.list != nullptr ? m_personal.list->currentItem() : nullptr;
    const CString suggested = selected != nullptr && selected->isSelected() ? TextOf(*selected) : L"Template";
    if (CDescriptorSurface* surface = CDescriptorSurface::Get())
        surface->SaveViewerTemplate(suggested);
    else
        CDescriptorSurface::ShowTemplateMessage(3);
    FillPersonalList();
}

// With nothing selected, the click just reads the folder again.
void CPropImageViewerTemplates::OnRemoveTemplate() {
    const QList<QListWidgetItem*> selected =
        m_personal.list != nullptr ? m_personal.list->selectedItems() : QList<QListWidgetItem*>();
    if (selected.isEmpty()) {
        FillPersonalList();
        return;
    }
    // The name is copied out before the refill, which deletes the items the selection points to.
    const CString name = TextOf(*selected.front());
    if (ShowMessageBox((L"Do you want to remove the template " + name).Str(), nullptr, kQuestionStyle) ==
        kMessageBoxFirstButton)
        RemovePersonalTemplate(name);
    FillPersonalList();
}

// Whether the template is current is noted before its file goes, and the name is asked for again
// afterwards; it is emptied if it was this one and no longer reads the same.
void CPropImageViewerTemplates::RemovePersonalTemplate(const CString& name) {
    CSurfaceData* data = CDualMonitorPositioning::GetMainSurfaceData();
    const bool wasCurrent = data != nullptr && data->GetTemplateName() == name;
    const CString file = ExistingTemplateFile(CUserEnvironment::GetInstance().GetTemplatesFolder(), name,
                                              ExtensionOfTemplates());
    std::error_code error;
    // This form of remove reports through the error code instead of throwing, and returns false
    // both on an error and when there was no such file. Either case, like an empty path, ends in
    // the message and leaves the template name alone.
    if (file.IsEmpty() || !std::filesystem::remove(file.ToUtf8(), error))
        ShowMessageBox((L"Can't remove the template " + name).Str(), nullptr, kFailureStyle);
    // Gone with its file, the current template leaves none current, as the lists then show; a namesake
    // among the installed ones stays current.
    else if (wasCurrent && data->GetTemplateName() != name)
        data->SetTemplateName(CString());
}
