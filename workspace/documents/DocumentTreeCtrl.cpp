/*
 * Shows the open experiments and their images as a tree and keeps it in step with the model. An
 * item stores its model object's address, its bare name and its icon number in data roles; the
 * icon number also tells what kind of item it is. Messages reach OnMessage, which runs a pass when
 * the experiments' state stamp has moved, then refreshes labels and marks the viewer's image.
 * PublishSelection writes the chosen image to the manager's parameter. Items hold bare addresses,
 * so an experiment is looked up among the open ones before it is used, and remembered item
 * pointers are dropped before the items are deleted.
 */
#include "workspace/documents/DocumentTreeCtrl.h"

#include "Applications/core/App_ApplicationManager.h"
#include "automation/ModelApplication.h"
#include "automation/core/MirellExperiment.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/core/ModelMessages.h"
#include "automation/core/ModelViewsFace.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/FileCommands.h"
#include "commands/cmd/SaveQuestion.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/ErrorBox.h"
#include "dialogs/DlgAVIFrameRate.h"
#include "dialogs/DlgImageProperties.h"
#include "foundation/LMessageManager.h"
#include "foundation/Path.h"
#include "foundation/gui/WinMgr.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/NDImageCollection.h"
#include "jobs/ModelScanner.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "store/base/ThreadLock.h"
#include "workspace/documents/DocumentIcons.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "platform/UiHooks.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DockDescriptors.h"
#include "workspace/core/MessageBox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <array>

namespace {

constexpr uint32_t kMegabyte = 1024 * 1024;

// The constructor subscribes to this list and the destructor unsubscribes from the same one, so
// the two stay paired. A type added here also needs a branch in OnMessage, which returns early for
// a message that is neither handled there by name nor a model message.
const std::type_info* const kMessages[] = {&typeid(TM_APPLOGIC_NewModel), &typeid(TM_APPLOGIC_RemoveModel),
                                           &typeid(TM_SCN_IMAGESIZE_REDUCED), &typeid(TM_APPLOGIC_UpdateGUI),
                                           &typeid(TM_DOCUMENT_Image_WILL_BE_REMOVED)};

QString Text(const CString& text) {
    return QString::fromStdWString(text.Str());
}

// The item takes the name, its label showing it before the suffix it had (an image's size).
void Relabel(QTreeWidgetItem& item, const CString& name) {
    // The old name's length tells where the suffix starts, so the text must be set before the role
    // is overwritten. With the role "Cells" and the label "Cells (2 MB)", a rename to "Nuclei"
    // keeps what follows the first five characters and gives "Nuclei (2 MB)".
    const int role = CDocumentTreeCtrl::kRoleName;
    item.setText(0, Text(name) + item.text(0).mid(item.data(0, role).toString().size()));
    item.setData(0, role, Text(name));
}

CModelExperiments* OpenExperiments() {
    return CModelExperiments::GetInstance();
}

bool IsApplicationBusy() {
    CModelApplication* application = CModelApplication::GetInstance();
    return application && application->IsBusy();
}

// Without an application or scanner, or when the state query fails, the answer is no, and a pass
// then compares the whole image list instead of its newest end.
bool IsSeriesScanning() {
    CModelApplication* application = CModelApplication::GetInstance();
    EScanState state = eScanIdle;
    return application && application->GetScanner() &&
           application->GetScanner()->GetScanState(&state) == S_OK && state == eScanSeries;
}

// These are two pairs, 2 and 3, 10 and 11: the even number is the closed picture and the odd one
// the open picture, as ExpandedIcon switches them. Both pairs must stay in this test, since
// GetExperimentItem finds an image's experiment by it.
bool IsExperimentIcon(int icon) {
    return icon == 2 || icon == 3 || icon == 10 || icon == 11;
}

// The second range is the first moved up by 8, the offset of the active mark: 4 becomes 12 and 9
// becomes 17. An image therefore stays an image to this test whether it is marked or not.
bool IsImageIcon(int icon) {
    return (icon >= 4 && icon <= 9) || (icon >= 12 && icon <= 17);
}

constexpr int kActiveImageIconOffset = 8;

// The picture of an item shown open and shown closed.
int ExpandedIcon(int icon, bool expanded) {
    const bool closed = icon == 0 || icon == 2 || icon == 10;
    const bool open = icon == 1 || icon == 3 || icon == 11;
    if (expanded && closed)
        return icon + 1;
    if (!expanded && open)
        return icon - 1;
    // An icon that already fits the state, or has no open and closed pair, comes back unchanged,
    // so calling this twice for the same state does no harm.
    return icon;
}

// Compared, never dereferenced: a closed experiment's model is gone.
bool IsOpen(const CModelExperiment* experiment) {
    // The list is asked anew at each call, since an experiment can close between two uses of an
    // item. Callers do this check first and follow the pointer only when it succeeds.
    CModelExperiments* experiments = CModelExperiments::GetInstance();
    if (!experiment)
        return false;
    for (int32_t i = 0; experiments && i < experiments->GetChildCount(); ++i)
        if (experiments->GetExperiment(i) == experiment)
            return true;
    return false;
}

CModelImageViewerFace* ActiveImageViewer() {
    CModelApplication* application = CModelApplication::GetInstance();
    return application ? application->GetImageViewer() : nullptr;
}

// An item counts as within itself, and a null item is within nothing. ForgetActiveImage needs the
// first, so that it covers both the marked image's own item and the experiment above it.
bool IsWithin(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor) {
    for (; item; item = item->parent())
        if (item == ancestor)
            return true;
    return false;
}

// This is the closed picture; an open item needs the next number. An experiment counts as saved
// only when it is unmodified and its file exists, so a new one without a file shows as changed
// even before anybody touches it.
int ExperimentIcon(CModelExperiment& experiment) {
    return !experiment.IsModified() && experiment.FileExists() ? CDocumentTreeCtrl::kIconExperimentSaved
                                                               : CDocumentTreeCtrl::kIconExperimentChanged;
}

// A dimension with a single step does not count: an image stored with one time point is treated
// like one without a time axis.
bool SpansMore(const CImageAnalyser& analyser, uint32_t kind) {
    std::pair<uint32_t, uint32_t> strideAndSize;
    return analyser.GetDimensionRange(kind, strideAndSize) && strideAndSize.second > 1;
}

constexpr UINT kNoticeStyle = 0x841;
constexpr UINT kQuestionStyle = 0x884;
// The notice in EndLabelEdit spells out the same nine characters by hand, so a change here has to
// be made there too.
constexpr wchar_t kReservedCharacters[] = L"\\/:*<>|?\"";

// Starts the edit box with the item's bare name and hands the typed text to the tree, which decides
// what becomes of it.
class LabelEditDelegate : public QStyledItemDelegate {
public:
    // The tree is also the delegate's QObject parent and destroys it, so the reference does not
    // outlive the tree.
    explicit LabelEditDelegate(CDocumentTreeCtrl& tree) : QStyledItemDelegate(&tree), m_tree(tree) {}

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(Text(CDocumentTreeCtrl::EditTextOf(m_tree.itemFromIndex(index))));
    }
    // The base class is not called and nothing is written to the item here. EndLabelEdit makes all
    // changes itself, so a name it turns down leaves the label as it was.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            m_tree.EndLabelEdit(m_tree.itemFromIndex(index), CString(line->text().toStdWString()));
    }

private:
    CDocumentTreeCtrl& m_tree;
};

} // namespace

// Returns the suffix with its leading space, or nothing for zero bytes, so that a new name can
// simply be put before it. 1536 bytes give " (1.5 KB)", 2048 give " (2 KB)" and 1048576 give " (1
// MB)".
CString CDocumentTreeCtrl::FormatSize(uint32_t bytes) {
    if (bytes == 0)
        return CString();
    // The unit is chosen before rounding, so one byte less than a megabyte still shows in
    // kilobytes, as " (1024 KB)".
    const bool megabytes = bytes >= kMegabyte;
    CString number;
    number.Format(L"%0.2f", megabytes ? bytes / double(kMegabyte) : bytes / 1024.0);
    // The test for two zeros must come first: "2.00" loses three characters, the point among them,
    // while "1.50" loses one. With the tests the other way round "2.00" would end as "2.0".
    if (number.Right(2) == L"00")
        number = number.Left(number.GetLength() - 3);
    else if (number.Right(1) == L"0")
        number = number.Left(number.GetLength() - 1);
    CString text;
    text.Format(megabytes ? L" (%s MB)" : L" (%s KB)", number.GetString());
    return text;
}

// Chooses the picture from what the image spans, not from its name. The result is -1 for a null or
// invalid element, for one that is no multi-dimensional image and for one without any counted
// dimension; SetImageIcon replaces that by the colour icon.
int CDocumentTreeCtrl::GetImageIconKind(CNDAImage* element) {
    CNDMultiDimImage* image = CLValidObject<0>::IsValid(element) ? element->AsMultiDimImage() : nullptr;
    if (!image)
        return -1;
    // Colour images are recognised by their sample kind and return before any dimension is
    // counted, so a colour stack still gets the colour icon.
    const CImageAnalyser analyser(image);
    if (!analyser.IsValidObject())
        return -1;
    {
        // A stopped series has its description replaced on the scan's thread.
        const KetraVessamo::CThreadLock lock(image->GetImageLock());
        if (const CNDImageDescription* description = image->GetDescription()) {
            const int32_t kind = description->GetSampleDescription().GetKind();
            if (kind == NDSampleKind::Rgb || kind == NDSampleKind::Rgba)
                return kIconColour;
        }
    }
    // The spatial axes in the order the image stores them.
    std::array<uint32_t, 3> spatialSizes{};
    // At most three axes are noted, and their order is that of storage: the third entry is
    // whichever of X, Y and Z is stored last.
    int spatialCount = 0;
    for (int32_t index = 0; index < analyser.GetDimensionCount() && spatialCount < 3; ++index) {
        uint32_t kind = 0;
        std::pair<uint32_t, uint32_t> strideAndSize;
        if (analyser.GetDimensionDOF(index, kind) &&
            (kind == NDKind::X || kind == NDKind::Y || kind == NDKind::Z) &&
            analyser.GetDimensionRangeAt(index, strideAndSize))
            spatialSizes[size_t(spatialCount++)] = strideAndSize.second;
    }
    const bool time = SpansMore(analyser, NDKind::T);
    const bool wavelength = SpansMore(analyser, NDKind::Lambda);
    const bool angle = SpansMore(analyser, NDKind::Angle);
    // The first two spatial axes count even with size 1, while the third and the other three
    // dimensions count only when they span more than one step. X and Y with 50 time points make 2
    // + 0 + 1 = 3; X, Y and Z with 20 planes make 2 + 1 = 3 as well.
    const int facts =
        std::min(spatialCount, 2) + (spatialCount == 3 && spatialSizes[2] > 1) + time + wavelength + angle;
    switch (facts) {
    case 0:
        return -1;
    case 1:
        return kIconOther;
    case 2:
        return kIconPlane;
    case 3:
        // Three facts are a plane and one thing more, in the usual case. X and Y over time give
        // the plane series, X, Y and 20 planes the stack, and an angle wins over both; four facts
        // without an angle, such as a stack over time, fall to the default and give kIconOther.
        return angle ? kIconAngle : (time || wavelength) ? kIconPlaneSeries : kIconStack;
    default:
        return angle ? kIconAngle : kIconOther;
    }
}

// True from the first message that finds the application busy until the first one after it. It is
// shared by the class, and the widget's enabled state is switched together with it in OnMessage.
bool CDocumentTreeCtrl::s_suspended = false;

// This is the experiments' own image list lock, the one a job's thread holds while it adds images.
// It has to be recursive: OnMessage holds it while it calls Rebuild, Synchronise and
// RefreshExperimentLabels, which take it again on the same thread.
std::recursive_timed_mutex& CDocumentTreeCtrl::SynchronisationLock() {
    return CMirellExperiment::ImageListLock();
}

bool CDocumentTreeCtrl::IsSuspended() {
    return s_suspended;
}

CDocumentTreeCtrl::CDocumentTreeCtrl() {
    setIconSize(QSize(document_icons::kIconSize, document_icons::kIconSize));
    setIndentation(indentation() + 2);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setWeight(QFont::Weight(600));
    setFont(font);
    // Editing in place goes through this delegate, which leads the typed text to EndLabelEdit; the
    // default one would write it straight into the label.
    setItemDelegate(new LabelEditDelegate(*this));
    m_dragTimer.setInterval(kDragTimerMilliseconds);
    connect(&m_dragTimer, &QTimer::timeout, this, [this] { OnDragTimer(); });
    // A plain click on an image shows it, so that the viewer, the tree's mark and the tools' source
    // image all follow the image the operator picks; one on an experiment makes it the active document,
    // which File > Close and Save then act on. Ctrl and Shift clicks only select.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
            return;
        // Experiments are told apart by icon here. The root and the folders go to ShowImage too,
        // which refuses whatever has no image icon.
        if (!IsExperimentIcon(IconOf(item)))
            ShowImage(item);
        else if (auto* experiment = DataOf<CModelExperiment>(item))
            experiment->Activate();
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { ShowImage(item); });
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnExpanded(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { OnExpanded(item, false); });
    // Editing starts by the platform's edit key or by the Rename command, which calls editItem
    // itself. A double click is left out since it shows the image.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    // A Ctrl+click adds an item to the selection or takes it out.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Decoupled, so that a worker thread's message never touches the widgets.
    for (const std::type_info* type : kMessages)
        Subscribe(*type, kSubscribeDecoupled);
}

CDocumentTreeCtrl::~CDocumentTreeCtrl() {
    for (const std::type_info* type : kMessages)
        Unsubscribe(*type);
}

// The constructor leaves the tree empty, and it is filled here. Without a manager it still works,
// but no selection is published and no parameter observed.
bool CDocumentTreeCtrl::Create(QWidget* parent, const QRect& rect, UINT id) {
    setParent(parent);
    setGeometry(rect);
    setProperty("controlId", id);
    if (CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager()) {
        AddObservedID(manager->GetParamIds().documentTreeSel);
        manager->AddObserver(this);
    }
    Rebuild();
    show();
    return true;
}

// An empty list means that everything may have changed. The answer is to write the tree's own
// selection again, so that a text put there by somebody else gives way to what the tree shows.
void CDocumentTreeCtrl::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager();
    if (manager &&
        (changedIds.empty() || std::find(changedIds.begin(), changedIds.end(),
                                         manager->GetParamIds().documentTreeSel) != changedIds.end()))
        PublishSelection();
}

// A null item gives -1, which lies outside the experiment and image ranges. Callers rely on it to
// test itemAt or currentItem results without checking for null first.
int CDocumentTreeCtrl::IconOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kRoleIcon).toInt() : -1;
}

CString CDocumentTreeCtrl::NameOf(const QTreeWidgetItem* item) {
    return item ? CString(item->data(0, kRoleName).toString().toStdWString()) : CString();
}

// The number is stored even when the list has no picture for it, in which case the item keeps the
// picture it had. The kind tests read this role, so a change of icon across their ranges changes
// what the item is taken for.
void CDocumentTreeCtrl::SetIcon(QTreeWidgetItem& item, int icon) {
    item.setData(0, kRoleIcon, icon);
    const std::vector<QPixmap>& icons = document_icons::IconList();
    if (icon >= 0 && size_t(icon) < icons.size())
        item.setIcon(0, QIcon(icons[size_t(icon)]));
}

// Works the kind out anew from the image itself, so the item's element must still exist. An
// unknown kind becomes the colour icon, which keeps the item within the image ranges; an active
// one is moved up by 8, as from 4 to 12.
void CDocumentTreeCtrl::SetImageIcon(QTreeWidgetItem& item, bool active) {
    const int kind =
        item.data(0, kRoleData).value<quintptr>() ? GetImageIconKind(DataOf<CNDAImage>(&item)) : -1;
    const int normal = kind < 0 ? kIconColour : kind;
    SetIcon(item, active ? normal + kActiveImageIconOffset : normal);
}

void CDocumentTreeCtrl::OnExpanded(QTreeWidgetItem* item, bool expanded) {
    if (item)
        SetIcon(*item, ExpandedIcon(IconOf(item), expanded));
}

// The item stores the address without owning the object behind it, and the parent item owns the
// new item. The bare name is kept apart from the shown text because Relabel, UpdateSize and the
// name comparisons need it without the suffix.
QTreeWidgetItem* CDocumentTreeCtrl::NewItem(QTreeWidgetItem& parent, const CString& name,
                                            const CString& suffix, int icon, const void* data) {
    auto* item = new QTreeWidgetItem(&parent);
    item->setText(0, Text(name + suffix));
    item->setData(0, kRoleName, Text(name));
    item->setData(0, kRoleData, QVariant::fromValue(quintptr(data)));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    SetIcon(*item, icon);
    return item;
}

// Compares addresses only, so it may be asked about a model that is already gone. A null
// experiment finds nothing, because the items below the root are made with the address of a live
// model; Rebuild passes the result of a failed cast on that ground.
QTreeWidgetItem* CDocumentTreeCtrl::FindExperimentItem(const CModelExperiment* experiment) const {
    QTreeWidgetItem* root = Root();
    for (int i = 0; root && i < root->childCount(); ++i)
        if (DataOf<CModelExperiment>(root->child(i)) == experiment)
            return root->child(i);
    return nullptr;
}

// Looks at the experiment's direct children only; an image inside a collection's folder is not
// found.
QTreeWidgetItem* CDocumentTreeCtrl::FindImageItem(const CModelExperiment* experiment,
                                                  const CNDAImage* element) const {
    QTreeWidgetItem* experimentItem = FindExperimentItem(experiment);
    for (int i = 0; experimentItem && i < experimentItem->childCount(); ++i)
        if (DataOf<CNDAImage>(experimentItem->child(i)) == element)
            return experimentItem->child(i);
    return nullptr;
}

// Throws away all items and builds the tree from the open experiments. Item pointers held by a
// caller are dead afterwards. The viewer's image gets selected while it is added, but its active
// mark comes from a later UpdateActiveImage.
void CDocumentTreeCtrl::Rebuild() {
    const std::lock_guard reading(SynchronisationLock());
    // Must come before clear: ending a drag takes the highlight off its target item, which has to
    // exist for that.
    ForgetPressedItems();
    setUpdatesEnabled(false);
    clear();
    // Cleared before PublishSelection, which would otherwise read the item that clear has just
    // destroyed. With no current item left either, the published selection is empty until the tree
    // is filled.
    m_activeImage = nullptr;
    PublishSelection();
    auto* root = new QTreeWidgetItem(this);
    root->setText(0, QStringLiteral("Experiments"));
    root->setData(0, kRoleName, QStringLiteral("Experiments"));
    SetIcon(*root, kIconFolder);
    root->setExpanded(true);
    // Puts the open folder picture on the root whether or not the expansion above was signalled; a
    // second call would change nothing.
    OnExpanded(root, true);
    CModelExperiments* experiments = OpenExperiments();
    for (int32_t i = 0; experiments && i < experiments->GetChildCount(); ++i)
        if (CModelExperiment* experiment = experiments->GetExperiment(i))
            AddExperiment(*experiment);
    // The tree is now as the experiments are: a change undone later (a failed scan's image taken out
    // again) is a change to it, not a return to the state of the last pass.
    m_experimentStamp = experiments ? experiments->GetStateStamp() : 0;
    // The images of the experiment whose window is in front stay in sight also while the window shows none
    // of them, as after a scan that failed took its image out again.
    if (CModelImageViewerFace* viewer = ActiveImageViewer(); viewer && !viewer->GetImage())
        if (QTreeWidgetItem* item =
                FindExperimentItem(dynamic_cast<CModelExperiment*>(viewer->GetDocument()));
            item && item->childCount() > 0)
            item->setExpanded(true);
    setUpdatesEnabled(true);
}

// Needs the root to exist, as the new item is hung below it. The caller makes sure that the
// experiment has no item yet.
void CDocumentTreeCtrl::AddExperiment(CModelExperiment& experiment) {
    QTreeWidgetItem* item =
        NewItem(*Root(), experiment.GetName(), CString(), ExperimentIcon(experiment), &experiment);
    ShowPathAsTip(*item, experiment);
    Root()->setExpanded(true);
    const CNDImageCollection& images = *experiment.GetImageCollection();
    for (int32_t i = 0; i < images.GetCount(); ++i)
        if (CNDAImage* element = images.GetAt(i))
            AddElement(*item, *element);
    UpdateSize(*item);
}

// Calls itself for a collection, which becomes a folder with its elements below it. An image gets
// its size as suffix, and the experiment's total is brought up to date when the image hangs
// directly below it.
void CDocumentTreeCtrl::AddElement(QTreeWidgetItem& parent, CNDAImage& element) {
    if (CNDImageCollection* collection = element.AsImageCollection()) {
        QTreeWidgetItem* item = NewItem(parent, element.GetName(), CString(), kIconFolder, &element);
        for (int32_t i = 0; i < collection->GetCount(); ++i)
            if (CNDAImage* inner = collection->GetAt(i))
                AddElement(*item, *inner);
        return;
    }
    const CNDMultiDimImage* image = element.AsMultiDimImage();
    const uint64_t bytes = image ? image->GetDataSize() : 0;
    QTreeWidgetItem* item =
        NewItem(parent, element.GetName(), FormatSize(uint32_t(std::min<uint64_t>(bytes, UINT32_MAX))),
                GetImageIconKind(&element), &element);
    if (IsExperimentIcon(IconOf(&parent)))
        UpdateSize(parent);
    // The viewer's image is selected as soon as its item exists, so a rebuild does not lose the
    // highlight.
    if (CModelImageViewerFace* viewer = ActiveImageViewer(); viewer && viewer->GetImage() == &element)
        SelectAlone(item);
}

void CDocumentTreeCtrl::ShowPathAsTip(QTreeWidgetItem& experimentItem, const CModelExperiment& experiment) {
    const CString& path = experiment.PathName();
    experimentItem.setToolTip(0, Text(path.IsEmpty() ? experiment.GetName() : path));
}

void CDocumentTreeCtrl::UpdateSize(QTreeWidgetItem& experimentItem) {
    // Summed in 64 bits and limited at the end to what FormatSize takes. Three images of 2 GB each
    // make 6 GB, which is held at the 32-bit maximum and shown as 4096 MB.
    uint64_t bytes = 0;
    for (int i = 0; i < experimentItem.childCount(); ++i) {
        QTreeWidgetItem* child = experimentItem.child(i);
        if (!IsImageIcon(IconOf(child)))
            continue;
        if (const CNDMultiDimImage* image = DataOf<CNDAImage>(child)->AsMultiDimImage())
            bytes += image->GetDataSize();
    }
    // The label is built again from the bare name in the role, so the former size goes and does
    // not pile up behind the name.
    experimentItem.setText(
        0, Text(NameOf(&experimentItem) + FormatSize(uint32_t(std::min<uint64_t>(bytes, UINT32_MAX)))));
}

// Waits for the lock no longer than the timeout, since it runs on the thread of the widgets. On
// false the tree is untouched, and OnMessage then keeps the old stamp to try again.
bool CDocumentTreeCtrl::Synchronise() {
    std::unique_lock lock(SynchronisationLock(), std::defer_lock);
    if (!lock.try_lock_for(std::chrono::milliseconds(kSynchroniseTimeoutMilliseconds)))
        return false;
    SynchronisePass();
    return true;
}

// Brings the tree in line without rebuilding it, so items that stay keep their expansion and
// selection. It renames first, then takes out what is gone, then adds what is missing. Items may
// be deleted on the way, so callers must not go on using item pointers from before.
void CDocumentTreeCtrl::SynchronisePass() {
    ForgetPressedItems();
    if (!Root())
        Rebuild();
    CModelExperiments* experiments = OpenExperiments();
    // A renamed image keeps its item, which would otherwise go for its old name.
    for (int32_t i = 0; experiments && i < experiments->GetChildCount(); ++i)
        if (CModelExperiment* experiment = experiments->GetExperiment(i))
            if (QTreeWidgetItem* item = FindExperimentItem(experiment))
                RelabelImages(*experiment, *item);
    // Each call deletes at most one item and starts its search afresh, because a deletion shifts
    // the child indexes. The loop ends when a search finds nothing, and every round before has
    // made the tree smaller.
    while (RemoveOneStaleItem()) {
    }
    const bool seriesScan = IsSeriesScanning();
    for (int32_t i = 0; experiments && i < experiments->GetChildCount(); ++i) {
        CModelExperiment* experiment = experiments->GetExperiment(i);
        if (!experiment)
            continue;
        if (QTreeWidgetItem* item = FindExperimentItem(experiment))
            SynchroniseExperiment(*experiment, *item, seriesScan);
        else
            AddExperiment(*experiment);
    }
}

void CDocumentTreeCtrl::SynchroniseExperiment(CModelExperiment& experiment, QTreeWidgetItem& item,
                                              bool seriesScan) {
    const CNDImageCollection& images = *experiment.GetImageCollection();
    const int32_t count = images.GetCount();
    // During a series scan only the newest two images can have arrived since the last pass.
    const int32_t first = seriesScan && count > 2 ? count - 2 : 0;
    // In a series scan with 10 images this starts at index 8 and compares only the last two, so
    // the cost of a pass does not grow with the series.
    for (int32_t i = first; i < count; ++i) {
        CNDAImage* element = images.GetAt(i);
        if (!CLValidObject<0>::IsValid(element))
            continue;
        bool present = false;
        // Images are matched by address, not by name, so two images of the same name both get
        // their items.
        for (int c = 0; c < item.childCount() && !present; ++c)
            present = DataOf<CNDAImage>(item.child(c)) == element;
        if (present)
            continue;
        // A first child without an element merely holds the place while there is no image, and it
        // gives way when a real one arrives.
        if (item.childCount() > 0 && DataOf<void>(item.child(0)) == nullptr) {
            ForgetActiveImage(item.child(0));
            delete item.child(0);
        }
        AddElement(item, *element);
    }
}

// Deletes the first item found whose experiment is closed or whose image has left its experiment,
// and returns whether there was one. It returns right after a deletion, when its loop indexes no
// longer fit the tree.
bool CDocumentTreeCtrl::RemoveOneStaleItem() {
    QTreeWidgetItem* root = Root();
    for (int i = 0; root && i < root->childCount(); ++i) {
        QTreeWidgetItem* item = root->child(i);
        // An item belongs to its own model alone, never to another experiment of the same name: the
        // model is compared, never dereferenced, as a closed experiment's model is gone.
        CModelExperiment* experiment = DataOf<CModelExperiment>(item);
        // This test has to stand before the image list is read: the list belongs to the
        // experiment, and a closed one can no longer be asked for it.
        if (!IsOpen(experiment)) {
            // Goes before the delete, as it walks up from the marked image's item, which is
            // destroyed together with its experiment's item.
            ForgetActiveImage(item);
            delete item;
            return true;
        }
        const CNDImageCollection& images = *experiment->GetImageCollection();
        for (int c = 0; c < item->childCount(); ++c) {
            QTreeWidgetItem* child = item->child(c);
            if (!IsImageIcon(IconOf(child)))
                continue;
            // The child's pointer is compared with the live images and not followed, since the
            // image it names may already be destroyed.
            bool found = false;
            for (int32_t e = 0; e < images.GetCount() && !found; ++e)
                found = images.GetAt(e) == DataOf<CNDAImage>(child);
            if (!found) {
                ForgetActiveImage(child);
                delete child;
                UpdateSize(*item);
                return true;
            }
        }
    }
    return false;
}

void CDocumentTreeCtrl::RelabelImages(CModelExperiment& experiment, QTreeWidgetItem& item) {
    // The experiment's images are live; an item's own pointer may be stale and is only compared.
    const CNDImageCollection& images = *experiment.GetImageCollection();
    for (int32_t i = 0; i < images.GetCount(); ++i) {
        CNDAImage* element = images.GetAt(i);
        for (int c = 0; CLValidObject<0>::IsValid(element) && c < item.childCount(); ++c) {
            QTreeWidgetItem* child = item.child(c);
            if (DataOf<CNDAImage>(child) == element && NameOf(child) != element->GetName())
                Relabel(*child, element->GetName());
        }
    }
}

// Updates names, tips and icons of items that exist; it neither adds nor removes any. OnMessage
// runs it even when the stamp is unchanged, which is how a label comes to follow a rename or a
// save.
void CDocumentTreeCtrl::RefreshExperimentLabels() {
    const std::lock_guard reading(SynchronisationLock());
    QTreeWidgetItem* root = Root();
    CModelExperiments* experiments = OpenExperiments();
    for (int32_t e = 0; root && experiments && e < experiments->GetChildCount(); ++e) {
        CModelExperiment* experiment = experiments->GetExperiment(e);
        QTreeWidgetItem* item = FindExperimentItem(experiment);
        if (!item)
            continue;
        if (NameOf(item) != experiment->GetName())
            Relabel(*item, experiment->GetName());
        ShowPathAsTip(*item, *experiment);
        RelabelImages(*experiment, *item);
        const int icon = IconOf(item);
        // ExperimentIcon knows only the closed pictures, so the open state is read from the old
        // icon and added back. Without this, an expanded experiment would show the closed picture
        // after each refresh.
        const bool open = icon == 3 || icon == 11;
        const bool saved = ExperimentIcon(*experiment) == kIconExperimentSaved;
        SetIcon(*item, (saved ? kIconExperimentSaved : kIconExperimentChanged) + (open ? 1 : 0));
    }
}

void CDocumentTreeCtrl::OnMessage(CLSubscriptive* message) {
    // An image may leave its experiment by others than the tree, as a failed scan takes out its image: the
    // active item lets it go at once, since the item's next unmarking reads its image; the next pass takes
    // the item away.
    if (const auto* removal = dynamic_cast<TM_DOCUMENT_Image_WILL_BE_REMOVED*>(message)) {
        // Handled before the lock is tried, so that this message cannot be lost to a timeout. The
        // image's address is compared only, and its icon is not touched.
        if (m_activeImage && DataOf<CNDAImage>(m_activeImage) == removal->GetImage())
            m_activeImage = nullptr;
        return;
    }
    // A job writes the experiments it adds its images to on its own thread: the tree reads them only under
    // the lock of their image lists, and a message that does not get it leaves its work to the next.
    std::unique_lock reading(SynchronisationLock(), std::defer_lock);
    if (!reading.try_lock_for(std::chrono::milliseconds(kSynchroniseTimeoutMilliseconds)))
        return;
    // While a scan or job runs the tree is greyed, so that nobody renames, deletes or moves an image of
    // it, yet it goes on showing what is open: an experiment closed, the scan's image added, the window
    // in front. The first message after it rebuilds the tree.
    const bool busy = IsApplicationBusy();
    // Acts on the change of state only, so further messages during the same scan neither grey the
    // tree again nor rebuild it.
    if (busy && !s_suspended) {
        s_suspended = true;
        setEnabled(false);
    } else if (!busy && s_suspended) {
        // Rebuilt while still disabled, so the operator gets the tree back only once its items
        // match the experiments.
        Rebuild();
        s_suspended = false;
        setEnabled(true);
        // The rebuilt tree marks the image the viewer shows now, the scan's last one.
        UpdateActiveImage();
    }
    if (dynamic_cast<TM_SCN_IMAGESIZE_REDUCED*>(message)) {
        // A smaller image keeps its address and its name, and a pass would therefore find nothing
        // to do and leave the old size in the label. Only a rebuild reads the sizes of all images
        // again.
        Rebuild();
        RefreshExperimentLabels();
        UpdateActiveImage();
        return;
    }
    const auto* update = dynamic_cast<TM_APPLOGIC_UpdateGUI*>(message);
    // An update message counts only when it names models; a message of another type has to be a
    // model message.
    if (update ? update->GetModels().empty() : !dynamic_cast<TM_APPLOGIC_ModelMsg*>(message))
        return;
    CModelExperiments* experiments = OpenExperiments();
    const uint32_t stamp = experiments ? experiments->GetStateStamp() : 0;
    if (stamp != m_experimentStamp) {
        // The mark is taken off before the pass, which may delete the marked item.
        // UpdateActiveImage at the end sets it again on whatever item the viewer's image then has.
        if (m_activeImage) {
            SetImageIcon(*m_activeImage, false);
            m_activeImage = nullptr;
        }
        // A skipped pass leaves the stamp, so that the next message tries again.
        if (Synchronise())
            m_experimentStamp = stamp;
    }
    // Runs also after a skipped pass: the labels of the items already there can be brought up to
    // date without the missing ones.
    RefreshExperimentLabels();
    UpdateActiveImage();
}

// Selecting by code sends no itemClicked, so the highlight can follow the viewer without ShowImage
// being called in return.
void CDocumentTreeCtrl::SelectAlone(QTreeWidgetItem* item) {
    setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Call it before deleting the item, not after: it follows the parents of the marked image. Given
// an experiment's item it also covers a marked image below it, and it publishes at once so that
// the parameter stops naming that image.
void CDocumentTreeCtrl::ForgetActiveImage(const QTreeWidgetItem* item) {
    if (m_activeImage && IsWithin(m_activeImage, item)) {
        m_activeImage = nullptr;
        PublishSelection();
    }
}

// Moves the active mark to the image of the front viewer and highlights it. The old item must
// still exist, since unmarking reads its image; the places that delete items clear m_activeImage
// for that reason.
void CDocumentTreeCtrl::UpdateActiveImage() {
    try {
        // The member starts out null and stays so when no item matches; the search below also uses
        // it as its stop condition.
        QTreeWidgetItem* old = std::exchange(m_activeImage, nullptr);
        CModelImageViewerFace* viewer = ActiveImageViewer();
        auto* experiment = viewer ? dynamic_cast<CModelExperiment*>(viewer->GetDocument()) : nullptr;
        if (experiment) {
            QTreeWidgetItem* experimentItem = FindExperimentItem(experiment);
            // Without an item for the experiment there is nothing to mark, so the viewer's image
            // is not asked for and the search is skipped.
            CNDAImage* image = experimentItem ? viewer->GetImage() : nullptr;
            for (int i = 0; image && i < experimentItem->childCount() && !m_activeImage; ++i)
                if (DataOf<CNDAImage>(experimentItem->child(i)) == image)
                    m_activeImage = experimentItem->child(i);
            // When the same image stays active, its mark is not taken off and put on again.
            if (old && old != m_activeImage)
                SetImageIcon(*old, false);
            if (m_activeImage) {
                SetImageIcon(*m_activeImage, true);
                SelectAlone(m_activeImage);
            } else if (experimentItem && (GetExperimentItem(currentItem()) != experimentItem ||
                                          IsImageIcon(IconOf(currentItem())))) {
                // A window that shows no image, a new experiment's or the one of a scan that failed, has its
                // experiment marked: the image of the window in front before, or the one it showed before
                // the scan, would pass for its own.
                SelectAlone(experimentItem);
            }
        } else if (old && GetExperimentItem(old)) {
            // With no image window of an experiment in front the mark goes but the highlight
            // stays. If there is no viewer at all, PublishSelection then takes the current item.
            SetImageIcon(*old, false);
        }
        viewport()->update();
    } catch (CLErrorPtr&) {
        // The error list holds it from its making.
    } catch (const std::exception& error) {
        // An error is reported and goes no further, so the selection below is still published with
        // whatever mark was reached.
        CLMessageManager::GetInstance()->AddGenericError(CString::FromUtf8(error.what()), CString(__FILE__),
                                                         __LINE__);
    }
    PublishSelection();
}

// Writes the marked image; without a mark it writes nothing while an image viewer is in front, and
// the current item when there is none. The text stays empty unless the item is an image whose
// experiment is open and whose element is valid, so an empty text also clears an earlier choice.
void CDocumentTreeCtrl::PublishSelection() {
    CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager();
    if (!manager)
        return;
    CString selection;
    // With another window than an image window in front (a sheet), the image the tree marks stays
    // chosen: the person sees it so.
    QTreeWidgetItem* chosen = m_activeImage ? m_activeImage : ActiveImageViewer() ? nullptr : currentItem();
    QTreeWidgetItem* experimentItem = GetExperimentItem(chosen);
    if (chosen && IsImageIcon(IconOf(chosen)) && experimentItem && experimentItem != chosen) {
        auto* experiment = DataOf<CModelExperiment>(experimentItem);
        auto* element = DataOf<CNDAImage>(chosen);
        // The experiment is checked first: once it is closed, the images of its items are not to
        // be relied on either.
        if (IsOpen(experiment) && CLValidObject<0>::IsValid(element))
            selection = CModelApplication::GetSelectionText(element, experiment);
    }
    // Written as the manager's observer, the tree hears nothing of its own text.
    const bool observing = GetChangeManager() == &manager->GetOwnChangeManager();
    CLSubjectFullAccess access = observing ? GetFullAccess() : manager->GetSubjectFullAccess();
    access->SetValue(manager->GetParamIds().documentTreeSel, selection);
}

bool CDocumentTreeCtrl::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_COMMAND && LOWORD(message.WParam()) == kSynchroniseCommand) {
            // The result is ignored on purpose of the command alone: when the lock is busy the
            // tree stays as it is, and the stamp is not touched.
            Synchronise();
            return true;
        }
    }
    // The layout gives the tree at most half of the height it proposes, less 5.
    if (AnswerSizeQuery(event, [](SIZEINFO& size) {
            // A proposed height of 600 gives a maximum of 600 / 2 - 5 = 295, while the desired
            // height is a fixed 100.
            size.szMax = SIZE{size.szMin.cx, size.szMin.cy / 2 - 5};
            size.szDesired = SIZE{0, 100};
        }))
        return true;
    // Greyed while a scan or job runs, the tree keeps its right-click: passed on, it would reach the main
    // window, which offers its bars and docks over a tree that offers nothing then.
    if (event->type() == QEvent::ContextMenu && !isEnabled()) {
        event->accept();
        return true;
    }
    return QTreeWidget::event(event);
}

// An experiment's item is returned as its own experiment, so callers that want an image compare
// the result with what they passed in. The root, an item outside any experiment and null give
// null.
QTreeWidgetItem* CDocumentTreeCtrl::GetExperimentItem(QTreeWidgetItem* item) {
    while (item && !IsExperimentIcon(IconOf(item)))
        item = item->parent();
    return item;
}

CString CDocumentTreeCtrl::EditTextOf(const QTreeWidgetItem* item) {
    if (!item)
        return CString();
    return IsImageIcon(IconOf(item)) ? NameOf(item) : CString(item->text(0).toStdWString());
}

void CDocumentTreeCtrl::EndLabelEdit(QTreeWidgetItem* item, const CString& typed) {
    if (!item)
        return;
    // Tested before anything else, so a name with a reserved character changes neither the model
    // nor the label.
    if (typed.FindOneOf(kReservedCharacters) >= 0) {
        ShowMessageBox(L"A file name cannot contain any of the following characters: \n\n\\ / : * ? \" < > |",
                       nullptr, kNoticeStyle);
        return;
    }
    // A name that is too long is shortened and still used; the notice about it follows at the end,
    // after the rename.
    const bool cut = typed.GetLength() > kMaxNameLength;
    const CString text = cut ? typed.Left(kMaxNameLength) : typed;
    const CString oldText = EditTextOf(item);
    QTreeWidgetItem* experimentItem = GetExperimentItem(item);
    if (item == Root()) {
        if (!typed.IsEmpty() && typed != oldText)
            item->setText(0, Text(typed));
    } else if (experimentItem == item) {
        auto* experiment = DataOf<CModelExperiment>(item);
        if (!text.IsEmpty() && experiment) {
            // Only the file-name part of the path changes, never a folder of the same name.
            const CString path = experiment->GetPathName();
            // The typed text stands for the name without its extension, so the one the path had is
            // put back behind it.
            const CString newName = text + CLPath::GetExtension(path);
            experiment->SetName(newName);
            if (!path.IsEmpty())
                experiment->SetPathName(CLPath::GetDirectory(path) + newName, false);
            experiment->SetModified(true);
            // The name is read back from the experiment and stored before UpdateSize, which builds
            // the label from this role.
            item->setData(0, kRoleName, Text(experiment->GetName()));
            ShowPathAsTip(*item, *experiment);
            UpdateSize(*item);
        }
    } else if (experimentItem && text != oldText && !text.IsEmpty()) {
        auto* element = DataOf<CNDAImage>(item);
        auto* experiment = DataOf<CModelExperiment>(experimentItem);
        if (element && experiment) {
            // Within this experiment, not within every experiment that shares its name.
            if (!experiment->IsImageNameFree(text)) {
                platform::ShowMessageBox(L"Name not unique ... skipped!", L"Error", MB_OK);
            } else {
                // The model takes the name before the label does. If this call throws, the item
                // still shows the old name, which is then still the true one.
                element->SetNameAndComment(text, element->GetComment());
                element->SetModified(true);
                Relabel(*item, text);
                SelectAlone(item);
            }
        }
    }
    if (cut)
        ShowMessageBox(L"The length of a file name is restricted to 20 characters.\n", nullptr, kNoticeStyle);
}

// Appends "_1" until no image directly below the target has the name. With "Cell" and "Cell_1"
// there, "Cell" becomes "Cell_1" and then "Cell_1_1". It ends because each round makes the name
// longer and the children are finite in number.
CString CDocumentTreeCtrl::MakeMoveName(const QTreeWidgetItem& experimentItem, const CString& name) {
    CString candidate = name;
    const auto taken = [&experimentItem](const CString& text) {
        for (int i = 0; i < experimentItem.childCount(); ++i)
            if (IsImageIcon(IconOf(experimentItem.child(i))) && NameOf(experimentItem.child(i)) == text)
                return true;
        return false;
    };
    while (taken(candidate))
        candidate += L"_1";
    return candidate;
}

// Accepts an image as source and an experiment as target, nothing else. True means that the
// application was asked to move the image; the items themselves are put right by the pass that
// DropItem runs afterwards.
bool CDocumentTreeCtrl::MoveImage(QTreeWidgetItem* source, QTreeWidgetItem* target) {
    if (!source || !target || !IsExperimentIcon(IconOf(target)) || !IsImageIcon(IconOf(source)))
        return false;
    CModelApplication* application = CModelApplication::GetInstance();
    QTreeWidgetItem* sourceExperiment = GetExperimentItem(source);
    if (!application || !sourceExperiment)
        return false;
    const auto open = [](QTreeWidgetItem* item) {
        auto* experiment = DataOf<CModelExperiment>(item);
        // An experiment that has closed since its item was made is passed on as null instead of as
        // a dead address.
        return IsOpen(experiment) ? experiment : nullptr;
    };
    application->MoveImage(MakeMoveName(*target, NameOf(source)), open(target), NameOf(source),
                           open(sourceExperiment));
    UpdateSize(*sourceExperiment);
    return true;
}

bool CDocumentTreeCtrl::DropItem(QTreeWidgetItem* source, QTreeWidgetItem* target) {
    // A drop on the item itself, on its direct parent or on something below it would move nothing
    // or put the item into itself. An image let go over its own experiment therefore only beeps,
    // as does a drop on empty space, which MoveImage refuses for its null target.
    bool ownFamily = target == source || (source && target == source->parent());
    for (QTreeWidgetItem* up = target; up && !ownFamily; up = up->parent())
        ownFamily = up == source;
    if (!ownFamily && MoveImage(source, target)) {
        SynchronisePass();
        return true;
    }
    platform::MessageBeep(MB_OK);
    return false;
}

std::vector<platform::MenuItem> CDocumentTreeCtrl::ContextMenuFor(QTreeWidgetItem* item) const {
    using platform::MenuItem;
    // An empty list stands for no menu at all, as for the root and the folders, and
    // contextMenuEvent then opens none.
    const MenuItem browse{kCommandBrowseImages, L"Browse Images"};
    if (!item)
        return {{kCommandHide, L"&Hide"}, {kCommandCloseAll, L"&CloseAll"}, {}, browse};
    const int icon = IconOf(item);
    // This Close and the Delete further down send the same command; DeleteSelection tells by the
    // current item whether an experiment is to be closed or images are to be deleted.
    if (IsExperimentIcon(icon) || (IsImageIcon(icon) && selectedItems().size() >= 2))
        return {{kCommandDelete, L"Close"}, {}, browse};
    if (!IsImageIcon(icon))
        return {};
    DWORD formats = 0;
    const bool canExport = CModelExperiment::GetExportFormats(DataOf<CNDAImage>(item), formats);
    return {{kCommandActivate, L"&Activate"},
            {kCommandNewWindow, L"&New Window"},
            {},
            {kCommandDelete, L"&Delete"},
            {kCommandRename, L"&Rename"},
            {kCommandExport, L"&Export", canExport ? 0u : platform::MF_GRAYED},
            {},
            browse,
            {kCommandProperties, L"&Properties"}};
}

void CDocumentTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
    QTreeWidgetItem* item = itemAt(event->pos());
    // The commands work on the current item, so a right-click outside the selection moves the
    // selection there first. On an item already selected it stays, so that several images can be
    // deleted together.
    if (item && !item->isSelected()) {
        SelectAlone(item);
    }
    const std::vector<platform::MenuItem> menu = ContextMenuFor(item);
    const QPoint screen = event->globalPos();
    const UINT command = menu.empty() ? 0 : platform::TrackPopupMenu(menu, POINT{screen.x(), screen.y()});
    if (command) {
        // The command runs once the click that opened the menu is handled: a dialog it opens must not
        // run its loop inside the press, which would keep the button held for every window meanwhile.
        QMetaObject::invokeMethod(
            this, [this, command] { OnCommand(command); }, Qt::QueuedConnection);
    } else if (m_activeImage && selectedItems().size() < 2) {
        // Left without a command, the highlight goes back to the image shown, which the tools work on; a
        // selection of several stays for the next menu.
        SelectAlone(m_activeImage);
    }
}

void CDocumentTreeCtrl::keyPressEvent(QKeyEvent* event) {
    // While a name is being edited, Delete belongs to the text and must not remove the image.
    if (event->key() == Qt::Key_Delete && state() != EditingState && !selectedItems().isEmpty()) {
        DeleteSelection();
        return;
    }
    // Kept only to see whether the keys moved the current item; it is compared and not followed
    // after the base class has run.
    const QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    // An image the keys move to is shown as a click shows it, and the keys stay with the tree; with Shift
    // or Ctrl they only select.
    if (currentItem() != before && !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) &&
        ShowImage(currentItem()))
        setFocus();
}

// The result tells whether the command belongs to the tree, not whether something happened. The
// first group needs no item, so it is answered before the current one is looked at.
bool CDocumentTreeCtrl::OnCommand(UINT command) {
    QTreeWidgetItem* item = currentItem();
    switch (command) {
    case kCommandClose:
        CloseActiveExperiment();
        return true;
    case kCommandCloseAll:
        CloseAll();
        return true;
    case kCommandHide:
        Hide();
        return true;
    case kCommandBrowseImages:
        BrowseImages();
        return true;
    default:
        break;
    }
    // The item commands pass over the root, collections and items without an element.
    const int icon = IconOf(item);
    // A known item command without a suitable item counts as handled and does nothing, while an
    // unknown one is still reported as not handled.
    if (!item || icon == kIconFolder || icon == kIconFolder + 1 ||
        !item->data(0, kRoleData).value<quintptr>())
        return command == kCommandDelete || command == kCommandNewWindow || command == kCommandActivate ||
               command == kCommandProperties || command == kCommandExport || command == kCommandRename;
    switch (command) {
    case kCommandDelete:
        DeleteSelection();
        return true;
    case kCommandNewWindow:
        ShowInNewWindow(item);
        return true;
    case kCommandActivate:
        ShowImage(item);
        return true;
    case kCommandProperties:
        ShowProperties(item);
        return true;
    case kCommandExport:
        ExportImage();
        return true;
    case kCommandRename:
        if (IsImageIcon(icon))
            editItem(item);
        return true;
    default:
        return false;
    }
}

// Goes through the dock's descriptor and not the widget's own hide, so that the descriptor's state
// and what is on screen agree.
void CDocumentTreeCtrl::Hide() {
    CDescriptorSurface* surface = CDescriptorSurface::Get();
    if (CDescriptorDocumentTreeView* descriptor = surface ? surface->FindDocumentTreeDescriptor() : nullptr) {
        descriptor->SetVisible(false);
        descriptor->ApplyVisibility();
    }
}

void CDocumentTreeCtrl::BrowseImages() {
    CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager();
    if (!manager)
        return;
    const CString browser = manager->GetTree().GetExperimentBrowserPath();
    const CApp_ApplicationManager::SParamIds& ids = manager->GetParamIds();
    CString global;
    // Read before the first write, whose update might change it, so the test below judges by the
    // value from before.
    manager->GetSubject().GetValue(ids.globalApplicationTree, global);
    // Each write runs the manager's update, which starts the browser on the selection.
    manager->GetSubjectFullAccess()->SetValue(ids.applicationTreeSel, browser);
    if (global.IsEmpty())
        manager->GetSubjectFullAccess()->SetValue(ids.globalApplicationTree, browser);
}

void CDocumentTreeCtrl::ShowInNewWindow(QTreeWidgetItem* item) {
    QTreeWidgetItem* experimentItem = GetExperimentItem(item);
    if (!experimentItem || experimentItem == item || !IsOpen(DataOf<CModelExperiment>(experimentItem)))
        return;
    auto* experiment = DataOf<CModelExperiment>(experimentItem);
    // Taken from the item while that surely exists. After the window has opened, the address
    // serves only to find the new item, and if none is found ShowImage does nothing with the null
    // it gets.
    const auto* element = DataOf<CNDAImage>(item);
    auto* windows = dynamic_cast<CModelViewsFace*>(experiment->GetWindows());
    // The new window's start can rebuild the tree, so the image's item is looked up again after it.
    if (windows && windows->OpenImageWindow())
        ShowImage(FindImageItem(experiment, element));
}

void CDocumentTreeCtrl::ShowProperties(QTreeWidgetItem* item) {
    QTreeWidgetItem* experimentItem = GetExperimentItem(item);
    auto* element = DataOf<CNDAImage>(item);
    if (!experimentItem || experimentItem == item || !element)
        return;
    auto* experiment = DataOf<CModelExperiment>(experimentItem);
    {
        // The inner block destroys the dialog, which refers to the image and the experiment,
        // before the tree is rebuilt.
        CDlgImageProperties dialog(*element, experiment, this);
        dialog.DoModal();
    }
    // The dialog may have renamed the image: its item is found again by its element.
    Rebuild();
    QTreeWidgetItem* again = FindExperimentItem(experiment);
    for (int i = 0; again && i < again->childCount(); ++i)
        if (DataOf<CNDAImage>(again->child(i)) == element) {
            ShowImage(again->child(i));
            break;
        }
}

// Closes whichever experiment is active, so a caller that means a certain one activates it first.
// With asked set the command is told that the question about saving has already been put.
void CDocumentTreeCtrl::CloseActiveExperiment(bool asked) {
    try {
        CCommandLogic::GetInstance()->ExecuteAndRelease(new CCmdFileClose(asked));
    } catch (CLErrorPtr& error) {
        ShowErrorBox(error);
    }
    // Runs after a failed or cancelled close as well; the pass then finds the experiment still
    // open and keeps its item.
    SynchronisePass();
}

void CDocumentTreeCtrl::CloseAll() {
    CModelExperiments* experiments = OpenExperiments();
    // Every question comes before any experiment closes, so that a Cancel at a later one keeps them all.
    for (int32_t i = 0; experiments && i < experiments->GetChildCount(); ++i)
        if (auto* experiment = dynamic_cast<CModelExperiment*>(experiments->GetChild(i));
            experiment && experiment->IsModified() &&
            (experiment->Activate() != S_OK || !OfferToSaveBeforeClosing(*experiment)))
            return;
    for (int32_t count = experiments ? experiments->GetChildCount() : 0; count > 0;) {
        CloseActiveExperiment(true);
        // Stops when a close has not lowered the count, as otherwise one experiment that stays
        // open would keep the loop running for ever. From 3 open experiments, a close that leaves
        // 2 goes on with 2; one that still leaves 3 ends it.
        if (experiments->GetChildCount() >= count)
            break;
        count = experiments->GetChildCount();
    }
}

void CDocumentTreeCtrl::DeleteSelection() {
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    // The current item decides: if it is an experiment, that one is closed and the rest of the
    // selection is left alone. It is closed only once its activation succeeded, since the close
    // acts on the active document.
    if (IsExperimentIcon(IconOf(item))) {
        if (auto* experiment = DataOf<CModelExperiment>(item); experiment && experiment->Activate() == S_OK)
            CloseActiveExperiment();
        return;
    }
    if (ShowMessageBox(L"Do you really want to delete this image(s) ?", nullptr, kQuestionStyle) !=
        kMessageBoxFirstButton)
        return;
    // Any drag or remembered press ends here, as it could point at one of the items deleted below.
    ForgetPressedItems();
    // The current item can lie outside the selection, for example after a Ctrl+click took it out.
    // Then it alone is deleted and the selected ones stay.
    QList<QTreeWidgetItem*> doomed = selectedItems();
    if (!doomed.contains(item))
        doomed = {item};
    std::vector<QTreeWidgetItem*> touched;
    for (QTreeWidgetItem* image : doomed) {
        QTreeWidgetItem* experimentItem = GetExperimentItem(image);
        auto* element = DataOf<CNDAImage>(image);
        if (!experimentItem || experimentItem == image || !element)
            continue;
        auto* experiment = DataOf<CModelExperiment>(experimentItem);
        // The item goes with its element, so that no item keeps a destroyed one.
        if (!experiment || !experiment->RemoveImage(element, false))
            continue;
        // Cleared before the delete, so that neither PublishSelection nor the next unmarking reads
        // a destroyed item.
        if (image == m_activeImage)
            m_activeImage = nullptr;
        delete image;
        // An experiment is noted once however many of its images go: three images out of one
        // experiment lead to a single refresh, made after all removals.
        if (std::find(touched.begin(), touched.end(), experimentItem) == touched.end())
            touched.push_back(experimentItem);
    }
    for (QTreeWidgetItem* experimentItem : touched) {
        DataOf<CModelExperiment>(experimentItem)->UpdateParentGUI();
        UpdateSize(*experimentItem);
    }
    PublishSelection();
}

// Uses the same format query as the context menu, so the Export entry is greyed for the images
// that are refused here.
bool CDocumentTreeCtrl::CanExport() const {
    QTreeWidgetItem* item = currentItem();
    DWORD formats = 0;
    return item && IsImageIcon(IconOf(item)) && GetExperimentItem(item) &&
           CModelExperiment::GetExportFormats(DataOf<CNDAImage>(item), formats);
}

void CDocumentTreeCtrl::ExportImage() {
    if (!CanExport())
        return;
    QTreeWidgetItem* item = currentItem();
    auto* experiment = DataOf<CModelExperiment>(GetExperimentItem(item));
    auto* element = DataOf<CNDAImage>(item);
    DWORD formats = 0;
    CModelExperiment::GetExportFormats(element, formats);
    std::vector<std::wstring> extensions;
    platform::FileDialogOptions options;
    options.open = false;
    options.title = L"Save As";
    options.overwritePrompt = true;
    options.pathMustExist = true;
    // Filter entries and extensions are added in step, which is what lets the dialog's filter
    // index pick the extension below. A new format needs both, in the same place.
    if (formats & CModelExperiment::kExportTiff) {
        options.filter += L"Export-Volume-Tiff (*.tif)|*.tif|";
        extensions.push_back(L".tif");
    }
    if (formats & CModelExperiment::kExportAvi) {
        options.filter += L"Export-Animation-Avi (*.avi)|*.avi|";
        extensions.push_back(L".avi");
    }
    options.filter += L"|";
    // The dialog wants the extension without its point, so ".tif" is passed as "tif".
    options.defaultExtension = extensions.front().substr(1);
    std::wstring path;
    int filterIndex = 1;
    if (platform::DoFileDialog(options, path, &filterIndex) != IDOK || path.empty())
        return;
    CString name(path.c_str());
    // The filter index counts from 1. With both formats on offer, index 2 picks the second
    // extension, ".avi"; a value outside the list is pulled to its nearest end.
    const CString chosen(
        extensions[size_t(std::clamp<int>(filterIndex, 1, int(extensions.size())) - 1)].c_str());
    // An extension the person typed is kept, even when another filter was chosen.
    if (CLPath::GetExtension(name).IsEmpty())
        name += chosen;
    int frameRate = 0;
    // The final name decides, not the filter, and upper or lower case makes no difference. For
    // another format the rate stays 0, and a Cancel in the rate dialog drops the whole export.
    if (name.Right(4).CompareNoCase(L".avi") == 0) {
        CDialog_AVIFrameRate dialog(this);
        if (dialog.DoModal() != IDOK)
            return;
        frameRate = CDialog_AVIFrameRate::GetFrameRate();
    }
    const CNDImageDescription* description = element->AsMultiDimImage()->GetDescription();
    if (description && description->GetDataSize() > kLargeExportBytes)
        ShowMessageBox(L"You are exporting more than 100MB.\nThis can take a long time.\n\nPlease Wait !",
                       nullptr, kNoticeStyle);
    try {
        experiment->ExportImage(element, name, frameRate);
    } catch (CLErrorPtr& error) {
        ShowErrorBox(error);
    }
}

void CDocumentTreeCtrl::mousePressEvent(QMouseEvent* event) {
    // A press only remembers the item and the place; whether it is a click or a drag shows in
    // mouseMoveEvent once the pointer has gone far enough.
    if (event->button() == Qt::LeftButton) {
        m_pressed = itemAt(event->position().toPoint());
        m_pressedAt = event->position().toPoint();
    }
    QTreeWidget::mousePressEvent(event);
}

void CDocumentTreeCtrl::mouseMoveEvent(QMouseEvent* event) {
    // Kept for OnDragTimer, which gets no event of its own and scrolls by the last known position.
    m_cursor = event->position().toPoint();
    if (!m_dragging && (event->buttons() & Qt::LeftButton) && m_pressed &&
        (m_cursor - m_pressedAt).manhattanLength() >= QApplication::startDragDistance())
        BeginDrag(std::exchange(m_pressed, nullptr));
    if (!m_dragging) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    SetDropTarget(itemAt(m_cursor));
}

void CDocumentTreeCtrl::mouseReleaseEvent(QMouseEvent* event) {
    m_pressed = nullptr;
    if (!m_dragging || event->button() != Qt::LeftButton) {
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    // Taken before EndDrag, which clears the member.
    QTreeWidgetItem* source = m_dragSource;
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // The drag ends before the drop is carried out: the mouse must be free again for a message
    // box, and the drop's pass may delete the items a drag points at.
    EndDrag();
    try {
        DropItem(source, target);
    } catch (CLErrorPtr& error) {
        ShowErrorBox(error);
    } catch (...) {
        ShowMessageBox(L"Unknown transfer error!\n", nullptr, kNoticeStyle);
    }
}

bool CDocumentTreeCtrl::BeginDrag(QTreeWidgetItem* item) {
    if (!item || IsExperimentIcon(IconOf(item)) || IconOf(item) == kIconFolder)
        return false;
    // The item's picture and label follow the pointer as its cursor, held at the picture's corner.
    m_dragImage = viewport()->grab(visualItemRect(item));
    // Nothing to grab, as for an item that is not visible, means no drag, and no state has been
    // changed yet.
    if (m_dragImage.isNull())
        return false;
    viewport()->setCursor(QCursor(m_dragImage, 0, 0));
    m_dragging = true;
    m_dragSource = item;
    m_dropTarget = nullptr;
    m_scrollTicks = 0;
    // With the mouse grabbed, moves and the release reach the viewport also from outside it.
    // Scrolling beyond the edge and the end of the drag both depend on that; EndDrag must release
    // it.
    viewport()->grabMouse();
    m_dragTimer.start();
    return true;
}

// Moves the highlight from the old target to the new one, with null for no target. The old item is
// written to, so it must still exist; an empty value gives it back its normal background.
void CDocumentTreeCtrl::SetDropTarget(QTreeWidgetItem* item) {
    if (item == m_dropTarget)
        return;
    if (m_dropTarget)
        m_dropTarget->setData(0, Qt::BackgroundRole, QVariant());
    m_dropTarget = item;
    if (m_dropTarget)
        m_dropTarget->setData(0, Qt::BackgroundRole, palette().brush(QPalette::Highlight));
}

void CDocumentTreeCtrl::EndDrag() {
    // First, while the target item still exists, since its highlight is taken off here.
    SetDropTarget(nullptr);
    viewport()->unsetCursor();
    m_dragImage = QPixmap();
    viewport()->releaseMouse();
    m_dragTimer.stop();
    m_dragging = false;
    m_dragSource = nullptr;
    m_scrollTicks = 0;
}

// To be called before items are deleted. It ends a drag under way and drops the pressed item, so
// that a later mouse move or release does not use an item that is gone.
void CDocumentTreeCtrl::ForgetPressedItems() {
    if (m_dragging)
        EndDrag();
    m_pressed = nullptr;
}

void CDocumentTreeCtrl::OnDragTimer() {
    const int top = 0;
    const int bottom = viewport()->height();
    // Inside the viewport the tree does not scroll by itself, and mouseMoveEvent sets the target
    // there.
    if (!m_dragging || (m_cursor.y() >= top && m_cursor.y() <= bottom))
        return;
    // The zone is one line high: within it the tree scrolls slowly, beyond it on every tick.
    const int zone = std::max(1, sizeHintForRow(0));
    const bool below = m_cursor.y() > bottom;
    // With a line of 16 and a height of 300, a pointer at 310 is in the near zone and scrolls on
    // every third tick, while one at 320 is past 316 and scrolls on each. The tick counter stands
    // still while the pointer is far.
    const bool far = below ? m_cursor.y() > bottom + zone : m_cursor.y() < top - zone;
    if (far || ++m_scrollTicks % 3 == 0) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() + (below ? 1 : -1) * bar->singleStep());
    }
    // The pointer is outside, so the row at the edge becomes the target. It is looked up after
    // scrolling, so that it is the row now visible there.
    SetDropTarget(below ? itemAt(QPoint(1, bottom - 1)) : itemAt(QPoint(1, top)));
}

// Returns whether an image was shown. Null, folders, experiments and images of a closed experiment
// give false and change nothing, so callers may pass on whatever item they have.
bool CDocumentTreeCtrl::ShowImage(QTreeWidgetItem* item) {
    QTreeWidgetItem* experimentItem = GetExperimentItem(item);
    if (!item || !IsImageIcon(IconOf(item)) || !experimentItem || !DataOf<CNDAImage>(item))
        return false;
    auto* experiment = DataOf<CModelExperiment>(experimentItem);
    if (!IsOpen(experiment))
        return false;
    // If the experiment's own viewer is in front, it changes its picture in place and the keyboard
    // focus returns to the tree. Otherwise the experiment's windows are asked to show the image.
    if (auto* viewer = dynamic_cast<CModelImageViewer*>(ActiveImageViewer());
        viewer && viewer->GetDocument() == experiment) {
        // The viewer is given the bare name, without the size the label shows.
        viewer->SelectImage(NameOf(item));
        setFocus();
        return true;
    }
    auto* windows = dynamic_cast<CModelViewsFace*>(experiment->GetWindows());
    if (!windows)
        return false;
    windows->ShowImage(DataOf<CNDAImage>(item));
    return true;
}
