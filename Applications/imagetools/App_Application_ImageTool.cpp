/*
 * Frames one image tool as an application window: a column of forms at the left, previews at the
 * right, and a run of the tool in the shared model. The forms write into the application's own
 * subject, and a connector matches those parameters by name with a copy of the tool's set, which
 * goes to the model before a run. A Preview or Apply press travels through the manager's
 * doProcessing parameter and comes back as OnApply, which calls RunOperation. During a run
 * m_running holds off resets, closing and further runs, and RunPending makes up for the first two
 * afterwards. The result reaches its view through a temporary image handle.
 */
#include "Applications/imagetools/App_Application_ImageTool.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_PreViewManager.h"
#include "Applications/core/App_SplitterVectorBuilder.h"
#include "Applications/core/App_StatusBarWnd.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/framework/App_PageWnd.h"
#include "Applications/framework/App_UpdateGUISubsrciption.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool.h"
#include "Applications/imagetool_forms/ImageToolFormTemplates.h"
#include "Applications/imagetool_forms/core/App_ImageToolViewerCtrl.h"
#include "Applications/imagetool_forms/core/App_PreView_ChannelOverlay.h"
#include "Applications/imagetool_forms/core/App_PreView_PointOperations.h"
#include "Applications/imagetool_forms/core/ImageToolBackgroundRun.h"
#include "Applications/imagetool_forms/core/ImageToolCtrlCancelTester.h"
#include "automation/ModelApplication.h"
#include "automation/core/MirellExperiment.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/imagetool/ImageToolMacroLines.h"
#include "automation/imagetool/ModelImageTool.h"
#include "commands/cmd/WindowCommands.h"
#include "commands/core/CommandLogic.h"
#include "controls/exchange/ExchangeWindows.h"
#include "foundation/LSubscriber.h"
#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/UiHooks.h"
#include "viewer/appviewer/App_ViewerLayouter_SliceAndGallery.h"
#include "workspace/core/ProgressInfoCtrl.h"

#include <QTabBar>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

constexpr int32_t kMargin = 8;
// Between the forms of the column, and below the header: each form's frame keeps an inset of its own.
constexpr int32_t kFormGap = 4;
constexpr UINT kFirstFormId = 100;
// A run shorter than this shows no intermediate state: its forms paint once, as it ends.
constexpr std::chrono::milliseconds kQuietRunStart{100};
constexpr const wchar_t* kNoSourceImage =
    L"none, there is no image to work on: open an experiment or scan one";

// Runs its action when the scope ends, a throw included: the run lends objects of its own stack to the
// model and the change manager, and they must not outlive it there.
template <typename Action> class CScopeExit {
public:
    explicit CScopeExit(Action action) : m_action(std::move(action)) {}
    ~CScopeExit() { m_action(); }
    // A copy would run the action a second time.
    CScopeExit(const CScopeExit&) = delete;
    CScopeExit& operator=(const CScopeExit&) = delete;

private:
    Action m_action;
};

// "first: second" per message, or "first second" when the first text has a colon after its start.
CString JoinMessages(const CImageToolMessageList& messages) {
    CString text;
    for (const SImageToolMessage& message : messages) {
        const std::wstring first = message.label.GetString();
        // The search starts at index 1, so a colon as the very first character does not count.
        // "File: a.tif" with "missing" gives "File: a.tif missing", while "Radius" with "too
        // large" gives "Radius: too large".
        const bool hasColon = first.size() > 1 && first.find(L':', 1) != std::wstring::npos;
        text += message.label + (hasColon ? L" " : L": ") + message.text + L"\r\n";
    }
    return text;
}

CString Replace(const CString& text, const wchar_t* what, const wchar_t* with) {
    std::wstring result = text.GetString();
    const std::wstring from = what;
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text cannot loop for ever. An empty search text leaves the string as it is.
    for (size_t at = result.find(from); !from.empty() && at != std::wstring::npos;
         at = result.find(from, at + std::wstring(with).size()))
        result.replace(at, from.size(), with);
    return CString(result.c_str());
}

} // namespace

// Hears of an image before it leaves its experiment.
class CApp_Application_ImageTool::CImageRemovalWatch : public CLSubscriber {
public:
    explicit CImageRemovalWatch(CApp_Application_ImageTool& owner) : m_owner(owner) {
        Subscribe(typeid(TM_DOCUMENT_Image_WILL_BE_REMOVED), kSubscribeDecoupled);
    }
    ~CImageRemovalWatch() override { Unsubscribe(typeid(TM_DOCUMENT_Image_WILL_BE_REMOVED)); }

    void OnMessage(CLSubscriptive* message) override {
        if (const auto* removal = dynamic_cast<TM_DOCUMENT_Image_WILL_BE_REMOVED*>(message))
            m_owner.OnImageRemoved(removal->GetImage());
    }

private:
    CApp_Application_ImageTool& m_owner;
};

CApp_Application_ImageTool::CApp_Application_ImageTool(const SImageToolDescription& description,
                                                       bool withResultPreview)
    : CApp_ApplicationFrameWnd(description, true, true, true), m_operationId(description.GetOperationId()),
      m_withResultPreview(withResultPreview),
      m_tempImageHandle(CApp_ImageManager::GetInstance()
                            ? CApp_ImageManager::GetInstance()->RegisterImage(L"CApp_Application_ImageTool")
                            : CApp_ImageManager::kNoHandle) {
    CLSubject& subject = GetOwnSubject();
    m_ids.prevApply = subject.AddParamTyped(L"ApplicationPrevApply", int32_t{0});
    m_ids.autoPreview = subject.AddParamTyped(L"ApplicationAutoPrev", false);
    m_ids.operationBreak = subject.AddParamTyped(L"ApplicationOperationBreak", false);
    m_ids.dataValid = subject.AddParamTyped(L"ApplicationDataValid", true);
    m_ids.editAllowed = subject.AddParamTyped(L"ApplicationEditAllowed", true);
    m_ids.validAndEditAllowed = subject.AddParamTyped(L"ApplicationDataIsValidAndEditAllowedID", true);
    m_ids.previewStatusOriginal = subject.AddParamTyped(L"PreViewDataStatusOriginal", uint32_t{0});
    m_ids.previewStatusCalc = subject.AddParamTyped(L"PreViewDataStatusCalc", uint32_t{0});
    m_ids.coordinatePosition = subject.AddParamTyped(L"ViewerCoorPositionID", CLSubject());
    m_ids.channels = subject.AddParamTyped(L"ViewerChannels", CLSubject());
    m_ids.showTwoViews = subject.AddParamTyped(L"ViewerShowTwoViews", true);
    m_ids.dataAtMousePosition =
        subject.AddParamTyped(L"DataAtMousePosition", CApp_StatusBarWnd::SPositionalData{});
    m_ids.tempImageDescription = subject.AddParamTyped(L"ViewerTempImageDescription", SImageDescription{});
    m_ids.tempProgress = subject.AddParamTyped(L"TempProgress", CLSubject());
    m_ids.tempPreviewStatus = subject.AddParamTyped(L"ViewerTempPreViewDataStatus", uint32_t{0});
    m_ids.globalResetCount = subject.AddParamTyped(L"GlobalResetCount", int32_t{0});
    // The validator needs the ids of the three flags, so it is set up after they exist and joins
    // the change manager after that.
    m_validator.SetFlagIds(m_ids.dataValid, m_ids.editAllowed, m_ids.validAndEditAllowed);
    GetOwnChangeManager().SetValidator(&m_validator);
    m_removalWatch = std::make_unique<CImageRemovalWatch>(*this);
}

CApp_Application_ImageTool::~CApp_Application_ImageTool() {
    // The watch calls back into this object, so it goes before anything that OnImageRemoved uses.
    m_removalWatch.reset();
    // Its viewers show the previews: it goes before them.
    delete GetPreviewWindow();
    // The validator is a member of this object, so the change manager must let go of its address
    // before the members are destroyed.
    GetOwnChangeManager().SetValidator(nullptr);
    m_guiUpdate.reset();
    // The connector holds pointers to the own subject and to m_operationParams, and ends while
    // both still exist.
    m_operationConnector.reset();
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        images->RemoveImage(m_tempImageHandle);
}

CModelImageTool* CApp_Application_ImageTool::GetModel() {
    CModelApplication* application = CModelApplication::GetInstance();
    return application ? application->GetImageToolModel() : nullptr;
}

CString CApp_Application_ImageTool::MakeOutputFileName(const CString& shortName) {
    // Spaces become underscores first, since the shortening below cuts at underscores. "Sum & Mean
    // (XY)" becomes "Sum_And_Mean_XY", before its length is looked at.
    CString name = Replace(shortName, L" ", L"_");
    for (const wchar_t* gone : {L"(", L")", L"]", L"["})
        name = Replace(name, gone, L"");
    name = Replace(name, L"&", L"And");
    for (const wchar_t* gone : {L"\\", L"/", L":", L"*", L"|", L"?", L"\""})
        name = Replace(name, gone, L"");
    const std::wstring text = name.GetString();
    if (text.size() <= kOutputNameLength)
        return name;
    // A longer name keeps its whole words that fit ("Maximum_Projection" becomes "Maximum"), so that no
    // word shows cut; a first word alone too long is cut.
    const size_t wordEnd =
        text[kOutputNameLength] == L'_' ? kOutputNameLength : text.rfind(L'_', kOutputNameLength - 1);
    const size_t length = wordEnd == std::wstring::npos || wordEnd == 0 ? kOutputNameLength : wordEnd;
    return CString(text.substr(0, length).c_str());
}

QWidget* CApp_Application_ImageTool::GetPreviewForm() const {
    return m_previewForm.data();
}

// Gives 0 for an unknown name, the value that also stands for "no parameter" in the preview and
// source bindings.
uint32_t CApp_Application_ImageTool::ParamId(const CString& name) const {
    const CLParam* param =
        const_cast<CApp_Application_ImageTool*>(this)->GetOwnSubject().FindParamByName(name);
    return param ? param->GetId() : 0;
}

// Set-up.

bool CApp_Application_ImageTool::OnApplicationHook() {
    // PrepareOperation comes before the tool's own set-up, because it adds the operation's
    // parameters to the own subject, where ParamId can then find them by name.
    if (!CApp_ApplicationFrameWnd::OnApplicationHook() || !PrepareOperation())
        return false;
    if (!SetupToolParameters() || !SetDefaultState())
        return false;
    RunUpdate();
    // Takes the present count as the starting point, so that OnOwnSubjectChanged reacts to later
    // resets alone.
    m_lastResetCount = Read<int32_t>(m_ids.globalResetCount);
    if (m_withResultPreview && !CreateResultPreview())
        return false;
    // The first form goes below the header; PlaceForm moves this position down from here.
    m_formTop = kHelpTipHeight + kFormGap;
    return true;
}

// Previews.

QWidget* CApp_Application_ImageTool::CreatePreviewWindow(QWidget* parent) {
    auto* manager = new CApp_PreViewManager();
    if (!manager->Create(parent, RECT{0, 0, 0, 0})) {
        // No parent has taken the manager over when Create fails, so it is deleted here. After a
        // success the destructor of the application deletes it.
        delete manager;
        return nullptr;
    }
    return manager;
}

CApp_PreViewManager* CApp_Application_ImageTool::GetPreviewManager() const {
    return dynamic_cast<CApp_PreViewManager*>(GetPreviewWindow());
}

bool CApp_Application_ImageTool::CreateResultPreview() {
    CApp_PreViewManager* manager = GetPreviewManager();
    if (!manager)
        return false;
    m_resultPreview = std::make_unique<CApp_PreView_Image>(true);
    // The description is the one that a run's viewer control writes, so intermediate and final
    // images show up here. The source preview gets the validity flag as third id; the 0 here
    // leaves the result view free of it.
    m_resultPreview->ConnectParam(m_ids.tempImageDescription, m_ids.tempPreviewStatus, 0);
    GetOwnChangeManager().AddObserver(m_resultPreview.get());
    RunUpdate();
    auto* layouter =
        new CApp_ViewerLayouter_SliceAndGallery(m_resultPreview.get(), nullptr, &GetHelpTipMap());
    layouter->SetTitles(L"Result", CString());
    layouter->SetParameterIds(m_ids.tempPreviewStatus, 0, m_ids.channels, m_ids.coordinatePosition,
                              m_ids.showTwoViews, m_ids.tempProgress, 0, 0, 0, m_ids.dataAtMousePosition, 0,
                              m_ids.validAndEditAllowed);
    GetOwnChangeManager().AddObserver(layouter);
    manager->SetResultViewer(layouter);
    return true;
}

bool CApp_Application_ImageTool::CreateSourcePreview(CApp_PreView* calculated, uint32_t imageDescriptionId,
                                                     bool reduceToWindow, CApp_ViewerDecorator* decorator,
                                                     CApp_ViewerLayouter* above) {
    CApp_PreViewManager* manager = GetPreviewManager();
    if (!manager)
        return false;
    // The layouter below keeps a plain pointer to this preview. That is why the preview lives in a
    // member, and why the destructor deletes the preview window first.
    m_sourcePreview = std::make_unique<CApp_PreView_Image>(reduceToWindow);
    m_sourcePreview->ConnectParam(imageDescriptionId, m_ids.previewStatusOriginal, m_ids.validAndEditAllowed);
    GetOwnChangeManager().AddObserver(m_sourcePreview.get());
    auto* layouter =
        new CApp_ViewerLayouter_SliceAndGallery(m_sourcePreview.get(), calculated, &GetHelpTipMap());
    layouter->SetTitles(L"Original", L"Preview");
    layouter->SetParameterIds(m_ids.previewStatusOriginal, m_ids.previewStatusCalc, m_ids.channels,
                              m_ids.coordinatePosition, m_ids.showTwoViews, 0, 0, 0, 0,
                              m_ids.dataAtMousePosition, 0, m_ids.validAndEditAllowed);
    if (decorator)
        layouter->SetExternalDecorator(decorator);
    GetOwnChangeManager().AddObserver(layouter);
    if (above) {
        auto* splitter = new CApp_SplitterVectorBuilder(1, true);
        // The given layouter becomes the first pane and the source view the second, in one
        // splitter that takes the place of the single viewer.
        splitter->SetRowPanes(0, {above, layouter}, true);
        manager->SetPreviewViewer(splitter);
    } else {
        manager->SetPreviewViewer(layouter);
    }
    manager->SelectPreview();
    return true;
}

void CApp_Application_ImageTool::ShowSourceAtOnce() {
    // The source was bound before its pane existed: the original shows at once, not only after the next
    // change of the source.
    if (m_sourcePreview)
        m_sourcePreview->UpdateWithoutIds();
}

bool CApp_Application_ImageTool::CreateAdjustedPreview(
    std::unique_ptr<CApp_PreView_ChannelPointOperation> adjusted, uint32_t imageDescriptionId,
    uint32_t channelsId) {
    // Ownership moves into the member before the pointer is handed on, so the preview outlives
    // this call and the viewer made below.
    m_adjustedPreview = std::move(adjusted);
    m_adjustedPreview->ConnectParams(imageDescriptionId, channelsId, m_ids.previewStatusCalc,
                                     m_ids.validAndEditAllowed);
    GetOwnChangeManager().AddObserver(m_adjustedPreview.get());
    // Brings the calculated picture up to date before its pane exists, for the same reason that
    // ShowSourceAtOnce has for the original.
    m_adjustedPreview->UpdateWithoutIds();
    if (!CreateSourcePreview(m_adjustedPreview.get(), imageDescriptionId, true))
        return false;
    ShowSourceAtOnce();
    return true;
}

void CApp_Application_ImageTool::ShowResultView(bool result) {
    if (CApp_PreViewManager* manager = GetPreviewManager())
        result ? manager->SelectResult() : manager->SelectPreview();
}

bool CApp_Application_ImageTool::MeasureFormSize(UINT templateId, SIZE& size) {
    // A throw-away form without a parent, built from the template just to be measured; it ends
    // with this call and does not touch the column.
    CLFormViewEx form(templateId);
    SIZE total{0, 0};
    if (!ImageToolFormTemplates::Build(templateId, *form.ItemWindow(), total) ||
        !form.Create(CLFormViewEx::WS_CHILD, RECT{0, 0, 0, 0}, nullptr, 0))
        return false;
    form.SetScrollSizes(total);
    return GetFormSize(form, size);
}

bool CApp_Application_ImageTool::PrepareOperation() {
    CModelImageTool* model = GetModel();
    // The model is shared between the tools, so this tool is selected before its parameter set is
    // copied.
    if (!model || !model->SelectTool(m_operationId) || !model->GetCurrentTool())
        return false;
    m_operationParams = model->GetCurrentTool()->GetParameterSet();
    CLSubject& subject = GetOwnSubject();
    m_ids.imageList = subject.AddParamTyped(L"ImageListParam", int32_t{0});
    std::vector<uint32_t> added;
    // The parameters get their counterparts in the own subject first, as the connector then pairs
    // the two sides by name.
    if (!subject.AddAllParams(m_operationParams, added))
        return false;
    m_ids.outputFileName = ParamId(L"ImageTool_OutputFileName");
    // The output name starts as the tool's display name in a form fit for a file. DoReset keeps
    // whatever the user has made of it since.
    Write(m_ids.outputFileName, MakeOutputFileName(GetDisplayName()));
    m_operationConnector = std::make_unique<CLSubjectConnector>(&subject, &m_operationParams);
    return m_operationConnector->ConnectByName();
}

bool CApp_Application_ImageTool::SetDefaultState() {
    return Write(m_ids.autoPreview, false);
}

bool CApp_Application_ImageTool::GetInitialSize(SIZE& size) {
    CApp_ApplicationFrameWnd::GetInitialSize(size);
    GetOwnSubject().SetLocked(true);
    m_guiUpdate = std::make_unique<CApp_UpdateGUISubsrciption>(&GetOwnChangeManager(), L"ImageListParam");
    // With forms 300 wide the window starts at 300 + 16 + 150 = 466, and the previews begin at
    // 316, the right margin of the column.
    size = SIZE{m_formWidth + 2 * kMargin + 150, m_formTop + kMargin};
    // The previews take the room right of the form column.
    SetPreviewLeft(m_formWidth + 2 * kMargin);
    return m_guiUpdate != nullptr;
}

// Forms.

std::vector<CApp_Application::SPagePart> CApp_Application_ImageTool::GetPageParts() const {
    auto* self = const_cast<CApp_Application_ImageTool*>(this);
    // The column from the window's left edge down to the margin below its last form, so that no window
    // shows through the gaps between the forms; the previews beside it are left to the other windows.
    const QRect column(QPoint(0, kHelpTipHeight), QPoint(m_formWidth + 2 * kMargin - 1, m_formTop - 1));
    return {self->HeaderPart(), PagePart(self, column)};
}

bool CApp_Application_ImageTool::PlaceForm(CLFormViewEx* form) {
    // The form comes with the size of its template, which has to be read before Create places it.
    // If Create fails, the column position stays unchanged and the next form takes the same place.
    const QSize extent = form->size();
    const UINT id = kFirstFormId + UINT(children().size());
    if (!form->Create(RECT{kMargin, m_formTop, kMargin + extent.width(), m_formTop + extent.height()}, this,
                      id))
        return false;
    // Created shown, its first update hides a form that is not wanted yet (the crosstalk matrix of a
    // traced method): showing it again here would undo that.
    m_formTop += extent.height() + kFormGap;
    // The widest form sets the width of the column, and with it the left edge of the previews.
    m_formWidth = std::max(m_formWidth, int32_t(extent.width()));
    return true;
}

bool CApp_Application_ImageTool::AddToolForm(CApp_FormView_ImageTool* form) {
    // The observed ids are connected before the form is added, because a new id takes an observer
    // off its change manager until it registers again.
    form->ConnectObservedIDs();
    return AddForm(form);
}

CApp_PageWnd& CApp_Application_ImageTool::AddTabPage(CApp_TabDialogCtrl_PageWnd& pages,
                                                     const wchar_t* helpKey) {
    auto* page = new CApp_PageWnd(0);
    pages.InsertTab(CLTabDialogCtrl::STabItem{helpKey, page});
    return *page;
}

bool CApp_Application_ImageTool::AddToPage(CApp_PageWnd& page, CLFormViewEx* form) {
    // A form that observes nothing is placed all the same. The position of the column does not
    // change here, since the page does its own stacking.
    if (auto* observer = dynamic_cast<CLObserver*>(form))
        GetOwnChangeManager().AddObserver(observer);
    // At the size of its template: the page stacks its windows as they are.
    if (!form->Create(RECT{0, 0, form->width(), form->height()}, &page, 1))
        return false;
    page.AddWindow(form);
    form->show();
    return true;
}

bool CApp_Application_ImageTool::AddToolFormToPage(CApp_PageWnd& page, CApp_FormView_ImageTool* form) {
    form->ConnectObservedIDs();
    return AddToPage(page, form);
}

void CApp_Application_ImageTool::FollowTabs(QTabBar& tabs, CApp_TabDialogCtrl_PageWnd& pages) {
    // Qt reports index -1 when the last tab goes, and there is no page to select then. The lambda
    // keeps a reference to the pages, so they must live as long as the tab bar that sends the
    // signal.
    QObject::connect(&tabs, &QTabBar::currentChanged, &tabs, [&pages](int index) {
        if (index != -1)
            pages.Tabs().SelectPage(index);
    });
}

// Forms are placed one below the other, so putting them side by side means winding m_formTop back.
// With the top at 100, a check box 30 high moves it to 134. It goes back to 100 for a Preview 40
// high, which moves it to 144, and the lower of the two, 144, is where the next form starts.
void CApp_Application_ImageTool::AddPreviewForms(bool withAutoPreview) {
    const int32_t top = m_formTop;
    int32_t previewLeft = kMargin;
    int32_t bottom = top;
    // The check box and the Preview share a row, which leaves the Apply below them in sight on a page
    // of many fields.
    if (withAutoPreview) {
        auto* box = CApp_FormViewCheckBox::MakeHalfWidth(&GetHelpTipMap());
        CApp_FormViewCheckBox::SInitInfo info;
        info.valueId = m_ids.autoPreview;
        info.enableId = m_ids.validAndEditAllowed;
        info.checkBoxHelpKey = L"__AutoPreView";
        box->SetInitInfo(info);
        AddForm(box);
        previewLeft += box->width();
        bottom = m_formTop;
        m_formTop = top;
    }
    auto* preview = new CApp_FormView_ImageTool_Preview(&GetHelpTipMap(), withAutoPreview);
    preview->ObserveParameters(m_ids.prevApply, m_ids.validAndEditAllowed);
    AddToolForm(preview);
    // AddToolForm has placed it at the left margin; it moves right by the width of the check box,
    // or stays there without one.
    preview->move(previewLeft, top);
    m_previewForm = preview;
    bottom = std::max(bottom, m_formTop);

    m_cancelForm = new CApp_FormView_ImageTool_DoButton(&GetHelpTipMap(), withAutoPreview);
    m_cancelForm->SetCommandName(L"Cancel");
    // Cancel follows dataValid and not the combined flag, because a run turns editAllowed off just
    // when Cancel is needed.
    m_cancelForm->ObserveParameters(m_ids.operationBreak, m_ids.dataValid);
    m_formTop = top;
    AddToolForm(m_cancelForm);
    // Cancel takes exactly the Preview's rectangle, so ShowPreviewForm can swap the two without
    // moving the rest of the column.
    m_cancelForm->setGeometry(preview->geometry());
    m_cancelForm->hide();
    m_formTop = bottom;
}

void CApp_Application_ImageTool::AddResetApplyForm() {
    auto* form = new CApp_FormView_ImageTool_Reset_Apply(&GetHelpTipMap());
    // Apply writes to the same request parameter as Preview, and OnOwnSubjectChanged passes on the
    // value it finds there. Reset has a counter of its own.
    form->ObserveParameters(m_ids.prevApply, m_ids.globalResetCount, m_ids.validAndEditAllowed);
    AddToolForm(form);
}

void CApp_Application_ImageTool::ShowPreviewForm(bool preview) {
    // Tools without preview forms leave both pointers null, and a run then changes nothing here.
    if (m_cancelForm)
        m_cancelForm->setVisible(!preview);
    if (m_previewForm)
        m_previewForm->setVisible(preview);
}

void CApp_Application_ImageTool::BindSourceImage(uint32_t id) {
    m_sourceImageId = id;
    CApp_ApplicationManager* manager = GetManager();
    if (!id || !manager)
        return;
    CString selected;
    manager->GetSubject().GetValue(manager->GetParamIds().documentTreeSel, selected);
    // Takes over the present selection at once, since OnUpdate reports later changes only.
    Write(id, selected);
    RunUpdate();
    AddObservedID(manager->GetParamIds().documentTreeSel);
    // A new observed id takes the application off the manager until it registers again.
    manager->AddObserver(this);
}

// Requests.

void CApp_Application_ImageTool::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CApp_ApplicationManager* manager = GetManager();
    if (manager && m_sourceImageId &&
        std::find(changedIds.begin(), changedIds.end(), manager->GetParamIds().documentTreeSel) !=
            changedIds.end()) {
        CString selected;
        manager->GetSubject().GetValue(manager->GetParamIds().documentTreeSel, selected);
        // An empty selection is not passed on, so the source keeps the name it has.
        if (!selected.IsEmpty() && Write(m_sourceImageId, selected))
            RunUpdate();
    }
    CApp_ApplicationFrameWnd::OnUpdate(changedIds);
}

void CApp_Application_ImageTool::OnOwnSubjectChanged() {
    CApp_ApplicationFrameWnd::OnOwnSubjectChanged();
    const int32_t request = Read<int32_t>(m_ids.prevApply);
    if (request > 0) {
        // The request is cleared and the forms updated before it goes on to the manager, so one
        // press makes one request and the next press is seen as a change again.
        Write(m_ids.prevApply, int32_t{0});
        RunUpdate();
        SetDoProcessing(request);
    }
    const int32_t resets = Read<int32_t>(m_ids.globalResetCount);
    if (resets != m_lastResetCount) {
        // Stored before the reset is passed on, so that an update caused by the reset itself does
        // not count as another one.
        m_lastResetCount = resets;
        if (CApp_ApplicationManager* manager = GetManager()) {
            const uint32_t id = manager->GetParamIds().resetCount;
            int32_t count = 0;
            manager->GetSubject().GetValue(id, count);
            // Raising the manager's counter makes the reset known beyond this window; without a
            // manager the application resets itself directly.
            manager->GetSubjectFullAccess()->SetValue(id, count + 1);
        } else {
            OnReset();
        }
    }
}

void CApp_Application_ImageTool::SetDoProcessing(int value) {
    if (CApp_ApplicationManager* manager = GetManager())
        manager->GetSubjectFullAccess()->SetValue(manager->GetParamIds().doProcessing, value);
}

void CApp_Application_ImageTool::OnApply(bool preview) {
    // A run in the foreground or background can let events through, and a second request must not
    // start a run inside the first.
    if (m_running)
        return;
    // The request is taken back before the run, so the value is not left standing while the tool
    // computes.
    SetDoProcessing(0);
    RunOperation(preview);
    // Comes last: m_running is false again by now, and a close or a reset that arrived meanwhile
    // can go ahead.
    RunPending();
}

void CApp_Application_ImageTool::PublishStatus(CLSubject& target) {
    CApp_ApplicationFrameWnd::PublishStatus(target);
    CApp_ApplicationManager* manager = GetManager();
    if (!manager)
        return;
    const CApp_ApplicationManager::SParamIds& ids = manager->GetParamIds();
    // The base class fills in its values first and these overwrite them: a reset button is wanted,
    // no request is open, and the four viewer and hardware ids are cleared.
    target.SetValue(ids.needResetButton, true);
    target.SetValue(ids.doProcessing, 0);
    for (uint32_t id : {ids.activeViewer, ids.viewerMode, ids.hardwareControl, ids.hardwareStatus})
        target.SetValue(id, uint32_t(0));
}

// The run.

void CApp_Application_ImageTool::RunOperation(bool preview) {
    CModelImageTool* model = GetModel();
    // Asked before SelectTool, because selecting here would change the current tool of the shared
    // model while another one computes.
    if (model && model->IsExecuting()) {
        platform::ShowMessageBox(L"Another image tool is still computing: wait for its end or cancel it.",
                                 L"Image Tool", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!model || !model->SelectTool(m_operationId))
        return;
    m_running = true;
    m_runIsPreview = preview;
    // Clears the flag on the early return after a warning and on a throw as well; otherwise the
    // tool would refuse runs, resets and closing from then on.
    const CScopeExit notRunning([this] { m_running = false; });
    // True copies the edited values from the own subject into the operation's set, which then goes
    // to the model. The change count is kept so that the automatic preview does not compute the
    // same values again.
    m_operationConnector->Synchronize(true);
    model->SetParameters(m_operationParams);
    m_countAtLastRun = m_operationParams.GetValueChangeCount();
    ShowResultView(true);

    const bool valid = model->Prepare();
    bool outcome = valid;
    // Why a run on the worker threw.
    CString failure;
    if (valid) {
        CImageToolMessageList warnings;
        if (model->GetWarnings(warnings)) {
            platform::MessageBeep(MB_ICONEXCLAMATION);
            // Cancel at the warning leaves before the forms are locked or the progress bars shown,
            // so there is nothing to undo.
            if (platform::ShowMessageBox(JoinMessages(warnings).GetString(), L"Warning !",
                                         MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL)
                return;
        }
        bool cancelled = false;
        try {
            CApp_ImageToolViewerCtrl viewer(m_tempImageHandle);
            viewer.SetParameterIds(m_ids.tempImageDescription, m_ids.tempProgress);
            CImageToolProgressCrtlRef displays[2];
            CIToolCtrl_ProgressCreater progress;
            for (int i = 0; i < 2; ++i) {
                displays[i].SetProgressCtrl(GetProgressBar(i));
                progress.AddDisplay(&displays[i]);
            }
            GetOwnChangeManager().AddObserver(&viewer);
            model->SetViewerControl(&viewer);
            model->SetProgress(progress.GetRootProgress());
            // Declared after the viewer and the progress objects, so it is destroyed before them:
            // the model and the change manager let go while the objects they point at still exist.
            // It also runs when the tool throws.
            const CScopeExit unbind([this, model, &viewer] {
                model->SetViewerControl(nullptr);
                model->SetProgress(nullptr);
                GetOwnChangeManager().RemoveObserver(&viewer);
            });
            QWidget* cancelButton = m_cancelForm ? m_cancelForm->GetButtonWindow() : nullptr;
            if (ComputesInBackground()) {
                CImageToolBackgroundRun run(cancelButton);
                // The run object serves as the cancel tester too. Begin and finish stay on this
                // thread and the computation in between goes to the worker. FinishExecute is
                // called for a failed computation as well, and the second argument tells it
                // whether this is an Apply.
                outcome = ExecuteWith(*model, run, preview, cancelled, [&] {
                    if (!model->BeginExecute(false))
                        return false;
                    const bool ran = run.Run([model] { return model->RunCurrent(); });
                    return model->FinishExecute(ran, !preview);
                });
                // Copied out here because the run object ends with this block, while the error
                // text is put together after it.
                failure = run.GetFailure();
            } else {
                // Here the tool computes on this thread, and the tester is what lets the Cancel
                // button be noticed meanwhile.
                CImageToolCtrlCancelTester tester(this, cancelButton, kQuietRunStart);
                // The disabled forms repaint themselves once the run outlasts the tester's quiet start.
                const platform::WaitCursor wait;
                outcome =
                    ExecuteWith(*model, tester, preview, cancelled, [&] { return model->Execute(!preview); });
            }
        } catch (...) {
            // The tool stays usable after a throw: its forms are given back as after any other run.
            UnlockFormsAfterRun();
            ShowProgressBars(false);
            throw;
        }
        UnlockFormsAfterRun();
        outcome = outcome && !cancelled;
        // A cancelled run ends without a message box, as the user asked for it, and is reported as
        // not successful.
        if (cancelled) {
            ShowProgressBars(false);
            OnOperationFinished(false);
            return;
        }
    }
    CImageToolMessageList errors;
    // Also reached when Prepare refused the parameters. The model's errors come first, then the
    // text of a worker's exception, then the general text. Errors are shown even if the run
    // returned true, and the outcome passed on below is then still true.
    if (model->GetErrors(errors) || !outcome) {
        const CString text = !errors.empty()      ? JoinMessages(errors)
                             : !failure.IsEmpty() ? failure
                                                  : CString(L"Unknown Error !");
        platform::ShowMessageBox(text.GetString(), L"Image Tool", MB_OK | MB_ICONSTOP);
    }
    ShowProgressBars(false);
    OnOperationFinished(outcome);
}

void CApp_Application_ImageTool::UnlockFormsAfterRun() {
    // Undoes the lock of ExecuteWith: Preview comes back in place of Cancel, and the update lets
    // the forms see that editing is allowed again.
    ShowPreviewForm(true);
    Write(m_ids.editAllowed, true);
    RunUpdate();
}

void CApp_Application_ImageTool::ShowProgressBars(bool show) {
    for (int i = 0; i < 2; ++i)
        if (CProgressInfoCtrl* bar = GetProgressBar(i))
            bar->setVisible(show);
}

bool CApp_Application_ImageTool::ExecuteWith(CModelImageTool& model, CIToolCtrl_CancelTester& tester,
                                             bool preview, bool& cancelled,
                                             const std::function<bool()>& execute) {
    bool outcome = true;
    model.SetCancelTester(&tester);
    // The tester belongs to the caller's scope, so the model must drop its pointer on the way out,
    // even when execute throws.
    const CScopeExit unbind([&model] { model.SetCancelTester(nullptr); });
    if (model.SelectTool(m_operationId)) {
        ShowProgressBars(true);
        Write(m_ids.editAllowed, false);
        // The update carries the lock to the forms before the computation starts, because a run on
        // this thread may leave them no later chance.
        RunUpdate();
        ShowPreviewForm(false);
        // A run on this thread holds the timer back, and the header would keep the help of the button
        // pressed, or of one passed on the way to it.
        RefreshHeader();
        // Cancel may have been pressed while the forms were being updated. The tool is then not
        // started, and the caller learns of it through cancelled, not through the return value,
        // which stays true.
        if (!tester.IsCancelRequested()) {
            outcome = execute();
            cancelled = tester.IsCancelRequested();
            if (outcome && !cancelled && preview && GetPreviewWindow())
                GetPreviewWindow()->update();
            // Only an applied result belongs in a macro; a preview leaves no line behind.
            if (outcome && !cancelled && !preview)
                RecordMacroLines(model);
        } else {
            cancelled = true;
        }
    }
    return outcome;
}

void CApp_Application_ImageTool::RecordMacroLines(CModelImageTool& model) {
    CImageToolOperation* operation = model.GetCurrentTool();
    CCommandLogic* logic = GetCommandLogic();
    if (!operation || !logic)
        return;
    const CString tool = operation->GetName();
    std::vector<CString> lines;
    if (CreateImageToolMacroLines(operation->GetParameters(), lines)) {
        // Each line becomes a command of its own and goes through the command logic in the order
        // it was created.
        for (const CString& line : lines)
            logic->ExecuteAndRelease(new CCmdAddImageToolMacroLine(tool, line));
        return;
    }
    // Without a recording nobody misses the lines, so the message below appears just while one is
    // running. The macro then gets a comment line, marked by its leading apostrophe, at the place
    // of the missing step.
    if (!logic->IsRecording())
        return;
    platform::ShowMessageBox(L"Can't create macro lines", L"Image Tool macro line factory",
                             MB_OK | MB_ICONSTOP);
    logic->ExecuteAndRelease(
        new CCmdAddImageToolMacroLine(L"' The macro interface of " + tool + L" is not implemented."));
}

// Automatic preview and header.

void CApp_Application_ImageTool::OnTimerTick() {
    // No automatic preview while it is switched off, a request is waiting, the input is not valid
    // or locked, or a run is on. The last check covers a window whose operation was not prepared.
    if (!Read<bool>(m_ids.autoPreview) || Read<int32_t>(m_ids.prevApply) >= 1 ||
        !Read<bool>(m_ids.validAndEditAllowed) || m_running || !m_operationConnector)
        return;
    m_operationConnector->Synchronize(true);
    const uint32_t count = m_operationParams.GetValueChangeCount();
    // Waits until the values rest. Suppose the last run had count 7: the first tick that reads 9
    // sets the counter to 0, and further ticks with 9 raise it. The test for equality asks for the
    // preview once, at the limit, and not again on later ticks. Values already computed keep the
    // counter at 0.
    if (count == m_countAtLastRun || count != m_countAtLastTick)
        m_stableTicks = 0;
    else if (++m_stableTicks == kStableTicksForPreview)
        SetDoProcessing(1);
    m_countAtLastTick = count;
}

void CApp_Application_ImageTool::GetHeaderTexts(CString& label, CString& value) {
    // The Cancel stands in the Preview's place while a run computes.
    if (m_cancelForm && m_cancelForm->isVisibleTo(this)) {
        label = m_runIsPreview ? L"Preview" : L"Apply";
        value = m_runIsPreview ? L"Computing the preview: Cancel stops it."
                               : L"Computing the result for the experiment: Cancel stops it.";
        return;
    }
    // A text that is already there, such as the help of a control, is left alone, and so is the
    // header of a tool without a source image.
    if (!value.IsEmpty() || !m_sourceImageId)
        return;
    const std::wstring name = Read<CString>(m_sourceImageId).GetString();
    // Shows the part after the last slash or backslash: "Experiment/Scan 3" gives "Scan 3", and a
    // name without either is shown whole.
    const size_t last = name.find_last_of(L"\\/");
    value = CString((last == std::wstring::npos ? name : name.substr(last + 1)).c_str());
    label = L"Source Image:";
    // With the last experiment closed the tool has nothing to work on, and its controls are grey.
    if (value.IsEmpty())
        value = kNoSourceImage;
    // The controls are grey while the tool refuses the image: the header says why.
    else if (const CString refusal = m_validator.GetRefusal(m_sourceImageId); !refusal.IsEmpty())
        value += L": " + refusal;
}

bool CApp_Application_ImageTool::ExplainsGreyedControls() const {
    // The same two cases for which GetHeaderTexts gives a reason: no source image, or one that the
    // tool refuses.
    return m_sourceImageId &&
           (Read<CString>(m_sourceImageId).IsEmpty() || !m_validator.GetRefusal(m_sourceImageId).IsEmpty());
}

// Reset and closing.

void CApp_Application_ImageTool::OnReset() {
    // A reset in the middle of a run would change the model's parameters and clear its result
    // under the computation, so it waits for RunPending.
    if (m_running) {
        m_resetPending = true;
        return;
    }
    DoReset();
}

void CApp_Application_ImageTool::Destroy() {
    // The run still uses this object and objects on its stack, so closing waits until OnApply has
    // come back from it.
    if (m_running) {
        m_destroyPending = true;
        return;
    }
    // Closed by the manager, it lives on until the event loop deletes it: no change of the experiments
    // may reach it (and through it the manager's subject, which may be gone) before.
    m_guiUpdate.reset();
    m_removalWatch.reset();
    CApp_ApplicationFrameWnd::Destroy();
}

void CApp_Application_ImageTool::RunPending() {
    // The flags are cleared before the calls, so a request is carried out once. Closing wins, and
    // a reset that is also waiting is dropped with the window.
    if (std::exchange(m_destroyPending, false)) {
        Destroy();
        return;
    }
    if (std::exchange(m_resetPending, false))
        DoReset();
}

void CApp_Application_ImageTool::DoReset() {
    CModelImageTool* model = GetModel();
    if (!model || !model->SelectTool(m_operationId) || !m_operationConnector)
        return;
    model->ResetParameters();
    // The view lets go of the result before the model clears it, so that the handle does not go on
    // naming an image the model has dropped.
    if (model->GetResult().GetImage()) {
        ReleaseShownResult();
        model->GetResult().Clear();
    }
    // The user's output name is read before the defaults come in and written back after
    // Synchronize, which would otherwise overwrite it.
    const CString outputName = Read<CString>(m_ids.outputFileName);
    CLSubject defaults(true);
    model->GetParameters(defaults);
    m_operationParams.CopyMatchingValues(defaults);
    // The defaults have just replaced the image names as well. The own subject still holds the
    // chosen images, so they are put back by name: a reset changes settings, not the image worked
    // on.
    for (uint32_t id : m_validator.GetImageIds())
        m_operationParams.SetValueByName(GetOwnSubject().GetParamName(id), Read<CString>(id));
    // False copies the other way from a run: from the operation's set into the own subject, where
    // the forms read the values.
    m_operationConnector->Synchronize(false);
    Write(m_ids.outputFileName, outputName);
    SetDefaultState();
    RunUpdate();
    ShowResultView(false);
}

void CApp_Application_ImageTool::ReleaseShownResult() {
    SImageDescription description = Read<SImageDescription>(m_ids.tempImageDescription);
    description.name = CString();
    // The image behind the handle is taken away while the description still names the handle;
    // after that the description is emptied too. The handle itself stays registered for the next
    // run and is removed in the destructor.
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance();
        images && description.firstReference != CApp_ImageManager::kNoHandle)
        images->SetImage(description.firstReference, nullptr);
    description.firstReference = 0;
    Write(m_ids.tempImageDescription, description);
}

void CApp_Application_ImageTool::OnImageRemoved(CNDAImage* image) {
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    // A run writes the view's image itself.
    if (m_running || !images || m_tempImageHandle == CApp_ImageManager::kNoHandle ||
        Read<SImageDescription>(m_ids.tempImageDescription).firstReference != m_tempImageHandle)
        return;
    // Null when the manager heard of the removal first.
    CNDMultiDimImage* shown = images->GetImage(m_tempImageHandle);
    // The removal of some other image leaves the shown result alone. If the handle is already
    // empty, the description is still cleared, so the view does not keep a reference to an image
    // that has gone.
    if (shown && static_cast<CNDAImage*>(shown) != image)
        return;
    ReleaseShownResult();
    RunUpdate();
}
