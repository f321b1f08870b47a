/*
 * Supplies the steps in which single panels differ from CDescriptorPanelView when they are made,
 * shown, refreshed and destroyed. The signal and replications panels first read their model or
 * scanner, set the size, and then have the windows made. A modal panel disables its parent and
 * puts a CDialogKeys filter on its frame; when the frame is destroyed, the filter goes with it and
 * the parent is enabled again. The signal panel keeps the channels it read, so that SetUpColumns
 * can pass them to a view.
 */
#include "workspace/core/PanelDescriptors.h"

#include "automation/core/Model.h"
#include "platform/classlib/CObject.h"
#include "platform/classlib/RuntimeClass.h"
#include "workspace/core/DialogHelpReader.h"
#include "workspace/core/IPSButtonRowsFace.h"
#include "workspace/core/PanelModes.h"
#include "workspace/core/PoolButtonsFace.h"

#include <QKeyEvent>
#include <QTimer>
#include <memory>

namespace {

// The panel's frame takes the keyboard as a dialog does: when it shows, and Escape that reaches it, which
// none of the panel's fields took, runs the close notice, as the panel's Close does.
class CDialogKeys : public QObject {
public:
    // As a child of the frame the filter is deleted with it, and parent() tells eventFilter which
    // widget it serves.
    CDialogKeys(CDescriptorPanelView::CloseNotice notice, QWidget& frame)
        : QObject(&frame), m_notice(std::move(notice)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* frame = qobject_cast<QWidget*>(watched);
        if (frame == nullptr || watched != parent())
            return false;
        // The frame is the timer's context, so the call is dropped if the frame goes first. A
        // panel hidden again in the meantime is not activated.
        if (event->type() == QEvent::Show) {
            // Once the show has run its course: the main window kept the keyboard until then.
            QTimer::singleShot(0, frame, [frame] {
                if (frame->isVisible())
                    frame->activateWindow();
            });
            return false;
        }
        // Without a close notice, Escape goes on to the frame like other keys.
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape ||
            !m_notice)
            return false;
        // Once the key is delivered: the notice destroys the frame.
        QMetaObject::invokeMethod(this, m_notice, Qt::QueuedConnection);
        // True ends the key here, so the frame does not handle the same Escape as well.
        return true;
    }

private:
    CDescriptorPanelView::CloseNotice m_notice;
};

} // namespace

void CDescriptorModalPanelView::OnWindowsCreated() {
    // The main window waits for the panel; the panel itself stays usable.
    QWidget* frame = GetFrame();
    QWidget* parent = frame != nullptr ? frame->parentWidget() : nullptr;
    // Without a parent there is nothing to lock, and the frame gets no key filter either.
    if (parent == nullptr)
        return;
    // The order matters: disabling the parent also disables its children, so the frame is enabled
    // afterwards, and the view after the frame, because Qt does not enable an ordinary child
    // inside a disabled parent.
    parent->setEnabled(false);
    frame->setEnabled(true);
    if (QWidget* view = GetView())
        view->setEnabled(true);
    // The filter takes the close notice as it stands now, so the notice has to be set before the
    // windows are created.
    frame->installEventFilter(new CDialogKeys(GetCloseNotice(), *frame));
    // Tied to the frame rather than to the descriptor, so that no way of closing the panel keeps the
    // main window locked.
    QObject::connect(frame, &QObject::destroyed, parent, [parent] { parent->setEnabled(true); });
}

void CDescriptorZoomView::Show() {
    const bool shown = IsToBeInSight();
    if (QWidget* view = GetView())
        view->setVisible(shown);
    ShowFrame(shown);
}

bool CDescriptorScanFieldRotationView::CreateWindows(QWidget* parent) {
    DestroyWindows();
    std::unique_ptr<CObject> object(CRuntimeClass::CreateObject(kDialogClass));
    // A null object and one that is not a widget both end as null here; the unique_ptr deletes the
    // latter on return.
    auto* dialog = dynamic_cast<QWidget*>(object.get());
    if (dialog == nullptr)
        return false;
    // From here the dialog belongs to its Qt parent and the descriptor, so the unique_ptr must let
    // go of it.
    object.release();
    // Passing the flags keeps the dialog's own, which a plain setParent would reset, and
    // Qt::Dialog keeps it a window of its own. Qt leaves a reparented widget hidden, so it still
    // has to be shown.
    dialog->setParent(parent, dialog->windowFlags() | Qt::Dialog);
    SetFrame(dialog);
    return true;
}

void CDescriptorSignalView::Create(QWidget* parent, CModel* model, std::optional<POINT> corner) {
    auto* channels = dynamic_cast<CSignalChannelsFace*>(model);
    // A null model, or one without the channel interface, counts as no channels; the return then
    // leaves what an earlier Create read untouched.
    const int count = channels != nullptr ? channels->GetDetectionChannelCount() : 0;
    if (count < 1)
        return;
    m_model = channels;
    m_channels.clear();
    m_names.clear();
    m_bFirst = m_bSecond = false;
    // The model counts channels from 1. Each flag becomes true as soon as one channel has the
    // property.
    for (int channel = 1; channel <= count; ++channel) {
        m_channels.push_back(channels->GetChannelNumber(channel));
        m_names.push_back(channels->GetChannelName(channel));
        m_bFirst = m_bFirst || channels->HasFirstChannelProperty(channel);
        m_bSecond = m_bSecond || channels->HasSecondChannelProperty(channel);
    }
    // Two channels, with the first property but not the second, give 310 by 480; the second
    // property would make it 500 high.
    SetSize(QSize(count * 130 + 50, (m_bFirst ? 480 : 425) + (m_bSecond ? 20 : 0)));
    if (CreateWindows(parent, corner)) {
        GetView()->show();
        GetFrame()->show();
    }
}

void CDescriptorSignalView::SetUpColumns(CSignalColumnsFace& view) const {
    // Create fills both vectors in step, so one index serves both. Channel numbers 3 and 5 would
    // become columns 1 and 2.
    for (size_t column = 0; column < m_channels.size(); ++column)
        view.AddDetectionUnit(m_channels[column], m_names[column], int(column) + 1);
    view.SetShowPreamplifier(m_bFirst);
    view.SetShowCalibrate(m_bSecond);
    view.SetColumnCount(int(m_channels.size()));
}

// The class's own destructor calls DestroyWindows, since a virtual call from a base destructor
// would no longer reach this override. The model is held by plain pointer and has to outlive the
// windows.
void CDescriptorSignalViewExtDyn::OnDestroyingWindows() {
    if (CSignalChannelsFace* channels = GetChannels())
        channels->SwitchOffExtendedDynamics();
}

namespace {

// The heading the dialog help gives the layout, or the panel's first title when it has none.
QString ReplicationsCaption(const wchar_t* layout) {
    // Goes in holding the fallback title, which stands when the help has no heading to put in its
    // place.
    CString head(L"T Configuration");
    CDialogHelpReader::GetInstance().GetDialogHead(CString(layout), head);
    return QString::fromStdWString(head.Str());
}

} // namespace

bool CDescriptorReplicationsView::CreateWindows(QWidget* parent, CReplicationScannerFace& scanner,
                                                std::optional<POINT> corner) {
    bool created = false;
    // Window kind, size and caption are set before the base class makes the windows. Kind 3 gives
    // a 530 by 340 panel labelled "Frames:"; kind 0 resets the scanner and, like kind 2, makes no
    // window and returns false.
    switch (scanner.GetReplicationKind()) {
    case 1: {
        CReplicationScannerFace::SLineTimeSettings settings;
        scanner.GetLineTimeSettings(settings);
        scanner.SetLineTimeValues(settings.first, settings.second, settings.flag);
        scanner.SetLineTimeSettings(settings, 2);
        SetWindowsKind("CViewXTReplications");
        SetSize(QSize(kWidth, 400));
        SetCaption(ReplicationsCaption(L"Dialog_XT_Replications"));
        // Clears a "Frames:" or "Stacks:" left from an earlier kind.
        m_label.clear();
        created = CDescriptorPanelView::CreateWindows(parent, corner);
        break;
    }
    case 3:
    case 4:
        SetWindowsKind("CViewReplications");
        SetSize(QSize(kWidth, 340));
        SetCaption(ReplicationsCaption(L"Dialog_Replications"));
        m_label = scanner.GetReplicationKind() == 3 ? QStringLiteral("Frames:") : QStringLiteral("Stacks:");
        created = CDescriptorPanelView::CreateWindows(parent, corner);
        break;
    case 0:
        scanner.ResetReplications();
        break;
    default:
        break;
    }
    SetVisible(true);
    return created;
}

void CDescriptorReplicationsView::Show() {
    if (GetView() == nullptr || GetFrame() == nullptr)
        return;
    const bool shown = IsToBeInSight();
    GetView()->setVisible(shown);
    GetFrame()->setVisible(shown);
}

bool CDescriptorReplicationsView::IsShownAsPanel() const {
    return CPanelModeSource::PanelMode(kFloatingPanels) != 0;
}

void CDescriptorIPSView::Refresh() {
    QWidget* view = GetView();
    if (view == nullptr)
        return;
    view->update();
    // The search covers nested children too; the cast picks those that offer the pool buttons'
    // interface.
    for (QWidget* child : view->findChildren<QWidget*>())
        if (auto* buttons = dynamic_cast<CPoolButtonsFace*>(child))
            buttons->RefreshPoolButtons();
}

int CDescriptorIPSView::ButtonRowsForWidth(int width) {
    // A temporary strip, made just to be asked and deleted on return.
    const std::unique_ptr<CObject> strip(CRuntimeClass::CreateObject(kButtonStripClass));
    const auto* rows = dynamic_cast<const CIPSButtonRowsFace*>(strip.get());
    return rows != nullptr ? rows->RowsForWidth(width) : 1;
}

QSize CDescriptorIPSView::DefaultSize(bool hasDetectionUnits) {
    const int width = hasDetectionUnits ? 736 : 636;
    // Exactly two rows give the higher panel: 736 by 630 with detection units, otherwise 736 by
    // 570. The constructor fixes this size, so a strip class registered later does not change it.
    return QSize(width, ButtonRowsForWidth(width) == 2 ? 630 : 570);
}
