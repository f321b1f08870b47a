/*
 * Builds the panes of a horizontal splitter and keeps the property list on the device of whichever
 * tree has a selection. CreatePanes has to run before RebuildTrees or ShowProperties, which use
 * the main tree and the list without a null check; the repository tree stays null in two-pane mode
 * and is tested wherever it is used. Focus messages arrive in event and end in OnTreeFocused,
 * which clears the other tree's selection, so that ShowProperties can look in the main tree first.
 */
#include "panels/hwtree/WndSplitterHWTree.h"

#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "workspace/hardware/CtrlHWTree.h"
#include "workspace/hardware/CtrlPropertyEditList.h"

namespace {

constexpr UINT kMessageKillFocus = 0x0008;

} // namespace

CWndSplitterHWTree::CWndSplitterHWTree(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {
    setChildrenCollapsible(false);
}

CWndSplitterHWTree::~CWndSplitterHWTree() = default;

void CWndSplitterHWTree::CreatePanes(int clientWidth, CDeviceTreeContainer* devices,
                                     CDeviceTreeContainer* repository) {
    const auto addPane = [this](QWidget* pane) {
        pane->setMinimumWidth(kMinimumPaneWidth);
        addWidget(pane);
    };
    const int columns = repository != nullptr ? 3 : 2;
    m_mainTree = new CCtrlHWTree(this);
    m_mainTree->Create(QRect(), this, kFirstPaneId, devices);
    addPane(m_mainTree);
    if (repository != nullptr) {
        m_repositoryTree = new CCtrlHWTree(this);
        m_repositoryTree->Create(QRect(), this, kFirstPaneId + 1, repository);
        m_repositoryTree->SetReadOnly(true);
        addPane(m_repositoryTree);
    }
    m_propertyList = new CCtrlPropertyEditList(this);
    // The list takes the last column's id: 0xE900 + 1 = 0xE901 with two panes, 0xE900 + 2 = 0xE902
    // with three.
    SetDlgCtrlID(*m_propertyList, kFirstPaneId + UINT(columns - 1));
    m_propertyList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_propertyList->InitColumns();
    addPane(m_propertyList);
    // A client width of 1000 gives 250, 250 and 500 with a repository, else 500 and 500.
    if (columns == 3)
        setSizes({clientWidth / 4, clientWidth / 4, 2 * clientWidth / 4});
    else
        setSizes({clientWidth / 2, clientWidth / 2});
}

void CWndSplitterHWTree::RebuildTrees(bool erase) {
    m_mainTree->Refresh(true, erase);
    if (m_repositoryTree != nullptr)
        m_repositoryTree->Refresh(true, erase);
    ShowProperties(erase);
}

void CWndSplitterHWTree::ShowProperties(bool erase) {
    CDevice* device = m_mainTree->GetSelectedDevice(false);
    // With no selection in either tree this is still true in three-pane mode, so the list is then
    // disabled and gets a null device.
    const bool fromRepository = device == nullptr && m_repositoryTree != nullptr;
    if (fromRepository)
        device = m_repositoryTree->GetSelectedDevice(false);
    m_propertyList->setEnabled(!fromRepository);
    m_propertyList->SetDevice(device, erase);
    update();
}

bool CWndSplitterHWTree::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        const auto* message = static_cast<CWindowMessageEvent*>(event);
        if (message->Message() == kMessageKillFocus) {
            // The parameter carries the address of the tree that took the focus; it is only
            // compared with the two panes.
            OnTreeFocused(reinterpret_cast<const QWidget*>(message->WParam()));
            return true;
        }
    }
    return QSplitter::event(event);
}

void CWndSplitterHWTree::OnTreeFocused(const QWidget* tree) {
    if (m_repositoryTree == nullptr)
        return;
    if (tree == m_mainTree)
        m_repositoryTree->setCurrentItem(nullptr);
    else if (tree == m_repositoryTree)
        m_mainTree->setCurrentItem(nullptr);
}
