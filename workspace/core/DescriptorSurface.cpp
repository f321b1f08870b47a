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
#include "platform/DialogHook.h"
#include "platform/ReplacingFile.h"
#include "platform/classlib/ArchiveStream.h"
#include "workspace/core/DescriptorMirellAnnotation.h"
#include "workspace/core/DescriptorMirellQuantification.h"
#include "workspace/core/DockDescriptors.h"
#include "workspace/core/LayoutRecords.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/StatusBars.h"
#include "workspace/core/SurfaceData.h"
#include "workspace/core/TemplateFolders.h"

#include <algorithm>

namespace {

constexpr RECT kFirstBarRect{100, 200, 170, 289};
// Each new viewer lies this much further from the desktop's corner; past the limit it starts again.
constexpr int kCascadeStep = 20;
constexpr int kCascadeLimit = 500;

CDescriptorSurface* s_surface = nullptr;

} // namespace

CDescriptorSurface::CDescriptorSurface(CSurfaceData* surfaceData, CUISupportFrame* frame)
    : CUISupport(frame), m_surfaceData(surfaceData) {
    m_nextBarRect = kFirstBarRect;
    m_panels.push_back(std::make_unique<CDescriptorToolBarView>());
    m_panels.push_back(std::make_unique<CDescriptorMirellMenuView>());
    m_panels.push_back(std::make_unique<CDescriptorDocumentTreeView>());
    m_panels.push_back(std::make_unique<CDescriptorDockLegende>(surfaceData));
    m_panels.front()->SetVisible(true);
    for (const auto& panel : m_panels)
        AddDescriptor(panel.get());
    SetPanelDescriptorList(&m_panels);
    SetViewerDescriptorList(&m_viewers);
    // The overview's lower pane follows the menu's page.
    FindMenuViewDescriptor()->SetPageListener([this](int page) {
        if (CDescriptorDocumentTreeView* overview = FindDocumentTreeDescriptor())
            if (CDescriptorDockTab* tab = overview->GetDockTab())
                tab->SelectPage(page);
    });
}

CDescriptorSurface::~CDescriptorSurface() {
    if (m_bSubscribed) {
        Unsubscribe(typeid(TM_GLO_Wait));
        Unsubscribe(typeid(TM_APPLOGIC_UpdateGUI));
    }
    if (m_bModelsSubscribed) {
        Unsubscribe(typeid(TM_APPLOGIC_NewModel));
        Unsubscribe(typeid(TM_APPLOGIC_RemoveModel));
    }
    if (s_surface == this)
        s_surface = nullptr;
    DeleteButtonBars();
}

CDescriptorSurface* CDescriptorSurface::Get() {
    return s_surface;
}

bool CDescriptorSurface::Initialize() {
    s_surface = this;
    m_bModelsSubscribed = Subscribe(typeid(TM_APPLOGIC_NewModel), kSubscribeDecoupled) &&
                          Subscribe(typeid(TM_APPLOGIC_RemoveModel), kSubscribeDecoupled);
    return m_bModelsSubscribed;
}

void CDescriptorSurface::ActivateViewFrame(QWidget* frame) {
    const auto* holder = dynamic_cast<const CModelDependend*>(frame);
    CModel* model = holder ? holder->GetModel() : nullptr;
    auto* viewer = dynamic_cast<CModelImageViewerFace*>(model);
    auto* page = dynamic_cast<CAnnotationViewerFace*>(model);
    if ((!viewer && !page) || frame == m_activeFrame)
        return;
    m_activeFrame = frame;
    if (viewer)
        viewer->ActivateView();
    else
        page->ActivateView();
}

CDescriptorMirellViewer* CDescriptorSurface::FindViewer(const CModel* model) const {
    for (const auto& descriptor : m_viewers)
        if (auto* viewer = dynamic_cast<CDescriptorMirellViewer*>(descriptor.get());
            viewer && viewer->GetModel() == model)
            return viewer;
    return nullptr;
}

CDescriptorBaseClass* CDescriptorSurface::FindWindowDescriptor(const CModel* model) const {
    if (CDescriptorMirellViewer* viewer = FindViewer(model))
        return viewer;
    for (const auto& descriptor : m_viewers) {
        if (auto* page = dynamic_cast<CDescriptorMirellAnnotation*>(descriptor.get());
            page && page->GetModel() == model)
            return page;
        if (auto* quantification = dynamic_cast<CDescriptorMirellQuantification*>(descriptor.get());
            quantification && quantification->GetModel() == model)
            return quantification;
    }
    return nullptr;
}

int CDescriptorSurface::NextCascadeOffset() {
    const int offset = m_cascadeOffset;
    m_cascadeOffset += kCascadeStep;
    if (m_cascadeOffset > kCascadeLimit)
        m_cascadeOffset = 0;
    return offset;
}

template <class Descriptor> void CDescriptorSurface::AddModelFrame(CModel* model) {
    auto descriptor = std::make_unique<Descriptor>(model);
    descriptor->SetCascadeOffset(NextCascadeOffset());
    Descriptor& made = *descriptor;
    m_viewers.push_back(std::move(descriptor));
    AddDescriptor(&made);
    made.CreateFrame();
}

void CDescriptorSurface::OnNewModel(CModel* model) {
    if (FindWindowDescriptor(model))
        return;
    if (dynamic_cast<CAnnotationViewerFace*>(model)) {
        AddModelFrame<CDescriptorMirellAnnotation>(model);
        return;
    }
    if (dynamic_cast<CQuantificationViewerFace*>(model)) {
        AddModelFrame<CDescriptorMirellQuantification>(model);
        return;
    }
    if (!dynamic_cast<CModelImageViewerFace*>(model))
        return;
    auto viewer = std::make_unique<CDescriptorMirellViewer>(model);
    viewer->SetCascadeOffset(NextCascadeOffset());
    viewer->SetTemplateName(m_pendingTemplateName);
    viewer->SetShippedTemplateOnly(m_bShippedTemplateOnly);
    m_pendingTemplateName.Empty();
    m_bShippedTemplateOnly = false;
    CDescriptorMirellViewer& made = *viewer;
    m_viewers.push_back(std::move(viewer));
    AddDescriptor(&made);
    made.CreateFrame(m_surfaceData != nullptr ? m_surfaceData->GetTemplateName() : CString(),
                     [this] { return NextFreeBarId(); });
}

bool CDescriptorSurface::IsShippedTemplate(const CString& name) {
    const auto& environment = CAppEnvironment::GetInstance();
    const auto names = TemplateNames(environment.GetTemplatesPath(), environment.GetPrtExtension());
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool CDescriptorSurface::IsValidTemplateName(const CString& name) {
    return IsPlainFileName(name) && !IsShippedTemplate(name);
}

void CDescriptorSurface::ShowTemplateMessage(int kind) {
    static constexpr UINT kStyle = 2048;
    const wchar_t* text = kind == 1   ? L"Can't save template."
                          : kind == 2 ? L"Wrong name for new template !"
                          : kind == 3 ? L"No Viewer active !"
                                      : L"";
    ShowMessageBox(text, nullptr, kStyle);
}

CString CDescriptorSurface::SaveViewerTemplate(const CString& suggested) {
    QWidget* frame = GetActiveViewerWindow();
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
    if (!IsValidTemplateName(name)) {
        ShowTemplateMessage(2);
        return {};
    }
    platform::MemoryArchiveStream stream;
    {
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

QWidget* CDescriptorSurface::GetActiveViewerWindow() const {
    const CMirellApplicationFace* application = CMirellApplicationFace::Get();
    const CDescriptorMirellViewer* viewer =
        application != nullptr ? FindViewer(application->GetActiveView()) : nullptr;
    return viewer != nullptr ? viewer->GetFrame() : nullptr;
}

bool CDescriptorSurface::CloseActiveDocument() {
    auto* frame = dynamic_cast<CDocumentFrameFace*>(GetActiveViewerWindow());
    return frame != nullptr && frame->CloseWithConfirmation();
}

bool CDescriptorSurface::CloseAllDocuments() {
    std::vector<const QWidget*> closed;
    while (const QWidget* frame = GetActiveViewerWindow()) {
        // A frame that is still the active one after its close did not go: stop rather than ask again.
        if (std::find(closed.begin(), closed.end(), frame) != closed.end() || !CloseActiveDocument())
            return false;
        closed.push_back(frame);
    }
    return true;
}

void CDescriptorSurface::OnRemoveModel(CModel* model) {
    CDescriptorBaseClass* viewer = FindWindowDescriptor(model);
    if (!viewer)
        return;
    // The descriptor leaves the lists first: the frame's destruction must not find it.
    RemoveDescriptor(viewer);
    const auto found = std::find_if(m_viewers.begin(), m_viewers.end(),
                                    [viewer](const auto& descriptor) { return descriptor.get() == viewer; });
    std::unique_ptr<CDescriptorBaseClass> gone = std::move(*found);
    m_viewers.erase(found);
}

void CDescriptorSurface::SubscribeMessages() {
    // Waits are announced from worker threads; the mouse is blocked on the GUI thread.
    m_bSubscribed = Subscribe(typeid(TM_GLO_Wait), kSubscribeDecoupled) &&
                    Subscribe(typeid(TM_APPLOGIC_UpdateGUI), kSubscribeDecoupled);
}

CDescriptorDocumentTreeView* CDescriptorSurface::FindDocumentTreeDescriptor() const {
    for (const auto& panel : m_panels)
        if (auto* overview = dynamic_cast<CDescriptorDocumentTreeView*>(panel.get()))
            return overview;
    return nullptr;
}

CDescriptorBaseClass* CDescriptorSurface::FindElement(int id) const {
    if (id == CDescriptorMirellMenuView::kId)
        return FindMenuViewDescriptor();
    return FindButton(id);
}

void CDescriptorSurface::RemoveFrameDescriptor(const QWidget* frame) {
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

void CDescriptorSurface::SerializeLayout(CArchive& archive, SMainWindowPlacement& placement,
                                         LONG desktopRight) {
    const NextBarId nextId = [this] { return NextFreeBarId(); };
    if (archive.IsStoring()) {
        archive << kVersion;
        SerializeButtonBars(archive, placement, desktopRight);
        GetHidePool().Serialize(archive, nextId);
        m_surfaceData->Serialize(archive);
        for (const auto& panel : m_panels)
            panel->Serialize(archive, *this);
        return;
    }
    WORD version = 0;
    archive >> version;
    if (version >= 1 && version <= 3)
        return; // workspaces that old are ignored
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
        m_panels[i]->Create(parent);
    }
    UpdateDescriptorWindows();
}

void CDescriptorSurface::SerializeButtonBars(CArchive& archive, SMainWindowPlacement& placement,
                                             LONG desktopRight) {
    if (archive.IsStoring()) {
        archive << kButtonBarsVersion << DWORD(placement.minimized) << DWORD(placement.maximized);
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
    if (const auto* added = dynamic_cast<const TM_APPLOGIC_NewModel*>(message))
        return OnNewModel(added->GetModel());
    if (const auto* removed = dynamic_cast<const TM_APPLOGIC_RemoveModel*>(message))
        return OnRemoveModel(removed->GetModel());
    // The running application may have changed how its kinds of window are shown.
    if (dynamic_cast<const TM_APPLOGIC_UpdateGUI*>(message) != nullptr)
        return UpdateDescriptorWindows();
    auto* wait = dynamic_cast<TM_GLO_Wait*>(message);
    if (wait == nullptr)
        return;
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
}
