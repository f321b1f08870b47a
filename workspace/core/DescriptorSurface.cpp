/*
 * Keeps the workspace's panels and document windows in step with the application's models.
 * Initialize makes the surface reachable through Get and subscribes it to messages, which
 * OnMessage offers to one handler after another; a new model gets a descriptor and a frame, a
 * removed one loses them. m_panels and m_viewers own their descriptors, while AddDescriptor is
 * given plain pointers, so a window's descriptor is taken off with RemoveDescriptor before it is
 * destroyed. Saving and closing start from the application's active view. SerializeWorkspace
 * writes and reads the layout as sections in one fixed order.
 */
#include "workspace/core/DescriptorSurface.h"

#include "Applications/core/GloWait.h"
#include "automation/core/AnnotationViewerFace.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/ApplicationFace.h"
#include "automation/core/Model.h"
#include "automation/core/ModelDependend.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/core/ModelMessages.h"
#include "automation/core/QuantificationViewerFace.h"
#include "automation/core/UserEnvironment.h"
#include "foundation/LMessageManager.h"
#include "platform/DialogHook.h"
#include "platform/ReplacingFile.h"
#include "platform/classlib/ArchiveStream.h"
#include "workspace/core/DescriptorMirellAnnotation.h"
#include "workspace/core/DescriptorMirellQuantification.h"
#include "workspace/core/DockDescriptors.h"
#include "workspace/core/LayoutRecords.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/PanelModes.h"
#include "workspace/core/StatusBars.h"
#include "workspace/core/SurfaceData.h"
#include "workspace/core/TemplateFolders.h"

#include <QPointer>
#include <algorithm>

namespace {

constexpr RECT kFirstBarRect{100, 200, 170, 289};
// Past the limit the cascade starts again at the corner.
constexpr int kCascadeLimit = 500;

// Null until Initialize runs; the constructor does not set it.
CDescriptorSurface* s_surface = nullptr;

// In the order the messages are offered to their handlers.
const std::type_info* const kSubscriptions[] = {
    &typeid(TM_APPLOGIC_UpdateGUI),  &typeid(TM_APPLOGIC_NewModel), &typeid(TM_APPLOGIC_RemoveModel),
    &typeid(TM_GLO_Progress_Dialog), &typeid(TM_GLO_Wait),          &typeid(TM_APPLOGIC_ShowApplication),
    &typeid(TM_APPLOGIC_ShowHWTree),
};

// A frame's refresh that failed goes to the error log; the workspace goes on.
void LogFailedRefresh(const std::function<void()>& refresh) {
    // The catches go from the particular to the general: a CLErrorPtr gets no second entry, a
    // standard exception passes on its own text, and anything else gets a fixed one. Nothing the
    // refresh throws reaches the caller, so the frames after it are still refreshed.
    try {
        refresh();
    } catch (const CLErrorPtr&) {
        // Logged when it was made.
    } catch (const std::exception& error) {
        CLMessageManager::GetInstance()->AddGenericError(CString(error.what()), __FILE__, __LINE__);
    } catch (...) {
        CLMessageManager::GetInstance()->AddGenericError(L"A viewer frame failed to refresh.", __FILE__,
                                                         __LINE__);
    }
}

} // namespace

CDescriptorSurface::CDescriptorSurface(CSurfaceData* surfaceData, CUISupportFrame* frame)
    : CUISupport(frame), m_surfaceData(surfaceData) {
    m_nextBarRect = kFirstBarRect;
    // The order of these four is part of the saved layout: SerializeWorkspace stores the panels
    // without a tag and loads them by position, and an older version holds only the first two or
    // three. A new panel belongs at the end.
    m_panels.push_back(std::make_unique<CDescriptorToolBarView>());
    m_panels.push_back(std::make_unique<CDescriptorMirellMenuView>());
    m_panels.push_back(std::make_unique<CDescriptorDocumentTreeView>());
    m_panels.push_back(std::make_unique<CDescriptorDockLegende>(surfaceData));
    for (const auto& panel : m_panels)
        AddDescriptor(panel.get());
    // The panels that their commands keep were made before the workspace: it shows and hides them with
    // the pages as it does every other panel.
    for (CDescriptorPanelView* panel : CDescriptorPanelView::GetAll())
        AddDescriptor(panel);
    SetPanelDescriptorList(&m_panels);
    SetViewerDescriptorList(&m_viewers);
    // The overview's lower pane follows the menu's page.
    FindMenuViewDescriptor()->SetPageListener([this](int page) {
        // The tab is looked up at each call and not kept, because the overview can be without one;
        // the page change is then ignored.
        if (CDescriptorDockTab* tab = OverviewTab())
            tab->SelectPage(page);
    });
    FindMenuViewDescriptor()->SetModePressedAgainListener([this](int page) {
        if (CDescriptorDockTab* tab = OverviewTab())
            tab->ShowTheGroupOfPage(page);
    });
}

CDescriptorDockTab* CDescriptorSurface::OverviewTab() const {
    const CDescriptorDocumentTreeView* overview = FindDocumentTreeDescriptor();
    return overview != nullptr ? overview->GetDockTab() : nullptr;
}

CDescriptorSurface::~CDescriptorSurface() {
    // Uses the same table as Initialize, so a message type added there is subscribed and
    // unsubscribed together.
    if (m_bSubscribed)
        for (const std::type_info* type : kSubscriptions)
            Unsubscribe(*type);
    // Another surface may have taken the place through its own Initialize; only the registered one
    // clears the pointer.
    if (s_surface == this)
        s_surface = nullptr;
    DeleteButtonBars();
}

void CDescriptorSurface::ShowApplicationsPage() const {
    const CDescriptorDocumentTreeView* overview = FindDocumentTreeDescriptor();
    CDescriptorMirellMenuView* menu = FindMenuViewDescriptor();
    if (overview != nullptr && menu != nullptr)
        menu->SelectPage(overview->GetControlSettings()[2]);
}

CDescriptorSurface* CDescriptorSurface::Get() {
    return s_surface;
}

// May be called again: it registers this surface each time but subscribes only while m_bSubscribed
// is false.
bool CDescriptorSurface::Initialize() {
    s_surface = this;
    if (m_bSubscribed)
        return true;
    m_bSubscribed = true;
    // Subscribe stands before the &&, so a failure does not keep the later types from being
    // subscribed; one failure still makes the result false.
    for (const std::type_info* type : kSubscriptions)
        m_bSubscribed = Subscribe(*type, kSubscribeDecoupled) && m_bSubscribed;
    return m_bSubscribed;
}

// Goes from the frame to its model and from there to the view to activate. Only image viewers and
// annotation pages have one here; a null frame, a quantification's frame or a widget without a
// model is ignored and leaves m_activeFrame as it was.
void CDescriptorSurface::ActivateViewer(QWidget* frame) {
    const auto* holder = dynamic_cast<const CModelDependend*>(frame);
    CModel* model = holder ? holder->GetModel() : nullptr;
    auto* viewer = dynamic_cast<CModelImageViewerFace*>(model);
    auto* page = dynamic_cast<CAnnotationViewerFace*>(model);
    if (!viewer && !page)
        return;
    // The application's active view may have gone to another window since (a new sheet, a closed one).
    const CMirellApplicationFace* application = CMirellApplicationFace::Get();
    // The remembered frame alone does not prove that nothing is to be done: if the application's
    // active view has moved to another model, the same frame must activate its view again. Without
    // an application only the frame is compared.
    if (frame == m_activeFrame && (application == nullptr || application->GetActiveView() == model))
        return;
    // Recorded before ActivateView, so that a call for the same frame coming back during the
    // activation already finds it here.
    m_activeFrame = frame;
    if (viewer)
        viewer->ActivateView();
    else
        page->ActivateView();
}

// Finds image viewers only; FindWindowDescriptor also finds annotation pages and quantifications.
CDescriptorMirellViewer* CDescriptorSurface::FindViewer(const CModel* model) const {
    for (const auto& descriptor : m_viewers)
        if (auto* viewer = dynamic_cast<CDescriptorMirellViewer*>(descriptor.get());
            viewer && viewer->GetModel() == model)
            return viewer;
    return nullptr;
}

CDescriptorBaseClass* CDescriptorSurface::FindWindowDescriptor(const CModel* model) const {
    if (model == nullptr)
        return nullptr;
    // The owner is compared only for descriptors that say a model owns them.
    const auto found = std::find_if(m_viewers.begin(), m_viewers.end(), [model](const auto& descriptor) {
        return descriptor->IsOwnedByModel() && descriptor->GetOwner() == model;
    });
    return found != m_viewers.end() ? found->get() : nullptr;
}

// Null has two meanings: the model has no descriptor, or its descriptor has no frame because the
// creator made none.
QWidget* CDescriptorSurface::GetViewerWindow(const CModel* model) const {
    const CDescriptorBaseClass* descriptor = FindWindowDescriptor(model);
    return descriptor != nullptr ? descriptor->GetFrame() : nullptr;
}

std::vector<QWidget*> CDescriptorSurface::GetViewerWindows() const {
    std::vector<QWidget*> windows;
    for (const auto& descriptor : m_viewers)
        if (QWidget* frame = descriptor->GetFrame())
            windows.push_back(frame);
    return windows;
}

bool CDescriptorSurface::HasImageViewer() const {
    return std::any_of(m_viewers.begin(), m_viewers.end(), [](const auto& descriptor) {
        return dynamic_cast<const CDescriptorMirellViewer*>(descriptor.get()) != nullptr;
    });
}

void CDescriptorSurface::UpdateViewerFrames(const CModel* model) {
    if (model == nullptr || CPanelModeSource::PanelMode(kViewerPanelKind) == 0)
        return;
    // Taken first: a refresh may open or close windows.
    std::vector<QPointer<QWidget>> frames;
    for (const auto& descriptor : m_viewers)
        if (descriptor->IsOwnedByModel() && descriptor->GetOwner() == model && descriptor->GetFrame())
            frames.emplace_back(descriptor->GetFrame());
    // A frame destroyed by an earlier refresh has become null in its QPointer; the cast then
    // yields null and the frame is skipped.
    for (const QPointer<QWidget>& frame : frames)
        if (auto* document = dynamic_cast<CDocumentFrameFace*>(frame.data()))
            LogFailedRefresh([document] { document->UpdateFromModel(); });
}

// Returns the present offset and moves on to the next. The limit itself is still handed out: with
// a step of 20, for example, the offsets end 480, 500 and then start again at 0, since 520 is past
// the limit.
int CDescriptorSurface::NextCascadeOffset() {
    const int offset = m_cascadeOffset;
    m_cascadeOffset += kCascadeStep;
    if (m_cascadeOffset > kCascadeLimit)
        m_cascadeOffset = 0;
    return offset;
}

// Face decides whether the model is of this kind, Descriptor is what gets made for it. The result
// tells only that the kind matched: a descriptor whose frame could not be made stays listed and
// still gives true, so no other kind is tried.
template <class Descriptor, class Face> bool CDescriptorSurface::CreateModelFrameDescriptor(CModel* model) {
    if (dynamic_cast<Face*>(model) == nullptr)
        return false;
    auto descriptor = std::make_unique<Descriptor>(model);
    descriptor->SetCascadeOffset(NextCascadeOffset());
    Descriptor& made = *descriptor;
    // Listed before the frame is made, so that lookups by model during CreateFrame find the
    // descriptor. The reference taken above stays valid because the move hands over the pointer,
    // not the object.
    m_viewers.push_back(std::move(descriptor));
    AddDescriptor(&made);
    made.CreateFrame();
    return true;
}

bool CDescriptorSurface::CreateImageViewerDescriptor(CModel* model) {
    if (dynamic_cast<CModelImageViewerFace*>(model) == nullptr)
        return false;
    auto viewer = std::make_unique<CDescriptorMirellViewer>(model);
    viewer->SetCascadeOffset(NextCascadeOffset());
    // The pending name and the shipped-only flag serve one viewer. They are cleared before the
    // frame is made, so a viewer opened later gets the default template unless they are set again.
    viewer->SetTemplateName(m_pendingTemplateName);
    viewer->SetShippedTemplateOnly(m_bShippedTemplateOnly);
    m_pendingTemplateName.Empty();
    m_bShippedTemplateOnly = false;
    CDescriptorMirellViewer& made = *viewer;
    m_viewers.push_back(std::move(viewer));
    AddDescriptor(&made);
    // The default name is used when no pending one was set. The callback lets the template's bars
    // start at an id that is free at that moment.
    made.CreateFrame(m_surfaceData != nullptr ? m_surfaceData->GetTemplateName() : CString(),
                     [this] { return NextFreeBarId(); });
    RefreshViewerStrips();
    return true;
}

bool CDescriptorSurface::CreateViewerDescriptor(CModel* model) {
    // The kinds are tried in this order and the first that accepts the model ends the search, so a
    // model gets one descriptor at most. A null model or one of another kind fails all three casts
    // and gives false.
    const bool created =
        CreateImageViewerDescriptor(model) ||
        CreateModelFrameDescriptor<CDescriptorMirellAnnotation, CAnnotationViewerFace>(model) ||
        CreateModelFrameDescriptor<CDescriptorMirellQuantification, CQuantificationViewerFace>(model);
    UpdateDescriptorWindows();
    return created;
}

void CDescriptorSurface::OnNewModel(CModel* model) {
    // A model announced twice keeps its first window. The window menu is updated in either case.
    if (FindWindowDescriptor(model) == nullptr)
        CreateViewerDescriptor(model);
    if (CUISupportFrame* frame = GetFrameFace())
        frame->UpdateWindowMenu();
}

bool CDescriptorSurface::IsShippedTemplate(const CString& name) {
    const auto& environment = CAppEnvironment::GetInstance();
    const auto names = TemplateNames(environment.GetTemplatesPath(), environment.GetPrtExtension());
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A shipped template's name is refused, so a template in the user's folder cannot take the same
// name.
bool CDescriptorSurface::IsValidTemplateName(const CString& name) {
    return IsPlainFileName(name) && !IsShippedTemplate(name);
}

void CDescriptorSurface::ShowTemplateMessage(int kind) {
    static constexpr UINT kStyle = 2048;
    // A kind other than 1, 2 or 3 still shows a box, with an empty text.
    const wchar_t* text = kind == 1   ? L"Can't save template."
                          : kind == 2 ? L"Wrong name for new template !"
                          : kind == 3 ? L"No Viewer active !"
                                      : L"";
    ShowMessageBox(text, nullptr, kStyle);
}

// Returns the name under which the template was saved, or an empty string when there is no active
// viewer, the dialog is cancelled, the name is refused or the file cannot be written. Each of
// these but the cancel shows a message.
CString CDescriptorSurface::SaveViewerTemplate(const CString& suggested) {
    QWidget* frame = GetActiveViewerWindow();
    // The null test is needed because a descriptor without a frame would otherwise match a missing
    // active window.
    const auto found = std::find_if(m_viewers.begin(), m_viewers.end(), [frame](const auto& descriptor) {
        return frame != nullptr && descriptor->GetFrame() == frame;
    });
    auto* viewer = found != m_viewers.end() ? dynamic_cast<CDescriptorMirellViewer*>(found->get()) : nullptr;
    if (viewer == nullptr || dynamic_cast<CViewerTemplateFrame*>(frame) == nullptr) {
        ShowTemplateMessage(3);
        return {};
    }
    platform::DialogRecord record{{CPanelBoxBar::kTemplateNameItem, suggested.Str()}};
    if (platform::DoModalDialog(CPanelBoxBar::kTemplateNameDialogId, record) != IDOK)
        return {};
    const CString name(record[CPanelBoxBar::kTemplateNameItem].c_str());
    // Checked once, after the dialog: a refused name ends the save and does not ask again.
    if (!IsValidTemplateName(name)) {
        ShowTemplateMessage(2);
        return {};
    }
    platform::MemoryArchiveStream stream;
    {
        // The template is first written to memory, so the file is touched only once the whole
        // record exists. The archive is closed and gone before the stream's bytes are taken.
        CArchive archive(stream, CArchive::store);
        viewer->SerializeTemplate(archive, [this] { return NextFreeBarId(); });
        archive.Close();
    }
    // Written beside and renamed over: a failed save leaves an older template of the name whole.
    const CString path = TemplateFile(CUserEnvironment::GetInstance().GetTemplatesFolder(), name,
                                      CAppEnvironment::GetInstance().GetPrtExtension());
    if (!platform::ReplaceFileContents(path.ToUtf8(), stream.Bytes())) {
        ShowTemplateMessage(1);
        return {};
    }
    return name;
}

// Null while an annotation page or a quantification is the active view, as only an image viewer
// can be saved as a template. GetActiveDocumentWindow accepts every kind of window with a
// descriptor.
QWidget* CDescriptorSurface::GetActiveViewerWindow() const {
    const CMirellApplicationFace* application = CMirellApplicationFace::Get();
    const CDescriptorMirellViewer* viewer =
        application != nullptr ? FindViewer(application->GetActiveView()) : nullptr;
    return viewer != nullptr ? viewer->GetFrame() : nullptr;
}

QWidget* CDescriptorSurface::GetActiveDocumentWindow() const {
    const CMirellApplicationFace* application = CMirellApplicationFace::Get();
    const CDescriptorBaseClass* window =
        application != nullptr ? FindWindowDescriptor(application->GetActiveView()) : nullptr;
    return window != nullptr ? window->GetFrame() : nullptr;
}

bool CDescriptorSurface::CloseActiveDocumentWindow() {
    // The cast gives null for a missing window as well as for one that is no document frame, so
    // both return false without a question. CanCloseActiveDocumentWindow makes the same test
    // without closing.
    auto* frame = dynamic_cast<CDocumentFrameFace*>(GetActiveDocumentWindow());
    return frame != nullptr && frame->CloseWithConfirmation();
}

bool CDescriptorSurface::CanCloseActiveDocumentWindow() const {
    return dynamic_cast<CDocumentFrameFace*>(GetActiveDocumentWindow()) != nullptr;
}

// Yields the next image viewer to ask or close, already active, or null when there is none to go
// on with. With viewers A and B and B active, an empty list gives B; once B is listed, A is
// activated and returned; once both are listed, null ends the caller's loop. The caller must add
// each returned frame to the list, or it gets the same one again.
QWidget* CDescriptorSurface::ActivateNextWindowToClose(const std::vector<const QWidget*>& closed) {
    QWidget* active = GetActiveDocumentWindow();
    if (active == nullptr)
        return nullptr;
    // A window whose close was accepted may stay listed until it is destroyed: it is not asked again.
    std::vector<QWidget*> left;
    for (const auto& descriptor : m_viewers)
        if (QWidget* frame = descriptor->GetFrame();
            frame != nullptr && dynamic_cast<CDescriptorMirellViewer*>(descriptor.get()) &&
            std::find(closed.begin(), closed.end(), frame) == closed.end())
            left.push_back(frame);
    if (left.empty())
        return nullptr;
    // The active window goes first if it is still to be handled, which spares a change of window.
    if (std::find(left.begin(), left.end(), active) != left.end())
        return active;
    ActivateViewer(left.front());
    // A window that did not come in front would leave the close to the one that is.
    return GetActiveDocumentWindow() == left.front() ? left.front() : nullptr;
}

bool CDescriptorSurface::AskBeforeClosingAllViewers(AnsweredDocuments& answered) {
    // Each window asked about comes in front; the person's own comes back once all are asked or one
    // keeps the program open.
    const QPointer<QWidget> wasActive = GetActiveDocumentWindow();
    std::vector<const QWidget*> asked;
    bool allAnswered = true;
    while (QWidget* frame = ActivateNextWindowToClose(asked)) {
        auto* document = dynamic_cast<CDocumentFrameFace*>(frame);
        // The first refusal ends the round. The answers collect in the caller's object, which
        // CloseAllViewers later hands to each window; a frame that is no document frame counts as
        // asked.
        if (document != nullptr && !document->AskBeforeClosingAll(answered)) {
            allAnswered = false;
            break;
        }
        asked.push_back(frame);
    }
    if (wasActive)
        ActivateViewer(wasActive);
    return allAnswered;
}

// Second pass, with the answers already given. It stops at the first window that does not close;
// those closed before it stay closed.
bool CDescriptorSurface::CloseAllViewers(const AnsweredDocuments& answered) {
    std::vector<const QWidget*> closed;
    while (QWidget* frame = ActivateNextWindowToClose(closed)) {
        auto* document = dynamic_cast<CDocumentFrameFace*>(frame);
        if (document == nullptr || !document->CloseAnswered(answered))
            return false;
        closed.push_back(frame);
    }
    return true;
}

// Two passes, so that no window is closed before all are asked: a refusal at the last one leaves
// the earlier ones open.
bool CDescriptorSurface::CloseAllViewers() {
    AnsweredDocuments answered;
    return AskBeforeClosingAllViewers(answered) && CloseAllViewers(answered);
}

bool CDescriptorSurface::OnRemoveModel(CModel* model) {
    CDescriptorBaseClass* viewer = FindWindowDescriptor(model);
    if (viewer != nullptr) {
        // The descriptor leaves the lists first: the frame's destruction must not find it.
        RemoveDescriptor(viewer);
        const auto found = std::find_if(m_viewers.begin(), m_viewers.end(), [viewer](const auto& descriptor) {
            return descriptor.get() == viewer;
        });
        // Moved out before the erase, so the descriptor's destructor, which deletes the frame's
        // sub-window, runs at the end of this block. By then m_viewers has no entry for it, and
        // the window menu is updated only afterwards.
        std::unique_ptr<CDescriptorBaseClass> gone = std::move(*found);
        m_viewers.erase(found);
    }
    if (CUISupportFrame* frame = GetFrameFace())
        frame->UpdateWindowMenu();
    return viewer != nullptr;
}

CDescriptorDocumentTreeView* CDescriptorSurface::FindDocumentTreeDescriptor() const {
    for (const auto& panel : m_panels)
        if (auto* overview = dynamic_cast<CDescriptorDocumentTreeView*>(panel.get()))
            return overview;
    return nullptr;
}

// The menu view is a panel and not one of the button bars, so its id is handled before the search
// among the buttons.
CDescriptorBaseClass* CDescriptorSurface::FindButtonBar(int id) const {
    if (id == CDescriptorMirellMenuView::kId)
        return FindMenuViewDescriptor();
    return FindButton(id);
}

void CDescriptorSurface::RemoveViewerDescriptor(const QWidget* frame) {
    // For a frame that is destroyed on its own, unlike OnRemoveModel, where the descriptor takes
    // the frame along. A null frame matches nothing, although a descriptor may hold null.
    const auto found = std::find_if(m_viewers.begin(), m_viewers.end(), [frame](const auto& descriptor) {
        return frame != nullptr && descriptor->GetFrame() == frame;
    });
    if (found == m_viewers.end())
        return;
    // The frame is going by itself: the descriptor must not destroy it or its sub-window again.
    (*found)->ReleaseFrame();
    RemoveDescriptor(found->get());
    m_viewers.erase(found);
}

// Storing and loading must keep the same order: version, button bars, hide pool, surface data,
// panels, viewers. The archive holds no marks between them here, so a section moved on one side
// alone would be read as another.
void CDescriptorSurface::SerializeWorkspace(CArchive& archive, SMainWindowPlacement& placement,
                                            LONG desktopRight) {
    const NextBarId nextId = [this] { return NextFreeBarId(); };
    if (archive.IsStoring()) {
        archive << kVersion;
        SerializeButtonBars(archive, placement, desktopRight);
        GetHidePool().Serialize(archive, nextId);
        m_surfaceData->Serialize(archive);
        for (const auto& panel : m_panels)
            panel->Serialize(archive, *this);
        for (const auto& viewer : m_viewers)
            viewer->Serialize(archive, *this);
        return;
    }
    WORD version = 0;
    archive >> version;
    if (version >= 1 && version <= 3)
        return; // workspaces that old are ignored
    // What is left to refuse is version 0 and anything newer than kVersion. The test comes before
    // the first section is read, so the present bars are still whole when it throws.
    if (version < 4 || version > kVersion)
        ThrowLayoutFormatError(L"Ui\\DescriptorSurface", 524);
    SerializeButtonBars(archive, placement, desktopRight);
    GetHidePool().Serialize(archive, nextId);
    m_surfaceData->Serialize(archive);
    // The document tree came with version 5, the legend with 6.
    const size_t panels = std::min(m_panels.size(), size_t(version - 2));
    QWidget* parent = GetFrameFace() != nullptr ? GetFrameFace()->GetFrameWindow() : nullptr;
    for (size_t i = 0; i < panels; ++i) {
        m_panels[i]->Serialize(archive, *this);
        // Each panel is read before it is created, so its window is made from the loaded settings,
        // and laid out after that.
        m_panels[i]->Create(parent);
        m_panels[i]->Relayout();
    }
    // None at a normal start: the viewers come with their models later.
    for (const auto& viewer : m_viewers) {
        viewer->Serialize(archive, *this);
        viewer->Create(parent);
        viewer->Relayout();
    }
    UpdateDescriptorWindows();
}

void CDescriptorSurface::SerializeButtonBars(CArchive& archive, SMainWindowPlacement& placement,
                                             LONG desktopRight) {
    if (archive.IsStoring()) {
        archive << kButtonBarsVersion << DWORD(placement.minimized) << DWORD(placement.maximized);
        // The rectangle of a minimized or maximized window is not its normal one, so the default
        // is stored in its place and the two flags carry the state.
        WriteRect(archive, placement.minimized || placement.maximized ? SMainWindowPlacement::kDefaultRect
                                                                      : placement.rect);
        static const ButtonBarList kNoBars;
        WriteBarRecords(archive, GetButtonBarList() != nullptr ? *GetButtonBarList() : kNoBars);
        return;
    }
    WORD version = 0;
    archive >> version;
    if (version != kButtonBarsVersion)
        ThrowLayoutFormatError(L"Ui\\DescriptorSurface", 320);
    DWORD minimized = 0, maximized = 0;
    archive >> minimized >> maximized;
    m_bMinimized = minimized != 0;
    m_bMaximized = maximized != 0;
    const RECT rect = ReadRect(archive);
    placement.move = false;
    // The stored place is used only for a window that was neither minimized nor maximized and
    // starts left of the desktop's right edge. With an edge at 1920 a left of 1800 is taken; a
    // left of 2000, perhaps from a screen no longer there, leaves placement.rect alone and move
    // false.
    if (rect.left < desktopRight && !m_bMinimized && !m_bMaximized) {
        placement.rect = rect;
        placement.move = true;
    }
    // A second load (the fallback after a damaged profile) replaces the bars of the first.
    DeleteButtonBars();
    ReadBarRecords(
        archive, [this] { return NextFreeBarId(); }, [this](auto bar) { AddButtonBar(std::move(bar)); });
}

void CDescriptorSurface::OnMessage(CLSubscriptive* message) {
    // The || ends at the first handler that returns true. Each handler tests the message's type
    // itself and returns false for a foreign one, so the chain can be extended without a table of
    // types.
    OnUpdateGUI(message) || OnWait(message) || OnProgressDialog(message) || OnNewModel(message) ||
        OnRemoveModel(message) || OnShowApplication(message) || OnShowHWTree(message);
}

bool CDescriptorSurface::OnUpdateGUI(CLSubscriptive* message) {
    const auto* update = dynamic_cast<const TM_APPLOGIC_UpdateGUI*>(message);
    if (update == nullptr)
        return false;
    for (const CModel* model : update->GetModels())
        UpdateViewerFrames(model);
    // The running application may have changed how its kinds of window are shown.
    UpdateDescriptorWindows();
    return true;
}

bool CDescriptorSurface::OnWait(CLSubscriptive* message) {
    const auto* wait = dynamic_cast<const TM_GLO_Wait*>(message);
    if (wait == nullptr)
        return false;
    // The count stays at 1 during a wait: a second begin makes it 2 and is put back to 1 without
    // another BeginWait, so the first end brings it to 0 and ends the wait however many begins
    // came before.
    m_waitCount += wait->IsWait() ? 1 : -1;
    CUISupportFrame* frame = GetFrameFace();
    if (m_waitCount == 0) {
        if (frame != nullptr)
            frame->EndWait();
    } else if (m_waitCount == 1) {
        if (frame != nullptr)
            frame->BeginWait();
    } else {
        m_waitCount = 1; // waits are not nested
    }
    return true;
}

bool CDescriptorSurface::OnProgressDialog(CLSubscriptive* message) {
    const auto* progress = dynamic_cast<const TM_GLO_Progress_Dialog*>(message);
    if (progress == nullptr)
        return false;
    // Only a cleared flag acts, by closing the progress window; a set one is taken as handled and
    // does nothing here.
    if (!progress->GetFlag() && GetFrameFace() != nullptr)
        GetFrameFace()->CloseProgressWindow();
    return true;
}

bool CDescriptorSurface::OnNewModel(CLSubscriptive* message) {
    const auto* added = dynamic_cast<const TM_APPLOGIC_NewModel*>(message);
    if (added == nullptr)
        return false;
    OnNewModel(added->GetModel());
    return true;
}

bool CDescriptorSurface::OnRemoveModel(CLSubscriptive* message) {
    const auto* removed = dynamic_cast<const TM_APPLOGIC_RemoveModel*>(message);
    // Also false for a message without a model or for a model without a window. OnMessage then
    // offers it to the remaining handlers, whose casts turn it down.
    return removed != nullptr && removed->GetModel() != nullptr && OnRemoveModel(removed->GetModel());
}

bool CDescriptorSurface::OnShowApplication(CLSubscriptive* message) {
    const auto* show = dynamic_cast<const TM_APPLOGIC_ShowApplication*>(message);
    if (show == nullptr)
        return false;
    if (GetFrameFace() != nullptr)
        GetFrameFace()->ShowMainWindow(show->GetFlag());
    return true;
}

bool CDescriptorSurface::OnShowHWTree(CLSubscriptive* message) {
    const auto* show = dynamic_cast<const TM_APPLOGIC_ShowHWTree*>(message);
    if (show == nullptr)
        return false;
    // The message counts as handled even without a frame to show or close the tree.
    if (CUISupportFrame* frame = GetFrameFace()) {
        if (show->GetFlag())
            frame->ShowHardwareTree();
        else
            frame->CloseHardwareTree();
    }
    return true;
}
