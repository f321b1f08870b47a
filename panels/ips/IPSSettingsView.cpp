/*
 * Shows the maker's and the user's setting files as a tree of two groups and lets the user load,
 * rename, delete, drag or make default one of them. FillTree reads both folders; each setting item
 * carries the path of its file, while its group is told by the text of its parent. Loading,
 * renaming and deleting go as commands through the command logic, and OnMessage brings saved
 * files, changed settings and blocked scans back into tree and caption. Several handlers overwrite
 * the shared m_currentGroup, so it must not be taken for the group of the current selection.
 */
#include "panels/ips/IPSSettingsView.h"

#include "automation/ModelApplication.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSettings.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/cmd/SequentialCommands.h"
#include "commands/core/CommandLogic.h"
#include "devices/framework/DeviceMessages.h"
#include "foundation/Path.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WinMgr.h"
#include "jobs/JobMessages.h"
#include "jobs/ModelScanner.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "panels/core/IPSViewFaces.h"
#include "panels/core/PanelView.h"
#include "panels/ips/TreeCtrlFS.h"
#include "platform/DialogHook.h"
#include "platform/Folders.h"
#include "platform/classlib/RuntimeClass.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "shell/views/GuardedHandler.h"
#include "workspace/core/DualMonitorPositioning.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/ProfileStore.h"
#include "workspace/core/SurfaceData.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

IMPLEMENT_DYNCREATE(CIPSSettingsView, CObject)

namespace {

// Used for both subscribing and unsubscribing, so the two cannot drift apart.
const std::type_info* const kMessages[] = {
    &typeid(TM_SCN_FILTERSETTING_SAVED), &typeid(TM_HW_FilterSettingChanged), &typeid(TM_SCN_ScanState),
    &typeid(TM_App_VirtualRealAccessChanged), &typeid(TM_JobsFinished)};
constexpr const wchar_t* kCaptionPrefix = L"Beam Path Setting:  ";
constexpr const wchar_t* kNotChangeable = L"Varnok instrument parameter settings are not changeable !";
constexpr const wchar_t* kNotRemoveable = L"Varnok instrument parameter settings are not removeable !";
constexpr const wchar_t* kCannotRename = L"Can't rename the instrument parameter setting";
constexpr UINT kWarningStyle = 0x800, kQuestionStyle = 0x884, kInformationStyle = 0x840;
constexpr UINT kLaserControlId = 3;
// The item pictures: maker and user group, two unused, maker and user default, maker and user setting.
constexpr int kMakerGroupImage = 0, kUserGroupImage = 1, kDefaultImage = 4, kSettingImage = 6;

// A folder or a sheet of 20 x 20 pixels, in the maker's or the user's colour, the default one starred.
QIcon ItemIcon(int image) {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Even pictures are the maker's and odd ones the user's: 0 and 1 are the groups, 4 and 5 the
    // default setting, 6 and 7 any other setting.
    const bool maker = image % 2 == 0;
    const QColor colour = maker ? QColor(40, 90, 170) : QColor(40, 140, 60);
    painter.setPen(colour.darker());
    if (image < 2) {
        painter.setBrush(QColor(235, 200, 90));
        painter.drawRect(2, 6, 16, 11);
        painter.drawRect(2, 4, 7, 2);
        painter.fillRect(5, 9, 10, 5, colour);
    } else {
        painter.setBrush(Qt::white);
        painter.drawRect(4, 2, 12, 16);
        for (int y = 6; y <= 14; y += 4)
            painter.drawLine(6, y, 14, y);
        // The default's mark is a red disc painted over the lower right corner of the sheet, so it
        // has to come after the lines.
        if (image < 6) {
            painter.setBrush(QColor(220, 40, 40));
            painter.drawEllipse(11, 11, 8, 8);
        }
    }
    return QIcon(pixmap);
}

// May be null; the callers then store nothing or report no default.
CSurfaceData* SurfaceData() {
    return CDualMonitorPositioning::GetMainSurfaceData();
}

// The start-up setting lives in the user's profile: the profile handler keeps it at once.
void SetStartupSetting(const CString& path) {
    CSurfaceData* data = SurfaceData();
    if (data == nullptr)
        return;
    // An empty path stands for no default, which is how the default is removed.
    data->SetStartupIPSName(path);
    if (CProfileStore* store = CProfileStore::Get())
        store->NotifySettingsChanged(true);
}

// What a start restores of the default setting: it loads the setting like a double-click, with the
// groups the "IPS-DoubleClick" list ticks when the program starts; ticks changed since last until the end.
// The others are not stored anywhere else, so they stay as the instrument came up.
std::wstring StartLoadNotice(const CString& name) {
    // A fresh mask is initialized here, so the notice does not depend on any mask already in use.
    CInstrumentSettingsMask atStart(CInstrumentSettingsMask::kInstrumentSetting);
    atStart.Initialize();
    std::wstring restored, kept;
    for (const CInstrumentSettingMaskRecord& group :
         atStart.GetGroupsInContext(CInstrumentSettingsMask::kInstrumentSetting)) {
        std::wstring& list = group.IsIncluded() ? restored : kept;
        // The comma goes before every name but the first: "A" becomes "A, B" and then "A, B, C".
        list += (list.empty() ? L"" : L", ") + group.GetName().Str();
    }
    return L"Each start loads \"" + name.Str() + L"\" as a double-click does, with the groups that the " +
           L"\"IPS-DoubleClick\" list of Tools > Settings... > Instr. Parameter Settings ticks when the " +
           L"program starts: " + restored +
           L".\n\nThe others keep the instrument's own start values, not those last used: " + kept + L".";
}

// Empty when no default is set and also when there is no surface data, so callers treat both
// alike.
CString DefaultPath() {
    const CSurfaceData* data = SurfaceData();
    return data != nullptr ? data->GetStartupIPSName() : CString();
}

CString Extension() {
    return CAppEnvironment::GetInstance().GetIPSExtension();
}

CString FolderOf(bool maker) {
    return maker ? CAppEnvironment::GetInstance().GetIPSPath()
                 : CUserEnvironment::GetInstance().GetIPSFolder();
}

// Strips all trailing separators and adds one, so "/a/b", "/a/b/" and "/a/b//" all become "/a/b/"
// and compare equal. An empty folder becomes "/".
CString FolderWithSeparator(CString folder) {
    while (!folder.IsEmpty() && folder.Right(1) == L"/")
        folder = folder.Left(folder.GetLength() - 1);
    return folder + L"/";
}

// Whether the file lies in the maker's or the user's folder, however many separators join them.
bool IsInFolder(const CString& path, bool maker) {
    return FolderWithSeparator(CLPath::GetDirectory(path)) == FolderWithSeparator(FolderOf(maker));
}

// A typed label names one file of the folder: no separator, control character, or leading ".".
bool IsPlainLabel(const CString& text) {
    // "Lens 2" and "a.b" pass; an empty text, ".a" and "a/b" do not. PathInGroup makes a file path
    // of the name, so a separator would lead into another folder.
    const std::wstring& name = text.Str();
    return !name.empty() && name.front() != L'.' && std::none_of(name.begin(), name.end(), [](wchar_t c) {
        return c == L'/' || c == L'\\' || c < 0x20;
    });
}

// Through the command logic, which logs and records it; without one the command is dropped.
void Execute(CCommand* command) {
    // Takes over the command in either case; the caller must not touch the pointer afterwards.
    if (CCommandLogic* logic = GetCommandLogic())
        logic->ExecuteAndRelease(command);
    else
        delete command;
}

// A setting's item keeps the path of its file, whose extension may differ in case from the usual one.
void SetItemPath(QTreeWidgetItem& item, const CString& path) {
    // Only setting items get a path and become editable. A group item has neither, so its ItemPath
    // is empty and Qt opens no editor on it.
    item.setData(0, Qt::UserRole, QString::fromStdWString(path.Str()));
    item.setFlags(item.flags() | Qt::ItemIsEditable);
}

CString ItemPath(const QTreeWidgetItem& item) {
    return CString(item.data(0, Qt::UserRole).toString().toStdWString());
}

// Without a scanner this is false, which also rules out dragging.
bool IsSequentialScan() {
    const CModelScanner* scanner = command_models::FindScanner();
    return scanner != nullptr && scanner->IsSequentialScan();
}

} // namespace

// The tree must exist before the three calls that fill, select and enable it. Subscribing comes
// last, so messages meet a finished view.
CIPSSettingsView::CIPSSettingsView() : m_currentGroup(MakerGroup()) {
    SetOwnerWindow(this);
    m_tree = new CTreeCtrlFS(*this);
    FillTree();
    UpdateCaption();
    EnableTree();
    SetSettingsSelection(this);
    SubscribeDecoupled(*this, kMessages);
}

CIPSSettingsView::~CIPSSettingsView() {
    UnsubscribeAll(*this, kMessages);
    // Another view may have registered itself since; only this view's own entry is cleared.
    if (GetSettingsSelection() == this)
        SetSettingsSelection(nullptr);
    // The drag picture has no Qt parent that would delete it, so a view destroyed during a drag
    // has to do it.
    delete m_dragImage;
}

// Relies on FillTree adding the maker's group first. Qt returns null for an index that is not
// there, as in an empty tree.
QTreeWidgetItem* CIPSSettingsView::GroupItem(bool maker) const {
    return m_tree->topLevelItem(maker ? 0 : 1);
}

// Empty for no item and for a group item, so a comparison with the two group names fails for both
// without a separate null test.
CString CIPSSettingsView::ParentText(const QTreeWidgetItem* item) {
    return item != nullptr && item->parent() != nullptr ? CString(item->parent()->text(0).toStdWString())
                                                        : CString();
}

// An empty result means the name was refused; OnEndLabelEdit tests for it before any file is
// touched.
CString CIPSSettingsView::PathInGroup(const CString& group, const CString& name) {
    if (!IsPlainLabel(name))
        return CString();
    return SettingPath(group, name, Extension());
}

CString CIPSSettingsView::GetSelectedItemText() const {
    const QTreeWidgetItem* item = m_tree->currentItem();
    return item != nullptr ? CString(item->text(0).toStdWString()) : CString();
}

CString CIPSSettingsView::GetSelectedGroupName() const {
    return ParentText(m_tree->currentItem());
}

// Empty when nothing or a group itself is selected, so a returned name is always that of a
// setting.
CString CIPSSettingsView::GetSelectedName() const {
    const CString group = GetSelectedGroupName();
    return group == MakerGroup() || group == UserGroup() ? GetSelectedItemText() : CString();
}

// Clearing deletes all items: pointers taken before are invalid afterwards. The old selection is
// lost too, and only a default setting becomes current again.
void CIPSSettingsView::RefreshTree() {
    m_tree->clear();
    FillTree();
}

void CIPSSettingsView::FillTree() {
    const CString defaultTitle = CLPath::GetFileTitle(DefaultPath());
    // The maker's group must come first, because GroupItem finds the groups by position.
    for (const bool maker : {true, false}) {
        auto* group = new QTreeWidgetItem(
            m_tree, QStringList(QString::fromStdWString((maker ? MakerGroup() : UserGroup()).Str())));
        group->setIcon(0, ItemIcon(maker ? kMakerGroupImage : kUserGroupImage));
        AddFolderItems(*group, maker, defaultTitle);
        group->setExpanded(true);
    }
}

void CIPSSettingsView::AddFolderItems(QTreeWidgetItem& group, bool maker, const CString& defaultTitle) {
    const int offset = maker ? 0 : 1;
    for (const std::filesystem::path& file :
         platform::FindFilesWithExtension(FolderOf(maker).ToUtf8(), Extension().Str())) {
        const CString name(file.stem().wstring());
        // Without a default the title is empty, and the first test then keeps every file unmarked.
        const bool isDefault = !defaultTitle.IsEmpty() && name == defaultTitle;
        auto* item = new QTreeWidgetItem(&group, QStringList(QString::fromStdWString(name.Str())));
        // The offset picks the owner's colour: a user's default gets 4 + 1 = 5, a maker's ordinary
        // setting 6 + 0 = 6.
        item->setIcon(0, ItemIcon((isDefault ? kDefaultImage : kSettingImage) + offset));
        SetItemPath(*item, CString(file.wstring()));
        if (isDefault)
            m_tree->setCurrentItem(item);
    }
}

void CIPSSettingsView::SetCaption(const CString& caption) {
    m_caption = caption;
    // The title belongs to the window two levels up, the panel's parent. If that is missing or not
    // a window, the caption is only kept in m_caption.
    QWidget* panel = parentWidget();
    QWidget* frame = panel != nullptr ? panel->parentWidget() : nullptr;
    if (frame != nullptr && frame->isWindow())
        frame->setWindowTitle(QString::fromStdWString(caption.Str()));
}

void CIPSSettingsView::UpdateCaption() {
    const CModelApplication* app = CModelApplication::GetInstance();
    const CModelSettings* settings =
        app != nullptr && app->GetHardware() ? app->GetHardware()->GetSettings() : nullptr;
    // Without settings the path and title are empty; the caption is then the bare prefix and the
    // selection stays as it is.
    const CString path = settings != nullptr ? settings->GetSettingName() : CString();
    const CString title = CLPath::GetFileTitle(path);
    CString caption = kCaptionPrefix + title;
    // The group follows from the folder of the loaded file. If neither folder matches,
    // m_currentGroup keeps its earlier value.
    for (const bool maker : {true, false})
        if (!title.IsEmpty() && IsInFolder(path, maker))
            m_currentGroup = maker ? MakerGroup() : UserGroup();
    if (!title.IsEmpty()) {
        QTreeWidgetItem* found = nullptr;
        if (m_currentGroup == MakerGroup() || m_currentGroup == UserGroup()) {
            const QTreeWidgetItem* group = GroupItem(m_currentGroup == MakerGroup());
            // Ends at the first child with the title; the names come from files of one folder, so
            // they identify the item within its group.
            for (int index = 0; group != nullptr && index < group->childCount() && found == nullptr; ++index)
                if (CString(group->child(index)->text(0).toStdWString()) == title)
                    found = group->child(index);
        }
        // If nothing was found this passes null, which leaves no item current, so the tree does
        // not point at a setting other than the loaded one.
        if (found != m_tree->currentItem())
            m_tree->setCurrentItem(found);
        // A setting of neither folder, such as one a wizard loaded from its working copies, has no group.
        if (found != nullptr)
            caption += L"  (" + ParentText(found) + L")";
    }
    SetCaption(caption);
}

// With apply false only m_currentGroup and the caption follow the selection, which is all OnSaved
// wants. With true the setting is also sent to the instrument.
void CIPSSettingsView::LoadSelected(bool apply) {
    const QTreeWidgetItem* item = m_tree->currentItem();
    if (item == nullptr) {
        SetCaption(CString());
        return;
    }
    m_currentGroup = ParentText(item);
    // A group item has no parent and thus an empty group name, so it ends here and the caption
    // stays as it was.
    if (m_currentGroup != MakerGroup() && m_currentGroup != UserGroup())
        return;
    const CString name(item->text(0).toStdWString());
    SetCaption(kCaptionPrefix + name + L"  (" + m_currentGroup + L")");
    if (!apply)
        return;
    // The laser control is optional: without a panel, a child of that id or the expected
    // interface, the step is skipped.
    if (QWidget* panel = parentWidget())
        if (auto* laser = dynamic_cast<CLaserControlFace*>(GetDlgItem(*panel, kLaserControlId)))
            laser->ShowCurrent();
    const bool maker = m_currentGroup == MakerGroup();
    Guarded([&] {
        // The path is the one stored with the item, not one built from the name, and the third
        // argument tells the command whose setting it is.
        Execute(new CCmdDoFilterSetting(
            ItemPath(*item), command_models::ScannerModel().GetCurrentSetting(),
            maker ? CCmdDoFilterSetting::kCompany : CCmdDoFilterSetting::kCurrentUser, name));
    });
}

void CIPSSettingsView::ShowContextMenu(QPoint screenPoint) {
    // Takes the item's own text, not its parent's. For a group item that is the group name, so the
    // test below opens no menu on it.
    m_currentGroup = GetSelectedItemText();
    if (m_currentGroup == MakerGroup() || m_currentGroup == UserGroup() || m_tree->currentItem() == nullptr)
        return;
    std::vector<platform::MenuItem> menu{{kSetAsDefaultId, L"Set as default setting"},
                                         {kRemoveDefaultId, L"Remove default setting"},
                                         {kLoadId, L"Load"}};
    // Only the user's own files can be renamed or deleted, so the maker's get the three common
    // entries.
    if (GetSelectedGroupName() == UserGroup()) {
        menu.push_back({kRenameId, L"Rename"});
        menu.push_back({kDeleteId, L"Delete"});
    }
    // A result of 0 means that nothing was chosen.
    if (const UINT chosen = platform::TrackPopupMenu(menu, POINT{screenPoint.x(), screenPoint.y()}))
        OnCommand(chosen);
}

void CIPSSettingsView::OnCommand(UINT id) {
    switch (id) {
    case kSetAsDefaultId: {
        const CString group = GetSelectedGroupName();
        // Without a current item the group name is empty, so passing this test also proves that
        // the item dereferenced below exists.
        if (group == MakerGroup() || group == UserGroup()) {
            // Told once the menu that chose it is gone; the tree is filled again meanwhile.
            const std::wstring notice =
                StartLoadNotice(CString(m_tree->currentItem()->text(0).toStdWString()));
            // The notice has to be composed before this call, which refills the tree and deletes
            // the item whose name it quotes.
            SetDefault(ItemPath(*m_tree->currentItem()));
            // The text is copied into the lambda, and with this view as context Qt drops the call
            // if the view is gone by then.
            QTimer::singleShot(0, this, [notice] { ShowMessageBox(notice, L"", kInformationStyle); });
        }
        break;
    }
    // Needs no selection, since there is a single default for both groups.
    case kRemoveDefaultId:
        SetDefault(CString());
        break;
    case kRenameId:
        m_currentGroup = GetSelectedGroupName();
        // This only opens the editor in the tree; the file is renamed in OnEndLabelEdit once a
        // text has been entered.
        if (m_currentGroup == UserGroup())
            m_tree->editItem(m_tree->currentItem());
        else if (m_currentGroup == MakerGroup())
            ShowMessageBox(kNotChangeable, L"", kWarningStyle);
        break;
    case kDeleteId:
        DeleteSelected();
        break;
    case kLoadId:
        LoadSelected(true);
        break;
    default:
        break;
    }
}

// Stored first, because filling the tree reads the default back to choose the pictures and the
// current item.
void CIPSSettingsView::SetDefault(const CString& path) {
    SetStartupSetting(path);
    RefreshTree();
}

// The result tells whether editing may start. Any item outside the user's group is refused with
// the message, whatever its flags say.
bool CIPSSettingsView::OnBeginLabelEdit() {
    m_currentGroup = GetSelectedGroupName();
    if (m_currentGroup == UserGroup())
        return true;
    ShowMessageBox(kNotChangeable, L"", kWarningStyle);
    return false;
}

void CIPSSettingsView::OnEndLabelEdit(const CString& text) {
    QTreeWidgetItem* item = m_tree->currentItem();
    if (item == nullptr || ParentText(item) != UserGroup() || text.IsEmpty())
        return;
    const CString oldName(item->text(0).toStdWString());
    // An unchanged name has to end here: the search below would find the item's own file and
    // report a failure.
    if (text == oldName)
        return;
    const CString oldPath = ItemPath(*item);
    const CString newPath = PathInGroup(UserGroup(), text);
    CString stored;
    // A name that is not plain, or one a file already has in any case, is refused: nothing moves.
    if (oldPath.IsEmpty() || newPath.IsEmpty() || FindUserSetting(text, Extension(), stored)) {
        ShowMessageBox(kCannotRename, L"", kWarningStyle);
        return;
    }
    // If the command throws, the rest of the lambda is skipped, and label, stored path and default
    // keep their old values.
    Guarded([&] {
        Execute(new CCmdChangeNameFilterSetting(oldPath, newPath));
        // The label and the default follow only a file that moved.
        item->setText(0, QString::fromStdWString(text.Str()));
        SetItemPath(*item, newPath);
        // The default is stored as a full path, so without this step it would go on naming the
        // file that has just moved.
        if (DefaultPath() == oldPath)
            SetStartupSetting(newPath);
    });
}

void CIPSSettingsView::DeleteSelected() {
    QTreeWidgetItem* item = m_tree->currentItem();
    // ParentText accepts null, so a missing selection is refused here as well and the item can be
    // used freely below.
    if (ParentText(item) != UserGroup()) {
        ShowMessageBox(kNotRemoveable, L"", kWarningStyle);
        return;
    }
    const CString name(item->text(0).toStdWString());
    // Any answer but the first button, closing the box included, leaves the file alone.
    if (ShowMessageBox((L"Do you really want to remove the parameter setting " + name + L" ?").Str(), L"",
                       kQuestionStyle) != kMessageBoxFirstButton)
        return;
    // Copied because the item is gone by the time the path is compared with the default. Deleting
    // a QTreeWidgetItem also takes it out of its tree.
    const CString path = ItemPath(*item);
    Guarded([&] {
        Execute(new CCmdRemoveOneFilterSetting(path));
        // The item and the default go once the file is gone.
        delete item;
        if (DefaultPath() == path)
            SetStartupSetting(CString());
    });
}

// A new file gets an item of its own in the user's group. For an overwritten one the existing item
// is selected, unless an item with that title is current already; if there is none, nothing
// changes.
void CIPSSettingsView::OnSaved(const CString& path, bool newFile) {
    const CString title = CLPath::GetFileTitle(path);
    const QString text = QString::fromStdWString(title.Str());
    QTreeWidgetItem* users = GroupItem(false);
    if (users == nullptr)
        return;
    if (newFile) {
        auto* item = new QTreeWidgetItem(users, QStringList(text));
        // Gives 6 + 1 = 7, the user's ordinary setting: a file just created is not marked as the
        // default.
        item->setIcon(0, ItemIcon(kSettingImage + 1));
        SetItemPath(*item, path);
        m_tree->setCurrentItem(item);
    } else if (GetSelectedItemText() != title) {
        QTreeWidgetItem* found = nullptr;
        for (int index = 0; index < users->childCount() && found == nullptr; ++index)
            if (users->child(index)->text(0) == text)
                found = users->child(index);
        if (found == nullptr)
            return;
        m_tree->setCurrentItem(found);
    }
    m_tree->setFocus();
    // Only the caption and group are brought up to date; the setting is not loaded again.
    LoadSelected(false);
}

// The tree is closed to the user while scanning is blocked, and open when there is no application
// to ask. setEnabled is called only on a real change.
void CIPSSettingsView::EnableTree() {
    const CModelApplication* app = CModelApplication::GetInstance();
    const bool enable = app == nullptr || !app->IsScanBlocked();
    if (m_tree->isEnabled() != enable)
        m_tree->setEnabled(enable);
}

// Messages other than the two tested, such as a new scan state or finished jobs, can only affect
// whether the tree is usable, so they share the last branch.
void CIPSSettingsView::OnMessage(CLSubscriptive* message) {
    Guarded([&] {
        if (const auto* saved = dynamic_cast<TM_SCN_FILTERSETTING_SAVED*>(message))
            OnSaved(saved->GetPath(), saved->IsNewFile());
        else if (dynamic_cast<TM_HW_FilterSettingChanged*>(message) != nullptr)
            UpdateCaption();
        else
            EnableTree();
    });
}

// A drag starts only in a sequential scan and only for a setting, as a group has no parent. The
// result tells the caller whether it began.
bool CIPSSettingsView::BeginDrag(QTreeWidgetItem& item, QPoint screenPoint) {
    if (!IsSequentialScan() || item.parent() == nullptr)
        return false;
    // A set m_dragItem is what marks a drag as running for the mouse handlers. The tree still owns
    // the item.
    m_dragItem = &item;
    m_dragImage = new QLabel(item.text(0), nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    // The picture moves along at the pointer and would otherwise catch the mouse events itself.
    m_dragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dragImage->move(screenPoint);
    m_dragImage->show();
    m_dragCursorId = kDragCursorId;
    setCursor(Qt::ForbiddenCursor);
    // The press happened on the tree and the pointer will leave this view; the grab brings the
    // moves and the release here all the same. EndDrag must release it.
    grabMouse();
    return true;
}

// True only if the parent panel offers a drop target, so a caller that got true may use both
// without testing again.
bool CIPSSettingsView::IsOverDropTarget(QPoint screenPoint) const {
    if (!IsSequentialScan())
        return false;
    const auto* panel = dynamic_cast<const CIPSPanelFace*>(parentWidget());
    const CSettingDropFace* target = panel != nullptr ? panel->GetSettingDropTarget() : nullptr;
    if (target == nullptr)
        return false;
    // Compared directly with a screen point, so the target has to give its list in screen
    // coordinates. The right and bottom edges count as outside.
    const RECT list = target->GetMethodListRect();
    return screenPoint.x() >= list.left && screenPoint.x() < list.right && screenPoint.y() >= list.top &&
           screenPoint.y() < list.bottom;
}

void CIPSSettingsView::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragItem != nullptr) {
        const QPoint point = event->globalPosition().toPoint();
        const bool over = IsOverDropTarget(point);
        // The id is kept in step with the Qt cursor: both change together when the pointer enters
        // or leaves the list.
        m_dragCursorId = over ? kDropCursorId : kDragCursorId;
        setCursor(over ? Qt::DragCopyCursor : Qt::ForbiddenCursor);
        if (m_dragImage)
            m_dragImage->move(point);
    }
    QWidget::mouseMoveEvent(event);
}

void CIPSSettingsView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragItem != nullptr)
        EndDrag(event->globalPosition().toPoint());
    QWidget::mouseReleaseEvent(event);
}

void CIPSSettingsView::EndDrag(QPoint screenPoint) {
    delete m_dragImage;
    // Kept in a local, since the member is cleared at once to end the drag, while the drop below
    // still needs the item.
    QTreeWidgetItem* item = m_dragItem;
    m_dragItem = nullptr;
    m_dragCursorId = 0;
    // The grab and cursor are given back before the drop is examined, so a release anywhere else
    // ends the drag just as well.
    releaseMouse();
    unsetCursor();
    if (!IsOverDropTarget(screenPoint))
        return;
    m_currentGroup = ParentText(item);
    const CString path = ItemPath(*item);
    // The scan mode or the pointer may allow a drop, but only a setting with a file path and one
    // of the two groups is added.
    if (path.IsEmpty() || (m_currentGroup != MakerGroup() && m_currentGroup != UserGroup()))
        return;
    const auto* panel = dynamic_cast<const CIPSPanelFace*>(parentWidget());
    panel->GetSettingDropTarget()->AddMethod(path);
}

void CIPSSettingsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The tree is the view's whole content and has no layout, so it is resized by hand.
    m_tree->setGeometry(rect());
}

bool CIPSSettingsView::event(QEvent* event) {
    return AnswerSizeQuery(event,
                           [](SIZEINFO& size) {
                               // The height is 200 in all three sizes and thus fixed; only the
                               // width may vary, from 100 to 350 with 250 preferred. Other events
                               // go on to QWidget.
                               size.szDesired = SIZE{250, 200};
                               size.szMin = SIZE{100, 200};
                               size.szMax = SIZE{350, 200};
                           }) ||
           QWidget::event(event);
}
