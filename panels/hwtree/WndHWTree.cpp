/*
 * Shows the device tree in a window with a tool bar above a splitter, whose panes hold the tree,
 * the properties and, in repository mode, the repository. A button's id goes through OnCommand to
 * one handler, which changes the device container or the application and then redraws through one
 * of the small helpers. After each command the update functions stored by CreateToolBar bring the
 * buttons in line with the selected device. Messages from elsewhere enter through OnMessage and
 * use the same helpers. The splitter is replaced whenever the container or the mode changes, so no
 * pointer into its panes may be kept across CreateSplitter.
 */
#include "panels/hwtree/WndHWTree.h"

#include "automation/ModelApplication.h"
#include "automation/core/ApplicationFace.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "commands/core/ErrorBox.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/DeviceMessages.h"
#include "devices/framework/DeviceTree.h"
#include "devices/framework/DeviceTreeSorter.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/LogicalDevice.h"
#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/HardwareManipulation.h"
#include "dialogs/BarDialogs.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "panels/hwtree/WndSplitterHWTree.h"
#include "platform/UiHooks.h"
#include "platform/classlib/RuntimeClass.h"
#include "platform/dc/WindowHandles.h"
#include "shell/core/MyAppClass.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/MessageBox.h"
#include "workspace/documents/SystemMessageBoxes.h"
#include "workspace/hardware/CalibrationDistributor.h"
#include "workspace/hardware/CtrlHWTree.h"
#include "workspace/hardware/CtrlPropertyEditList.h"
#include "workspace/hardware/HWTreeUpdate.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <algorithm>

// Lets the window be created at run time from its class alone, which needs the constructor without
// arguments.
IMPLEMENT_DYNCREATE(CWndHWTree, CObject)

namespace {

constexpr DWORD kOpenTreeWarning = 0x20000012;

struct SStringEntry {
    UINT id;
    const wchar_t* text;
};
constexpr SStringEntry kStrings[] = {
    {CWndHWTree::kTitleText, L"Hardware Tree"},
};

// The tool bar in button order; a null prompt is a separator. The prompt's text after the line break
// is the button's tool tip.
struct SToolButton {
    UINT id;
    const char* prompt;
    QStyle::StandardPixmap icon;
};
// The id is stored in the action and passed to OnCommand. A new row therefore needs a case there,
// and an update function in CreateToolBar if its state can change.
constexpr SToolButton kToolButtons[] = {
    {CWndHWTree::kNewHardwareTree, "Creates a new Hardware Tree \nNew Hardware Tree", QStyle::SP_FileIcon},
    {CWndHWTree::kSaveHardwareTree, "Saves the Hardware Tree \nSave Hardware Tree",
     QStyle::SP_DialogSaveButton},
    {0, nullptr, {}},
    {CWndHWTree::kNewDevice, "Add a new device \nNew Device", QStyle::SP_FileDialogNewFolder},
    {CWndHWTree::kDeleteDevice, "Delete a device \nDelete Device", QStyle::SP_TrashIcon},
    {0, nullptr, {}},
    {CWndHWTree::kActivateDevice, "Activates a device \nActivate Device", QStyle::SP_DialogApplyButton},
    {CWndHWTree::kInitializeDevice, "Initialize selected device \nInitialize Device", QStyle::SP_MediaPlay},
    {CWndHWTree::kInitializeApplication, "Initialize application \nInitialize Application",
     QStyle::SP_MediaSeekForward},
    {0, nullptr, {}},
    {CWndHWTree::kRefresh, "Refresh Hardware Tree View\nRefresh", QStyle::SP_BrowserReload},
    {CWndHWTree::kSort, "Sort Child Items\nSort", QStyle::SP_ArrowDown},
    {CWndHWTree::kRepository, "Show Repository Tree\nRepository", QStyle::SP_DirIcon},
    {0, nullptr, {}},
    {CWndHWTree::kCalibrationDialog, "Show Calibration Dialog\nCalibration Dialog",
     QStyle::SP_FileDialogDetailedView},
    {0, nullptr, {}},
    {CWndHWTree::kTreeReport, "Perform HW-Tree Report\nHW-Tree Report", QStyle::SP_FileDialogInfoView},
};

// The application root once it runs; the window makes none of its own.
CModelApplication* Application() {
    return dynamic_cast<CModelApplication*>(CMirellApplicationFace::Get());
}

// Goes through the application if one runs, otherwise resets the cache directly. The handlers call
// it before they add, remove or initialise devices.
void ClearDeviceCache() {
    if (CModelApplication* application = Application())
        application->ClearDeviceCache();
    else
        ResetDeviceCache();
}

// Without an application object the answer is no, which keeps New Device disabled.
bool IsServiceMode() {
    const CMyAppClass* app = CMyAppClass::GetApp();
    return app != nullptr && app->IsServiceMode();
}

void SetChecked(QAction& action, bool checked) {
    // Only a checkable action can be checked, so this comes first. Setting the mark does not emit
    // triggered, so an update never runs the command itself.
    action.setCheckable(true);
    action.setChecked(checked);
}

} // namespace

// An unknown id gives an empty text, never null.
const wchar_t* CWndHWTree::GetText(UINT id) {
    for (const SStringEntry& entry : kStrings)
        if (entry.id == id)
            return entry.text;
    return L"";
}

// The order matters. CreateToolBar adds to the layout, the calibration flags are asked of the
// distributor, and RebuildTree and the message handler use the splitter. Each of these must exist
// before the step that needs it, which is why the subscriptions come after CreateSplitter.
CWndHWTree::CWndHWTree() : m_devices(GetDeviceTreeContainer()) {
    m_distributor = std::make_unique<CCalibrationDistributor>();
    m_distributor->SetParentWindow(platform::HandleOf(this));
    setWindowTitle(QString::fromWCharArray(GetText(kTitleText)));
    setWindowIcon(QIcon(QStringLiteral(":/panels_hwtree/icons/%1.xpm").arg(kIconId)));
    setBackgroundRole(QPalette::Base);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    CreateToolBar();
    UpdateCalibrateableFlags();
    CreateSplitter();
    CLMessageManager::GetInstance()
        ->AddWarning(kOpenTreeWarning, L".\\HardwareUI\\WndHWTree", 161)
        ->AddParam(L"OpenHW-Tree");
    Subscribe(typeid(TM_UI_HWTreeUpdate), kSubscribeDecoupled);
    Subscribe(typeid(TM_HW_TriggerCalibrationDlg), kSubscribeDecoupled);
    RebuildTree(true);
}

// Takes back the two subscriptions of the constructor. A type subscribed there has to be listed
// here as well.
CWndHWTree::~CWndHWTree() {
    Unsubscribe(typeid(TM_UI_HWTreeUpdate));
    Unsubscribe(typeid(TM_HW_TriggerCalibrationDlg));
}

// The panes receive their container when they are made, so another container needs a new splitter.
// The flags are set first, so that the rebuilt tree already finds them.
void CWndHWTree::SetDeviceContainer(CDeviceTreeContainer* container) {
    m_devices = container;
    UpdateCalibrateableFlags();
    CreateSplitter();
    RebuildTree(true);
}

void CWndHWTree::SetRepositoryContainer(CDeviceTreeContainer* container) {
    m_repository = container;
    // Outside repository mode the container is only remembered; OnRepository hands it to the panes
    // later.
    if (m_repositoryMode) {
        CreateSplitter();
        RebuildTree(true);
    }
}

// Takes ownership; the distributor must not be null. Which devices can be calibrated depends on
// it, so all flags are worked out again.
void CWndHWTree::SetCalibrationDistributor(std::unique_ptr<CCalibrationDistributor> distributor) {
    m_distributor = std::move(distributor);
    m_distributor->SetParentWindow(platform::HandleOf(this));
    UpdateCalibrateableFlags();
}

void CWndHWTree::CreateToolBar() {
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar%1").arg(kToolBarId));
    m_toolBar->setIconSize(QSize(16, 16));
    m_layout->addWidget(m_toolBar);
    for (const SToolButton& button : kToolButtons) {
        if (button.prompt == nullptr) {
            m_toolBar->addSeparator();
            continue;
        }
        const QString prompt = QString::fromUtf8(button.prompt);
        // The text before the break becomes the status tip, the text after it the tool tip. In
        // "Sort Child Items\nSort" the break is at 16, which gives "Sort Child Items" and "Sort".
        // Trimming removes the blank some prompts have before the break. Without a break the
        // position is -1 and both tips get the whole text.
        const qsizetype lineBreak = prompt.indexOf(QLatin1Char('\n'));
        QAction* action = m_toolBar->addAction(style()->standardIcon(button.icon), prompt.mid(lineBreak + 1));
        action->setData(button.id);
        action->setStatusTip(prompt.left(lineBreak).trimmed());
        action->setToolTip(prompt.mid(lineBreak + 1));
        connect(action, &QAction::triggered, this, [this, id = button.id] { OnCommand(id); });
    }
    const auto selected = [this] { return GetSelectedDevice() != nullptr; };
    // The action is looked up once and dereferenced at every update, so the id must belong to a
    // button of the table.
    const auto add = [this](UINT id, std::function<void(QAction&)> update) {
        m_updates.push_back({GetAction(id), std::move(update)});
    };
    // Without a container or tree the button keeps its last state.
    add(kNewHardwareTree, [this](QAction& action) {
        if (m_devices != nullptr && m_devices->GetTree() != nullptr)
            action.setEnabled(m_devices->GetCount() > 0);
    });
    // Outside service mode always disabled. In service mode a device needs a selected parent,
    // except the first one in an empty tree.
    add(kNewDevice, [this, selected](QAction& action) {
        if (!IsServiceMode())
            action.setEnabled(false);
        else if (m_devices != nullptr && m_devices->GetTree() != nullptr)
            action.setEnabled(selected() || m_devices->GetCount() == 0);
    });
    // An initialised device cannot be deleted; it has to be deinitialised first.
    add(kDeleteDevice, [this](QAction& action) {
        const CDevice* device = GetSelectedDevice();
        action.setEnabled(device != nullptr && !device->IsInitialized());
    });
    add(kActivateDevice, [this](QAction& action) {
        const CDevice* device = GetSelectedDevice();
        action.setEnabled(device != nullptr);
        SetChecked(action, device != nullptr && m_devices->IsActivated(device));
    });
    add(kInitializeDevice, [this](QAction& action) {
        // While the window is hidden the button keeps its last state.
        if (!isVisible())
            return;
        const CDevice* device = GetSelectedDevice();
        action.setEnabled(device != nullptr);
        SetChecked(action, device != nullptr && device->IsInitialized());
    });
    // Only the mark is set. The button stays enabled without an application, and its handler then
    // returns at once.
    add(kInitializeApplication, [](QAction& action) {
        const CModelApplication* application = Application();
        SetChecked(action, application != nullptr && application->IsInitialized());
    });
    add(kSort, [this, selected](QAction& action) {
        action.setEnabled(m_devices != nullptr && m_devices->GetTree() != nullptr && selected());
    });
    add(kRepository, [this](QAction& action) { SetChecked(action, m_repositoryMode); });
    add(kCalibrationDialog, [this](QAction& action) {
        CDevice* device = GetSelectedDevice();
        // With true, Calibrate only answers whether the device can be calibrated; with false, as
        // in OnCalibrationDialog, it opens the calibration. The answer also refreshes the device's
        // own flag.
        const bool calibrateable = device != nullptr && m_distributor->Calibrate(device, true);
        if (device != nullptr)
            device->SetCalibrateable(calibrateable);
        action.setEnabled(calibrateable);
        SetChecked(action, calibrateable && m_distributor->IsCalibrationOpen(device));
    });
}

// Null for an id without a button. Separators are skipped because they carry no id.
QAction* CWndHWTree::GetAction(UINT id) const {
    for (QAction* action : m_toolBar->actions())
        if (!action->isSeparator() && action->data().toUInt() == id)
            return action;
    return nullptr;
}

void CWndHWTree::UpdateCommandStates() {
    for (const SCommandUpdate& entry : m_updates)
        entry.update(*entry.action);
}

void CWndHWTree::CreateSplitter() {
    // Deleting the old splitter also takes it out of the layout; on the first call the pointer is
    // null and nothing happens.
    delete m_splitter;
    m_splitter = new CWndSplitterHWTree(this);
    // The panes get a width of at least 400: a window 250 wide still gives 400, one 900 wide gives
    // 900. The null repository tells the splitter to leave that pane out.
    m_splitter->CreatePanes(std::max(width(), 400), m_devices, m_repositoryMode ? m_repository : nullptr);
    // The stretch of 1 gives the splitter all the height the tool bar does not need.
    m_layout->addWidget(m_splitter, 1);
    // A child added to a window that is already visible stays hidden until it is shown.
    m_splitter->show();
}

// Null without a selection, and also before the first splitter exists.
CDevice* CWndHWTree::GetSelectedDevice() const {
    return m_splitter != nullptr ? m_splitter->GetMainTree()->GetSelectedDevice(false) : nullptr;
}

void CWndHWTree::UpdateCalibrateableFlags() {
    if (m_devices == nullptr || !m_distributor)
        return;
    for (CDevice* device : m_devices->GetDevices())
        device->SetCalibrateable(m_distributor->Calibrate(device, true));
}

// Tells every device that its links may have changed. Callers do this before rebuilding the tree,
// so that the tree is drawn from the settled state.
void CWndHWTree::RelinkAllDevices() {
    if (m_devices == nullptr)
        return;
    for (CDevice* device : m_devices->GetDevices())
        device->OnLinkChanged();
}

// The widest of the four redraw helpers: it rebuilds every tree in the splitter, while RefreshTree
// handles only the main tree, UpdateSelectedItem a single item and ShowProperties the property
// list. All four need an existing splitter, and update only schedules the repaint.
void CWndHWTree::RebuildTree(bool erase) {
    m_splitter->RebuildTrees(erase);
    update();
}

void CWndHWTree::ShowProperties(bool erase) {
    m_splitter->ShowProperties(erase);
    update();
}

void CWndHWTree::UpdateSelectedItem(bool erase) {
    m_splitter->GetMainTree()->UpdateSelectedItem(erase);
    update();
}

void CWndHWTree::RefreshTree(bool erase) {
    m_splitter->GetMainTree()->Refresh(false, erase);
    update();
}

void CWndHWTree::OnCommand(UINT id) {
    // No error leaves a command: the operator sees it, and the window stays usable.
    try {
        switch (id) {
        case kNewHardwareTree:
            OnNewHardwareTree();
            break;
        case kSaveHardwareTree:
            OnSaveHardwareTree();
            break;
        case kNewDevice:
            OnNewDevice();
            break;
        case kDeleteDevice:
            OnDeleteDevice();
            break;
        case kActivateDevice:
            OnActivateDevice();
            break;
        case kInitializeDevice:
            OnInitializeDevice();
            break;
        case kInitializeApplication:
            OnInitializeApplication();
            break;
        case kRefresh:
            OnRefresh();
            break;
        case kSort:
            OnSort();
            break;
        case kRepository:
            OnRepository();
            break;
        case kCalibrationDialog:
            OnCalibrationDialog();
            break;
        case kTreeReport:
            OnTreeReport();
            break;
        default:
            break;
        }
    } catch (const CLErrorPtr& error) {
        error->Show();
    } catch (...) {
        ShowUnspecificError(__FILE__, __LINE__);
    }
    // Runs after a failed command too. A click on a checkable button has already flipped its mark,
    // and this sets it back to the real state if the command was cancelled or failed.
    UpdateCommandStates();
}

// Nothing is touched until the operator agrees. The cache is cleared while the old devices still
// exist, and the panes are rebuilt once the new tree stands.
void CWndHWTree::OnNewHardwareTree() {
    if (m_devices == nullptr)
        return;
    const platform::WaitCursor wait;
    if (ShowWarningOkCancel(kStringDestroyHardwareTree, this) != IDOK)
        return;
    ClearDeviceCache();
    m_devices->DeleteTree();
    m_devices->NewTree();
    RebuildTree(true);
}

void CWndHWTree::OnSaveHardwareTree() {
    if (m_devices == nullptr)
        return;
    const platform::WaitCursor wait;
    // If saving throws, the message that the tree was saved is skipped and OnCommand shows the
    // error.
    m_devices->SaveToCurrentFile();
    ShowInformation(kStringHardwareTreeSaved, this);
}

void CWndHWTree::OnNewDevice() {
    if (m_devices == nullptr)
        return;
    const platform::WaitCursor wait;
    CDevice* selected = GetSelectedDevice();
    CDlgDeviceSelection dialog(this);
    // The dialog starts in the layer of the selected device; with nothing selected it keeps its
    // own default.
    if (dynamic_cast<CLogicalDevice*>(selected) != nullptr)
        dialog.SetLayer(CDlgDeviceSelection::kLayerLogical);
    else if (dynamic_cast<CPhysicalDevice*>(selected) != nullptr)
        dialog.SetLayer(CDlgDeviceSelection::kLayerPhysical);
    if (dialog.DoModal() != IDOK)
        return;
    const CRuntimeClass* type = CRuntimeClass::FromName(dialog.GetSelectedClassName().GetString());
    // Held by the pointer until it has proved to be a device. An unknown class name gives null,
    // and an object of another kind is destroyed on return.
    std::unique_ptr<CObject> object(type != nullptr ? type->CreateObject() : nullptr);
    auto* device = dynamic_cast<CDevice*>(object.get());
    if (device == nullptr)
        return;
    // Gives up ownership just before CDeviceOwner takes it, so the device is not deleted twice.
    // The new device goes below the selected one; with no selection the parent is null.
    object.release();
    ClearDeviceCache();
    m_devices->AddDevice(selected, CDeviceOwner(device));
    RebuildTree(true);
    // Opens the current item after the rebuild, so that a device added below it can be seen.
    if (QTreeWidgetItem* item = m_splitter->GetMainTree()->currentItem())
        item->setExpanded(true);
}

void CWndHWTree::OnDeleteDevice() {
    CCtrlHWTree& tree = *m_splitter->GetMainTree();
    QTreeWidgetItem* item = tree.currentItem();
    CDevice* device = GetSelectedDevice();
    if (device == nullptr || item == nullptr)
        return;
    const platform::WaitCursor wait;
    if (ShowWarningOkCancel(kStringDestroyDeviceSubTree, this) != IDOK)
        return;
    ClearDeviceCache();
    QTreeWidgetItem* parent = item->parent();
    // The place among the siblings, or among the top-level items if there is no parent. It has to
    // be read while the item is still in the tree.
    const int index = parent != nullptr ? parent->indexOfChild(item) : tree.indexOfTopLevelItem(item);
    const auto sibling = [&](int at) -> QTreeWidgetItem* {
        if (at < 0)
            return nullptr;
        return parent != nullptr ? parent->child(at) : tree.topLevelItem(at);
    };
    // Chooses what is selected afterwards: the next sibling, else the previous one, else the
    // parent. Of three children, deleting the one at index 1 selects index 2; deleting index 2
    // finds nothing at 3 and selects index 1. An only child hands over to its parent, and a sole
    // top-level item leaves no selection.
    QTreeWidgetItem* next = sibling(index + 1);
    if (next == nullptr)
        next = sibling(index - 1);
    if (next == nullptr)
        next = parent;
    // The selection moves away before the device is removed, so that it does not point to a
    // deleted device during the rebuild.
    tree.setCurrentItem(next);
    m_devices->RemoveDevice(device);
    RebuildTree(true);
}

void CWndHWTree::OnActivateDevice() {
    const CDevice* device = GetSelectedDevice();
    if (device == nullptr)
        return;
    const platform::WaitCursor wait;
    // One button for both directions: it sets the opposite of the present state. Only the selected
    // item changes its look, so no rebuild is needed.
    m_devices->SetActivated(device, !m_devices->IsActivated(device));
    UpdateSelectedItem(true);
}

// Redraws first, so that the panes already show the state the failed step left behind when the
// error appears.
void CWndHWTree::RedrawAfterInitializationError(const CLErrorPtr& error) {
    RefreshTree(true);
    ShowProperties(true);
    error->Show();
}

void CWndHWTree::OnInitializeDevice() {
    CDevice* device = GetSelectedDevice();
    if (device == nullptr)
        return;
    const platform::WaitCursor wait;
    ClearDeviceCache();
    try {
        // Toggles like the activation button. An error object is handled here and not passed on,
        // so that the redraw below still takes place and OnCommand does not show it a second time.
        if (device->IsInitialized())
            device->DeInitialize();
        else
            device->Initialize();
    } catch (const CLErrorPtr& error) {
        RedrawAfterInitializationError(error);
    }
    RefreshTree(true);
    // Only this device is told, after its state has changed and before the properties and the tree
    // are drawn again.
    device->OnLinkChanged();
    ShowProperties(true);
    RebuildTree(true);
}

void CWndHWTree::OnInitializeApplication() {
    CModelApplication* application = Application();
    if (application == nullptr)
        return;
    const platform::WaitCursor wait;
    ClearDeviceCache();
    try {
        if (application->IsInitialized()) {
            application->DeInitialize();
        } else {
            application->Initialize();
            const CModelHardware* hardware = application->GetHardware();
            const CModelMicroscope* microscope = hardware != nullptr ? hardware->GetMicroscope() : nullptr;
            // The microscope counts as usable only if the hardware and the microscope both exist
            // and the microscope is initialised. If Initialize throws, this is not reached and the
            // earlier setting stays.
            application->SetMicroscopeUsable(microscope != nullptr && microscope->IsInitialized());
        }
    } catch (const CLErrorPtr& error) {
        RedrawAfterInitializationError(error);
    }
    RefreshTree(true);
    // Initialising the application can touch any device, so all of them are told, not just the
    // selected one.
    RelinkAllDevices();
    ShowProperties(true);
    RebuildTree(true);
    // The surface may not exist, in which case there are no descriptor windows to update.
    if (CDescriptorSurface* surface = CDescriptorSurface::Get())
        surface->UpdateDescriptorWindows();
}

void CWndHWTree::OnRefresh() {
    RelinkAllDevices();
    RebuildTree(true);
}

void CWndHWTree::OnSort() {
    // Sorts the children of the selected node, not the node among its siblings. Without a
    // selection nothing happens.
    CLObTreeNode* node = m_splitter->GetMainTree()->GetSelectedNode(false);
    if (node == nullptr || m_devices == nullptr || m_devices->GetTree() == nullptr)
        return;
    CDeviceTreeSorter().SortChildren(node, *m_devices->GetTree());
    RebuildTree(true);
}

void CWndHWTree::OnRepository() {
    // Has to change before CreateSplitter, which reads it to decide on the repository pane. The
    // focus then goes to the window, away from panes about to be deleted. The mark for the
    // selected device is set in the container's tree, which outlives the panes, and is added to
    // the flags already there.
    m_repositoryMode = !m_repositoryMode;
    setFocus();
    // The new panes select the device the old ones showed.
    if (const CDevice* selected = GetSelectedDevice())
        if (CLObTreeNode* node = m_devices->GetTree()->FindDeviceNode(selected))
            node->SetData(node->GetData() | kNodeInserted);
    CreateSplitter();
    RebuildTree(true);
}

void CWndHWTree::OnCalibrationDialog() {
    // With false the calibration is really opened; a call with true would only ask.
    if (CDevice* device = GetSelectedDevice())
        m_distributor->Calibrate(device, false);
}

void CWndHWTree::OnTreeReport() {
    const platform::WaitCursor wait;
    AnalyseHardwareTree();
    // Read after the analysis has run. An empty name means there is no file to report, and no box
    // appears.
    const CString file = GetAnalyseFileName();
    if (!file.IsEmpty())
        ShowMessageBox((L"AnalyseFile: " + file).GetString(), nullptr, SMessageBoxStyle::kButtonsOk);
}

// Messages of other types are ignored. Errors are shown here, as in OnCommand, and do not travel
// back into the message delivery.
void CWndHWTree::OnMessage(CLSubscriptive* message) {
    try {
        if (const auto* update = dynamic_cast<const TM_UI_HWTreeUpdate*>(message)) {
            switch (update->GetKind()) {
            case TM_UI_HWTreeUpdate::kSelectedItemChanged:
                UpdateSelectedItem(true);
                break;
            case TM_UI_HWTreeUpdate::kShowProperties:
                ShowProperties(true);
                break;
            case TM_UI_HWTreeUpdate::kStructureChanged:
                // The devices settle their links before the trees are built from them.
                RelinkAllDevices();
                RebuildTree(true);
                break;
            case TM_UI_HWTreeUpdate::kSelectionChanging:
                // Ends an open edit in the property list while the selection is changing, before
                // the list moves on to another device.
                m_splitter->GetPropertyList()->EndEdit();
                break;
            default:
                break;
            }
        } else if (const auto* trigger = dynamic_cast<const TM_HW_TriggerCalibrationDlg*>(message)) {
            // A trigger without a device is ignored.
            if (trigger->GetDevice() != nullptr)
                m_distributor->Calibrate(trigger->GetDevice(), false);
        }
    } catch (const CLErrorPtr& error) {
        error->Show();
    } catch (...) {
        ShowUnspecificError(__FILE__, __LINE__);
    }
}

// A tree without a path has no current file to go to, so it is not saved.
void CWndHWTree::closeEvent(QCloseEvent* event) {
    // The tree is kept on every close; a save that fails is shown, and the window still closes.
    if (m_devices != nullptr && !m_devices->GetPath().IsEmpty()) {
        try {
            m_devices->SaveToCurrentFile();
        } catch (const CLErrorPtr& error) {
            error->Show();
        }
    }
    // Takes the focus away from the panes before the base class handles the close.
    setFocus();
    QWidget::closeEvent(event);
}
