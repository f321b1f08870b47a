/*
 * Lets the operator pick or name a stored sequential setting and hands the caller only a group and
 * a name; loading and saving happen elsewhere. The tree is filled from two folders, one under each
 * root, and passes its clicks and keys to the dialog, which copies the chosen name into the name
 * field. OnOK reads that field, not the tree, for the name, but takes the group from the tree's
 * current row. Renaming starts as a label edit in the tree, goes through the dialog to the file,
 * and comes back as a result that keeps or undoes the new label.
 */
#include "dialogs/DlgSequential.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "commands/cmd/SequentialCommands.h"
#include "commands/core/CommandLogic.h"
#include "dialogs/FileTreeImages.h"
#include "dialogs/OperatorFiles.h"
#include "foundation/LErrorPtr.h"
#include "foundation/Path.h"
#include "foundation/gui/ControlId.h"
#include "platform/DialogHook.h"
#include "platform/dc/WindowHandles.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/ProfileStore.h"
#include "workspace/core/SurfaceData.h"
#include "workspace/core/TemplateFolders.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr UINT kNoticeStyle = 0x800, kQuestionStyle = 0x884;
// The item's own name, so that the end of a label edit knows what it renames.
constexpr int kNameRole = Qt::UserRole + 1;
const std::vector<UINT> kImageIds{541, 542, 543, 544, 595, 596, 865, 866};

QString Text(const CString& text) {
    return QString::fromStdWString(text.Str());
}

CString ToCString(const QString& text) {
    return CString(text.toStdWString().c_str());
}

// The file title of the startup setting, in the form the tree's names have, so that
// AddSettingFiles can compare the two directly. Empty without surface data.
CString StartupTitle() {
    const CSurfaceData* data = CDualMonitorPositioning::GetMainSurfaceData();
    return data != nullptr ? CLPath::GetFileTitle(data->GetStartupIPSName()) : CString();
}

} // namespace

CTreeCtrlSequential::CTreeCtrlSequential(CDlgSequential& dialog) : QTreeWidget(&dialog), m_dialog(dialog) {
    setHeaderHidden(true);
    // The setting rows carry the editable flag, but no click or key may open the editor: a double
    // click confirms the dialog instead. EditSetting is the way into a label edit.
    setEditTriggers(NoEditTriggers);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (IsSetting(item))
            m_dialog.SetSettingName(item->text(0));
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { OnItemChanged(item); });
}

void CTreeCtrlSequential::EditSetting(QTreeWidgetItem& item) {
    // itemChanged does not tell the old text, so it is kept on the item before the editor opens.
    // Storing it can itself raise itemChanged, which OnItemChanged ignores because both names are
    // still equal.
    item.setData(0, kNameRole, item.text(0));
    editItem(&item);
}

void CTreeCtrlSequential::OnItemChanged(QTreeWidgetItem* item) {
    // Changes of icon, flags or number while the tree is filled arrive here too; without a stored
    // name they are no rename. After an edit from "A" to "B" the role still holds "A" and the text
    // "B". Success moves the role to "B", failure puts the text back to "A".
    const QVariant before = item->data(0, kNameRole);
    if (!IsSetting(item) || !before.isValid() || before.toString() == item->text(0))
        return;
    // The file moves first; the item keeps its old name when it cannot.
    const QSignalBlocker quiet(this);
    if (m_dialog.RenameSetting(ToCString(before.toString()), ToCString(item->text(0))))
        item->setData(0, kNameRole, item->text(0));
    else
        item->setText(0, before.toString());
}

void CTreeCtrlSequential::keyPressEvent(QKeyEvent* event) {
    QTreeWidgetItem* item = currentItem();
    // While a label is being edited both keys belong to the editor, so they are handled here only
    // outside that state.
    if (state() != EditingState && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Taken here, so that Return chooses without confirming the dialog.
        if (IsSetting(item))
            m_dialog.SetSettingName(item->text(0));
        event->accept();
        return;
    }
    if (state() != EditingState && event->key() == Qt::Key_Delete) {
        // On a root the key is taken without effect; on a company setting DeleteSetting tells why
        // it refuses.
        if (IsSetting(item))
            m_dialog.DeleteSetting();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CTreeCtrlSequential::mousePressEvent(QMouseEvent* event) {
    // Only over the item that was selected before the click.
    const QTreeWidgetItem* selected = currentItem();
    // Compared before the base class handles the press, since that makes the clicked row current
    // and the test would then hold for any row. The first right click on another row thus only
    // selects it, and the second opens the menu.
    const bool onSelected = selected != nullptr && itemAt(event->position().toPoint()) == selected;
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::RightButton && onSelected) {
        const QPoint screen = viewport()->mapToGlobal(event->position().toPoint());
        m_dialog.ShowContextMenu(screen.x(), screen.y());
    }
}

void CTreeCtrlSequential::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && IsSetting(item)) {
        // OnOK takes the group from the current row, so the row must be current before the dialog
        // is confirmed.
        setCurrentItem(item);
        m_dialog.SetSettingName(item->text(0));
        m_dialog.accept();
        // The base class is left out, as the dialog may already be closed by now.
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

CDlgSequential::CDlgSequential(UINT mode, QWidget* parent)
    : CDialogWindow(kId, parent), m_mode(mode), m_tree(new CTreeCtrlSequential(*this)),
      m_images(std::make_unique<CFileTreeImages>(kImageIds)) {
    setWindowTitle(QStringLiteral("Load-/Save Sequential Scan Settings"));
    AddLabel(kItemPrompt, QStringLiteral("Please type name to save sequential setting:"), 0, 0, 2);
    AddEdit(kItemName, 1, 0, 2)->setMaxLength(kMaxNameLength);
    SetDlgCtrlID(*m_tree, kItemTree);
    m_tree->setIconSize(QSize(20, 20));
    Grid().addWidget(m_tree, 2, 0, 1, 2);
    AddButton(IDOK, QStringLiteral("OK"), 3, 0)->setDefault(true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 3, 1);
    resize(320, 360);
}

CDlgSequential::~CDlgSequential() = default;

CString CDlgSequential::UserFolder() {
    return CUserEnvironment::GetInstance().GetIPSFolder();
}

void CDlgSequential::OnInitDialog() {
    PlaceWindow(this);
    auto* edit = static_cast<QLineEdit*>(Item(kItemName));
    const bool saving = m_mode == kSaveMode;
    setWindowTitle(saving ? QStringLiteral("Save Sequential Scan Settings")
                          : QStringLiteral("Load Sequential Scan Settings"));
    static_cast<QPushButton*>(Item(IDOK))->setText(saving ? QStringLiteral("Save") : QStringLiteral("Load"));
    SetItemText(kItemPrompt, saving ? QStringLiteral("Type a new sequential setting name to save")
                                    : QStringLiteral("Select a sequential setting to load"));
    // In load mode the field only shows what the tree chose; typing a name is for saving.
    edit->setEnabled(saving);
    FillSettingTree();
    if (saving)
        edit->setFocus();
    else
        m_tree->setFocus();
}

void CDlgSequential::FillSettingTree() {
    // Opening the dialog again fills the tree anew, and without this the roots would be there
    // twice.
    m_tree->clear();
    auto* company = new QTreeWidgetItem(m_tree, QStringList{Text(kCompanyRoot)});
    m_images->Set(*company, 0);
    AddSettingFiles(CAppEnvironment::GetInstance().GetIPSPath(), *company, 2);
    auto* user = new QTreeWidgetItem(m_tree, QStringList{Text(kUserRoot)});
    m_images->Set(*user, 1);
    AddSettingFiles(UserFolder(), *user, 3);
    company->setExpanded(true);
    user->setExpanded(true);
}

void CDlgSequential::AddSettingFiles(const CString& folder, QTreeWidgetItem& root, int baseImage) {
    const CString startup = StartupTitle();
    int number = 0;
    for (const CString& name : TemplateNames(folder, kExtension)) {
        auto* item = new QTreeWidgetItem(&root, QStringList{Text(name)});
        item->setData(0, Qt::UserRole, ++number);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        const bool isStartup = name == startup;
        // Company rows come with base 2 and user rows with base 3: the startup setting gets image
        // 4 or 5, every other one 6 or 7, which is the last index of the eight ids.
        m_images->Set(*item, isStartup ? baseImage + 2 : baseImage + 4);
        // Making the row current does not raise itemClicked, so the name field stays as it is
        // until the row is clicked or chosen with Return.
        if (isStartup)
            m_tree->setCurrentItem(item);
    }
}

CString CDlgSequential::SelectedRootLabel() const {
    const QTreeWidgetItem* item = m_tree->currentItem();
    return item != nullptr && item->parent() != nullptr ? ToCString(item->parent()->text(0)) : CString();
}

void CDlgSequential::SetSettingName(const QString& name) {
    SetItemText(kItemName, name);
}

void CDlgSequential::OnOK() {
    CString name;
    if (!ExchangeText(kItemName, kMaxNameLength, name))
        return;
    // Follows the selected row in save mode as well, whatever name was typed; it is empty when a
    // root or nothing is selected.
    m_group = SelectedRootLabel();
    const bool saving = m_mode == kSaveMode;
    if (name.IsEmpty()) {
        ShowMessageBox(saving ? L"There was no name for the sequential setting."
                              : L"There was no sequential setting to load.",
                       nullptr, kNoticeStyle);
        return;
    }
    if (saving) {
        if (!IsPlainFileName(name)) {
            ShowMessageBox(kNotAFileName, nullptr, kNoticeStyle);
            return;
        }
        // Only the user's folder is searched. Case is ignored, so typing "scan" asks before
        // replacing a stored "Scan"; any answer but the first button leaves the dialog open with
        // the name still in the field.
        for (const CString& stored : TemplateNames(UserFolder(), kExtension))
            if (stored.CompareNoCase(name) == 0 &&
                ShowMessageBox(L"This sequential instrument parameter setting already exists (The name is "
                               L"not case sensitive).\n\nDo you want to overwrite ?",
                               nullptr, kQuestionStyle) != kMessageBoxFirstButton)
                return;
    }
    // Stored only after every check has passed, so a refused attempt leaves the previous name.
    m_name = name;
    done(IDOK);
}

void CDlgSequential::ShowContextMenu(int screenX, int screenY) {
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (item == nullptr || item->parent() == nullptr)
        return;
    std::vector<platform::MenuItem> menu{{kMenuLoad, L"Load", 0, {}}};
    // Rename and Delete are offered only below the user's root, told by the root's text; company
    // settings can only be loaded.
    if (item->parent()->text(0) == Text(kUserRoot)) {
        menu.push_back({kMenuRename, L"Rename", 0, {}});
        menu.push_back({kMenuDelete, L"Delete", 0, {}});
    }
    Guarded([&] {
        switch (platform::TrackPopupMenu(menu, {screenX, screenY}, platform::HandleOf(this))) {
        case kMenuLoad:
            accept();
            break;
        case kMenuRename:
            OnRename();
            break;
        case kMenuDelete:
            DeleteSetting();
            break;
        default:
            break;
        }
    });
}

void CDlgSequential::OnRename() {
    QTreeWidgetItem* item = m_tree->currentItem();
    const CString root = SelectedRootLabel();
    // This label comes only from a selected row with a parent, so the item is not null here. A
    // root or an empty selection gives an empty label and nothing happens.
    if (root == kUserRoot)
        m_tree->EditSetting(*item);
    else if (root == kCompanyRoot)
        ShowMessageBox(L"Varnok sequential instrument parameter settings are not changeable !", nullptr,
                       kNoticeStyle);
}

bool CDlgSequential::RenameSetting(const CString& oldName, const CString& newName) {
    // The name becomes a file name, so it is checked before the file is touched. A false result
    // makes the tree restore the old label.
    if (!IsPlainFileName(newName)) {
        ShowMessageBox(kNotAFileName, nullptr, kNoticeStyle);
        return false;
    }
    if (!RenameOperatorFile(UserFolder(), oldName, newName, kExtension)) {
        ShowMessageBox(L"Can't rename the sequential setting " + oldName.Str() + L".", nullptr, kNoticeStyle);
        return false;
    }
    SetSettingName(Text(newName));
    return true;
}

void CDlgSequential::DeleteSetting() {
    QTreeWidgetItem* item = m_tree->currentItem();
    if (item == nullptr)
        return;
    if (SelectedRootLabel() != kUserRoot) {
        ShowMessageBox(L"Varnok sequential instrument parameter settings are not removeable !", nullptr,
                       kNoticeStyle);
        return;
    }
    // Copied out now, because the item is destroyed before the path is built from its name.
    const CString name = ToCString(item->text(0));
    if (ShowMessageBox(L"Do you really want to remove the sequential instrument parameter setting " +
                           name.Str() + L" ?",
                       nullptr, kQuestionStyle) != kMessageBoxFirstButton)
        return;
    // Fetched before anything changes: without it the file could not be removed, and the row must
    // then stay.
    CCommandLogic* logic = GetCommandLogic();
    if (logic == nullptr)
        return;
    delete item;
    CString path = ExistingTemplateFile(UserFolder(), name, kExtension);
    // With no existing file found, the path is built from folder, name and extension, so the
    // comparison and the command below still have one.
    if (path.IsEmpty())
        path = TemplateFile(UserFolder(), name, kExtension);
    // The full path is compared, not the title, so deleting a user setting does not clear a
    // startup setting of the same name in the company folder.
    if (CSurfaceData* data = CDualMonitorPositioning::GetMainSurfaceData();
        data != nullptr && data->GetStartupIPSName() == path) {
        data->SetStartupIPSName(CString());
        if (CProfileStore* store = CProfileStore::Get())
            store->NotifySettingsChanged(true);
    }
    try {
        logic->ExecuteAndRelease(new CCmdRemoveOneFilterSetting(path));
    } catch (const CLErrorPtr& error) {
        // An error that carries no message ends quietly, since there is no text to show.
        if (error.GetMessage() != nullptr)
            ShowMessageBox(error->GetText().Str(), nullptr, kNoticeStyle);
    }
}
