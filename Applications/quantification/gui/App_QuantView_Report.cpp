/*
 * Shows the quantification report in an embedded browser and offers to open, print, save and
 * export it. A button sets a flag in the view's own subject; OnOwnSubjectChanged takes the flag
 * back through TakeAction and runs the action. Opening and saving work on the report last handed
 * over by AddToReport and do nothing before that, whereas the text export reads the quantification
 * named by the description parameter and needs no report.
 */
#include "Applications/quantification/gui/App_QuantView_Report.h"

#include "Applications/core/App_QuantTextExport.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/framework/App_ObserverWidgets.h"
#include "Applications/quantification/gui/App_Application_Quantification.h"
#include "automation/core/ApplicationFace.h"
#include "automation/core/MirellExperiment.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/documents/ModelDocument.h"
#include "automation/reports/App_Report.h"
#include "foundation/gui/HyperlinkStatic.h"
#include "imagemodel/NDAImage.h"
#include "panels/core/StageButton.h"
#include "platform/DialogHook.h"
#include "platform/Folders.h"
#include "platform/UiHooks.h"
#include "viewer/appviewer/App_WebBrowserLayouter.h"

#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>

#include <cstdio>

namespace {

using SQuantificationDescription = TCApp_ResourceManager<CApp_Quantification>::SResourceDescription;
namespace fs = std::filesystem;

constexpr UINT kErrorStyle = 0x10; // MB_ICONERROR
// One proposal counter for the text exports of every report view.
int g_exportCounter = 0;

CString FromPath(const fs::path& path) {
    return CString::FromUtf8(path.string());
}
fs::path ToPath(const CString& text) {
    return fs::path(text.ToUtf8());
}

bool HasExperimentExtension(const fs::path& file) {
    // The extension includes its dot, and case is ignored, so "Run.xvk" and "Run.XVK" both pass.
    return QString::fromStdString(file.extension().string()).compare(".xvk", Qt::CaseInsensitive) == 0;
}

void ShowError(const CString& text) {
    platform::ShowMessageBox(text.GetString(), L"", kErrorStyle);
}

// The text export's header names the experiment of the active view and the image its viewer shows.
void ActiveSourceNames(CString& experiment, CString& image) {
    // A name that can't be found is left as the caller passed it; the two are filled
    // independently, so an image name may come without an experiment.
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    if (!application)
        return;
    if (const auto* document = dynamic_cast<const CModelDocument*>(application->GetActiveExperiment()))
        experiment = document->GetName();
    CModelImageViewerFace* viewer = application->GetActiveImageViewer();
    if (const CNDAImage* shown = viewer ? viewer->GetImage() : nullptr)
        image = shown->GetName();
}

// The constant exists for its initializer, which registers the function during static
// initialization. The names themselves are looked up only when the function is called.
const bool kSourceNamesRegistered = [] {
    CApp_QuantTextExport::SetSourceNames(ActiveSourceNames);
    return true;
}();

// Empty while the experiment is not saved: its path then names a file in the current folder, which is
// not the user's.
fs::path CurrentExperimentFile() {
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    CMirellExperiment* experiment = application ? application->GetActiveExperiment() : nullptr;
    const fs::path file = experiment ? ToPath(experiment->GetPathName()) : fs::path();
    // The overload with an error code does not throw. A path that can't be examined counts as not
    // existing, as does the empty path used when there is no experiment.
    std::error_code error;
    return fs::exists(file, error) ? file : fs::path();
}

} // namespace

CApp_QuantView_Report::CApp_QuantView_Report() {
    SetViewKind(eReport);
    CLSubject& own = GetOwnSubject();
    SApp_QuantParamIDs& ids = OwnIds();
    ids.QuantificationDescription =
        own.AddParamTyped(L"QuantificationDescription", SQuantificationDescription{});
    ids.WebBrowserAdress = own.AddParamTyped(L"WebBrowserAdress", CString(L"about:blank"));
    AddToggleStateParam();
    // The action flags are not connected to the application, so a press acts in this view alone.
    m_actions.open = own.AddParamTyped(L"Open", false);
    m_actions.print = own.AddParamTyped(L"Print", false);
    m_actions.save = own.AddParamTyped(L"Save", false);
    m_actions.exportText = own.AddParamTyped(L"Export", false);
    m_actions.back = own.AddParamTyped(L"Back", false);
    m_actions.forward = own.AddParamTyped(L"Fwd", false);
    // These two are no presses: both the navigation buttons and the browser get their ids, which
    // carries the possible directions from one to the other.
    m_actions.backPossible = own.AddParamTyped(L"BrowserBack", false);
    m_actions.forwardPossible = own.AddParamTyped(L"BrowserForward", false);
}

CApp_QuantView_Report::~CApp_QuantView_Report() = default;

void CApp_QuantView_Report::BindToApplication(const SApp_QuantParamIDs& application) {
    m_applicationIds.QuantificationDescription = application.QuantificationDescription;
    m_applicationIds.WebBrowserAdress = application.WebBrowserAdress;
    const SApp_QuantParamIDs& own = GetOwnIds();
    ConnectSubjectID(application.QuantificationDescription, own.QuantificationDescription);
    ConnectSubjectID(application.WebBrowserAdress, own.WebBrowserAdress);
    if (application.ToolBarToggleState != 0)
        ConnectSubjectID(application.ToolBarToggleState, own.ToolBarToggleState);
}

CApp_QuantView* CApp_QuantView_Report::Clone() const {
    auto* clone = new CApp_QuantView_Report;
    CopySubjectTo(*clone);
    // The clone refers to the same report, so Open and Save work in it without another call of
    // AddToReport.
    clone->m_report = m_report;
    clone->BindToApplication(m_applicationIds);
    if (CLSubject* parent = GetParentSubject())
        if (CLChangeManager* manager = parent->GetChangeManager())
            manager->AddObserver(clone);
    return clone;
}

bool CApp_QuantView_Report::AddToReport(CApp_Report& report, KetraVessamo::CXML_DOMNode /*node*/) {
    // Nothing is written into the report. Only its address is kept, so the report must live as
    // long as this view or a clone may use it.
    m_report = &report;
    return true;
}

void CApp_QuantView_Report::CreateControls() {
    auto* navigation = new CApp_Observer_ReportButtons;
    navigation->SetIds(m_actions.back, m_actions.forward, m_actions.backPossible, m_actions.forwardPossible);
    GetOwnChangeManager().AddObserver(navigation);
    if (navigation->Create(RECT{}, this))
        AddPanelControl(navigation, 1, 10, 45, SToolPanelLayout::kAnchorBottom);
    AddPanelButton(m_actions.open, L"Open in Browser", 0, 1, 3, 20, 40, SToolPanelLayout::kAnchorTop);
    AddPanelButton(m_actions.print, L"Print Report", 0, 2, 4, 20, 40, SToolPanelLayout::kAnchorTop);
    AddPanelButton(m_actions.save, L"Save Report as", 0, 3, 5, 20, 40, SToolPanelLayout::kAnchorTop);
    AddPanelButton(m_actions.exportText, L"Export as", 0, 4, 6, 20, 40, SToolPanelLayout::kAnchorTop);
    m_browser = new CApp_WebBrowserLayouter;
    // The application writes the report into the user's private folder for reports.
    if (const std::filesystem::path reports = CApp_Application_Quantification::ReportFolder();
        !reports.empty())
        m_browser->AllowFolder(reports);
    m_browser->SetParameterIds(GetOwnIds().WebBrowserAdress, 0, m_actions.backPossible,
                               m_actions.forwardPossible);
    GetOwnChangeManager().AddObserver(m_browser);
    // Called by hand after the ids are set, so that the browser starts from the address already in
    // the subject.
    m_browser->OnUpdate({});
    m_browserWindow = CreateViewAreaWindow(m_browser);
}

void CApp_QuantView_Report::LayoutControls() {
    ArrangeControls(m_browserWindow);
}

// Turns a flag into a single action: it is reset before the caller acts, so the change caused by
// the reset finds false and does nothing, and the next press is a change again.
bool CApp_QuantView_Report::TakeAction(uint32_t id) {
    bool set = false;
    if (!GetOwnSubject().GetValue(id, set) || !set)
        return false;
    GetOwnSubject().SetValue(id, false);
    return true;
}

void CApp_QuantView_Report::OnOwnSubjectChanged() {
    CApp_QuantView::OnOwnSubjectChanged();
    // TakeAction stands first in the condition so that the flag is reset even while there is no
    // browser. The other way round, an early press would stay set and take effect later.
    if (TakeAction(m_actions.back) && m_browser)
        m_browser->GoBack();
    if (TakeAction(m_actions.forward) && m_browser)
        m_browser->GoForward();
    if (TakeAction(m_actions.open))
        OpenInDesktopBrowser();
    if (TakeAction(m_actions.print) && m_browser)
        m_browser->Print();
    if (TakeAction(m_actions.save))
        SaveReportAs();
    if (TakeAction(m_actions.exportText))
        ExportAsText();
}

void CApp_QuantView_Report::OpenInDesktopBrowser() {
    if (!m_report)
        return;
    const CString path = m_report->GetFullPath();
    // An empty path is passed over silently; a message appears only when opening an existing path
    // fails.
    if (!path.IsEmpty() && !OpenDocumentWithShell(path.GetString()))
        ShowError(L"The report " + path + L" could not be opened.");
}

void CApp_QuantView_Report::SaveReportAs() {
    if (!m_report || !m_report->IsOpen())
        return;
    platform::FileDialogOptions options;
    options.open = false;
    options.title = L"Save As";
    options.filter = L"XML-File (*.xml)|*.xml||";
    options.defaultExtension = L"XML";
    options.overwritePrompt = true;
    options.pathMustExist = true;
    std::wstring chosen;
    if (platform::DoFileDialog(options, chosen) != IDOK || chosen.empty())
        return;
    fs::path file(CString(chosen.c_str()).ToUtf8());
    // A new report goes into a folder of its own name, beside its pictures; an existing one is
    // written where it is, its pictures beside it.
    fs::path folder = file.parent_path();
    std::error_code error;
    // A new "/data/Run.xml" becomes "/data/Run/Run.xml" with its pictures in "/data/Run"; if
    // "/data/Run.xml" exists, it is written there and the pictures go to "/data". A path that
    // can't be examined is treated as new.
    if (!fs::exists(file, error)) {
        folder /= file.stem();
        file = folder / file.filename();
    }
    // The copy is tried only once the folder is there; a failure of either step gives the same
    // message.
    if (!platform::CreateFolders(folder) || !m_report->SaveCopy(FromPath(file), FromPath(folder)))
        ShowError(L"The report could not be saved as " + FromPath(file) + L".");
}

// Proposes the folder for a text export. An experiment in a folder of its own name is treated as
// one unit, and the export goes beside it: "/data/Run/Run.xvk" gives "/data".
// "/data/Other/Run.xvk" gives "/data/Other", and so does a file with another extension there.
// Without an experiment file it is the home folder. The folder name must match in case, unlike the
// extension.
fs::path CApp_QuantView_Report::ExportFolderFor(const fs::path& experimentFile) {
    if (experimentFile.empty())
        return fs::path(QDir::homePath().toStdString());
    const fs::path folder = experimentFile.parent_path();
    if (HasExperimentExtension(experimentFile) && folder.filename() == experimentFile.stem() &&
        folder.has_parent_path())
        return folder.parent_path();
    return folder;
}

void CApp_QuantView_Report::ExportAsText() {
    SQuantificationDescription description;
    GetOwnSubject().GetValue(GetOwnIds().QuantificationDescription, description);
    CApp_QuantificationManager* manager = GetQuantificationManager();
    // An id of 0 means that no quantification is set, so the manager is not asked for it.
    const CApp_Quantification* quantification =
        manager && description.id != 0 ? manager->GetObject(description.id) : nullptr;
    if (!quantification)
        return;
    wchar_t proposal[32];
    std::swprintf(proposal, 32, L"quantification_%02d.txt", g_exportCounter);
    // Counts on with each proposal, even if the dialog is then cancelled. The remainder keeps the
    // number at two digits: after quantification_99.txt comes quantification_00.txt.
    g_exportCounter = (g_exportCounter + 1) % 100;
    platform::FileDialogOptions options;
    options.open = false;
    options.title = L"Export Quantifications as Text File";
    options.filter = L"Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
    // Only a file name; the folder it is proposed in is set separately below.
    options.path = proposal;
    options.overwritePrompt = true;
    options.folder = ExportFolderFor(CurrentExperimentFile()).wstring();
    std::wstring chosen;
    if (platform::DoFileDialog(options, chosen) != IDOK || chosen.empty())
        return;
    if (!quantification->Export(fs::path(CString(chosen.c_str()).ToUtf8()), false))
        ShowError(L"The results could not be written to " + CString(chosen.c_str()) + L".");
}
