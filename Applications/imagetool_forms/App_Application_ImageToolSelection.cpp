/*
 * Shows the children of the selected application tree node as a grid of thumbnails and turns a
 * click on one into a longer path in the manager's subject. The chooser writes the children into a
 * list parameter, to which the grid's own parameter is connected; the grid copies that list and
 * answers requests by index from the copy. A hover or click makes an entry current and posts a
 * command to the chooser, which extends the path on a click. The changed path comes back through
 * OnUpdate and refills the list, so the grid moves one level down without being rebuilt.
 */
#include "Applications/imagetool_forms/App_Application_ImageToolSelection.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "imagetools/processing/PreviewImageCreating.h"
#include "workspace/documents/ThumbnailWnd.h"

#include <QResizeEvent>
#include <algorithm>

namespace {

constexpr const wchar_t* kSourceImageName = L"SrcImageName";
constexpr const wchar_t* kSelectionName = L"ApplicationSelection";
constexpr const wchar_t* kSelectionListName = L"SelectionListID";

// The constant exists for its initialiser, which registers the chooser's description maker during
// static initialisation, before anything asks for one by class name.
const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        CApp_ApplicationManager::kChooserClass, [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_ImageToolSelection::SAppDescription>(treeId);
        });
    return true;
}();

bool Contains(const std::vector<uint32_t>& ids, uint32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

// The thumbnail grid.

CWnd_ImagePreView_ToolPreview::CWnd_ImagePreView_ToolPreview(const CApp_ApplicationManager* manager)
    : CWnd_ImagePreView(true, false, nullptr), m_manager(manager) {
    // These are the grid's own parameters, empty until SetParentIds connects them; their types
    // match those of the chooser.
    CLSubject& subject = GetOwnSubject();
    m_sourceImageId = subject.AddParamTyped(kSourceImageName, CString());
    m_selectionListId = subject.AddParamTyped(kSelectionListName, CLSubject(true));
}

CWnd_ImagePreView_ToolPreview::~CWnd_ImagePreView_ToolPreview() {
    Destroy();
}

// Connecting is done by id, so it does not matter that the list has another name in the chooser's
// subject.
void CWnd_ImagePreView_ToolPreview::SetParentIds(uint32_t sourceImageId, uint32_t selectionListId) {
    ConnectSubjectID(sourceImageId, m_sourceImageId);
    ConnectSubjectID(selectionListId, m_selectionListId);
}

// More than a query: it copies the list into m_entries, and the lookups by index or name use that
// copy. It must therefore run after a list change before indices are used. If the read fails, the
// local list stays empty and the count is 0.
int CWnd_ImagePreView_ToolPreview::GetImageCount() {
    CLSubject list(true);
    GetOwnSubject().GetValue(m_selectionListId, list);
    m_entries = list;
    m_entryCount = uint32_t(m_entries.GetParamCount());
    return int(m_entryCount);
}

bool CWnd_ImagePreView_ToolPreview::SelectionAt(int index, CApp_ApplicationSelection& selection) const {
    // The negative case is tested first, because the cast would turn -1 into a huge unsigned
    // number.
    if (index < 0 || uint32_t(index) >= m_entryCount)
        return false;
    const CLParam* param = m_entries.GetParam(index);
    return param && param->GetValue(selection);
}

bool CWnd_ImagePreView_ToolPreview::GetImageInfo(int index, SImageInfo& info) {
    CApp_ApplicationSelection selection;
    if (!SelectionAt(index, selection))
        return false;
    // The tree id is the caption to begin with, so an entry still has a label when there is no
    // manager to give a better one.
    CString caption = selection.treeId, text, tip;
    if (m_manager)
        m_manager->GetApplicationTexts(selection.treeId, caption, text, tip);
    // Naming the label parameter after the tree id is what lets MakeCurrent get from a thumbnail's
    // label id back to its entry.
    info.labelParamName = selection.treeId;
    info.label = caption;
    info.descriptionName = caption;
    info.descriptionKey = text;
    info.sourceParamName = kSourceImageName;
    GetOwnSubject().GetValue(m_sourceImageId, info.sourceText);
    // An entry with a sub path gets a gallery button; its press arrives in OnGallerySelected and
    // leads to that sub path.
    info.galleryButton = !selection.subPath.IsEmpty();
    info.galleryKind = info.galleryButton ? 2 : 0;
    info.helpId = int(selection.nodeId);
    return true;
}

// Null means that there is no picture to make: the index is out of range, the description is not
// valid or it offers no creator. A creator belongs to the caller.
std::unique_ptr<CPreviewImageCreating> CWnd_ImagePreView_ToolPreview::CreateImageSource(int index) {
    CApp_ApplicationSelection selection;
    if (!SelectionAt(index, selection) || !SApplicationDescription::IsValid(selection.description))
        return nullptr;
    std::unique_ptr<CPreviewImageCreating> creator(selection.description->CreatePreviewCreator());
    if (creator)
        creator->SetImageSource(GetLoadingState());
    return creator;
}

// Gives the label id of the entry, or 0 if no parameter has this name or no thumbnail uses it. The
// cast is needed because GetOwnSubject is not const; nothing is written.
uint32_t CWnd_ImagePreView_ToolPreview::FindEntryId(const CString& treeId) const {
    const CLParam* param =
        const_cast<CWnd_ImagePreView_ToolPreview*>(this)->GetOwnSubject().FindParamByName(treeId);
    return param && FindThumbnail(param->GetId()) ? param->GetId() : 0;
}

// Goes from label id to parameter name to the copied entry. On failure m_current keeps its last
// entry, so callers must not send a command then.
bool CWnd_ImagePreView_ToolPreview::MakeCurrent(uint32_t labelId) {
    const CString name = GetOwnSubject().GetParamName(labelId);
    CApp_ApplicationSelection selection;
    if (name.IsEmpty() || !m_entries.GetValueByName(name, selection))
        return false;
    m_current = selection;
    return true;
}

// Posted, not sent: the parent handles the command after the thumbnail's mouse handler has
// returned. Navigate may refill the list, which would otherwise happen while the clicked thumbnail
// is still handling its event.
void CWnd_ImagePreView_ToolPreview::Notify(UINT command, LPARAM code) {
    PostMessage(parentWidget(), WM_COMMAND, command, code);
}

// Label id 0 means that the pointer has left the thumbnails; the parent is told, and the current
// entry stays. An unknown id other than 0 is ignored.
void CWnd_ImagePreView_ToolPreview::OnThumbnailHovered(uint32_t labelId, uint32_t) {
    if (labelId != 0 && !MakeCurrent(labelId))
        return;
    Notify(kSelectCommand, labelId != 0 ? kHovered : kLeft);
}

void CWnd_ImagePreView_ToolPreview::OnThumbnailSelected(uint32_t labelId) {
    if (MakeCurrent(labelId))
        Notify(kSelectCommand, kClicked);
}

void CWnd_ImagePreView_ToolPreview::OnGallerySelected(uint32_t labelId) {
    if (MakeCurrent(labelId))
        Notify(kSelectSubPathCommand, kClicked);
}

// The chooser.

CApp_Application* CApp_Application_ImageToolSelection::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageToolSelection(*this);
}

CApp_Application_ImageToolSelection::CApp_Application_ImageToolSelection(const SAppDescription& description)
    : CApp_ApplicationFrameWnd(description, false, false, true) {
    CLSubject& subject = GetOwnSubject();
    m_sourceImageId = subject.AddParamTyped(kSourceImageName, CString());
    m_selectionListId = subject.AddParamTyped(kSelectionName, CLSubject(true));
}

CApp_Application_ImageToolSelection::~CApp_Application_ImageToolSelection() {
    // The change manager holds a plain pointer to the grid, so it must be taken out before the
    // member destroys the grid.
    if (m_preview)
        GetOwnChangeManager().RemoveObserver(m_preview.get());
}

// Without a manager the window is not created at all, since tree, texts and selection all come
// from it.
bool CApp_Application_ImageToolSelection::CreateAppWindow() {
    CApp_ApplicationManager* manager = GetManager();
    if (!manager || !CApp_ApplicationFrameWnd::CreateAppWindow())
        return false;
    AddObservedIDs({manager->GetParamIds().applicationTreeSel, manager->GetParamIds().documentTreeSel});
    // A new observed id takes the application off the manager until it registers again.
    manager->AddObserver(this);
    // Filled before the grid exists, so that the grid finds the children in place when it is
    // connected.
    FillList();
    m_preview = std::make_unique<CWnd_ImagePreView_ToolPreview>(manager);
    m_preview->SetParentIds(m_sourceImageId, m_selectionListId);
    GetOwnChangeManager().AddObserver(m_preview.get());
    // Created with an empty rectangle; LayoutPreview below gives it its real place.
    m_preview->Create(this, QRect());
    SetDlgCtrlID(*m_preview, kPreviewControlId);
    // Set before LayoutPreview, so that the first real layout can already report its height.
    // Capturing this is sound because the chooser owns the grid.
    m_preview->SetLaidOutHandler([this] { TellPageHeight(); });
    LayoutPreview();
    return true;
}

void CApp_Application_ImageToolSelection::OnUpdate(const std::vector<uint32_t>& changedIds) {
    // The list depends on two selections, the application path and the document, and is refilled
    // when either changes. Updates before the grid exists are passed over, since CreateAppWindow
    // fills the list itself. The base class gets the ids in either case.
    if (CApp_ApplicationManager* manager = GetManager();
        manager && m_preview &&
        (Contains(changedIds, manager->GetParamIds().applicationTreeSel) ||
         Contains(changedIds, manager->GetParamIds().documentTreeSel)))
        FillList();
    CApp_ApplicationFrameWnd::OnUpdate(changedIds);
}

// Brings source image, header and list in line with the manager's present selection. Without a
// selected node the header texts and the list become empty, which clears the grid.
void CApp_Application_ImageToolSelection::FillList() {
    CApp_ApplicationManager* manager = GetManager();
    if (!manager)
        return;
    CString selected;
    manager->GetSubject().GetValue(manager->GetParamIds().documentTreeSel, selected);
    GetOwnSubject().SetValue(m_sourceImageId, selected);

    const CApp_Application_Tree::SNode* node = manager->GetSelectedTreeNode();
    CString caption, text, tip;
    if (node)
        manager->GetApplicationTexts(node->data.treeId, caption, text, tip);
    if (SHelpTip* header = GetHelpTip()) {
        header->m_heading = caption;
        header->m_text = text;
        update();
    }
    CLSubject list(true);
    // Each child is stored under its tree id, the name by which the grid later finds it again. The
    // list is built completely and then written once, so observers never see half of it.
    if (node)
        for (const auto& child : node->children)
            list.AddParamTyped(child->data.treeId, child->data);
    GetOwnSubject().SetValue(m_selectionListId, list);
    GetOwnChangeManager().Update();
}

void CApp_Application_ImageToolSelection::PublishStatus(CLSubject& target) {
    // The base class goes first, because the zeros below must replace what it has published.
    CApp_ApplicationFrameWnd::PublishStatus(target);
    CApp_ApplicationManager* manager = GetManager();
    if (!manager)
        return;
    const CApp_ApplicationManager::SParamIds& ids = manager->GetParamIds();
    // Values are written with the type of the argument: an int here and uint32_t in the loop,
    // which is what the casts are for.
    target.SetValue(ids.doProcessing, 0);
    for (uint32_t id : {ids.viewerMode, ids.activeViewer, ids.hardwareControl, ids.hardwareStatus})
        target.SetValue(id, uint32_t(0));
}

std::vector<CApp_Application::SPagePart> CApp_Application_ImageToolSelection::GetPageParts() const {
    auto* self = const_cast<CApp_Application_ImageToolSelection*>(this);
    // The header and the rows of tiles from the window's left edge, so that no window shows through a
    // gap between them; the ground beside and below them is left to the document windows. The rows begin
    // below the header, which spans the window's width: its texts run on beyond the rows' right edge.
    const SPagePart header = self->HeaderPart();
    std::vector<SPagePart> parts{header};
    // All row rectangles start at this point, the window's left edge just below the header.
    const QPoint rowsTop(0, int(header.area.bottom));
    QRect rows;
    for (int index = 0; m_preview && index < m_preview->GetThumbnailCount(); ++index)
        if (QWidget* tile = m_preview->GetThumbnail(index); tile != nullptr && tile->isVisible()) {
            // The rectangle reaches from rowsTop to the tile's lower right corner and is joined
            // with those before it. With a header ending at 60 and a tile of 100 by 80 at (10,
            // 70), the corner is (109, 149), as QRect counts the last pixel in, so the area is 110
            // wide and 90 high.
            rows |= QRect(rowsTop, QRect(tile->mapTo(self, QPoint(0, 0)), tile->size()).bottomRight());
            // The tiles themselves, whose moves the page follows.
            parts.push_back(PagePart(tile, tile->rect()));
        }
    // With no visible tile there is no area for rows, and the header is the sole part.
    if (!rows.isEmpty())
        parts.push_back(PagePart(self, rows));
    return parts;
}

// Hovering and leaving arrive here as well but do not navigate; a click does. With the path "A\B"
// and an entry "C" the new path is "A\B\C", and a gallery click with sub path "D" gives "A\B\C\D".
// An empty path gives "C", without a leading backslash.
void CApp_Application_ImageToolSelection::Navigate(UINT command, LPARAM code) {
    CApp_ApplicationManager* manager = GetManager();
    if (code != CWnd_ImagePreView_ToolPreview::kClicked || !manager || !m_preview)
        return;
    const CApp_ApplicationSelection& entry = m_preview->GetCurrentEntry();
    const uint32_t pathId = manager->GetParamIds().applicationTreeSel;
    CString path;
    manager->GetSubject().GetValue(pathId, path);
    if (!path.IsEmpty())
        path += L"\\";
    path += entry.treeId;
    if (command == CWnd_ImagePreView_ToolPreview::kSelectSubPathCommand)
        path += L"\\" + entry.subPath;
    // The chooser observes this parameter, so the write leads to OnUpdate and a list for the new
    // node.
    manager->GetSubjectFullAccess()->SetValue(pathId, path);
}

// The grid's two commands are consumed here; other messages and events go on to the base class.
// The command is in the low word of WParam, the kind of pointer action in LParam.
bool CApp_Application_ImageToolSelection::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        const UINT command = LOWORD(message.WParam());
        if (message.Message() == WM_COMMAND &&
            (command == CWnd_ImagePreView_ToolPreview::kSelectCommand ||
             command == CWnd_ImagePreView_ToolPreview::kSelectSubPathCommand)) {
            Navigate(command, message.LParam());
            return true;
        }
    }
    return CApp_ApplicationFrameWnd::event(event);
}

void CApp_Application_ImageToolSelection::resizeEvent(QResizeEvent* event) {
    CApp_ApplicationFrameWnd::resizeEvent(event);
    LayoutPreview();
}

void CApp_Application_ImageToolSelection::LayoutPreview() {
    // A window lower than the header would give a negative height, so it is held at 0. Resizes
    // before the grid exists do nothing.
    if (m_preview)
        m_preview->setGeometry(0, kHelpTipHeight, width(), std::max(0, height() - kHelpTipHeight));
}

void CApp_Application_ImageToolSelection::TellPageHeight() {
    CApp_ApplicationManager* manager = GetManager();
    // Without rows the height told is 0, not the header's height alone.
    const int rows = m_preview ? m_preview->HeightShowingEveryLine() : 0;
    const int height = rows > 0 ? kHelpTipHeight + rows : 0;
    // A list on its way out leaves the area to the page that follows it.
    if (manager == nullptr || !isVisible() || height == m_toldHeight)
        return;
    // Remembered before the manager is told: if the new size causes another layout, this method is
    // entered again with the same height and returns at the check above instead of going round in
    // circles.
    m_toldHeight = height;
    manager->SetApplicationSize(SIZE{0, height});
}
