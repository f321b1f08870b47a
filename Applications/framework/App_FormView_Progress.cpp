/*
 * Displays a progress fraction on a bar and a text as the form's window title, and passes a press
 * of Stop on to the model's scanner. UpdateControls binds the display object to the bar; until
 * then its calls change nothing on screen. Whether Stop can be pressed is read from an own bool
 * parameter, again after each update that reaches a created window with nothing pending.
 */
#include "Applications/framework/App_FormView_Progress.h"

#include "Applications/framework/App_FormTemplates.h"
#include "automation/ModelApplication.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelScanner.h"

#include <QProgressBar>

namespace T = AppFormTemplates;

LONG CApp_FormView_Progress::CProgressCrtlRef::SetFraction(double fraction) {
    // A fraction of 0.456 becomes 45, and 0.459 then leaves the bar alone. The position is
    // remembered only when a bar is bound, and it starts at -1 so that a first 0 counts as a
    // change.
    const auto position = int32_t(fraction * 100.0);
    if (position != m_lastPosition && m_bar) {
        m_bar->setValue(position);
        m_lastPosition = position;
        ++m_positionChanges;
    }
    return 1;
}

void CApp_FormView_Progress::CProgressCrtlRef::SetText(const CString& text) {
    if (m_textWindow)
        m_textWindow->setWindowTitle(QString::fromStdWString(text.GetString()));
}

void CApp_FormView_Progress::CProgressCrtlRef::Bind(QProgressBar* bar, QWidget* textWindow) {
    m_bar = bar;
    m_textWindow = textWindow;
}

CApp_FormView_Progress::CApp_FormView_Progress(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView(T::kProgress, helpTipMap), m_progress(std::make_unique<CProgressCrtlRef>()),
      m_stopEnabledId(GetOwnSubject().AddParamTyped(L"StopEnabled", true)) {
    SIZE size{0, 0};
    T::Build(T::kProgress, *ItemWindow(), size);
    resize(size.cx, size.cy);
}

CApp_FormView_Progress::~CApp_FormView_Progress() = default;

void CApp_FormView_Progress::SetStopEnableId(uint32_t parentId) {
    ConnectSubjectID(parentId, m_stopEnabledId);
}

void CApp_FormView_Progress::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CApp_FormView::OnUpdate(changedIds);
    if (!IsPending() && IsWindowCreated())
        UpdateControlStates();
}

void CApp_FormView_Progress::UpdateControls() {
    CApp_FormView::UpdateControls();
    if (auto* bar = dynamic_cast<QProgressBar*>(GetDlgItem(*ItemWindow(), T::kProgressBar))) {
        // The range matches the percent values that SetFraction produces. If the template has no
        // such bar, nothing is bound and progress is dropped silently.
        bar->setRange(0, 100);
        bar->setValue(0);
        m_progress->Bind(bar, this);
    }
    Exchanger().AddButton(T::kStop);
}

void CApp_FormView_Progress::UpdateControlStates() {
    CApp_FormView::UpdateControlStates();
    bool enabled = true;
    // A failed read counts as enabled, whatever it left in the variable.
    if (!GetOwnSubject().GetValue(m_stopEnabledId, enabled))
        enabled = true;
    if (QWidget* stop = GetDlgItem(*ItemWindow(), T::kStop))
        stop->setEnabled(enabled);
}

void CApp_FormView_Progress::OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) {
    CApp_FormView::OnControlChanged(changed, id, control);
    if (id != int32_t(T::kStop))
        return;
    CModelScanner* scanner = CModelApplication::GetInstance()->GetScanner();
    // Without a scanner or a running scan the press has no effect and the button stays as it is.
    if (!scanner || !scanner->IsScanRunning())
        return;
    scanner->StopScanning(1);
    // Disabled at once so that the request is not repeated; the next UpdateControlStates sets the
    // button from the parameter again.
    if (QWidget* stop = GetDlgItem(*ItemWindow(), T::kStop))
        stop->setEnabled(false);
}
