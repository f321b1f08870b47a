/*
 * Builds and runs the window of a step-by-step application around the parameter ids that the
 * subclass's validator supplies. OnApplicationHook fills those ids and the final layout,
 * CreateApplicationForms needs both to nest pages and step buttons in the text view, and
 * GetInitialSize then publishes the step descriptions and measures the step shown. The parts
 * exchange state through the own subject and are registered with the own change manager. Later
 * subject changes measure the step again and pass a new size to the manager, while resizes move
 * the edges of the inner windows. Closing goes through ReleaseOnce.
 */
#include "Applications/framework/App_Application_Wizard.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_PreViewManager.h"
#include "Applications/framework/App_ButtonContainers.h"
#include "Applications/framework/App_ScanStopObserver.h"
#include "Applications/framework/App_TextView.h"
#include "Applications/imagetool_forms/core/App_PreView_ChannelOverlay.h"
#include "foundation/Path.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDLUTAttachment.h"
#include "platform/DialogHook.h"
#include "platform/dc/DC.h"
#include "viewer/appviewer/App_ViewerLayouter_SliceAndGallery.h"
#include "workspace/core/DescriptorControl.h"
#include "workspace/core/MessageBox.h"

#include <QResizeEvent>
#include <QTabBar>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// Provisional size for Create; the Place calls that follow receive the measured sizes.
constexpr RECT kInitialRect{0, 0, 100, 100};

} // namespace

// The layout made here only keeps GetPageLayout from dereferencing null. OnApplicationHook
// replaces it, so a reference taken or a window placed before then is lost.
CApp_Application_Wizard::CApp_Application_Wizard(const SApplicationDescription& description)
    : CApp_ApplicationFrameWnd(description, false, false, true),
      m_pageLayout(std::make_unique<CApp_PageLayout>(1, 1, 1, 1)) {}

// Does not call ReleaseOnce: the subclass part is already gone here, and the virtual ReleaseWizard
// would reach the empty base version. A subclass has to call it from its own destructor.
CApp_Application_Wizard::~CApp_Application_Wizard() {
    // The page container first, then the text view with the viewers that show the previews.
    m_pages.reset();
    // The page container was created inside the text view but belongs to m_pages. Were the text
    // view deleted first, Qt would delete the container as its child and m_pages would delete it a
    // second time.
    delete m_textView.data();
    // The viewers were given raw pointers to these previews, so the previews have to outlive them.
    m_previews.clear();
    m_scanObserver.reset();
}

// May be called before or after the hook: the pointer is kept for the observer that the hook
// makes, and an observer already there gets it at once. The display is not owned.
void CApp_Application_Wizard::SetProgressSource(CIToolCtrl_ProgressCtrlRef* display) {
    m_progressSource = display;
    if (m_scanObserver)
        m_scanObserver->SetProgressSource(display);
}

CApp_PreViewManager* CApp_Application_Wizard::GetPreviewManager() const {
    return m_textView ? m_textView->GetPreviewManager() : nullptr;
}

bool CApp_Application_Wizard::OnApplicationHook() {
    // Kept before the validator is installed, so that ReleaseOnce gives back the state from before
    // the wizard touched anything.
    m_personsSeries.Keep();
    m_panelsAside.emplace();
    // The base runs first, and a failure there leaves the validator uninstalled. InstallValidator
    // fills m_commonIds, which the rest of the window's setup reads.
    if (!CApp_ApplicationFrameWnd::OnApplicationHook() || !InstallValidator(m_commonIds))
        return false;
    if (CApp_ApplicationManager* manager = GetManager()) {
        const CApp_ApplicationManager::SParamIds& global = manager->GetParamIds();
        // Ties two of the manager's global parameters to the wizard's own ids; if either
        // connection fails, the window is not made. Without a manager this whole block is skipped.
        if (!ConnectSubjectID(global.globalButtonStatus,
                              m_commonIds[SWizardCommonIds::eGlobalButtonStatus]) ||
            !ConnectSubjectID(global.resetCount, m_commonIds[SWizardCommonIds::eGlobalResetCount]))
            return false;
        // A new connection changes what the application watches, which takes it off the manager.
        manager->AddObserver(this);
        if (CLSubjectConnector* connector = GetConnector())
            connector->Synchronize(true);
    }
    GetOwnChangeManager().Update();

    using E = SWizardCommonIds;
    m_scanObserver = std::make_unique<CApp_ScanStopObserver>();
    m_scanObserver->SetParameterIds(m_commonIds[E::eIsSystemScanning], m_commonIds[E::eScanEndCount],
                                    m_commonIds[E::eFrameEndCount], m_commonIds[E::eScanProgressRelations],
                                    m_commonIds[E::eStartProgressCount],
                                    m_commonIds[E::eCurrentScanImageDescription]);
    GetOwnChangeManager().AddObserver(m_scanObserver.get());
    // Hands over a display that was set before the observer existed.
    m_scanObserver->SetProgressSource(m_progressSource);
    // Replaces the constructor's layout, with kHelpTipHeight added to one margin as room for the
    // help box.
    m_pageLayout = std::make_unique<CApp_PageLayout>(10, kHelpTipHeight + 10, 20, 10);
    return true;
}

// Creates from the outside in and measures from the inside out: the text view comes first as the
// parent, pages and buttons are placed in its layout, and only then is its size read and placed in
// m_pageLayout. Reading that size earlier would leave out whatever is placed later.
bool CApp_Application_Wizard::CreateApplicationForms() {
    using E = SWizardCommonIds;
    auto* textView = new CApp_TextView(m_options.headerMode);
    // Stored before Create, so that the destructor also deletes a text view whose creation failed.
    m_textView = textView;
    textView->SetParameterIds(m_commonIds[E::eUserInterfaceID], m_commonIds[E::eUIList],
                              m_commonIds[E::eStepID], m_commonIds[E::eAccessableStepTable]);
    GetOwnChangeManager().AddObserver(textView);
    if (!textView->Create(this, kInitialRect, kTextViewId))
        return false;

    m_pages = std::make_unique<CApp_ObserverDialogCtrl_PageWnd>();
    m_pages->ConnectActivePage(m_commonIds[E::eUserInterfaceID]);
    GetOwnChangeManager().AddObserver(m_pages.get());
    m_pages->SetPageMargins(5, 5);
    if (!m_pages->Create(textView, kInitialRect, kPageContainerId))
        return false;
    m_pages->setObjectName(QStringLiteral("WizardForms"));
    // Hidden while the pages are built and placed, and shown again once the layout is settled.
    m_pages->hide();
    // Runs when the text view and the page container exist, so a subclass can already use
    // GetPageContainer and AddPreview here.
    if (!CreatePages())
        return false;
    m_pages->UpdateWithoutIds();
    const SIZE pagesSize = m_pages->GetPagesSize();
    textView->GetLayout().Place(m_pages.get(), pagesSize.cx, pagesSize.cy, false, false);

    if (m_options.showStepButtons) {
        auto* buttons = new CApp_Buttons_Wizard(&GetHelpTipMap());
        m_stepButtons = buttons;
        buttons->SetParams(m_commonIds[E::eStepButtonCommand], m_commonIds[E::eNextAllowed],
                           m_commonIds[E::eBackAllowed], m_commonIds[E::eNextText],
                           m_commonIds[E::eBackText]);
        GetOwnChangeManager().AddObserver(buttons);
        if (!buttons->Create(textView, RECT{0, 0, kStepButtonsSize.cx, kStepButtonsSize.cy}))
            return false;
        SetDlgCtrlID(*buttons, kStepButtonsId);
        buttons->setObjectName(QStringLiteral("WizardStepButtons"));
        textView->GetLayout().Place(buttons, kStepButtonsSize.cx, kStepButtonsSize.cy, false, false);
        // Moves the buttons from where Place put them towards the middle of the column: a layout
        // 350 wide gives 175 - 80 = 95.
        const int shift = textView->GetLayout().GetSize().cx / 2 - kStepButtonsSize.cx / 2;
        buttons->move(buttons->x() + shift, buttons->y());
    }
    const SIZE viewSize = textView->GetLayout().GetSize();
    m_pageLayout->Place(textView, viewSize.cx, viewSize.cy, false, false);
    m_pages->show();
    // The document area can change its size while this window keeps its own, and resizeEvent then
    // does not run. The filter catches that case.
    if (QWidget* area = parentWidget())
        area->installEventFilter(this);
    return true;
}

// The descriptions are complete only after CreatePages. They are published before measuring
// because the header's extra height depends on the step's text. m_extent keeps the answer as the
// value OnOwnSubjectChanged compares with.
bool CApp_Application_Wizard::GetInitialSize(SIZE& size) {
    GetOwnSubject().SetValue(m_commonIds[SWizardCommonIds::eUIList], m_descriptions);
    GetOwnChangeManager().Update();
    size = m_extent = CurrentStepExtent();
    return true;
}

SIZE CApp_Application_Wizard::CurrentStepExtent() {
    const SIZE layout = m_pageLayout->GetSize();
    // The step's description, wrapped in the column, lowers the forms.
    SIZE extent{layout.cx + kExtraWidth, layout.cy + (m_textView ? m_textView->GetHeaderExtra() : 0)};
    // The step buttons lie below the tallest page.
    uint32_t shown = 0;
    if (!m_pages || m_stepButtons ||
        !GetOwnSubject().GetValue(m_commonIds[SWizardCommonIds::eUserInterfaceID], shown))
        return extent;
    // Takes off the difference between the tallest page and the one shown. With an extent 820
    // high, pages 700 high and a shown page of 300, the result is 820 - (700 - 300) = 420. If no
    // page has the shown id, the full extent stays.
    for (int index = 0; index < m_pages->GetPageCount(); ++index)
        if (const auto* page = dynamic_cast<const CApp_PageWnd*>(m_pages->GetPage(index));
            page && uint32_t(page->GetPageId()) == shown)
            extent.cy -= m_pages->GetPagesSize().cy - page->GetLayoutSize().cy;
    return extent;
}

std::vector<CApp_Application::SPagePart> CApp_Application_Wizard::GetPageParts() const {
    // The parts carry non-const window pointers, hence the cast; the window itself is not altered
    // here.
    auto* self = const_cast<CApp_Application_Wizard*>(this);
    // The page is the column of its forms from the window's top, whole: the help box and the step's title
    // over it, its margins and the ground between them, so that no window shows through a gap. Beside it
    // lie the hints (GetPageHints), where the document windows open and stay in sight. The column
    // reaches down to the step's extent: the margin below the forms, in sight once a page taller than the
    // area is scrolled to its end, is the page's too.
    QRect forms;
    for (const QWidget* window : {static_cast<QWidget*>(m_pages.get()), static_cast<QWidget*>(m_stepButtons)})
        if (window != nullptr && window->isVisible())
            forms |= QRect(window->mapTo(self, QPoint(0, 0)), window->size());
    // With neither the pages nor the buttons visible there is no column, and the answer is an
    // empty list.
    if (forms.isEmpty())
        return {};
    // QRect corners are inclusive, so an extent 420 high ends at row 419.
    const QRect column(QPoint(0, 0), QPoint(forms.right(), std::max<int>(forms.bottom(), m_extent.cy - 1)));
    std::vector<SPagePart> parts;
    // Shifts the column into the window's own coordinates, cuts it to the given area and adds 1 to
    // get the exclusive edges of a RECT. For a column from (0, 0) to (349, 419) and a large enough
    // window at (10, 60), the part is {0, 0, 340, 360}. Hidden windows and empty cuts add nothing.
    const auto add = [&](QWidget* window, const QRect& area) {
        const QRect inColumn = area & column.translated(-window->mapTo(self, QPoint(0, 0)));
        if (window->isVisible() && !inColumn.isEmpty())
            parts.push_back(
                {window, RECT{inColumn.left(), inColumn.top(), inColumn.right() + 1, inColumn.bottom() + 1}});
    };
    add(self, column);
    // The windows in it, whose moves and sizes the page follows.
    for (QWidget* window : {static_cast<QWidget*>(m_textView.data()), static_cast<QWidget*>(m_pages.get()),
                            static_cast<QWidget*>(m_stepButtons)})
        if (window != nullptr)
            add(window, window->rect());
    return parts;
}

std::vector<CApp_Application::SPagePart> CApp_Application_Wizard::GetPageHints() const {
    std::vector<SPagePart> hints;
    if (m_textView != nullptr && m_textView->isVisible())
        for (const QRect& bubble : m_textView->HintBubbles())
            hints.push_back(PagePart(m_textView, bubble));
    return hints;
}

// Runs on changes of the subject that may have nothing to do with the step, so the manager is told
// only when the measured extent differs from the last one.
void CApp_Application_Wizard::OnOwnSubjectChanged() {
    CApp_ApplicationFrameWnd::OnOwnSubjectChanged();
    const SIZE extent = CurrentStepExtent();
    if (extent.cx == m_extent.cx && extent.cy == m_extent.cy)
        return;
    // Stored before the manager is called, so that a subject change during the resize finds equal
    // sizes and does not ask again.
    m_extent = extent;
    if (CApp_ApplicationManager* manager = GetManager())
        manager->SetApplicationSize(extent);
}

// Moves only the far edges and keeps the top left corners. The further 1 is there because QRect
// corners are inclusive: a width of 1000 puts the text view's right edge at 989 and leaves 10
// pixels free.
void CApp_Application_Wizard::resizeEvent(QResizeEvent* event) {
    CApp_ApplicationFrameWnd::resizeEvent(event);
    const int cx = event->size().width();
    const int cy = event->size().height();
    if (m_sideWindow) {
        const QRect side = m_sideWindow->geometry();
        m_sideWindow->setGeometry(QRect(side.topLeft(), QPoint(side.right(), cy - 10 - 1)));
    }
    if (m_textView) {
        const QRect view = m_textView->geometry();
        m_textView->setGeometry(QRect(view.topLeft(), QPoint(cx - 10 - 1, cy - 10 - 1)));
    }
    FitPreviewToTheArea();
}

// Only looks on at the resize; whether the event is consumed is left to the base class.
bool CApp_Application_Wizard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        FitPreviewToTheArea();
    return CApp_ApplicationFrameWnd::eventFilter(watched, event);
}

// Turns the area's bottom into the text view's coordinates: an area 700 high and a text view at y
// 60 give 700 - 11 - 60 = 629. This window's own height will not do, since it can be taller than
// the area.
void CApp_Application_Wizard::FitPreviewToTheArea() {
    if (m_textView && parentWidget())
        m_textView->SetPreviewBottom(parentWidget()->height() - 10 - 1 - m_textView->y());
}

void CApp_Application_Wizard::ReleaseOnce() {
    // The flag is set before anything is released, so a second or nested call returns at once.
    if (std::exchange(m_released, true))
        return;
    // The validator goes first, so that nothing it does on its way out comes after the person's
    // own settings are restored.
    ReleaseWizard();
    m_personsSeries.GiveBack();
    m_panelsAside.reset();
}

void CApp_Application_Wizard::Destroy() {
    ReleaseOnce();
    // The observer lives on until the destructor, while the display belongs to someone else and
    // may go sooner.
    if (m_scanObserver)
        m_scanObserver->SetProgressSource(nullptr);
    // Deleted ahead of the base's teardown for the same ownership reason as in the destructor.
    // From here on GetPageContainer answers null.
    m_pages.reset();
    CApp_ApplicationFrameWnd::Destroy();
}

// The base writes first, so the wizard's values win where both set the same id. Without a manager
// there are no ids to write to.
void CApp_Application_Wizard::PublishStatus(CLSubject& target) {
    CApp_ApplicationFrameWnd::PublishStatus(target);
    const CApp_ApplicationManager* manager = GetManager();
    if (!manager)
        return;
    const CApp_ApplicationManager::SParamIds& ids = manager->GetParamIds();
    target.SetValue(ids.needResetButton, true);
    target.SetValue(ids.doProcessing, 0);
    target.SetValue(ids.activeViewer, uint32_t(5));
    target.SetValue(ids.viewerMode, uint32_t(5));
    target.SetValue(ids.hardwareControl, uint32_t(5));
    target.SetValue(ids.hardwareStatus, uint32_t(0));
}

bool CApp_Application_Wizard::AddPreview(uint32_t imageDescriptionId, const CString& title,
                                         const CNDLUTAttachment& luts, bool writeBackLUTs,
                                         CApp_ViewerDecorator* decorator) {
    auto preview = std::make_unique<CApp_PreView_Image>(true);
    // Connected before it is handed on, because AddPreviewView updates the preview straight away.
    preview->ConnectParam(imageDescriptionId, m_commonIds[SWizardCommonIds::ePreViewDataStatus], 0);
    // An empty attachment leaves the preview's own LUTs alone, and writeBackLUTs then has no
    // effect.
    if (luts.GetSize() > 0) {
        preview->SetPreviewLUTs(luts);
        if (writeBackLUTs)
            preview->SetWriteBackLUTs(true);
    }
    return AddPreviewView(std::move(preview), title, decorator);
}

bool CApp_Application_Wizard::AddPreviewView(std::unique_ptr<CApp_PreView> preview, const CString& title,
                                             CApp_ViewerDecorator* decorator) {
    using E = SWizardCommonIds;
    CApp_PreViewManager* previewManager = GetPreviewManager();
    // Fails before the text view exists. The preview was passed by value, so it is destroyed on
    // this return.
    if (!previewManager || !preview)
        return false;
    GetOwnChangeManager().AddObserver(preview.get());
    preview->UpdateWithoutIds();
    auto* layouter = new CApp_ViewerLayouter_SliceAndGallery(preview.get(), nullptr, &GetHelpTipMap());
    // Moved only after the layouter took the raw pointer. The object stays at its address when the
    // vector grows, since only the unique_ptr moves.
    m_previews.push_back(std::move(preview));
    layouter->SetParameterIds(m_commonIds[E::ePreViewDataStatus], 0, m_commonIds[E::eViewerChannels],
                              m_commonIds[E::eViewerCoorPosition], m_commonIds[E::eViewerShowTwoViews],
                              m_commonIds[E::eTempProgress], m_commonIds[E::eZoomFactor],
                              m_commonIds[E::eRelScrollPosX], m_commonIds[E::eRelScrollPosY],
                              m_commonIds[E::eViewerDataAtMousePosition],
                              m_commonIds[E::eViewerShowStatusBar], 0);
    layouter->SetTitles(CString(), CString());
    if (decorator)
        layouter->SetExternalDecorator(decorator);
    GetOwnChangeManager().AddObserver(layouter);
    previewManager->AddViewer(layouter, title);
    // The id is shared by the wizard's previews, so adding one sets the flag to false for the
    // earlier ones too.
    if (m_commonIds[E::eViewerShowStatusBar] != 0)
        GetOwnSubject().SetValue(m_commonIds[E::eViewerShowStatusBar], false);
    GetOwnChangeManager().Update();
    return true;
}

// Being static, it asks the main manager and not the window's own. The caption is fetched only
// because the call needs a place for it.
CString CApp_Application_Wizard::ContextHelpText(const CString& key) {
    CString caption;
    CString text;
    if (const CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager())
        manager->GetContextHelpText(key, caption, text);
    return text;
}

void CApp_Application_Wizard::AddWindowHint(QWidget* window,
                                            CApp_Wiz_UI_DescriptionMap::SDescription& description,
                                            const CString& helpKey) {
    if (!window)
        return;
    // The height is read now, so the window needs its final size before the hint is added.
    description.hints.push_back({window, ContextHelpText(helpKey), 0, window->height()});
}

void CApp_Application_Wizard::AddButtonHint(CApp_Button_Container_List& buttons,
                                            CApp_Wiz_UI_DescriptionMap::SDescription& description,
                                            const CString& helpKey) {
    int top = 0;
    int bottom = 0;
    // Held by the last button before it, whose showing the hint follows: buttons that their page hides,
    // such as one shown only in one mode, have no hint beside their empty place.
    QWidget* last = buttons.GetButtons().empty() ? nullptr : buttons.GetButtons().back().first->GetWindow();
    if (last != nullptr && buttons.GetRowExtent(top, bottom)) {
        const int lastTop = last->y();
        // The extent is stored relative to the last button: a row from 200 to 250 with that button
        // at y 210 becomes -10 to 40.
        description.hints.push_back({last, ContextHelpText(helpKey), top - lastTop, bottom - lastTop});
    }
}

// Asks again until the user cancels or picks a free name. Choosing Test.xml makes the folder Test
// beside it and yields Test.xml inside that folder. fileName is written only on success.
bool CApp_Application_Wizard::AskReportFileName(CString& fileName) {
    platform::FileDialogOptions options;
    options.open = false;
    options.defaultExtension = L"XML";
    options.filter = L"XML-File (*.xml) | *.xml||";
    options.pathMustExist = true;
    options.title = L"Save As";
    for (;;) {
        std::wstring chosen;
        if (platform::DoFileDialog(options, chosen) != IDOK)
            return false;
        CString name(chosen.c_str());
        if (!FileExists(name)) {
            const CString folder =
                CLPath::GetDrive(name) + CLPath::GetDirectory(name) + CLPath::GetFileTitle(name);
            std::error_code error;
            std::filesystem::create_directory(std::filesystem::path(folder.GetString()), error);
            // An existing folder is accepted: create_directory then makes nothing and reports no
            // error, so the test is whether the folder is there now.
            if (!std::filesystem::is_directory(std::filesystem::path(folder.GetString()))) {
                ShowMessageBox(L"Quorvel can not create the report folder " +
                                   std::wstring(folder.GetString()) + L" \r\n" +
                                   std::wstring(CString(error.message().c_str()).GetString()),
                               nullptr, SMessageBoxStyle::kErrorBox);
                continue;
            }
            // From here name is the file inside the folder, so the message below names that one if
            // it is already taken.
            name = folder + L"/" + CLPath::GetFileTitle(name) + CLPath::GetExtension(name);
            if (!FileExists(name)) {
                fileName = name;
                return true;
            }
        }
        ShowMessageBox(L"Quorvel can not overwite the report " + std::wstring(name.GetString()) +
                           L" \r\nPlease use another name",
                       nullptr, 0x41);
    }
}
