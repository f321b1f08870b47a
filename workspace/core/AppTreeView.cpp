/*
 * Shows the application manager's tree as a tree widget and keeps the selected item and the
 * manager's selection parameter in step. Attach starts the observation; after that OnUpdate
 * rebuilds the items when the displayed root changes and moves the selection to the manager's
 * path. In the other direction a left click turns the current item into a path and writes it to
 * the manager. Items find their nodes through an index into m_nodes, so items and m_nodes are
 * always rebuilt together.
 */
#include "workspace/core/AppTreeView.h"

#include "Applications/core/App_Application.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WinMgr.h"
#include "workspace/core/MessageBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>

namespace {

// The picture's number is stored beside the icon, because an icon cannot be asked later which
// picture it shows.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kNodeRole = Qt::UserRole + 2;

// Joins two path parts with a backslash and adds none for an empty part: "A" and "B" give "A\B",
// an empty front and "B" give "B".
CString Joined(const CString& front, const CString& back) {
    if (front.IsEmpty())
        return back;
    if (back.IsEmpty())
        return front;
    return front + L"\\" + back;
}

// A node without a description, or of another kind, counts as a group and gets the closed folder.
int ImageOfKind(const SApplicationDescription* description) {
    switch (description != nullptr ? description->GetKind() : 0) {
    case SApplicationDescription::kImageTool:
        return CAppTreeView::kImageTool;
    case SApplicationDescription::kApplication:
        return CAppTreeView::kApplication;
    case SApplicationDescription::kQuantification:
        return CAppTreeView::kQuantification;
    default:
        return CAppTreeView::kClosedFolder;
    }
}

} // namespace

CAppTreeView::CAppTreeView() {
    setObjectName(QStringLiteral("ApplicationTree"));
    // Groups show their folder open while they are expanded; other items keep their picture.
    connect(this, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* item) {
        if (GetImage(*item) == kClosedFolder)
            SetImage(*item, kOpenFolder);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) {
        if (GetImage(*item) == kOpenFolder)
            SetImage(*item, kClosedFolder);
    });
}

// The observer part leaves the manager's change manager by itself.
CAppTreeView::~CAppTreeView() = default;

bool CAppTreeView::Create(QWidget* parent, const RECT& rect, UINT id) {
    setParent(parent);
    SetDlgCtrlID(*this, id);
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(8);
    font.setWeight(QFont::DemiBold);
    setFont(font);
    // Qt hides a widget when setParent is called, so it has to be shown again.
    show();
    return true;
}

void CAppTreeView::Attach(CApp_ApplicationManager* manager) {
    // The first manager stays for good: a second call, or a null manager, changes nothing.
    if (m_manager != nullptr || manager == nullptr)
        return;
    m_manager = manager;
    const auto& ids = manager->GetParamIds();
    AddObservedIDs({ids.applicationTreeSel, ids.globalApplicationTree});
    manager->AddObserver(this);
    SetActive(true);
    UpdateWithoutIds();
    Rebuild();
}

int CAppTreeView::GetImage(const QTreeWidgetItem& item) {
    return item.data(0, kImageRole).toInt();
}

void CAppTreeView::SetImage(QTreeWidgetItem& item, int image) {
    item.setData(0, kImageRole, image);
    const QStyle* style = QApplication::style();
    const QStyle::StandardPixmap picture = image == kClosedFolder ? QStyle::SP_DirClosedIcon
                                           : image == kOpenFolder ? QStyle::SP_DirOpenIcon
                                                                  : QStyle::SP_FileIcon;
    item.setIcon(0, style->standardIcon(picture));
}

CString CAppTreeView::Read(uint32_t id) const {
    CString value;
    if (m_manager != nullptr)
        m_manager->GetSubject().GetValue(id, value);
    return value;
}

// The caption if the manager has one, otherwise the id itself. SelectFromManager finds items by
// this same text, so labels and lookups must both come from here.
QString CAppTreeView::DisplayName(const CString& treeId) const {
    CString caption, text, tip;
    if (m_manager != nullptr && m_manager->GetApplicationTexts(treeId, caption, text, tip) &&
        !caption.IsEmpty())
        return QString::fromStdWString(caption.Str());
    return QString::fromStdWString(treeId.Str());
}

void CAppTreeView::Rebuild() {
    if (m_manager == nullptr)
        return;
    // Mouse presses are ignored while this is set, so no click can meet items whose nodes are
    // being replaced.
    m_bRebuilding = true;
    clear();
    m_nodes.clear();
    const SNode* root = m_manager->GetTree().FindNode(Read(m_manager->GetParamIds().globalApplicationTree));
    if (root != nullptr) {
        auto* item = new QTreeWidgetItem(QStringList(DisplayName(root->data.treeId)));
        SetImage(*item, kClosedFolder);
        // This 0 is also the index of the first child. It does no harm to the lookup, because
        // OnItemClicked stops at the top item and never reads its index.
        item->setData(0, kNodeRole, 0);
        addTopLevelItem(item);
        InsertChildren(item, *root);
    }
    m_bRebuilding = false;
}

void CAppTreeView::InsertChildren(QTreeWidgetItem* parent, const SNode& node) {
    for (const auto& child : node.children) {
        auto* item = new QTreeWidgetItem(parent, QStringList(DisplayName(child->data.treeId)));
        SetImage(*item, ImageOfKind(child->data.description));
        // The index is taken before the node is appended, so it names the node's own slot.
        // Numbering goes depth first: A, its child A1 and then B get 0, 1 and 2.
        item->setData(0, kNodeRole, int(m_nodes.size()));
        m_nodes.push_back(child.get());
        if (!child->children.empty())
            InsertChildren(item, *child);
    }
}

void CAppTreeView::OnUpdate(const std::vector<uint32_t>& changedIds) {
    if (m_manager == nullptr)
        return;
    const uint32_t global = m_manager->GetParamIds().globalApplicationTree;
    // Rebuilding comes first because the selection is searched among the items. Rebuild clears the
    // flag at its end, so it is set again for the selection.
    if (std::find(changedIds.begin(), changedIds.end(), global) != changedIds.end())
        Rebuild();
    m_bRebuilding = true;
    SelectFromManager();
    m_bRebuilding = false;
}

// Expects a manager, which OnUpdate has checked. Selecting from here writes nothing back, since
// only a mouse press does that.
void CAppTreeView::SelectFromManager() {
    const auto& ids = m_manager->GetParamIds();
    std::wstring selection = Read(ids.applicationTreeSel).Str();
    const std::wstring global = Read(ids.globalApplicationTree).Str();
    if (!global.empty()) {
        if (!selection.starts_with(global)) {
            setCurrentItem(nullptr);
            return;
        }
        // Removes the displayed root and its backslash: with the root "Root", "Root\Tools\Blur"
        // becomes "Tools\Blur". The minimum covers a selection equal to the root, which leaves an
        // empty string and selects the top item.
        selection.erase(0, std::min(selection.size(), global.size() + 1));
    }
    QTreeWidgetItem* current = topLevelItem(0);
    if (current == nullptr)
        return;
    if (selection.empty()) {
        setCurrentItem(current);
        return;
    }
    // Each turn takes one part off the front and goes down one level, so the loop ends with the
    // last part or at the first part without an item. In the latter case the current item stays as
    // it was; among children with equal text the first is taken.
    while (true) {
        const size_t separator = selection.find(L'\\');
        const std::wstring part = selection.substr(0, separator);
        selection = separator == std::wstring::npos ? std::wstring() : selection.substr(separator + 1);
        const QString name = DisplayName(CString(part));
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < current->childCount() && found == nullptr; ++i)
            if (current->child(i)->text(0) == name)
                found = current->child(i);
        if (found == nullptr)
            return;
        current = found;
        if (selection.empty()) {
            setCurrentItem(current);
            return;
        }
    }
}

void CAppTreeView::mousePressEvent(QMouseEvent* event) {
    if (m_bRebuilding)
        return;
    // The base class goes first because it makes the pressed item the current one, which
    // OnItemClicked then reads.
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        OnItemClicked();
}

void CAppTreeView::OnItemClicked() {
    const QTreeWidgetItem* item = currentItem();
    if (item == nullptr || m_manager == nullptr)
        return;
    CString path;
    // Climbs from the item to the top and puts each id in front: "Blur", then "Tools\Blur". The
    // ids are used and not the displayed captions, since the manager's paths consist of ids.
    for (; item != nullptr && item->parent() != nullptr; item = item->parent()) {
        const int index = item->data(0, kNodeRole).toInt();
        if (index < 0 || index >= int(m_nodes.size()))
            return;
        path = Joined(m_nodes[size_t(index)]->data.treeId, path);
    }
    const auto& ids = m_manager->GetParamIds();
    path = Joined(Read(ids.globalApplicationTree), path);
    const CApp_Application_Tree& tree = m_manager->GetTree();
    // The path is written only if the tree gives back the same path for the node it finds;
    // otherwise the user gets a message and the manager's selection stays.
    if (tree.GetNodePath(tree.FindNode(path)) != path) {
        ShowMessageBox(L"Can't select this item", L"Application Tree", kMessageStyle);
        return;
    }
    m_manager->GetSubjectFullAccess()->SetValue(ids.applicationTreeSel, path);
}

bool CAppTreeView::event(QEvent* event) {
    if (event->type() == WM_WINMGR()) {
        auto* message = static_cast<CWinMgrEvent*>(event);
        // Other window manager notifications count as handled but get no result; only the size
        // query is answered, with a minimum height and no minimum width.
        if (message->Notification().hdr.code != NMWINMGR::GET_SIZEINFO)
            return true;
        message->Notification().sizeinfo.szMin = SIZE{0, kMinimumHeight};
        message->SetResult(TRUE);
        return true;
    }
    return QTreeWidget::event(event);
}
