#include "shell/frames/FrameMain.h"

#include "shell/frames/PanelWindows.h"

#include "dialogs/DlgImageProperties.h"
#include "dialogs/ValueDialogs.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/FontFactory.h"
#include "automation/ModelApplication.h"
#include "automation/core/AnnotationViewerFace.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/ApplicationFace.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/documents/ModelDocument.h"
#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/FileCommands.h"
#include "commands/cmd/ScanCommands.h"
#include "commands/cmd/ScanSettingCommands.h"
#include "commands/cmd/ViewerCommand.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/CommandManager.h"
#include "commands/core/ErrorBox.h"
#include "commands/core/MainWindow.h"
#include "commands/core/ProgressView.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/HardwareManipulation.h"
#include "foundation/LPublisher.h"
#include "foundation/Path.h"
#include "foundation/gui/DocumentArea.h"
#include "foundation/gui/TrackerOverlay.h"
#include "foundation/gui/WindowMessage.h"
#include "jobs/LastRecent.h"
#include "jobs/ModelScanner.h"
#include "platform/DialogHook.h"
#include "platform/UiHooks.h"
#include "platform/dc/DC.h"
#include "platform/dc/WindowHandles.h"
#include "platform/dc/WindowManager.h"
#include "shell/core/MyAppClass.h"
#include "shell/core/ShortCutMessage.h"
#include "shell/frames/ApplicationPageToFront.h"
#include "shell/frames/CustomizeInputGuard.h"
#include "shell/frames/DocumentPathTips.h"
#include "shell/frames/DocumentWindowToFront.h"
#include "shell/frames/FrameMirellViewer.h"
#include "shell/frames/MacroCommands.h"
#include "shell/frames/MiniFrames.h"
#include "shell/frames/SubWindowTitleButtons.h"
#include "shell/frames/TitleBarCascade.h"
#include "shell/frames/WhatsThisFilter.h"
#include "shell/views/ViewProgressControl.h"
#include "shell/views/WindowManager.h"
#include "shell/views/WndBackground.h"
#include "viewer/core/MirellRectTracker.h"
#include "workspace/core/BaseDlgControl.h"
#include "workspace/core/ButtonPool.h"
#include "workspace/core/ButtonStrings.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/DescriptorBaseClass.h"
#include "workspace/core/DescriptorControl.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DockDescriptors.h"
#include "workspace/core/DockLegende.h"
#include "workspace/core/DockingBars.h"
#include "workspace/core/DualMonitorPositioning.h"
#include "workspace/core/HWTreeWindowFace.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/PanelDescriptors.h"
#include "workspace/core/PanelModes.h"
#include "workspace/core/StatusBars.h"
#include "workspace/core/SurfaceData.h"
#include "workspace/core/WindowPlaces.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QToolBar>
#include <QToolTip>
#include <algorithm>
#include <utility>

namespace {

constexpr int kUnblockDelayMs = 300;
constexpr UINT kMacroRunningStyle = 0x800;
constexpr UINT kScanRunningStyle = 0x821;

// The panels that a start opens again where the last exit left them open, each with the command that
// opens it: the series panel, whose marks a person prepares for the next stack.
constexpr std::pair<const char*, UINT> kPanelsOpenAcrossStarts[] = {
    {CDescriptorSeriesScan::kKind, CFrameMain::kGuiActionOfSeriesPanel}};

// A document window that gave way to a smaller document area keeps the place it was given beside the one
// it took, so that it takes the given one back as far as the area allows once the area grows again. A
// person's move or resize since it gave way makes the new place its own.
constexpr const char* kGivenPlace = "givenPlace";
constexpr const char* kFittedPlace = "fittedPlace";

// The place moved into the room and, where it must, shrunk to it, not below the least size the window's
// content needs: the area scrolls to what then reaches out.
QRect FittedAtLeastSize(const QMdiSubWindow& window, const QRect& place, const QRect& room) {
    return FittedInto(place, QRect(room.topLeft(), room.size().expandedTo(window.minimumSizeHint())));
}

// The document windows that lay whole in the document area stay in the room it leaves them when it gets
// smaller: they move in and, where they must, shrink; those that gave way take back their places as it
// grows. A window that a person left reaching out stays where it is, and one left of the room is the
// page's to move beside its controls, which puts it back when it goes. The fit works on the area scrolled
// back to its origin, where the places given and fitted were taken, so that a person's scrolling since
// leaves them valid.
void FitDocumentWindows(QMdiArea& area, QSize before, const QRect& is) {
    area.horizontalScrollBar()->setValue(0);
    area.verticalScrollBar()->setValue(0);
    const QRect was(QPoint(0, 0), before);
    for (QMdiSubWindow* window : area.subWindowList()) {
        if (!window->isVisible() || window->isMaximized() || window->isMinimized())
            continue;
        const QRect place = window->geometry();
        QRect given;
        if (window->property(kFittedPlace).toRect() == place)
            given = window->property(kGivenPlace).toRect();
        else if (was.contains(place) && !is.contains(place) && place.left() >= is.left())
            given = place;
        else
            continue;
        window->setGeometry(FittedAtLeastSize(*window, given, is));
        const bool whole = window->geometry() == given;
        window->setProperty(kGivenPlace, whole ? QVariant() : QVariant(given));
        window->setProperty(kFittedPlace, whole ? QVariant() : QVariant(window->geometry()));
    }
}

CLastRecent* RecentFiles() {
    const CMyAppClass* app = CMyAppClass::GetApp();
    return app != nullptr ? app->GetRecentFiles() : nullptr;
}

enum class MouseBlock { Off, Ending, Blocking };

CFrameMain* g_mainFrame = nullptr;
MouseBlock g_mouseBlock = MouseBlock::Off;

bool IsMouseButtonEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

void SetBlockCursor(bool wait) {
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (wait && !waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!wait)
        while (QApplication::overrideCursor() != nullptr)
            QApplication::restoreOverrideCursor();
}

RECT ToRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// The status bar's part that shows the edition, and the one with the version.
constexpr int kEditionPart = 4;
constexpr int kVersionPart = 3;
constexpr QPoint kMacroToolBarFloat{100, 100};

SHORT LowSigned(LPARAM value) {
    return SHORT(value & 0xFFFF);
}

SHORT HighSigned(LPARAM value) {
    return SHORT((value >> 16) & 0xFFFF);
}

} // namespace

// Sees every event the GUI thread handles, as a message hook sees every message taken from the queue.
class CFrameMain::MouseBlockFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (g_mouseBlock == MouseBlock::Ending) {
            if (QWidget* grabber = QWidget::mouseGrabber())
                grabber->releaseMouse();
            SetBlockCursor(false);
            g_mouseBlock = MouseBlock::Off;
        }
        if (g_mouseBlock == MouseBlock::Blocking) {
            if (event->type() == QEvent::MouseMove) {
                SetBlockCursor(true);
                return true;
            }
            if (IsMouseButtonEvent(event->type()))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Follows a bar taken by its gripper with its outline until the button goes up, then docks it in the
// container under the release point or floats it there.
class CFrameMain::DockDrag : public QObject {
public:
    DockDrag(CFrameMain& frame, CDescriptorButtonBar& bar, const RECT& barRect, POINT screen)
        : m_frame(frame), m_elementId(bar.GetId()),
          m_overlay(new CTrackerOverlay(
              frame, [this](CDC& dc, const RECT& rect) { m_tracker.DrawTrackerRect(rect, dc); })) {
        // The bar's own candidates, so that a bar of two rows never docks in a row of one; the tool-bar
        // view, which they leave out, takes a bar by its gripper too.
        const CDockingRectInfo& candidates = *bar.GetDockingInfo(*frame.m_surface);
        m_info.AddRectInfo({frame.m_surface->GetDockingSlots().front(), 0});
        for (int index = 1; index < candidates.GetRectInfoCount(); ++index)
            m_info.AddRectInfo(candidates.GetRectInfo(index));
        // A bar is placed wherever it lands in a container, and keeps its size when it floats.
        m_info.SetWholeRectHitTest(true);
        m_info.SetBarRect(barRect);
        m_info.SetFrameRect(barRect);
        m_tracker.SetDockingInfo(&m_info);
        m_tracker.SetWindow(&frame);
        const QPoint press = frame.mapFromGlobal(QPoint(screen.x, screen.y));
        m_held = {press.x() - barRect.left, press.y() - barRect.top};
        m_size = {barRect.right - barRect.left, barRect.bottom - barRect.top};
        qApp->installEventFilter(this);
    }
    ~DockDrag() override {
        qApp->removeEventFilter(this);
        delete m_overlay.data();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            const QPoint at =
                m_frame.mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            const POINT corner{at.x() - m_held.x, at.y() - m_held.y};
            if (m_overlay)
                m_overlay->Show({corner.x, corner.y, corner.x + m_size.cx, corner.y + m_size.cy});
            return false;
        }
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const QPoint screen = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        m_tracker.HitTest({screen.x(), screen.y()});
        // Ends the drag, and so deletes this filter, once the release has been handled.
        QMetaObject::invokeMethod(
            &m_frame,
            [frame = &m_frame, id = m_elementId, screen, position = m_tracker.GetTargetIndex()] {
                frame->EndDockDrag(id, screen, position);
            },
            Qt::QueuedConnection);
        return true;
    }

private:
    CFrameMain& m_frame;
    int m_elementId;
    CDockingRectInfo m_info;
    CMirellRectTracker m_tracker;
    QPointer<CTrackerOverlay> m_overlay;
    POINT m_held{0, 0};
    SIZE m_size{0, 0};
};

// While the workspace is customised, a left press anywhere in the frame picks up the button (or the bar)
// under it; it follows the mouse, with the containers showing where it would land, until the release
// drops it there. Escape, or a release outside the frame, puts it back.
class CFrameMain::CustomizeDrag : public QObject {
public:
    explicit CustomizeDrag(CFrameMain& frame) : m_frame(frame) { qApp->installEventFilter(this); }
    ~CustomizeDrag() override {
        qApp->removeEventFilter(this);
        if (m_bDragging)
            EndCursor();
    }
    bool IsDragging() const { return m_bDragging; }

protected:
    // The main window and the user bars floating in windows of their own take part in customising.
    bool IsCustomizedWindow(const QWidget& window) const {
        return &window == &m_frame || dynamic_cast<const CMiniFrameButtonBar*>(&window) != nullptr;
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        CDescriptorSurface* surface = m_frame.m_surface.get();
        const auto type = event->type();
        if (surface == nullptr)
            return false;
        if (type == QEvent::KeyPress && m_bDragging) {
            if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
                return false;
            EndCursor();
            surface->CancelDrag();
            return true;
        }
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
            type != QEvent::MouseButtonRelease)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->globalPosition().toPoint();
        if (!m_bDragging) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (type != QEvent::MouseButtonPress || mouse->button() != Qt::LeftButton ||
                !surface->IsCustomizeMode() || widget == nullptr || !IsCustomizedWindow(*widget->window()))
                return false;
            if (surface->HitTestElement(at.x(), at.y()) == nullptr)
                return false;
            m_bDragging = true;
            m_frame.grabMouse();
            QApplication::setOverrideCursor(ElementDragCursor());
            return true;
        }
        const CDescriptorButtonBar* dragged = surface->GetDraggedElement();
        CRemovalArea* removal = surface->GetRemovalArea();
        const bool overRemoval = removal != nullptr && removal->IsOverRemovalArea({at.x(), at.y()});
        if (type == QEvent::MouseMove) {
            if (dragged != nullptr)
                surface->DragOver(CUISupport::DragCode(*dragged), {at.x(), at.y()});
            if (removal != nullptr && overRemoval != removal->IsRemovalAreaHighlighted())
                removal->HighlightRemovalArea(overRemoval);
            return true;
        }
        if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            EndCursor();
            if (overRemoval) {
                if (surface->RemoveDraggedElement())
                    removal->FlashRemovalArea();
                else
                    removal->HighlightRemovalArea(false);
            } else if (m_frame.rect().contains(m_frame.mapFromGlobal(at)))
                surface->DropDraggedElementAt({at.x(), at.y()});
            else
                surface->CancelDrag();
            m_frame.RecalcLayout();
        }
        return true;
    }

private:
    void EndCursor() {
        m_bDragging = false;
        m_frame.releaseMouse();
        QApplication::restoreOverrideCursor();
    }

    CFrameMain& m_frame;
    bool m_bDragging = false;
};

namespace {

// The pool ids of the Single and Conti buttons on the wizards' pages, which no GUI action takes: they scan
// as the tool bar's buttons do.
constexpr UINT kPoolScanSingle = 35001, kPoolScanContinuous = 35003;

// The scan command that the id runs; null for another id.
std::unique_ptr<CCmdScan> NewScanCommand(UINT id) {
    switch (id) {
    case CFrameMain::kCommandScanSingle:
    case kPoolScanSingle:
        return std::make_unique<CCmdScanSingle>();
    case CFrameMain::kCommandScanSeries:
        return std::make_unique<CCmdScanSeries>();
    case CFrameMain::kCommandScanContinuous:
    case kPoolScanContinuous:
        return std::make_unique<CCmdScanCont>();
    default:
        return nullptr;
    }
}

bool ScanButtonState(UINT id, bool* checked, bool* enabled) {
    const std::unique_ptr<CCmdScan> scan = NewScanCommand(id);
    if (!scan)
        return false;
    const SScanCommandState state = ScanCommandStateOf(*scan);
    *checked = state.running;
    *enabled = state.usable;
    return true;
}

// Asked of the running application only: the questions below make none.
CModelApplication* RunningApplication() {
    return dynamic_cast<CModelApplication*>(CMirellApplicationFace::Get());
}

// What a command that waits for a running scan or job says about it, as a refused save says it.
QString WaitsForTheRun(const std::wstring& what) {
    return QString::fromStdWString(CModelDocument::WaitsForTheRun(what).Str());
}

// New is greyed for one reason alone: a scan or job runs.
QString WhyNewIsGreyed() {
    return WaitsForTheRun(L"A new experiment");
}

// Why Save and Save As are greyed: they save only an experiment that has changed, an unchanged one being
// on disk as it stands.
QString WhySavingIsGreyed() {
    CModelApplication* application = RunningApplication();
    CModelDocument* document = application ? application->GetDocumentToSave() : nullptr;
    if (document == nullptr)
        return QStringLiteral("No document is open.");
    if (application->IsBusy())
        return WaitsForTheRun(L"Saving");
    const QString name = QString::fromStdWString(document->GetName().Str());
    if (document->IsEmpty() && document->LeftOutImageCount() > 0)
        return QStringLiteral("%1 holds only images that were left out at opening: its file keeps them as "
                              "they are, so there is nothing new to save yet.")
            .arg(name);
    if (document->IsEmpty())
        return QStringLiteral("%1 holds nothing to save yet.").arg(name);
    return QStringLiteral("%1 is unchanged since it was last saved: Save and Save As are offered once it "
                          "changes.")
        .arg(name);
}

bool ApplicationIsBusy() {
    const CModelApplication* application = RunningApplication();
    return application != nullptr && application->IsBusy();
}

// Why Save All is greyed: no open document has changes to save, or saving waits for the scan's end.
QString WhySavingAllIsGreyed() {
    if (ApplicationIsBusy())
        return WaitsForTheRun(L"Saving");
    return QStringLiteral("No open document has unsaved changes.");
}

// What an image window's button does that waits, in every window, while a scan, a bleach or a job runs:
// stepping through a series, its movie, a new annotation sheet and the projections; null for the others.
const wchar_t* WaitingForTheScan(UINT id) {
    switch (id) {
    case 35089: // First
    case 35052: // Prev
    case 35051: // Next
    case 35088: // Last
    case 35050: // Sel
        return L"Stepping through a series";
    case 35049:
        return L"Playing a series as a movie";
    case 35066:
        return L"A new annotation sheet";
    case 35022: // Max.
    case 35029: // Avg.
    case 35035: // Trans.
        return L"A projection";
    default:
        return nullptr;
    }
}

// What keeps the command of the id greyed where the documents, the scanner's state or the button's image
// window decide it: Save's and Save All's reasons as the File menu gives them, New's, a scan command's
// reason, a window's button that waits for the scan, Snap in a window that shows no image, Hist while the
// Scalebar window edits the window's scale bars, or the gallery that takes no regions to draw or clear;
// empty for the others.
CString WhyGreyed(UINT id, QWidget* button) {
    constexpr UINT kClearRegions = 35065, kSnap = 35067, kHistogram = 35060;
    if (id == CFrameMain::kGuiActionOfSave)
        return CString(WhySavingIsGreyed().toStdWString());
    if (id == CFrameMain::kGuiActionOfNew)
        return CString(WhyNewIsGreyed().toStdWString());
    if (id == CFrameMain::kGuiActionOfSaveAll)
        return CString(WhySavingAllIsGreyed().toStdWString());
    if (const wchar_t* waiting = WaitingForTheScan(id); waiting != nullptr && ApplicationIsBusy())
        return CModelDocument::WaitsForTheRun(waiting);
    if (const std::unique_ptr<CCmdScan> scan = NewScanCommand(id))
        return ScanCommandStateOf(*scan).whyGreyed;
    const NMHDR context{button, id, 0};
    if (id == kSnap) {
        CModelImageViewer* viewer = CViewerCommand::ContextViewer(&context);
        return viewer != nullptr && viewer->GetImage() == nullptr
                   ? CString(L"Greyed while this window shows no image: scan one or open an experiment that "
                             L"holds images")
                   : CString();
    }
    if (id == kHistogram) {
        CModelImageViewer* viewer = CViewerCommand::ContextViewer(&context);
        return viewer != nullptr && viewer->IsScaleBarMode()
                   ? CString(L"Greyed while the Scalebar window edits this window's scale bars: close it to "
                             L"open the histogram")
                   : CString();
    }
    if (!IsRegionTool(id) && id != kClearRegions)
        return CString();
    const CModelImageViewer* viewer = CViewerCommand::ContextViewer(&context);
    if (viewer == nullptr || viewer->GetState().GetLayoutMode() != CMIVState::kLayoutGallery)
        return CString();
    return CString(L"Greyed in the gallery, which takes no regions: release Gall. to ") +
           (id == kClearRegions ? L"clear" : L"draw") + L" them";
}

// A key gives no sign of its own when its action is greyed: one whose action waits for the scan or job
// that runs says why, as the entry's tip does.
void SayWhyTheKeyWaits(UINT action) {
    const CModelApplication* application = RunningApplication();
    if (application == nullptr || !application->IsBusy())
        return;
    const CString why = WhyGreyed(action, nullptr);
    if (!why.IsEmpty())
        ShowMessageBox(why.Str(), nullptr, SMessageBoxStyle::kButtonsOk | SMessageBoxStyle::kIconInformation);
}

using PagePieces = std::vector<CApp_Application::SPagePart> (CApp_Application::*)() const;

// The pieces of the page of the application the manager runs, its parts or the hints beside them; none
// without one.
std::vector<CApp_Application::SPagePart> PagePiecesOf(const CApp_ApplicationManager* manager,
                                                      PagePieces pieces = &CApp_Application::GetPageParts) {
    const CApp_Application* application = manager != nullptr ? manager->GetCurrentApplication() : nullptr;
    return application != nullptr ? (application->*pieces)() : std::vector<CApp_Application::SPagePart>{};
}

} // namespace

CFrameMain::CFrameMain(SProfilePaths paths)
    : m_loadSave(std::make_unique<CUILoadSaveHandling>(*this, std::move(paths))),
      m_fonts(std::make_unique<CFontFactory>()), m_colors(std::make_unique<CColorFactory>()) {
    g_mainFrame = this;
    if (CCommandDispatcher::GetRegistered() == nullptr) {
        m_dispatcher = std::make_unique<CCommandDispatcher>();
        m_dispatcher->SetOwnStates(ScanButtonState);
        CDescriptorControl::SetGreyedReasonSource(WhyGreyed);
        CCommandDispatcher::Register(m_dispatcher.get());
    }
    m_surfaceData = std::make_unique<CSurfaceData>();
    CDualMonitorPositioning::SetMainSurfaceData(m_surfaceData.get());
    CProfileStore::Set(m_loadSave.get());
    m_unblockTimer.setSingleShot(true);
    m_unblockTimer.setInterval(kUnblockDelayMs);
}

CFrameMain::~CFrameMain() {
    if (CProfileStore::Get() == m_loadSave.get())
        CProfileStore::Set(nullptr);
    ReleaseOwned();
    if (g_mainFrame == this) {
        g_mainFrame = nullptr;
        CDualMonitorPositioning::SetMainSurfaceData(nullptr);
        CBaseDlgControl::SetMainFontFactory(nullptr);
    }
}

CFrameMain* CFrameMain::GetMainFrame() {
    return g_mainFrame;
}

CCommandDispatcher* CFrameMain::GetMainCommandDispatcher() {
    return g_mainFrame != nullptr ? g_mainFrame->GetCommandDispatcher() : nullptr;
}

bool CFrameMain::Create() {
    // The table of GUI actions that the program's layers handed to the command manager.
    if (m_dispatcher)
        m_dispatcher->GetCommandManager()->CreateGuiActions();
    m_fonts->CreateFonts();
    CBaseDlgControl::SetMainFontFactory(m_fonts.get());
    m_colors->Initialize();

    // The document area paints nothing itself: the background lies under the viewers and follows its size.
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setBackground(Qt::NoBrush);
    // A window that closes gives the front back to the one in front before it, as an annotation sheet
    // does to the image window it was made from, not to the window made first.
    m_mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // A window kept at its least size in a smaller area, or one a person left reaching out, is scrolled to.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_background = new CWndBackground(m_mdiArea->viewport());
    m_background->lower();
    // The background fills the area's sight however far the area is scrolled: it does not move with the
    // windows.
    for (QScrollBar* bar : {m_mdiArea->horizontalScrollBar(), m_mdiArea->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, m_background,
                [this] { m_background->setGeometry(m_mdiArea->viewport()->rect()); });
    m_background->SetHostedHandler([this] {
        MoveWindowsBesideTheControls();
        BringInFrontThePageThatOpensInFront();
    });
    // The menu's room above its mode bar gives way to a page too high for the document area beside it.
    m_background->SetExtentHandler([this](SIZE extent) {
        if (CDescriptorMirellMenuView* menu = m_surface ? m_surface->FindMenuViewDescriptor() : nullptr)
            menu->SetPageHeight(extent.cy > 0 ? extent.cy + 2 * m_mdiArea->frameWidth() : 0);
    });
    m_mdiArea->viewport()->installEventFilter(this);
    m_background->VerticalBar()->installEventFilter(this);
    m_background->HorizontalBar()->installEventFilter(this);
    // However a person brings a window in front (its title bar, a key, the Window menu), the commands of
    // the strips and menus act on it.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (sub != nullptr && m_surface)
            m_surface->ActivateViewer(sub->widget());
    });
    setCentralWidget(m_mdiArea);
    CApp_ApplicationManager::SetMessageBox(
        [](const std::wstring& text, UINT style) { ShowMessageBox(text, nullptr, style); });
    m_applicationManager = std::make_unique<CApp_ApplicationManager>(this, m_background);
    m_titleButtons = std::make_unique<CSubWindowTitleButtons>();
    m_titleTips = std::make_unique<CSubWindowTitleTips>();
    m_toFront = std::make_unique<CDocumentWindowToFront>();
    m_pageToFront = std::make_unique<CApplicationPageToFront>(
        *m_background, [this] { return PagePiecesOf(m_applicationManager.get()); },
        [this] { return PagePiecesOf(m_applicationManager.get(), &CApp_Application::GetPageHints); });
    // A page works on image windows: pressed while an annotation sheet is the active window, it works on
    // the image window last in front again, as a scan started then does, and the sheet stays where it is.
    m_pageToFront->SetPressHandler([] {
        CMirellApplicationFace* application = CMirellApplicationFace::Get();
        if (application && dynamic_cast<CAnnotationViewerFace*>(application->GetActiveView()))
            application->ActivateScanTarget();
    });
    // Panel and viewer windows are shown as the running application asks.
    m_arrangement = std::make_unique<CApplicationManagerArrangement>(*m_applicationManager);
    m_windowManager = std::make_unique<CWindowManager>(*m_arrangement);
    m_windowManager->ObserveApplicationManager(*m_applicationManager);
    CWindowManager::SetWindowManager(m_windowManager.get());

    m_mouseBlock = std::make_unique<MouseBlockFilter>();
    qApp->installEventFilter(m_mouseBlock.get());
    SetProgressViewHook([this](int kind) {
        if (kind == kProgressEnded)
            CloseProgressWindow();
        else
            ShowProgressView(kind);
    });
    m_bProgressHook = true;
    SetMainWnd(this);
    RegisterPanelWindows();
    CreateStatusBars();
    CreateWorkspace();
    CreateMenus();
    m_customizeDrag = std::make_unique<CustomizeDrag>(*this);

    if (!m_loadSave->LoadStartProfile()) {
        OnClose();
        return false;
    }
    if (m_dockingLayout)
        m_surface->ArrangeDescriptorWindows(GetFreeClientRect());
    m_surface->SetCustomizeMode(false);
    ResetExperimentOverview();
    // The work starts at the viewer: the workflow bar marks View beside the overview's viewer options.
    if (CDescriptorMirellMenuView* menu = m_surface->FindMenuViewDescriptor())
        menu->ShowStartPage(CViewMenue::kViewPage);
    FitTheMenuPagesBeyondTheFirstSize();
    LayoutStatusBarPanes();
    // Until an operation tells of its progress there, the first part says the program waits for work.
    if (m_statusBar != nullptr)
        m_statusBar->SetPaneTextEx(L"Ready", 0);
    LayoutPanelBoxBarPanes();
    if (m_statusBar != nullptr && m_surfaceData->IsStatusBarVisible() == 0)
        m_statusBar->hide();
    if (m_panelBoxBar != nullptr && m_surfaceData->IsPanelBoxBarVisible() == 0)
        m_panelBoxBar->hide();
    const CMyAppClass* app = CMyAppClass::GetApp();
    if (m_panelBoxBar != nullptr && (app == nullptr || !app->IsCompanyProfileStart()))
        CPanelBoxBar::LoadTemplate(m_surfaceData->GetPanelTemplatePath());
    return true;
}

void CFrameMain::CreateWorkspace() {
    CMiniFrameButtonBar::RegisterAsFloatingFrames();
    m_surface = std::make_unique<CDescriptorSurface>(m_surfaceData.get(), this);
    m_surface->Initialize();
    CDescriptorToolBarView* toolBarView = m_surface->FindToolBarViewDescriptor();
    toolBarView->SetBrowserSource(m_applicationManager.get(), m_fonts->GetFontTahoma12Bold());
    toolBarView->Create(this);
    auto acquire = std::make_unique<CDescriptorButtonBar>(kAcquireBarId, L"Acquire");
    const struct {
        UINT command;
        const wchar_t* text;
        // The name its Acquire menu entry gives it.
        const wchar_t* name;
    } kScanButtons[] = {{kCommandScanSingle, L"Single", L"Single scan"},
                        {kCommandScanSeries, L"Series", L"Series scan"},
                        {kCommandScanContinuous, L"Conti", L"Continuous scan"}};
    // Small buttons stand in the odd cells, the even ones are the holes between them.
    DWORD cell = 1;
    for (const auto& scan : kScanButtons) {
        CDescriptorControl button;
        button.SetCommandId(scan.command);
        button.SetText(scan.text);
        button.SetSubText(scan.text);
        button.SetHelpText(scan.name);
        // The small cell of the pool's buttons, the same picture as the wizards' bars show for the scan.
        button.SetBitmap(CButtonPool::PictureOf(scan.command), SButtonRecord{}.cellRect);
        button.SetExtraIds({cell});
        cell += 2;
        button.SetFont(PoolButtonFont());
        button.SetCheckedFaceOfStyle(true);
        acquire->AddButtonCopy(button);
    }
    acquire->SetBuiltIn(true);
    toolBarView->AddBar(std::move(acquire));
}

void CFrameMain::CreateStatusBars() {
    m_statusBar = new CEnhStatusBar(this);
    m_statusBar->Create(CEnhStatusBar::kFeatureProgress, 0, 1);
    setStatusBar(m_statusBar);
    const CMyAppClass* app = CMyAppClass::GetApp();
    if (app == nullptr || !app->IsPanelBoxUsable())
        return;
    m_panelBoxBar = new CPanelBoxBar(this);
    m_panelBoxBar->setFont(m_fonts->GetFontTahoma14BoldCell()->GetQFont());
    m_panelBoxBar->CreateButtons();
    // The panel-box bar lies above the main status bar, along the bottom edge.
    auto* bottom = new QToolBar(QStringLiteral("Panel box"), this);
    bottom->setMovable(false);
    bottom->addWidget(m_panelBoxBar);
    addToolBar(Qt::BottomToolBarArea, bottom);
}

void CFrameMain::CreateMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    // A greyed entry says why when the mouse rests on it.
    file->setToolTipsVisible(true);
    const auto sayingWhyGreyed = [this](UINT action, QString (*why)()) -> CommandUpdate {
        return [enabled = GuiActionEnabled(action), why](QAction& entry) {
            enabled(entry);
            entry.setToolTip(entry.isEnabled() ? QString() : why());
        };
    };
    const auto saving = [&](UINT action) { return sayingWhyGreyed(action, &WhySavingIsGreyed); };
    AddCommand(*file, "New... \tCtrl+N", kCommandNew, sayingWhyGreyed(kGuiActionOfNew, &WhyNewIsGreyed));
    AddCommand(*file, "New (Template)...", kCommandNewFromTemplate);
    AddCommand(*file, "Open... \tCtrl+O", kCommandOpen);
    AddCommand(*file, "Open (Template)...", kCommandOpenFromTemplate);
    AddCommand(*file, "Close", kCommandClose, [this](QAction& entry) {
        entry.setEnabled(m_surface && m_surface->CanCloseActiveDocumentWindow());
    });
    AddCommand(*file, "Close All", kCommandCloseAll,
               [this](QAction& entry) { entry.setEnabled(m_surface && m_surface->HasViewers()); });
    file->addSeparator();
    AddCommand(*file, "Save \tCtrl+S", kCommandSave, saving(kGuiActionOfSave));
    AddCommand(*file, "Save As...", kCommandSaveAs, saving(kGuiActionOfSaveAs));
    AddCommand(*file, "Save All", kCommandSaveAll,
               sayingWhyGreyed(kGuiActionOfSaveAll, &WhySavingAllIsGreyed));
    file->addSeparator();
    AddCommand(*file, "Print Preview \tCtrl+P", kCommandPrintPreview);
    file->addSeparator();
    InsertRecentFilesMenu(*file);
    file->addSeparator();
    AddCommand(*file, "E&xit", kCommandExit);
    connect(file, &QMenu::aboutToShow, this, [this] { FillRecentFilesMenu(); });
    CreateViewMenus();
    CreateAccelerators();
    QMenu* acquire = menuBar()->addMenu(QStringLiteral("&Acquire"));
    acquire->setToolTipsVisible(true);
    const auto scanEntryState = [](UINT id) {
        return [id](QAction& entry) {
            const std::unique_ptr<CCmdScan> scan = NewScanCommand(id);
            const SScanCommandState state = ScanCommandStateOf(*scan);
            entry.setEnabled(state.usable);
            entry.setCheckable(true);
            entry.setChecked(state.running);
            entry.setToolTip(QString::fromStdWString(state.whyGreyed.Str()));
        };
    };
    AddCommand(*acquire, "&Single scan", kCommandScanSingle, scanEntryState(kCommandScanSingle));
    AddCommand(*acquire, "S&eries scan", kCommandScanSeries, scanEntryState(kCommandScanSeries));
    AddCommand(*acquire, "&Continuous scan", kCommandScanContinuous, scanEntryState(kCommandScanContinuous));
    acquire->addSeparator();
    // The modes the scan settings offer now: the entries are made again each time the menu opens.
    m_scanModeMenu = acquire->addMenu(QStringLiteral("Scan &mode"));
    connect(m_scanModeMenu, &QMenu::aboutToShow, this, [this] { FillScanModeMenu(); });
    AddCommand(*acquire, "Scan &format...", kGuiActionOfScanFormat, GuiActionEnabled(kGuiActionOfScanFormat));
    AddCommand(*acquire, "Scan s&peed...", kGuiActionOfScanSpeed, GuiActionEnabled(kGuiActionOfScanSpeed));
    AddCommand(*acquire, "Series scan &panel...", kGuiActionOfSeriesPanel,
               GuiActionEnabled(kGuiActionOfSeriesPanel));
    AddCommand(*acquire, "&Time series...", kGuiActionOfTimeSeries, GuiActionEnabled(kGuiActionOfTimeSeries));
    AddCommand(*acquire, "Se&quential scan...", kGuiActionOfSequential,
               GuiActionEnabled(kGuiActionOfSequential));
    // The entry opens and closes the panel as its key does, ticked while the panel is in sight.
    AddCommand(*acquire, "&Instrument panel \tCtrl+B", kGuiActionOfInstrumentPanel,
               [greyed = GuiActionEnabled(kGuiActionOfInstrumentPanel),
                ticked = CheckedWhile([this] {
                    return m_dispatcher != nullptr &&
                           m_dispatcher->IsChecked(kGuiActionOfInstrumentPanel, nullptr);
                })](QAction& entry) {
                   greyed(entry);
                   ticked(entry);
               });
    AddCommand(*acquire, "&XY Stage...", kGuiActionOfXYStage, GuiActionEnabled(kGuiActionOfXYStage));
    AddCommand(*acquire, "Scan Field &Rotation...", kGuiActionOfScanFieldRotation,
               GuiActionEnabled(kGuiActionOfScanFieldRotation));
    CreateMacroMenu();
    m_windowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
    // The titles follow the models: the entries are made again each time the menu opens.
    connect(m_windowMenu, &QMenu::aboutToShow, this, [this] { UpdateWindowMenu(); });
    UpdateWindowMenu();
    CreateHelpMenu();
    QMenu* help = m_helpMenu;
    help->addSeparator();
    connect(help->addAction(QStringLiteral("&About Quorvel...")), &QAction::triggered, this, [] {
        if (CMyAppClass* app = CMyAppClass::GetApp())
            app->OnAppAbout();
    });
    // A menu shows its entries' states as they are when it opens.
    for (QAction* top : menuBar()->actions())
        if (QMenu* menu = top->menu())
            connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
}

namespace {

struct SHelpLanguage {
    UINT command;
    const wchar_t* name;
    int32_t code;
};
// In the order of the Set Language menu.
constexpr SHelpLanguage kHelpLanguages[] = {
    {39000, L"Danish", 1},    {39001, L"Dutch", 2},    {37099, L"English", 3}, {39003, L"Finnish", 4},
    {37100, L"French", 5},    {37101, L"German", 6},   {39006, L"Greek", 7},   {37102, L"Italian", 8},
    {39008, L"Norwegian", 9}, {37103, L"Spanish", 10},
};

std::wstring UserHelpFile() {
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    return (environment.GetUserHelpPath() + environment.GetUserHelpFileName()).GetString();
}

} // namespace

void CFrameMain::CreateHelpMenu() {
    m_helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    AddCommand(*m_helpMenu, "&Contents", kCommandHelpContents);
    AddCommand(*m_helpMenu, "Index...", kCommandHelpIndex);
    AddCommand(*m_helpMenu, "&Search...", kCommandHelpSearch);
    AddCommand(*m_helpMenu, "Tutorials", kCommandTutorials);
    QMenu* languages = m_helpMenu->addMenu(QStringLiteral("Set Language"));
    for (const SHelpLanguage& language : kHelpLanguages)
        AddCommand(*languages, QString::fromWCharArray(language.name), language.command,
                   [language](QAction& entry) {
                       CAppEnvironment& environment = CAppEnvironment::GetInstance();
                       entry.setEnabled(environment.HasUserHelp(language.name));
                       entry.setCheckable(true);
                       entry.setChecked(entry.isEnabled() && environment.GetLanguage() == language.code);
                   });
}

bool CFrameMain::OnHelpCommand(UINT id) {
    using Command = platform::HelpRequest::Command;
    for (const auto& [command, help] :
         {std::pair{kCommandHelpContents, Command::Contents}, std::pair{kCommandHelpIndex, Command::Index},
          std::pair{kCommandHelpSearch, Command::Search}})
        if (id == command) {
            platform::ShowHelpFile(UserHelpFile(), help);
            return true;
        }
    for (const SHelpLanguage& language : kHelpLanguages)
        if (id == language.command) {
            CAppEnvironment::GetInstance().SetLanguage(language.code);
            if (m_surface)
                m_surfaceData->SetLanguage(language.code);
            return true;
        }
    return false;
}

QAction* CFrameMain::AddCommand(QWidget& bar, const QString& text, UINT id, CommandUpdate update) {
    QAction* entry = bar.addAction(text);
    connect(entry, &QAction::triggered, this, [this, id] { OnCommand(id); });
    if (update)
        m_commandUpdates.emplace_back(entry, std::move(update));
    return entry;
}

CFrameMain::CommandUpdate CFrameMain::GuiActionEnabled(UINT action) {
    return [this, action](QAction& entry) {
        const NMHDR header{nullptr, action, UINT(kButtonLatched)};
        entry.setEnabled(m_dispatcher != nullptr && m_dispatcher->IsEnabled(action, &header));
    };
}

CFrameMain::CommandUpdate CFrameMain::CheckedWhile(std::function<bool()> shown) {
    return [shown = std::move(shown)](QAction& entry) {
        entry.setCheckable(true);
        entry.setChecked(shown());
    };
}

namespace {

// A menu shows an entry's tip once, when the pointer comes to rest on it: an entry that changes beneath
// the resting pointer, a greyed Save turned live, would keep the old tip beside it. The tip goes, and the
// menu shows what the entry under the pointer says now, as a fresh rest would.
void RenewTheMenuTipOf(QAction& entry, const QString& shownBefore) {
    if (!QToolTip::isVisible() || QToolTip::text() != shownBefore)
        return;
    QToolTip::hideText();
    for (QObject* holder : entry.associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(holder); menu && menu->isVisible()) {
            const QPoint pointer = QCursor::pos();
            QHelpEvent rest(QEvent::ToolTip, menu->mapFromGlobal(pointer), pointer);
            QCoreApplication::sendEvent(menu, &rest);
        }
}

} // namespace

void CFrameMain::UpdateCommandStates() {
    for (auto& [entry, update] : m_commandUpdates) {
        const QString tip = entry->toolTip();
        update(*entry);
        if (entry->toolTip() != tip)
            RenewTheMenuTipOf(*entry, tip);
    }
    if (auto* tree = dynamic_cast<CHWTreeWindowFace*>(m_hardwareTree.data()))
        tree->UpdateCommandStates();
}

namespace {

// The accelerator table's keys with their command ids. Ctrl+L belongs to its menu entry.
struct SAccelerator {
    QKeyCombination key;
    UINT id;
};
const SAccelerator kAccelerators[] = {
    {Qt::CTRL | Qt::Key_B, 37145},
    {Qt::CTRL | Qt::Key_Space, 37157},
    {Qt::CTRL | Qt::Key_0, 37167},
    {Qt::CTRL | Qt::Key_1, 37158},
    {Qt::CTRL | Qt::Key_2, 37159},
    {Qt::CTRL | Qt::Key_3, 37160},
    {Qt::CTRL | Qt::Key_4, 37161},
    {Qt::CTRL | Qt::Key_5, 37162},
    {Qt::CTRL | Qt::Key_6, 37163},
    {Qt::CTRL | Qt::Key_7, 37164},
    {Qt::CTRL | Qt::Key_8, 37165},
    {Qt::CTRL | Qt::Key_9, 37166},
    {Qt::CTRL | Qt::Key_E, 37168},
    {Qt::CTRL | Qt::Key_O, 37126},
    {Qt::CTRL | Qt::Key_N, 37127},
    {Qt::CTRL | Qt::Key_S, 37131},
    // The File menu's entry names the key.
    {Qt::CTRL | Qt::Key_P, CFrameMain::kCommandPrintPreview},
    {Qt::ALT | Qt::Key_F10, CFrameMain::kCommandMacroHelp},
    {Qt::ALT | Qt::Key_F9, CMacroCommands::kRunMacros},
    {Qt::ALT | Qt::Key_F8, CMacroCommands::kMacroDialog},
    {Qt::ALT | Qt::Key_F11, CMacroCommands::kMacroEditor},
    {Qt::CTRL | Qt::Key_T, CFrameMain::kCommandStains},
    {Qt::CTRL | Qt::Key_J, CFrameMain::kCommandObjective},
    {Qt::CTRL | Qt::Key_H, CFrameMain::kCommandShowHardwareTree},
    {Qt::CTRL | Qt::Key_M, CFrameMain::kCommandMicroscope},
};

// The keys that run the command of the same id.
constexpr UINT kCommandAccelerators[] = {
    CMacroCommands::kRunMacros,     CMacroCommands::kMacroDialog,
    CMacroCommands::kMacroEditor,   CFrameMain::kCommandStains,
    CFrameMain::kCommandObjective,  CFrameMain::kCommandShowHardwareTree,
    CFrameMain::kCommandMicroscope, CFrameMain::kCommandExitWithoutSaving};

// The shortcut number an accelerator publishes; 0 for the others.
LONG ShortCutNumber(UINT id) {
    if (id == 37157)
        return 1;
    if (id == 37167)
        return 2;
    if (id >= 37158 && id <= 37166)
        return LONG(id - 37158 + 3);
    if (id == 37168)
        return 12;
    return 0;
}

} // namespace

void CFrameMain::CreateAccelerators() {
    for (const SAccelerator& accelerator : kAccelerators) {
        auto* shortcut = new QShortcut(QKeySequence(accelerator.key), this);
        connect(shortcut, &QShortcut::activated, this, [this, id = accelerator.id] { OnAccelerator(id); });
    }
    // The help key opens the user help's contents.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [this] { OnCommand(kCommandHelpContents); });
}

void CFrameMain::OnAccelerator(UINT id) {
    if (const LONG number = ShortCutNumber(id); number != 0) {
        CLPublisher::PublishNew(new TM_ShortCut_Message(number));
        return;
    }
    if (RunGuiActionOf(id))
        return;
    if (id == kCommandMacroHelp) {
        const CAppEnvironment& environment = CAppEnvironment::GetInstance();
        platform::ShowHelpFile(
            (environment.GetMacroHelpPath() + environment.GetInterfaceHelpFileName()).GetString(),
            platform::HelpRequest::Command::Contents);
        return;
    }
    if (id == kLegendInfoAccelerator) {
        OnLegendInfo();
        return;
    }
    if (std::find(std::begin(kCommandAccelerators), std::end(kCommandAccelerators), id) !=
        std::end(kCommandAccelerators))
        OnCommand(id);
}

void CFrameMain::CreateViewMenus() {
    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QMenu* menus = view->addMenu(QStringLiteral("Menus"));
    AddCommand(*menus, "Mirell-Menu", kCommandMenuView, CheckedWhile([this] {
        const CDescriptorBaseClass* menu = m_surface ? m_surface->FindMenuViewDescriptor() : nullptr;
        return menu != nullptr && menu->IsWindowVisible();
    }));
    AddCommand(*menus, "Container", kCommandToolBarView, CheckedWhile([this] {
        const CDescriptorBaseClass* bar = m_surface ? m_surface->FindToolBarViewDescriptor() : nullptr;
        return bar != nullptr && bar->IsWindowVisible();
    }));
    QMenu* statusBars = view->addMenu(QStringLiteral("Status Bars"));
    AddCommand(*statusBars, "&Status Bar", kCommandStatusBar,
               CheckedWhile([this] { return m_statusBar != nullptr && m_statusBar->isVisible(); }));
    AddCommand(*statusBars, "Control Panel Status Bar", kCommandPanelBoxBar, [this](QAction& entry) {
        entry.setEnabled(m_surface && m_panelBoxBar != nullptr);
        CheckedWhile([this] { return m_panelBoxBar != nullptr && m_panelBoxBar->isVisible(); })(entry);
    });
    struct Toggle {
        UINT command;
        const char* text;
        int kind;
    };
    for (const Toggle toggle :
         {Toggle{kCommandExperimentOverview, "Experiment Overview", CPanelModeSource::kDocumentTree},
          Toggle{kCommandHardwareLegend, "Hardware Legend", CPanelModeSource::kHardwareStatus}}) {
        AddCommand(*view, toggle.text, toggle.command, [this, toggle](QAction& entry) {
            const CDescriptorBaseClass* panel = DockPanel(toggle.command);
            entry.setEnabled(panel != nullptr && CPanelModeSource::IsShown(toggle.kind));
            CheckedWhile([panel] {
                return panel != nullptr && panel->IsVisible() && panel->IsWindowVisible();
            })(entry);
        });
    }
    AddCommand(*view, "Image Properties", kCommandImageProperties,
               [this](QAction& entry) { entry.setEnabled(m_surface && ActiveImage() != nullptr); });
    CreateToolsMenu();
}

CDescriptorBaseClass* CFrameMain::DockPanel(UINT command) const {
    if (!m_surface)
        return nullptr;
    if (command == kCommandHardwareLegend)
        return m_surface->FindDockLegendDescriptor();
    return m_surface->FindDocumentTreeDescriptor();
}

CNDAImage* CFrameMain::ActiveImage() const {
    const CMirellApplicationFace* application = CMirellApplicationFace::Get();
    CModelImageViewerFace* viewer = application != nullptr ? application->GetActiveImageViewer() : nullptr;
    return viewer != nullptr ? viewer->GetImage() : nullptr;
}

void CFrameMain::OnImageProperties() {
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    CNDAImage* image = ActiveImage();
    if (!m_surface || image == nullptr)
        return;
    CDlgImageProperties(*image, application->GetActiveExperiment()).DoModal();
}

void CFrameMain::ToggleDockedBar(CDescriptorBaseClass* bar) {
    if (!m_surface || bar == nullptr)
        return;
    // The bar's flag follows, as its close box sets it: the workspace applies the flag again whenever it
    // shows and hides its windows, and keeps it for the next start.
    bar->SetVisible(!bar->IsWindowVisible());
    if (bar == m_surface->FindToolBarViewDescriptor())
        if (CDescriptorMirellMenuView* menu = m_surface->FindMenuViewDescriptor()) {
            const RECT free = GetFreeClientRect();
            menu->OnParentSized(free.left, free.top, free.right, free.bottom);
            menu->Refresh();
        }
    RecalcLayout();
}

void CFrameMain::ToggleStatusBar(QWidget* bar, void (CSurfaceData::*store)(int32_t)) {
    if (!m_surface || bar == nullptr)
        return;
    bar->setVisible(bar->isHidden());
    (m_surfaceData.get()->*store)(bar->isHidden() ? 0 : 1);
    if (!m_dockingLayout)
        return;
    RecalcLayout();
    LayoutStatusBarPanes();
    LayoutPanelBoxBarPanes();
}

bool CFrameMain::RunGuiActionOf(UINT id) {
    // Menu entries and keys that stand for a GUI action run it as its button would.
    static constexpr std::pair<UINT, UINT> kGuiActions[] = {
        {kCommandNew, 35021},
        {kCommandOpen, 35010},
        {kCommandSave, kGuiActionOfSave},
        {kCommandSaveAs, kGuiActionOfSaveAs},
        {kCommandSaveAll, kGuiActionOfSaveAll},
        {kCommandPrintPreview, 35307},
        {37145, kGuiActionOfInstrumentPanel},
        {kGuiActionOfInstrumentPanel, kGuiActionOfInstrumentPanel},
        {kCommandSystemOptions, 35320},
    };
    for (const auto& [command, action] : kGuiActions)
        if (id == command) {
            // A key runs its action only while the action offers itself, as its greyed menu entry and
            // button show when it does not; like the button it releases an action that is latched.
            const NMHDR latch{nullptr, action, UINT(kButtonLatched)};
            if (m_dispatcher == nullptr || !m_dispatcher->IsEnabled(action, &latch)) {
                SayWhyTheKeyWaits(action);
                return true;
            }
            const NMHDR release{nullptr, action, UINT(kButtonReleased)};
            OnNotify(action, m_dispatcher->IsChecked(action, &latch) ? &release : &latch);
            return true;
        }
    return false;
}

void CFrameMain::ToggleDockPanel(CDescriptorBaseClass* panel) {
    if (!m_surface || panel == nullptr)
        return;
    panel->SetVisible(!(panel->IsVisible() && panel->IsWindowVisible()));
    m_surface->UpdateDescriptorWindows();
}

void CFrameMain::OnLegendInfo() {
    if (!m_surface)
        return;
    // In the dialog's order: user, institute, the two addresses, the four comments.
    using Getter = CString (CSurfaceData::*)() const;
    using Setter = void (CSurfaceData::*)(const CString&);
    static const std::pair<Getter, Setter> kTexts[] = {
        {&CSurfaceData::GetUserName, &CSurfaceData::SetUserName},
        {&CSurfaceData::GetInstitute, &CSurfaceData::SetInstitute},
        {&CSurfaceData::GetAddress1, &CSurfaceData::SetAddress1},
        {&CSurfaceData::GetAddress2, &CSurfaceData::SetAddress2},
        {&CSurfaceData::GetComment1, &CSurfaceData::SetComment1},
        {&CSurfaceData::GetComment2, &CSurfaceData::SetComment2},
        {&CSurfaceData::GetComment3, &CSurfaceData::SetComment3},
        {&CSurfaceData::GetComment4, &CSurfaceData::SetComment4},
    };
    CDlgLegendInfo dialog(this);
    CDlgLegendInfo::Texts texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = (m_surfaceData.get()->*kTexts[i].first)();
    dialog.SetTexts(texts);
    if (dialog.DoModal() != IDOK)
        return;
    for (size_t i = 0; i < texts.size(); ++i)
        (m_surfaceData.get()->*kTexts[i].second)(dialog.GetTexts()[i]);
    CSurfaceData::PublishLegendInfoUpdate();
}

void CFrameMain::OnCustomize() {
    if (!m_surface)
        return;
    m_surface->SetCustomizeMode(true);
    {
        // The bars stay live for the drags that rearrange them; the rest of the main window waits.
        m_customizeGuard = std::make_unique<CCustomizeInputGuard>(*this, [this](QPoint at) {
            return m_surface && m_surface->HitTestElement(at.x(), at.y()) != nullptr;
        });
        platform::DialogRecord record;
        platform::DoPropertySheetLeavingOtherWindowsLive(kCommandCustomize, record);
        m_customizeGuard.reset();
    }
    m_surface->SetCustomizeMode(false);
    if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
        application->UpdateGUI();
    RecalcLayout();
}

QWidget* CFrameMain::GetActiveDocumentFrame() const {
    return m_surface ? m_surface->GetActiveViewerWindow() : nullptr;
}

bool CFrameMain::CloseAllDocuments() {
    return m_surface && m_surface->CloseAllViewers();
}

void CFrameMain::InsertRecentFilesMenu(QMenu& file) {
    m_recentFilesMenu = file.addMenu(QStringLiteral("&Recent Files"));
    if (CLastRecent* recent = RecentFiles())
        recent->Load();
    FillRecentFilesMenu();
}

bool CFrameMain::FillRecentFilesMenu() {
    if (m_recentFilesMenu == nullptr)
        return false;
    m_recentFilesMenu->clear();
    const CLastRecent* recent = RecentFiles();
    const std::vector<CString>* names = recent != nullptr ? recent->GetList() : nullptr;
    const bool filled = m_surface && names != nullptr && !names->empty();
    m_recentFilesMenu->setEnabled(filled);
    if (!filled)
        return false;
    for (int index = 0; index < int(names->size()) && index < kRecentFileEntries; ++index) {
        CString text;
        text.Format(L"%i. %s", index + 1, (*names)[size_t(index)].GetString());
        connect(m_recentFilesMenu->addAction(QString::fromStdWString(text.Str())), &QAction::triggered, this,
                [this, index] { OnCommand(kFirstRecentFileId + UINT(index)); });
    }
    return true;
}

void CFrameMain::OpenRecentFile(int index) {
    CLastRecent* recent = RecentFiles();
    const std::vector<CString>* names = recent != nullptr ? recent->GetList() : nullptr;
    if (!m_surface || names == nullptr || index < 0 || index >= int(names->size()))
        return;
    const CString path = (*names)[size_t(index)];
    if (!path.IsEmpty() && FileExists(path)) {
        ShowProgressView(kProgressLoading);
        if (CCommandLogic* logic = GetCommandLogic())
            logic->ExecuteAndRelease(new CCmdLoadFile(path));
        return;
    }
    ShowMessageBox((L"Can't load the specified file: " + path).Str(), nullptr, kScanRunningStyle);
    recent->RemoveFile(path);
}

void CFrameMain::OnCommand(UINT id) {
    try {
        if (id >= kFirstRecentFileId && id < kFirstRecentFileId + kRecentFileEntries) {
            OpenRecentFile(int(id - kFirstRecentFileId));
            return;
        }
        if (RunGuiActionOf(id) || OnHelpCommand(id) || OnToolCommand(id))
            return;
        if (id == kCommandExperimentOverview || id == kCommandHardwareLegend) {
            ToggleDockPanel(DockPanel(id));
            return;
        }
        if (id == kCommandMenuView || id == kCommandToolBarView) {
            if (m_surface)
                ToggleDockedBar(id == kCommandMenuView
                                    ? static_cast<CDescriptorBaseClass*>(m_surface->FindMenuViewDescriptor())
                                    : m_surface->FindToolBarViewDescriptor());
            return;
        }
        if (id == kCommandStatusBar || id == kCommandPanelBoxBar) {
            if (id == kCommandStatusBar)
                ToggleStatusBar(m_statusBar, &CSurfaceData::SetStatusBarVisible);
            else
                ToggleStatusBar(m_panelBoxBar, &CSurfaceData::SetPanelBoxBarVisible);
            return;
        }
        if (id == kCommandImageProperties) {
            OnImageProperties();
            return;
        }
        if (id == kCommandExit) {
            OnClose();
            return;
        }
        if (id == kCommandLegendInfo) {
            OnLegendInfo();
            return;
        }
        if (id == kCommandCustomize) {
            OnCustomize();
            return;
        }
        if (id == kCommandClose) {
            if (m_surface)
                m_surface->CloseActiveDocumentWindow();
            return;
        }
        if (id == kCommandCloseAll) {
            CloseAllDocuments();
            return;
        }
        if (id == kCommandNewWindow) {
            OnNewWindow();
            return;
        }
        if (id == kCommandMultiBandTest) {
            ShowMultiBandTest();
            return;
        }
        if (std::unique_ptr<CCmdScan> scan = NewScanCommand(id)) {
            // The scan commands also stop a scan that runs.
            if (CCommandLogic* logic = GetCommandLogic())
                logic->ExecuteAndRelease(scan.release());
            return;
        }
        const NMHDR header{nullptr, id, UINT(kButtonLatched)};
        OnNotify(id, &header);
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    } catch (...) {
        ShowUnspecificError(__FILE__, __LINE__);
    }
}

void CFrameMain::ShowMultiBandTest() {
    if (m_multiBandTest == nullptr) {
        std::unique_ptr<CMiniFrameWnd> frame(CMiniFrameWnd::CreateByClassName("CMiniFrameMultiBand"));
        if (!frame || !frame->Create(QStringLiteral("MultiBand Test"), RECT{200, 200, 900, 800}, this))
            return;
        m_multiBandTest = frame.release();
    }
    m_multiBandTest->show();
}

void CFrameMain::LayoutStatusBarPanes() {
    if (m_statusBar == nullptr)
        return;
    const CString version = GetVersionText();
    std::vector<int> edges = CEnhStatusBar::PartEdges(m_statusBar->rect().right() + 1);
    // The version's part grows to the left as far as its text needs; the parts before it give way.
    const int shortfall =
        m_statusBar->PartWidthFor(version) - (edges[kVersionPart] - edges[kVersionPart - 1]);
    for (int part = 0; shortfall > 0 && part < kVersionPart; ++part)
        edges[size_t(part)] -= shortfall;
    m_statusBar->SetParts(std::move(edges));
    m_statusBar->SetPartText(kEditionPart, L"Lite");
    m_statusBar->SetPartText(kVersionPart, version);
}

void CFrameMain::LayoutPanelBoxBarPanes() {
    if (m_panelBoxBar == nullptr)
        return;
    const QRect client = m_panelBoxBar->rect();
    m_panelBoxBar->SetParts(CPanelBoxBar::PartEdges(client.left(), client.right() + 1));
    m_panelBoxBar->SetPaneCount(CPanelBoxBar::kParts);
}

RECT CFrameMain::GetFreeClientRect() {
    RECT free = ToRect(rect());
    for (const QWidget* bar : {static_cast<QWidget*>(m_statusBar), static_cast<QWidget*>(m_panelBoxBar)}) {
        if (bar == nullptr || !bar->isVisible())
            continue;
        const int barTop = bar->mapTo(this, QPoint(0, 0)).y();
        free = {4, 0, width() - 4, barTop - 4};
    }
    return free;
}

QCursor CFrameMain::ElementDragCursor() {
    // A small button under the arrow's tip.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygon({{0, 0}, {0, 15}, {4, 11}, {7, 17}, {9, 16}, {6, 10}, {11, 10}}));
    painter.setBrush(QColor(211, 180, 180));
    painter.drawRect(10, 16, 16, 12);
    painter.end();
    return QCursor(picture, 0, 0);
}

bool CFrameMain::IsDraggingElement() const {
    return m_customizeDrag && m_customizeDrag->IsDragging();
}

void CFrameMain::ShowMacroToolBar(int show) {
    if (m_macroToolBar == nullptr) {
        if (show <= 0)
            return;
        m_macroToolBar = new QToolBar(QStringLiteral("Macros"), this);
        m_macroToolBar->setWindowFlags(Qt::Tool);
        m_macroToolBar->move(kMacroToolBarFloat);
        FillMacroToolBar();
    } else if (m_macroToolBar->isHidden()) {
        if (show <= 0)
            return;
        m_macroToolBar->move(kMacroToolBarFloat);
    }
    m_macroToolBar->setVisible(show > 0);
}

void CFrameMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!m_dockingLayout)
        return;
    if (m_surface) {
        m_surface->ArrangeDescriptorWindows(GetFreeClientRect());
        // The hardware legend and the menu's room above its mode bar give way before the document area
        // does.
        if (const CDescriptorDockLegende* legend = m_surface->FindDockLegendDescriptor())
            if (CLegendeControl* bar = legend->GetLegend())
                bar->FitWidth();
        FitTheMenuPagesBeyondTheFirstSize();
        if (CDescriptorMirellMenuView* menu = m_surface->FindMenuViewDescriptor())
            menu->GiveWayToTheDocumentArea();
    }
    LayoutStatusBarPanes();
    LayoutPanelBoxBarPanes();
}

void CFrameMain::FitTheMenuPagesBeyondTheFirstSize() {
    // At the first size, the two thirds of the screen that a main window without a size of its own takes,
    // the menu keeps the room of its first page, beside which the windows and panels opened at the start
    // are laid out; a higher main window, restored so from the last session, maximised or enlarged by the
    // person, gives that room to the document area on every page, and takes it back at that size.
    const QScreen* shownOn = screen();
    if (CDescriptorMirellMenuView* menu = m_surface ? m_surface->FindMenuViewDescriptor() : nullptr;
        menu != nullptr && shownOn != nullptr)
        menu->KeepTheFirstPagesRoom(height() <= shownOn->availableSize().height() * 2 / 3);
}

void CFrameMain::ShowProgressView(int kind) {
    if (m_progressView)
        return;
    m_progressView = std::make_unique<CDescriptorProgressView>(kind);
    m_progressView->CreateWindows(this, POINT{0, 0});
    if (QWidget* panel = m_progressView->GetFrame()) {
        auto* view = new CViewProgressControl(panel, m_fonts.get());
        view->SetMode(kind);
        view->OnCreate();
        view->setGeometry(panel->rect());
        view->show();
    }
    m_progressView->SetVisible(true);
    m_progressView->ShowFrame(true);
}

void CFrameMain::CloseProgressWindow() {
    if (!m_progressView)
        return;
    m_progressView->SetVisible(false);
    m_progressView->ShowFrame(false);
    m_progressView->DestroyWindows();
    m_progressView.reset();
}

std::vector<SShownPagePart> CFrameMain::GetShownPageParts() const {
    std::vector<SShownPagePart> parts;
    // A floating application's window is none of the document area's page.
    for (const CApp_Application::SPagePart& part : PagePiecesOf(m_applicationManager.get()))
        if (part.window != nullptr && m_background != nullptr && m_background->isAncestorOf(part.window))
            parts.push_back({part.window, ToQRect(part.area)});
    return parts;
}

void CFrameMain::UpdateWindowMenu() {
    if (m_windowMenu == nullptr)
        return;
    m_windowMenu->clear();
    QAction* newWindow = m_windowMenu->addAction(QStringLiteral("New Window"));
    newWindow->setEnabled(m_surface && m_surface->HasViewers() && GetActiveDocumentFrame() != nullptr);
    connect(newWindow, &QAction::triggered, this, [this] { OnCommand(kCommandNewWindow); });
    if (!m_surface)
        return;
    const std::vector<QWidget*> windows = m_surface->GetViewerWindows();
    const QWidget* page = m_pageToFront ? m_pageToFront->GetPageWindow() : nullptr;
    if (!windows.empty() || page != nullptr)
        m_windowMenu->addSeparator();
    // The application's page lies among the document windows: a person who lost it behind them brings
    // it back from here.
    if (page != nullptr) {
        QAction* entry = m_windowMenu->addAction(page->windowTitle());
        entry->setCheckable(true);
        entry->setChecked(m_pageToFront->IsInFront());
        connect(entry, &QAction::triggered, this, [this] {
            if (m_pageToFront)
                m_pageToFront->BringInFront();
        });
    }
    // The titles name a document by its file name only, a tool window by its tool: the tip tells those of
    // one title apart.
    m_windowMenu->setToolTipsVisible(true);
    for (QWidget* window : windows) {
        QAction* entry = m_windowMenu->addAction(window->windowTitle());
        entry->setToolTip(WindowMenuTipOf(*window, *m_surface));
        entry->setCheckable(true);
        entry->setChecked(window == m_surface->GetActiveViewFrame() &&
                          !(m_pageToFront && m_pageToFront->IsInFront()));
        connect(entry, &QAction::triggered, this, [this, frame = QPointer<QWidget>(window)] {
            if (!frame)
                return;
            // The person asks to see it, also where the page shown keeps the image windows out of sight
            // (the Applications page's list takes their place).
            if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget()); sub && sub->isHidden())
                sub->show();
            ActivateViewer(frame);
        });
    }
}

QRect CFrameMain::GetRoomForWindows() const {
    QWidget* viewport = m_mdiArea->viewport();
    QRect room = viewport->rect();
    // The scroll bars of a page higher or wider than the area stay in reach beside the windows.
    if (const QScrollBar* bar = m_background->VerticalBar(); bar->isVisible())
        room.setRight(std::min(room.right(), bar->geometry().left() - 1));
    if (const QScrollBar* bar = m_background->HorizontalBar(); bar->isVisible())
        room.setBottom(std::min(room.bottom(), bar->geometry().top() - 1));
    // The windows go beside a further control only where the room left there holds each of them at its
    // least width; beside the first one always.
    int least = 0;
    for (const QMdiSubWindow* window : m_mdiArea->subWindowList())
        if (window->isVisible() && !window->isMinimized())
            least = std::max(least, window->minimumSizeHint().width());
    bool first = true;
    for (const QWidget* controls : ControlsOfTheApplicationShown()) {
        if (controls == nullptr || !controls->isVisible() || !viewport->isAncestorOf(controls))
            continue;
        const int controlsRight = controls->mapTo(viewport, QPoint(controls->width(), 0)).x();
        if (first || (controlsRight > room.left() && room.right() + 1 - controlsRight >= least))
            room.setLeft(std::clamp(controlsRight, room.left(), room.right()));
        first = false;
    }
    return room;
}

std::vector<QWidget*> CFrameMain::ControlsOfTheApplicationShown() const {
    const CApp_Application* application =
        m_applicationManager ? m_applicationManager->GetCurrentApplication() : nullptr;
    return application ? application->GetControlsWindows() : std::vector<QWidget*>{};
}

void CFrameMain::MoveWindowsBesideTheControls() {
    // Controls laid out later, such as a viewer's buttons placed once it is shown, take the windows along.
    for (QWidget* controls : ControlsOfTheApplicationShown())
        if (controls != nullptr)
            controls->installEventFilter(this);
    const QRect room = GetRoomForWindows();
    if (room.left() > m_mdiArea->viewport()->rect().left())
        m_windowsAside.MoveAside(
            *m_mdiArea, room, [&](const QMdiSubWindow& sub, const QRect& own, const QRect* before) {
                QRect place = own.translated(room.left() - own.x(), 0);
                if (before == nullptr)
                    return FittedAtLeastSize(sub, place, room);
                // A title bar lower than the one behind, so that every title stays in sight: one that
                // then reaches below the room keeps clear of the scroll bar that the area brings for it.
                place.moveTop(before->top() + TitleBarStep(sub));
                const QRect below = room.adjusted(0, place.top() - room.top(), 0, 0);
                return FittedAtLeastSize(
                    sub, place,
                    RoomBesideTheScrollBar(*m_mdiArea, below, FittedAtLeastSize(sub, place, below)));
            });
    else
        m_windowsAside.PutBack();
}

void CFrameMain::BringInFrontThePageThatOpensInFront() {
    const CApp_Application* application =
        m_applicationManager ? m_applicationManager->GetCurrentApplication() : nullptr;
    if (application != nullptr && application->OpensInFront() && m_pageToFront && m_background &&
        application->GetAppWindow() == m_background->GetHostedWindow())
        m_pageToFront->BringInFront();
}

void CFrameMain::MadeBesideTheControls(QMdiSubWindow& window, const QRect& placeWithout) {
    m_windowsAside.MadeAside(window, placeWithout);
}

void CFrameMain::ActivateViewer(QWidget* frame) {
    if (!m_surface || frame == nullptr)
        return;
    m_surface->ActivateViewer(frame);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget()); sub && m_mdiArea) {
        // A window picked from the Window menu comes back from its icon, in front and into sight, also
        // the active one that a quantification's window opened over.
        if (sub->isMinimized())
            sub->showNormal();
        if (m_pageToFront)
            m_pageToFront->PutBehind();
        m_mdiArea->setActiveSubWindow(sub);
        sub->raise();
        ScrollIntoSight(*sub, sub->rect());
    }
}

void CFrameMain::OnNewWindow() {
    if (GetActiveDocumentFrame() == nullptr)
        return;
    const NMHDR header{nullptr, kNewWindowAction, UINT(kButtonLatched)};
    OnNotify(kNewWindowAction, &header);
    if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
        application->UpdateGUI();
}

void CFrameMain::ShowHardwareTree() {
    const CMyAppClass* app = CMyAppClass::GetApp();
    if (app == nullptr || app->MayShowHardwareTree())
        OnShowHardwareTree();
}

void CFrameMain::OnShowHardwareTree() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!m_hardwareTree && m_mdiArea != nullptr) {
        if (QWidget* tree = CreateHardwareTreeWindow()) {
            tree->setAttribute(Qt::WA_DeleteOnClose);
            tree->setWindowTitle(QString::fromStdWString(kHardwareTreeTitle) + QStringLiteral(" --- ") +
                                 windowTitle());
            QMdiSubWindow* sub = m_mdiArea->addSubWindow(tree);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            m_hardwareTree = tree;
        }
    }
    if (m_hardwareTree) {
        auto* sub = qobject_cast<QMdiSubWindow*>(m_hardwareTree->parentWidget());
        (sub != nullptr ? static_cast<QWidget*>(sub) : m_hardwareTree.data())->showMaximized();
        if (sub != nullptr)
            m_mdiArea->setActiveSubWindow(sub);
        m_hardwareTree->setFocus();
    }
    QApplication::restoreOverrideCursor();
}

QWidget* CFrameMain::CreateHardwareTreeWindow() {
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    if (!m_repositoryTree) {
        m_repositoryTree = std::make_unique<CDeviceTreeContainer>();
        LoadRepositoryTree(environment.GetCalibrationDataPath() + environment.GetRepositoryTreeFileName());
    }
    QWidget* window = CreateWindowByClassName(kHardwareTreeClass);
    if (auto* tree = dynamic_cast<CHWTreeWindowFace*>(window)) {
        tree->SetDeviceContainer(GetDeviceTreeContainer());
        tree->SetRepositoryContainer(m_repositoryTree.get());
    }
    return window;
}

void CFrameMain::LoadRepositoryTree(const CString& path) {
    if (!::LoadRepositoryTree(*m_repositoryTree, path, L"FrameMain") &&
        m_repositoryTree->GetTree() == nullptr)
        m_repositoryTree->CreateTree(path);
}

void CFrameMain::CloseHardwareTree() {
    if (!m_hardwareTree)
        return;
    auto* sub = qobject_cast<QMdiSubWindow*>(m_hardwareTree->parentWidget());
    // Posted, as a close request is: the window goes once the current message is handled.
    QMetaObject::invokeMethod(sub != nullptr ? static_cast<QWidget*>(sub) : m_hardwareTree.data(),
                              &QWidget::close, Qt::QueuedConnection);
}

void CFrameMain::ReleaseOwned() {
    SetWhatsThisMode(false);
    delete platform::WidgetOf<QWidget>(m_objectiveDialog);
    m_objectiveDialog = {};
    if (m_bProgressHook)
        SetProgressViewHook({});
    if (GetMainWnd() == this)
        SetMainWnd(nullptr);
    m_bProgressHook = false;
    m_progressView.reset();
    if (m_mouseBlock && qApp != nullptr)
        qApp->removeEventFilter(m_mouseBlock.get());
    m_mouseBlock.reset();
    m_dockDrag.reset();
    m_customizeDrag.reset();
    // The hardware-tree window shows the repository: it goes first.
    if (m_hardwareTree) {
        QWidget* sub = qobject_cast<QMdiSubWindow*>(m_hardwareTree->parentWidget());
        delete (sub != nullptr ? sub : m_hardwareTree.data());
    }
    m_repositoryTree.reset();
    m_surface.reset();
    if (CWindowManager::GetWindowManager() == m_windowManager.get())
        CWindowManager::SetWindowManager(nullptr);
    m_windowManager.reset();
    m_arrangement.reset();
    m_applicationManager.reset();
    m_dispatcher.reset();
}

void CFrameMain::ShowHelpContext(LONG contextId) {
    platform::ShowHelpContext(DWORD(contextId), UserHelpFile());
}

void CFrameMain::SetWhatsThisMode(bool on) {
    if (on == m_bWhatsThis)
        return;
    m_bWhatsThis = on;
    platform::SetWhatsThisMode(on);
    if (on) {
        if (!m_whatsThisFilter)
            m_whatsThisFilter = std::make_unique<CWhatsThisFilter>(
                [this](LONG contextId) { ShowHelpContext(contextId); },
                [this] {
                    const NMHDR release{nullptr, CWhatsThisFilter::kWhatsThisId, 1082};
                    ExecuteGuiAction(CWhatsThisFilter::kWhatsThisId, &release);
                });
        qApp->installEventFilter(m_whatsThisFilter.get());
        QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    } else {
        qApp->removeEventFilter(m_whatsThisFilter.get());
        if (QWidget* grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        QApplication::restoreOverrideCursor();
    }
}

bool CFrameMain::ExecuteGuiAction(UINT id, const NMHDR* header) {
    return m_dispatcher != nullptr && m_dispatcher->Execute(id, header);
}

LRESULT CFrameMain::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kMessageBeforePopup:
        m_activationGuard = false;
        return 0;
    case kMessageNcActivate:
        // The popup a control opens takes the activation; the caption keeps its state once.
        if (!m_activationGuard) {
            m_activationGuard = true;
            return 0;
        }
        return TRUE;
    case kMessageMoveDocked:
        return OnMoveDocked(int(wParam), POINT{LowSigned(lParam), HighSigned(lParam)});
    case kMessageNewToolBar:
        if (m_surface)
            m_surface->CreateToolBar(this, false, 0, 0);
        return 0;
    default:
        return 0;
    }
}

BOOL CFrameMain::OnNotify(WPARAM controlId, const NMHDR* header) {
    if (controlId == kApplicationNavigationId && m_applicationManager && header != nullptr)
        m_applicationManager->OnFrameNotify(header->code);
    if (controlId == kMenuViewControlId && m_surface && header != nullptr)
        if (CDescriptorMirellMenuView* menu = m_surface->FindMenuViewDescriptor())
            menu->OnNotice(header->code);
    const auto id = static_cast<UINT>(controlId);
    if ((id == kPoolScanSingle || id == kPoolScanContinuous) && header != nullptr &&
        header->code == UINT(kButtonDown)) {
        OnCommand(id);
        return TRUE;
    }
    ExecuteGuiAction(id, header);
    return TRUE;
}

void CFrameMain::OnButtonPressed(UINT id) {
    if (!(m_dispatcher && m_dispatcher->GetCommandManager()->FindAnyAction(id)))
        OnCommand(id);
}

void CFrameMain::OnGripperPressed(int barId, POINT screen) {
    const auto packed = LPARAM((DWORD(WORD(screen.y)) << 16) | WORD(screen.x));
    WindowProc(kMessageMoveDocked, WPARAM(barId), packed);
}

LRESULT CFrameMain::OnMoveDocked(int elementId, POINT screen) {
    if (!m_surface)
        return 0;
    auto* element = dynamic_cast<CDescriptorButtonBar*>(m_surface->FindButtonBar(elementId));
    if (element == nullptr)
        return 0;
    const RECT bar = element->GetWindowRect();
    const QPoint corner = mapFromGlobal(QPoint(bar.left, bar.top));
    m_dockDrag = std::make_unique<DockDrag>(
        *this, *element,
        RECT{corner.x(), corner.y(), corner.x() + bar.right - bar.left, corner.y() + bar.bottom - bar.top},
        screen);
    return 0;
}

void CFrameMain::EndDockDrag(int elementId, QPoint screen, int position) {
    m_dockDrag.reset();
    if (!m_surface)
        return;
    auto* element = dynamic_cast<CDescriptorButtonBar*>(m_surface->FindButtonBar(elementId));
    if (element == nullptr)
        return;
    const RECT bar = element->GetWindowRect();
    const QPoint client = mapFromGlobal(screen);
    const RECT floating{client.x(), client.y(),
                        client.x() + std::max<LONG>(bar.right - bar.left, CUISupport::kNewBarWidth),
                        client.y() + std::max<LONG>(bar.bottom - bar.top, CUISupport::kNewBarHeight)};
    m_surface->PlaceDescriptor(floating, *element, position);
}

void CFrameMain::BlockMouseInput() {
    g_mouseBlock = MouseBlock::Blocking;
    SetBlockCursor(true);
}

void CFrameMain::UnblockMouseInput() {
    g_mouseBlock = MouseBlock::Ending;
    if (g_mainFrame != nullptr)
        g_mainFrame->m_unblockTimer.start();
}

bool CFrameMain::OnClose() {
    const QScopedValueRollback closing(m_closing, true);
    CMyAppClass* app = CMyAppClass::GetApp();
    if (app != nullptr && app->IsScanRunning()) {
        ShowMessageBox(L"Can't close application during a running scan !", nullptr, kScanRunningStyle);
        return false;
    }
    if (app != nullptr && app->IsImageToolRunning()) {
        ShowMessageBox(
            L"Can't close application while an image tool computes: cancel it or wait for its end!", nullptr,
            SMessageBoxStyle::kWarningBox);
        return false;
    }
    // Every question is asked before any window closes, so that a Cancel or a refusal at the last keeps
    // every document open as it was.
    AnsweredDocuments answered;
    if (m_surface && !m_surface->AskBeforeClosingAllViewers(answered))
        return false;
    if (app != nullptr && app->IsMacroHostReady() && app->IsMacroRunning()) {
        ShowMessageBox(L"Can't close application during a running macro!", nullptr, kMacroRunningStyle);
        return false;
    }
    // A changed document without a window of its own is asked about here, after those with one.
    if (app != nullptr && !app->SaveAllModified(answered))
        return false;
    if (m_surface && !m_surface->CloseAllViewers(answered))
        return false;
    if (app != nullptr && app->IsMacroHostReady())
        app->SaveMacroProjects();
    // The frame loaded the list for its menu; what this run added is kept for the next.
    if (CLastRecent* recent = RecentFiles())
        recent->Save();
    // The viewers are gone by now: the profile keeps the bars, panels and settings alone.
    if (m_surface)
        m_loadSave->SaveExitProfiles();
    ReleaseOwned();
    m_closed = true;
    close();
    return true;
}

void CFrameMain::SetDockingLayout(bool loaded) {
    // Every mode the workflow bar offers keeps its page, on every profile.
    m_dockingLayout = loaded;
}

void CFrameMain::FillScanModeMenu() {
    m_scanModeMenu->clear();
    const CModelApplication* root = CModelApplication::GetInstance();
    const CModelScanner* scanner = root != nullptr ? root->GetScanner() : nullptr;
    if (scanner == nullptr)
        return;
    const CString current = scanner->GetScanMode();
    for (const CString& name : scanner->GetScanModeNames()) {
        QAction* entry = m_scanModeMenu->addAction(QString::fromStdWString(name.Str()));
        entry->setCheckable(true);
        entry->setChecked(name == current);
        entry->setEnabled(scanner->CanChangeScanMode());
        connect(entry, &QAction::triggered, this, [name] {
            if (CCommandLogic* logic = GetCommandLogic())
                logic->ExecuteAndRelease(new CCmdSetScanMode(name));
        });
    }
}

void CFrameMain::ResetExperimentOverview() {
    if (!m_surface || m_surface->FindMenuViewDescriptor() == nullptr)
        return;
    if (auto* overview = m_surface->FindDocumentTreeDescriptor()) {
        // The branches of operations on the pages of the modes that offer them.
        overview->SetControlSettings(CViewMenue::kProcessPage, CViewMenue::kQuantifyPage,
                                     CViewMenue::kAcquirePage);
        overview->SetApplicationManager(m_applicationManager.get());
    }
}

int CFrameMain::GetStartProfileChoice() const {
    const CMyAppClass* app = CMyAppClass::GetApp();
    return app != nullptr ? app->GetStartProfileChoice() : 1;
}

RECT CFrameMain::GetWindowRectangle() const {
    return ToRect(frameGeometry());
}

RECT CFrameMain::GetClientRectangle() const {
    return ToRect(rect());
}

void CFrameMain::ReopenThePanelsOpenAtTheLastExit() {
    for (const auto& [kind, command] : kPanelsOpenAcrossStarts)
        if (window_places::WasPanelOpen(kind) && !CDescriptorPanelView::IsOpen(kind))
            OnCommand(command);
}

void CFrameMain::SerializeLayout(CArchive& archive, const RECT&) {
    // The workspace's record has no field for it: the next start opens them again as they are now.
    if (archive.IsStoring() && m_surface)
        for (const auto& panel : kPanelsOpenAcrossStarts)
            window_places::KeepPanelOpen(panel.first, CDescriptorPanelView::IsOpen(panel.first));
    // A profile is also written by a frame whose window was never made: a workspace without windows.
    std::unique_ptr<CDescriptorSurface> scratch;
    CDescriptorSurface* surface = m_surface.get();
    if (surface == nullptr) {
        scratch = std::make_unique<CDescriptorSurface>(m_surfaceData.get());
        surface = scratch.get();
    }
    SMainWindowPlacement placement;
    placement.minimized = isMinimized();
    // A window asked to maximise that the window system left smaller (none maximises it, or the person
    // resized it since) is kept at the place and size it shows; so is one that fills the screen on a
    // display without a window manager, where the person sized it so: maximised again, it would keep the
    // size it was first given.
    const QScreen* shownOn = screen();
    placement.maximized = isMaximized() && shownOn != nullptr &&
                          frameGeometry().contains(shownOn->availableGeometry()) &&
                          platform::WindowManagerRuns();
    // The place loading gives back: without the window system's frame, which it adds again.
    placement.rect = ToRect(geometry());
    surface->SerializeWorkspace(archive, placement, CDualMonitorPositioning::PrimaryDesktopSize().cx);
    if (archive.IsLoading() && placement.move)
        setGeometry(QRect(placement.rect.left, placement.rect.top, placement.rect.right - placement.rect.left,
                          placement.rect.bottom - placement.rect.top));
}

bool CFrameMain::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !m_controlsMovePending) {
        const std::vector<QWidget*> controls = ControlsOfTheApplicationShown();
        if (std::find(controls.begin(), controls.end(), watched) != controls.end()) {
            m_controlsMovePending = true;
            QTimer::singleShot(0, this, [this] {
                m_controlsMovePending = false;
                MoveWindowsBesideTheControls();
            });
        }
    }
    if (m_mdiArea != nullptr && watched == m_mdiArea->viewport() && event->type() == QEvent::Resize) {
        // Taken before the background follows: the page's scroll bars it shows or hides would take the
        // pass with the new size.
        FitDocumentWindowsLater(static_cast<QResizeEvent*>(event)->oldSize());
        m_background->setGeometry(m_mdiArea->viewport()->rect());
    }
    // A page's scroll bar that comes or goes takes the room beside it from the windows or gives it back,
    // as a change of the area's size does, though the area keeps its size.
    if (m_background != nullptr &&
        (watched == m_background->VerticalBar() || watched == m_background->HorizontalBar()) &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        FitDocumentWindowsLater(m_mdiArea->viewport()->size());
    return QMainWindow::eventFilter(watched, event);
}

void CFrameMain::FitDocumentWindowsLater(QSize before) {
    // Judged once the layout pass ends: a docked panel may still give the area back its room.
    if (m_documentAreaBefore.isValid() || !before.isValid())
        return;
    m_documentAreaBefore = before;
    QTimer::singleShot(0, this, [this] {
        // A panel that gave way has its new width once the pending layout is done.
        if (layout() != nullptr)
            layout()->activate();
        // A page that came in since sets the windows aside first, so that it knows where they were when
        // it goes: fitted into its room before, they would stay there.
        MoveWindowsBesideTheControls();
        m_windowsAside.Follow([this] {
            FitDocumentWindows(*m_mdiArea, std::exchange(m_documentAreaBefore, QSize()), GetRoomForWindows());
        });
    });
}

bool CFrameMain::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate && WindowProc(kMessageNcActivate, FALSE, 0) == 0)
        return true;
    // A drop-down's choice, posted by the list a GUI action opened.
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_NOTIFY)
            OnNotify(message.WParam(), reinterpret_cast<const NMHDR*>(message.LParam()));
        else
            message.SetResult(WindowProc(message.Message(), message.WParam(), message.LParam()));
        return true;
    }
    return QMainWindow::event(event);
}

void CFrameMain::closeEvent(QCloseEvent* event) {
    // The customisation sheet's run still waits on this window.
    if (m_customizeGuard) {
        event->ignore();
        return;
    }
    if (m_closed || OnClose())
        event->accept();
    else
        event->ignore();
}
