/*
 * Turns button events and notices, told apart by the code in the NMHDR, into opening, showing,
 * hiding and destroying tool panels. A kept panel holds one descriptor and hides it, while a
 * closing panel makes its descriptor on the latch and destroys it on the release; a few actions
 * run a modal dialog or follow rules of their own. A panel's close notice comes back through the
 * dispatcher under its action's id, so panel and button end in the same FillCommands. While a
 * wizard's page keeps panels aside, a close may only hide the panel or leave it alone.
 */
#include "commands/actions/PanelActions.h"

#include "commands/actions/GuiActionRows.h"

#include "automation/CommandAvailability.h"
#include "automation/ModelApplication.h"
#include "automation/ModelPrinter.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSettings.h"
#include "automation/hardware/ModelSignal.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelView.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/cmd/Printers.h"
#include "commands/cmd/SequentialCommands.h"
#include "commands/cmd/ViewerCommand.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandManager.h"
#include "commands/core/MainWindow.h"
#include "dialogs/PanelDialogs.h"
#include "jobs/ModelScanner.h"
#include "render3d/core/PrintItem.h"
#include "workspace/core/BaseDlgControl.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/PanelDescriptors.h"
#include "workspace/documents/PrinterSelection.h"

#include <QRect>
#include <QTimer>
#include <QWidget>
#include <string>

namespace {

// Null when there is no view for the model or the view is of another class; the cast passes a null
// through.
CModelImageViewer* ViewerOf(CModel* model) {
    return dynamic_cast<CModelImageViewer*>(TheApplication().GetImageViewer(model));
}

} // namespace

bool CGUIActionPrintPreview::FillCommands(CCommands*, UINT, const NMHDR*) {
    if (!IsPrinterInstalled()) {
        ShowNoPrinterMessage();
        return false;
    }
    // The print job starts from here and the result is dropped: no command is built, so the method
    // returns false after a successful print too.
    SelectAndPrint();
    return false;
}

bool CGUIActionPrintPreview::SelectAndPrint() {
    CModelImageViewer* viewer = dynamic_cast<CModelImageViewer*>(TheApplication().GetActiveView());
    CPrintItem* item = viewer ? viewer->GetPrintObject() : nullptr;
    if (!item)
        return false;
    CPrinterSelection dialog(GetMainWnd());
    dialog.SetDeviceMode(m_deviceMode);
    dialog.SetDeviceNames(m_deviceNames);
    dialog.SetPrintObject(&item->GetPrintObject());
    const int result = dialog.DoModal();
    // Taken back before the result is looked at, so the dialog's device settings survive a closing
    // without a print and preset the next dialog.
    m_deviceMode = dialog.GetDeviceMode();
    m_deviceNames = dialog.GetDeviceNames();
    CModelPrinter* printer = TheApplication().GetPrinter();
    if (result != CPrinterSelection::kResultPrint || !printer)
        return false;
    printer->PrintJob(item->GetPrintObject(), m_deviceMode, m_deviceNames);
    return true;
}

bool CGUIActionSelectASlice::IsEnabled(const NMHDR* context) {
    return CanExecuteSelectASlice(CViewerCommand::ContextViewer(context));
}

bool CGUIActionSelectASlice::FillCommands(CCommands*, UINT, const NMHDR* context) {
    if (!context || context->code != UINT(kButtonLatched))
        return false;
    QRect button;
    if (const QWidget* sender = context->hwndFrom)
        button = QRect(sender->mapToGlobal(QPoint(0, 0)), sender->size());
    CModelImageViewer* viewer = ViewerOf(nullptr);
    CDlgSelectASlice dialog;
    // The centre of the button in screen coordinates: a button of 32 by 24 at (100, 40) gives
    // (116, 52). Without a sender window the rectangle stays null and the centre is (0, 0).
    dialog.SetCentre(button.left() + button.width() / 2, button.top() + button.height() / 2);
    dialog.SetSliceCount(viewer ? viewer->GetSliceCount() : 0);
    dialog.SetCurrentSlice(viewer ? viewer->GetCurrentSlice() : 0);
    dialog.DoModal();
    return false;
}

namespace {

UINT CodeOf(const NMHDR* context) {
    return context ? context->code : 0;
}

// The notice reaches the action through the main frame's dispatcher, as a button's would.
void Notify(UINT id, UINT code) {
    if (CCommandDispatcher* dispatcher = CCommandDispatcher::GetRegistered()) {
        // The null window marks the notice as the panel's own, since ThePageClosesIt blames the
        // page only when a sender is named. The notice lives on the stack and is valid only until
        // Execute returns.
        const NMHDR notice{nullptr, id, code};
        dispatcher->Execute(id, &notice);
    }
}

// Whether the panel's frame is in sight: a page that keeps the panels closed hides an open one.
bool InSight(const CDescriptorPanelView* descriptor) {
    const QWidget* frame = descriptor != nullptr ? descriptor->GetFrame() : nullptr;
    return frame != nullptr && frame->isVisible();
}

// A panel that a wizard's page keeps aside is out of its way already: the page's notices that close or
// hide the panels it uses leave it for the page it was opened on.
bool KeptAside(const CDescriptorPanelView* descriptor) {
    return CDescriptorPanelView::AreSteppedAside() && descriptor != nullptr &&
           descriptor->GetFrame() != nullptr && !InSight(descriptor);
}

// A close or hide that a wizard's page sends while it keeps the panels aside, not one of the panel's own
// (its close box sends no window, its Close button a window of its frame): the page closes the panels it
// uses, and one the person opened on it goes aside as those open before the page did, to come back with
// them as the page goes.
bool ThePageClosesIt(const NMHDR* context, const CDescriptorPanelView* descriptor) {
    const QWidget* frame = descriptor != nullptr ? descriptor->GetFrame() : nullptr;
    const QWidget* sender = context != nullptr ? context->hwndFrom : nullptr;
    return CDescriptorPanelView::AreSteppedAside() && frame != nullptr && sender != nullptr &&
           sender != frame && !frame->isAncestorOf(sender);
}

// Also the panel that a page keeping the panels closed took out of sight: the person asks for it. Shown
// first, so that the workspace applying its windows keeps view and frame in sight there.
void BringInSight(CDescriptorPanelView& descriptor) {
    descriptor.ShowFrame(true);
    descriptor.SetVisible(true);
}

} // namespace

CGUIActionKeptPanel::CGUIActionKeptPanel(UINT ownId, UINT closedCode,
                                         std::unique_ptr<CDescriptorPanelView> descriptor)
    : m_nOwnId(ownId), m_nClosedCode(closedCode), m_pDescriptor(std::move(descriptor)) {
    // Set through the member, because the move above has emptied the parameter. The lambda holds
    // the two numbers and not the action, which is found again by its id when the notice is sent.
    m_pDescriptor->SetCloseNotice([ownId, closedCode] { Notify(ownId, closedCode); });
}

CGUIActionKeptPanel::~CGUIActionKeptPanel() = default;

bool CGUIActionKeptPanel::IsChecked(const NMHDR*) {
    // The check follows what is in sight, not what exists: a panel that is hidden, stepped aside
    // or without windows reads as released.
    return InSight(m_pDescriptor.get());
}

bool CGUIActionKeptPanel::FillCommands(CCommands*, UINT, const NMHDR* context) {
    // Null once a creation has failed: from then on every notice is accepted with true and nothing
    // is tried again.
    if (!m_pDescriptor)
        return true;
    const UINT code = CodeOf(context);
    // The show and hide codes count only when the notice names this action's own id; the latch,
    // the release and the closing code act whatever id it carries.
    const bool namesOwn = context && context->idFrom == m_nOwnId;
    if (code == UINT(kButtonLatched)) {
        // The windows are made at the first latch, not with the action. After DestroyPanel the
        // descriptor is still there, and m_position carries the place to open at again.
        if (!m_pDescriptor->GetFrame() && !m_pDescriptor->CreateWindows(GetMainWnd(), m_position)) {
            m_pDescriptor.reset();
            return true;
        }
        ShowPanel(true);
    } else if (code == UINT(kButtonReleased) || code == m_nClosedCode ||
               (code == kPanelHideById && namesOwn)) {
        ShowPanel(false);
    } else if (code == kPanelShowById && namesOwn) {
        ShowPanel(true);
    }
    return true;
}

void CGUIActionKeptPanel::DestroyPanel() {
    if (!m_pDescriptor)
        return;
    // The position has to be read while the frame still exists, so before DestroyWindows. Without
    // a frame the position saved earlier stays.
    if (m_pDescriptor->GetFrame())
        m_position = m_pDescriptor->PositionToOpenAgainAt();
    m_pDescriptor->DestroyWindows();
}

void CGUIActionKeptPanel::ShowPanel(bool show) {
    if (show) {
        BringInSight(*m_pDescriptor);
    } else {
        // The flag goes down along with the frame; with the frame alone hidden, the workspace
        // applying its windows would show the panel again.
        m_pDescriptor->SetVisible(false);
        m_pDescriptor->ShowFrame(false);
    }
    // Help tracking goes on and off with the panel. A missing view, or one that is no
    // CBaseDlgControl, gives null here and is passed over.
    if (auto* panel = dynamic_cast<CBaseDlgControl*>(m_pDescriptor->GetView()))
        panel->SetHelpTracking(show);
}

CGUIActionPhase::CGUIActionPhase()
    : CGUIActionKeptPanel(kGuiActionPhase, kPanelClosedPhase, std::make_unique<CDescriptorPhaseView>()) {}

CGUIActionPinhole::CGUIActionPinhole()
    : CGUIActionKeptPanel(kGuiActionPinhole, kClosedCode, std::make_unique<CDescriptorPinholeView>()) {}

CGUIActionSequential::CGUIActionSequential()
    : CGUIActionKeptPanel(kGuiActionSequential, kClosedCode, std::make_unique<CDescriptorSequentialView>()) {}

bool CGUIActionSequential::FillCommands(CCommands* commands, UINT id, const NMHDR* context) {
    const UINT code = CodeOf(context);
    // This notice takes the windows down and adds no command, so unlike the release and the
    // closing code it does not ask for sequential mode to be switched off.
    if (code == kCloseById && context->idFrom == kGuiActionSequential) {
        DestroyPanel();
        return true;
    }
    // The command is added besides the panel's own change, which the base class makes below.
    // Showing or hiding by id goes through to the base without a command, so the panel can leave
    // sight while the mode stays.
    if (code == UINT(kButtonLatched))
        commands->Add(new CCmdEnableSequential(true));
    else if (code == UINT(kButtonReleased) || code == kClosedCode)
        commands->Add(new CCmdEnableSequential(false));
    return CGUIActionKeptPanel::FillCommands(commands, id, context);
}

CGUIActionClosingPanel::~CGUIActionClosingPanel() = default;

bool CGUIActionClosingPanel::IsChecked(const NMHDR*) {
    // A panel hidden by a wizard's page keeps its descriptor but reads as released; a latch then
    // finds the descriptor and only brings the panel back.
    return InSight(m_pDescriptor.get());
}

bool CGUIActionClosingPanel::FillCommands(CCommands*, UINT, const NMHDR* context) {
    // The release destroys an open panel in any state. The closing code destroys it too, unless
    // the wizard's page sent it, which hides the panel, or the panel is kept aside already, which
    // leaves it there.
    const UINT code = CodeOf(context);
    if (code == UINT(kButtonLatched)) {
        if (!m_pDescriptor) {
            std::unique_ptr<CDescriptorPanelView> descriptor = MakeDescriptor();
            descriptor->SetCloseNotice([id = m_nOwnId, closed = m_nClosedCode] { Notify(id, closed); });
            // The descriptor becomes the member only once its windows exist. A failed opening
            // therefore leaves nothing behind, and the next latch starts afresh, unlike a kept
            // panel, which gives up after one failure.
            if (!CreateWindows(*descriptor))
                return false;
            m_pDescriptor = std::move(descriptor);
        }
        BringInSight(*m_pDescriptor);
    } else if (m_pDescriptor && code == m_nClosedCode && ThePageClosesIt(context, m_pDescriptor.get())) {
        // Only the frame is hidden: the descriptor and its visible flag stay as they are, so that
        // the panel can return when the page goes.
        m_pDescriptor->ShowFrame(false);
    } else if (m_pDescriptor && (code == UINT(kButtonReleased) ||
                                 (code == m_nClosedCode && !KeptAside(m_pDescriptor.get())))) {
        // Read before the reset below takes the frame away. For a panel that does not keep its
        // position, m_position stays unchanged here and the next opening uses the same value as
        // this one.
        if (m_bKeepsPosition && m_pDescriptor->GetFrame())
            m_position = m_pDescriptor->PositionToOpenAgainAt();
        m_pDescriptor.reset();
        // Closed by its own Close, the panel has released no button: every bar showing the command,
        // those of the application pages too, reads it closed now, not at some later refresh.
        UpdateButtonWindows();
    }
    return false;
}

bool CGUIActionClosingPanel::CreateWindows(CDescriptorPanelView& descriptor) const {
    // The usual way to open. The replications and signal panels override this, since their
    // descriptors need a model to work on, and do not use m_position.
    return descriptor.CreateWindows(GetMainWnd(), m_position);
}

// The options and the preferences share one closing code but have an id each, and the close notice
// carries that id, so it reaches the action whose panel was closed.
CGUIActionViewerOptions::CGUIActionViewerOptions(bool preferences)
    : CGUIActionClosingPanel(preferences ? kGuiActionViewerPreferences : kGuiActionViewerOptions,
                             kPanelClosedViewerOptions),
      m_bPreferences(preferences) {}

std::unique_ptr<CDescriptorPanelView> CGUIActionViewerOptions::MakeDescriptor() const {
    return std::make_unique<CDescriptorViewerOptionsView>(m_bPreferences);
}

CGUIActionScanSize::CGUIActionScanSize() : CGUIActionClosingPanel(kGuiActionScanSize, kClosedCode) {}

std::unique_ptr<CDescriptorPanelView> CGUIActionScanSize::MakeDescriptor() const {
    return std::make_unique<CDescriptorFormatView>();
}

CGUIActionSeriesScan::CGUIActionSeriesScan() : CGUIActionClosingPanel(kGuiActionSeriesScan, kClosedCode) {}

std::unique_ptr<CDescriptorPanelView> CGUIActionSeriesScan::MakeDescriptor() const {
    return std::make_unique<CDescriptorSeriesScan>();
}

CGUIActionScanFieldRotation::~CGUIActionScanFieldRotation() = default;

bool CGUIActionScanFieldRotation::IsChecked(const NMHDR*) {
    return InSight(m_pDescriptor.get());
}

bool CGUIActionScanFieldRotation::FillCommands(CCommands*, UINT, const NMHDR* context) {
    const UINT code = CodeOf(context);
    if (code == UINT(kButtonLatched)) {
        if (!m_pDescriptor) {
            auto descriptor = std::make_unique<CDescriptorScanFieldRotationView>();
            if (!descriptor->CreateWindows(GetMainWnd()))
                return false;
            m_pDescriptor = std::move(descriptor);
        }
        BringInSight(*m_pDescriptor);
    } else if (m_pDescriptor && (code == UINT(kButtonReleased) || code == kCloseRequestCode)) {
        // The request comes from inside the dialog's own handler: it goes once that has returned.
        std::shared_ptr<CDescriptorScanFieldRotationView> going(std::move(m_pDescriptor));
        // The move has left m_pDescriptor null, so the button reads as released at once, and a
        // latch can open a new dialog while the old one waits, hidden, for its end.
        if (QWidget* dialog = going->GetFrame())
            dialog->hide();
        // The lambda does nothing but hold the descriptor: once this method has returned, its
        // capture is the last owner, and the panel is destroyed when the event loop has run the
        // timer and dropped it.
        QTimer::singleShot(0, [going] {});
    }
    return false;
}

CGUIActionXYStage::CGUIActionXYStage() : CGUIActionClosingPanel(kGuiActionXYStage, kClosedCode) {}

std::unique_ptr<CDescriptorPanelView> CGUIActionXYStage::MakeDescriptor() const {
    return std::make_unique<CDescriptorXYStageView>();
}

namespace {

// The replications panel's questions to the scanner model; without one there is no replication.
class CScannerReplications : public CReplicationScannerFace {
public:
    // Each call looks the scanner up anew, so the object holds no pointer that could go stale and
    // one instance can serve every opening of the panel.
    int GetReplicationKind() const override {
        const CModelScanner* scanner = command_models::FindScanner();
        return scanner != nullptr ? int(scanner->GetReplicationKind()) : 0;
    }
    void GetLineTimeSettings(SLineTimeSettings& settings) const override {
        // Without a scanner the settings stay as the caller passed them in.
        if (const CModelScanner* scanner = command_models::FindScanner())
            scanner->GetLineTimeSettings(settings.period, settings.first, settings.second, settings.flag,
                                         settings.complete);
    }
    void SetLineTimeValues(LONG first, LONG second, bool flag) override {
        if (CModelScanner* scanner = command_models::FindScanner())
            scanner->SetLineTimeValues(first, second, flag);
    }
    void SetLineTimeSettings(const SLineTimeSettings& settings, int mode) override {
        SLineTimeSettings set = settings;
        // The flag in the settings is not handed on here; of the two setters only
        // SetLineTimeValues passes one.
        if (CModelScanner* scanner = command_models::FindScanner())
            scanner->SetLineTimeSettings(set.period, set.first, set.second, set.complete, mode);
    }
    void ResetReplications() override {
        if (CModelScanner* scanner = command_models::FindScanner())
            scanner->ResetReplications();
    }
};

} // namespace

CGUIActionTPeriode::CGUIActionTPeriode() : CGUIActionClosingPanel(kGuiActionTPeriode, kClosedCode) {}

std::unique_ptr<CDescriptorPanelView> CGUIActionTPeriode::MakeDescriptor() const {
    return std::make_unique<CDescriptorReplicationsView>();
}

namespace {

// The replications panel exists only for a mode with t: the operator learns which modes those are.
void TellTimeSeriesNeedsT() {
    const CModelScanner* scanner = command_models::FindScanner();
    if (!scanner)
        return;
    // Collects the modes whose name contains a lower-case t, separated by commas: from xy, xyt and
    // xt it makes "xyt, xt". The separator is left out before the first one.
    CString withT;
    for (const CString& mode : scanner->GetScanModeNames())
        if (mode.Find(L't') >= 0)
            withT += (withT.IsEmpty() ? L"" : L", ") + mode;
    CString text;
    text.Format(L"The scan mode %ls has no time: a time series is set in a mode with t (%ls).\n\nChoose "
                L"one under Acquire > Scan mode, then Time series... again.",
                scanner->GetScanMode().GetString(), withT.GetString());
    // When there is something to say about a running scan it goes in front of the text, with a
    // blank line between; an empty answer leaves the text alone.
    const std::wstring stop = command_models::StopTheRunningScanFirst();
    ShowMessageBox(stop.empty() ? std::wstring(text.GetString()) : stop + L"\n\n" + text.GetString(), nullptr,
                   SMessageBoxStyle::kButtonsOk | SMessageBoxStyle::kIconInformation);
}

} // namespace

bool CGUIActionTPeriode::CreateWindows(CDescriptorPanelView& descriptor) const {
    // Static, because the panel is handed this object and lives on after the method returns. The
    // cast below relies on MakeDescriptor above, which makes this very class.
    static CScannerReplications scanner;
    const bool created =
        static_cast<CDescriptorReplicationsView&>(descriptor).CreateWindows(GetMainWnd(), scanner);
    const int kind = scanner.GetReplicationKind();
    // The explanation is given only when the replication kind is the likely cause: a failure in
    // kind 1, 3 or 4 stays silent. Without a scanner the kind is 0, but TellTimeSeriesNeedsT then
    // returns without a message.
    if (!created && kind != 1 && kind != 3 && kind != 4)
        TellTimeSeriesNeedsT();
    return created;
}

CGUIActionProgressView::~CGUIActionProgressView() = default;

bool CGUIActionProgressView::FillCommands(CCommands*, UINT, const NMHDR* context) {
    const UINT code = CodeOf(context);
    // This panel follows show and hide codes instead of a button's latch and release, and the
    // method returns true for any code, even when the windows could not be created.
    if (code == kProgressViewShow) {
        if (!m_pDescriptor) {
            auto descriptor = std::make_unique<CDescriptorProgressView>(0);
            if (!descriptor->CreateWindows(GetMainWnd(), POINT{0, 0}))
                return true;
            m_pDescriptor = std::move(descriptor);
        }
        m_pDescriptor->SetVisible(true);
        m_pDescriptor->ShowFrame(true);
    } else if (code == kProgressViewHide) {
        // Hiding destroys the panel, so the next show builds a new one; a hide without a panel
        // does nothing.
        m_pDescriptor.reset();
    }
    return true;
}

CGUIActionSpeed::CGUIActionSpeed() : CGUIActionClosingPanel(kGuiActionSpeed, kClosedCode) {}

std::unique_ptr<CDescriptorPanelView> CGUIActionSpeed::MakeDescriptor() const {
    return std::make_unique<CDescriptorSpeedView>();
}

CGUIActionZoom::CGUIActionZoom() : CGUIActionClosingPanel(kGuiActionZoom, kClosedCode) {}

std::unique_ptr<CDescriptorPanelView> CGUIActionZoom::MakeDescriptor() const {
    return std::make_unique<CDescriptorZoomView>();
}

CGUIActionIPS::CGUIActionIPS() : CGUIActionClosingPanel(kGuiActionIPS, kClosedCode, true) {}

bool CGUIActionIPS::FillCommands(CCommands* commands, UINT id, const NMHDR* context) {
    const UINT code = CodeOf(context);
    if ((code == kPanelHideById || code == kPanelShowById) && context->idFrom == kGuiActionIPS) {
        // Showing or hiding by id works on an existing panel only: with no descriptor the notice
        // has no effect, and a show does not open one. Other codes go on to the base class.
        if (CDescriptorPanelView* descriptor = GetDescriptor();
            descriptor != nullptr && !(code == kPanelHideById && KeptAside(descriptor))) {
            // Kept in the flag too, but for one the page hides aside: applying the workspace's windows
            // would show a hidden panel again.
            if (!(code == kPanelHideById && ThePageClosesIt(context, descriptor)))
                descriptor->SetVisible(code == kPanelShowById);
            descriptor->ShowFrame(code == kPanelShowById);
        }
        return false;
    }
    return CGUIActionClosingPanel::FillCommands(commands, id, context);
}

std::unique_ptr<CDescriptorPanelView> CGUIActionIPS::MakeDescriptor() const {
    const CModelApplication* app = CModelApplication::GetInstance();
    const CModelHardware* hardware = app != nullptr ? app->GetHardware() : nullptr;
    LONG confocal = 0, transmission = 0, nonDescanned = 0;
    // Counted at each opening, because closing destroys the descriptor. Without a hardware model
    // the panel is told that there are no detection units.
    const bool hasDetectionUnits =
        hardware != nullptr && hardware->CountDetectionUnitsByKind(confocal, transmission, nonDescanned) > 0;
    return std::make_unique<CDescriptorIPSView>(hasDetectionUnits);
}

CGUIActionWelvar::CGUIActionWelvar() : CGUIActionClosingPanel(kGuiActionWelvar, kClosedCode) {}

std::unique_ptr<CDescriptorPanelView> CGUIActionWelvar::MakeDescriptor() const {
    return std::make_unique<CDescriptorWelvarView>();
}

CGUIActionExpansion::CGUIActionExpansion() : CGUIActionClosingPanel(kGuiActionExpansion, kClosedCode) {}

bool CGUIActionExpansion::IsEnabled(const NMHDR*) {
    const CModelApplication* app = CModelApplication::GetInstance();
    const CModelHardware* hardware = app != nullptr ? app->GetHardware() : nullptr;
    const CModelSettings* settings = hardware != nullptr ? hardware->GetSettings() : nullptr;
    // The button needs a polarization filter wheel in the settings; if the application, its
    // hardware or the settings are missing, it is disabled as well.
    return settings != nullptr && settings->HasFilterWheel(kPolarizationWheel);
}

std::unique_ptr<CDescriptorPanelView> CGUIActionExpansion::MakeDescriptor() const {
    return std::make_unique<CDescriptorExpansionView>();
}

CGUIActionZPos::CGUIActionZPos() : CGUIActionClosingPanel(kGuiActionZPos, kClosedCode) {}

std::unique_ptr<CDescriptorPanelView> CGUIActionZPos::MakeDescriptor() const {
    return std::make_unique<CDescriptorZPosView>();
}

// Delegates to the constructor that takes an id, as the external-dynamic action does, so the two
// share CreateWindows below and differ in id and descriptor.
CGUIActionSignalDlg::CGUIActionSignalDlg() : CGUIActionSignalDlg(kGuiActionSignal) {}

std::unique_ptr<CDescriptorPanelView> CGUIActionSignalDlg::MakeDescriptor() const {
    return std::make_unique<CDescriptorSignalView>();
}

bool CGUIActionSignalDlg::CreateWindows(CDescriptorPanelView& descriptor) const {
    auto& signal = static_cast<CDescriptorSignalView&>(descriptor);
    signal.Create(GetMainWnd(), command_models::FindSignal());
    // Success is read from the view, not from Create: without a view the caller drops the
    // descriptor and the panel counts as not opened.
    return signal.GetView() != nullptr;
}

CGUIActionExtDynamicDlg::CGUIActionExtDynamicDlg() : CGUIActionSignalDlg(kGuiActionExtDynamic) {}

std::unique_ptr<CDescriptorPanelView> CGUIActionExtDynamicDlg::MakeDescriptor() const {
    // Opened by the inherited CreateWindows, which casts without a check, so whatever is made here
    // has to be a CDescriptorSignalView.
    return std::make_unique<CDescriptorSignalViewExtDyn>();
}
