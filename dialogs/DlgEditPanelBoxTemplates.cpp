#include "dialogs/DlgEditPanelBoxTemplates.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "dialogs/FileTreeImages.h"
#include "dialogs/OperatorFiles.h"
#include "foundation/gui/ControlId.h"
#include "platform/DialogHook.h"
#include "platform/classlib/RuntimeClass.h"
#include "platform/dc/WindowHandles.h"
#include "workspace/core/DualMonitorPositioning.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/ProfileStore.h"
#include "workspace/core/StatusBars.h"
#include "workspace/core/SurfaceData.h"
#include "workspace/core/TemplateFolders.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <filesystem>
#include <system_error>

namespace {

constexpr UINT kWarningStyle = 0x21, kQuestionStyle = 0x884;
constexpr int kNameRole = Qt::UserRole + 1;
const std::vector<UINT> kImageIds{541, 542, 543, 544, 595, 596};
constexpr const wchar_t* kNotChangeable = L"Varnok Panelbox Templates are not changeable !";

QString Text(const CString& text) {
    return QString::fromStdWString(text.Str());
}

CString ToCString(const QString& text) {
    return CString(text.toStdWString().c_str());
}

CString Extension() {
    return CAppEnvironment::GetInstance().GetPanelboxExtension();
}

CString UserFolder() {
    return CUserEnvironment::GetInstance().GetPanelboxTemplatesFolder();
}

CString GroupFolder(const CString& group) {
    return group == CDlgEditPanelBoxTemplates::kUserGroup
               ? UserFolder()
               : CAppEnvironment::GetInstance().GetPanelboxTemplatesPath();
}

// The tree of the program's resources when the program has it, else a plain one.
QTreeWidget* MakeTree() {
    std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CTreeCtrlPanelBox"));
    if (auto* tree = dynamic_cast<QTreeWidget*>(made.get())) {
        made.release();
        return tree;
    }
    return new QTreeWidget;
}

} // namespace

CDlgEditPanelBoxTemplates::CDlgEditPanelBoxTemplates(CPanelBoxBar* bar, QWidget* parent)
    : CDialogWindow(kId, parent), m_bar(bar), m_tree(MakeTree()),
      m_images(std::make_unique<CFileTreeImages>(kImageIds)) {
    setWindowTitle(QStringLiteral("Edit Control Panel Template"));
    m_tree->setParent(this);
    SetDlgCtrlID(*m_tree, kItemTree);
    m_tree->setHeaderHidden(true);
    m_tree->setIconSize(QSize(20, 20));
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->installEventFilter(this);
    Grid().addWidget(m_tree, 0, 0, 1, 2);
    AddButton(IDOK, QStringLiteral("Close"), 1, 1);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this] { Guarded([this] { LoadSelectedTemplate(); }); });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { OnItemChanged(item); });
    resize(270, 320);
}

CDlgEditPanelBoxTemplates::~CDlgEditPanelBoxTemplates() = default;

void CDlgEditPanelBoxTemplates::OnInitDialog() {
    FillTemplateTree();
}

void CDlgEditPanelBoxTemplates::FillTemplateTree() {
    const QSignalBlocker quiet(m_tree);
    m_tree->clear();
    auto* company = new QTreeWidgetItem(m_tree, QStringList{Text(kCompanyGroup)});
    m_images->Set(*company, 0);
    AddTemplatesOfFolder(*company, GroupFolder(kCompanyGroup), 2);
    auto* user = new QTreeWidgetItem(m_tree, QStringList{Text(kUserGroup)});
    m_images->Set(*user, 1);
    AddTemplatesOfFolder(*user, UserFolder(), 3);
    company->setExpanded(true);
    user->setExpanded(true);
}

void CDlgEditPanelBoxTemplates::AddTemplatesOfFolder(QTreeWidgetItem& group, const CString& folder,
                                                     int baseImage) {
    const CSurfaceData* data = CDualMonitorPositioning::GetMainSurfaceData();
    const CString defaultPath = data != nullptr ? data->GetPanelTemplatePath() : CString();
    const CString extension = Extension();
    for (const CString& name : TemplateNames(folder, extension)) {
        auto* item = new QTreeWidgetItem(&group, QStringList{Text(name)});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        const bool isDefault =
            !defaultPath.IsEmpty() && ExistingTemplateFile(folder, name, extension) == defaultPath;
        m_images->Set(*item, isDefault ? baseImage + 2 : baseImage);
        if (isDefault)
            m_tree->setCurrentItem(item);
    }
}

CString CDlgEditPanelBoxTemplates::SelectedGroup() const {
    const QTreeWidgetItem* item = m_tree->currentItem();
    return item != nullptr && item->parent() != nullptr ? ToCString(item->parent()->text(0)) : CString();
}

CString CDlgEditPanelBoxTemplates::SelectedPath() const {
    const CString group = SelectedGroup();
    if (group != kUserGroup && group != kCompanyGroup)
        return {};
    return ExistingTemplateFile(GroupFolder(group), ToCString(m_tree->currentItem()->text(0)), Extension());
}

bool CDlgEditPanelBoxTemplates::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_tree && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        Guarded([this] { DeleteSelectedTemplate(); });
        return true;
    }
    return CDialogWindow::eventFilter(watched, event);
}

void CDlgEditPanelBoxTemplates::OnContextMenu(int screenX, int screenY) {
    const std::vector<platform::MenuItem> menu{{kMenuSetDefault, L"Set as default template", 0, {}},
                                               {kMenuRemoveDefault, L"Remove default setting", 0, {}},
                                               {kMenuLoad, L"Load", 0, {}},
                                               {kMenuRename, L"Rename", 0, {}},
                                               {kMenuDelete, L"Delete", 0, {}}};
    Guarded([&] {
        switch (platform::TrackPopupMenu(menu, {screenX, screenY}, platform::HandleOf(this))) {
        case kMenuSetDefault:
            OnSetDefaultTemplate();
            break;
        case kMenuRemoveDefault:
            OnRemoveDefaultSetting();
            break;
        case kMenuLoad:
            LoadSelectedTemplate();
            break;
        case kMenuRename:
            OnRenameTemplate();
            break;
        case kMenuDelete:
            DeleteSelectedTemplate();
            break;
        default:
            break;
        }
    });
}

void CDlgEditPanelBoxTemplates::LoadSelectedTemplate() {
    const CString path = SelectedPath();
    if (path.IsEmpty())
        return;
    CPanelBoxBar::LoadTemplate(path);
    if (m_bar != nullptr)
        m_bar->RefreshKnobTexts();
}

void CDlgEditPanelBoxTemplates::StoreDefault(const CString& name) {
    if (CSurfaceData* data = CDualMonitorPositioning::GetMainSurfaceData())
        data->SetPanelTemplateName(name);
    if (CProfileStore* store = CProfileStore::Get())
        store->NotifySettingsChanged(true);
    FillTemplateTree();
}

void CDlgEditPanelBoxTemplates::OnSetDefaultTemplate() {
    const CString group = SelectedGroup();
    if (group == kUserGroup || group == kCompanyGroup)
        StoreDefault(ToCString(m_tree->currentItem()->text(0)));
}

void CDlgEditPanelBoxTemplates::OnRemoveDefaultSetting() {
    StoreDefault(CString());
}

void CDlgEditPanelBoxTemplates::OnRenameTemplate() {
    // A group item, a template of the program's folder: no label editing.
    if (SelectedGroup() != kUserGroup) {
        if (m_tree->currentItem() != nullptr)
            ShowMessageBox(kNotChangeable, nullptr, kWarningStyle);
        return;
    }
    QTreeWidgetItem* item = m_tree->currentItem();
    item->setData(0, kNameRole, item->text(0));
    m_tree->editItem(item);
}

void CDlgEditPanelBoxTemplates::OnItemChanged(QTreeWidgetItem* item) {
    const QVariant before = item->data(0, kNameRole);
    if (item->parent() == nullptr || !before.isValid() || before.toString() == item->text(0))
        return;
    const QSignalBlocker quiet(m_tree);
    const CString newName = ToCString(item->text(0));
    // The file moves first; the item is renamed only when it did.
    const bool plain = IsPlainFileName(newName);
    if (plain && RenameOperatorFile(UserFolder(), ToCString(before.toString()), newName, Extension())) {
        item->setData(0, kNameRole, item->text(0));
        return;
    }
    item->setText(0, before.toString());
    ShowMessageBox(plain ? L"Can't rename the template." : kNotAFileName, nullptr, kWarningStyle);
}

void CDlgEditPanelBoxTemplates::DeleteSelectedTemplate() {
    if (SelectedGroup() != kUserGroup) {
        ShowMessageBox(L"Varnok Panelbox Templates are not removeable !", nullptr, kWarningStyle);
        return;
    }
    if (ShowMessageBox(L"Do you really want to remove the Panelbox Template ?", nullptr, kQuestionStyle) !=
        kMessageBoxFirstButton)
        return;
    QTreeWidgetItem* item = m_tree->currentItem();
    const CString name = ToCString(item->text(0));
    const CString path = ExistingTemplateFile(UserFolder(), name, Extension());
    delete item;
    std::error_code error;
    if (path.IsEmpty() || !std::filesystem::remove(path.ToUtf8(), error))
        ShowMessageBox(L"Can't remove the template " + name.Str(), nullptr, kWarningStyle);
}
