#include "shell/frames/FrameMirellQuantify.h"

#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "commands/cmd/ViewerAnalysisCommands.h"
#include "commands/core/CommandLogic.h"
#include "foundation/gui/ControlId.h"
#include "shell/frames/FrameMain.h"
#include "shell/frames/RoomAroundOwnerWatch.h"
#include "shell/frames/SizedByHandSubWindow.h"
#include "shell/frames/StaysInFrontOfOwner.h"
#include "shell/views/ViewQCtrl.h"
#include "shell/views/ViewQGraph.h"
#include "workspace/core/DescriptorMirellQuantification.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/PanelPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QResizeEvent>
#include <QSplitter>
#include <QTimer>
#include <algorithm>
#include <map>

namespace {

// The least client size a new window takes to stay clear of the other windows' buttons: its graphs with
// their axes and labels whole, numbers along both axes, and a few rows of the table, each row of the
// splitter that high, rather than the buttons out of reach; where not even that stands clear, it takes
// its whole size.
constexpr int kLeastWidth = 200;
constexpr int kLeastRowHeight = 120;
// The rows share this part of the height.
constexpr double kUsableHeight = 0.95;

// The client size the person last gave a window of each quantification method, for its next window.
std::map<int32_t, QSize>& GivenSizes() {
    static std::map<int32_t, QSize> sizes;
    return sizes;
}

// The document window of the image window that the quantification belongs to; none without one.
QMdiSubWindow* ImageWindowOf(const CModelQuantificationViewer* model) {
    const CFrameMain* main = CFrameMain::GetMainFrame();
    const CDescriptorSurface* surface = main ? main->GetDescriptorSurface() : nullptr;
    const CModelImageViewer* viewer = model ? model->GetImageViewer() : nullptr;
    const QWidget* frame = surface && viewer ? surface->GetViewerWindow(viewer) : nullptr;
    return frame ? qobject_cast<QMdiSubWindow*>(frame->parentWidget()) : nullptr;
}

} // namespace

CFrameMirellQuantify::CFrameMirellQuantify(CModel* model) {
    SetModel(model);
}

void CFrameMirellQuantify::RegisterAsQuantificationFrames() {
    CDescriptorMirellQuantification::SetFrameCreator(
        [](CDescriptorMirellQuantification& descriptor) -> QWidget* {
            const CFrameMain* main = CFrameMain::GetMainFrame();
            auto frame = std::make_unique<CFrameMirellQuantify>(descriptor.GetModel());
            frame->SetCascadeOffset(descriptor.GetCascadeOffset());
            frame->Create(main ? main->GetMdiArea() : nullptr, kDefaultWidth, kDefaultHeight);
            return frame.release();
        });
}

CModelQuantificationViewer* CFrameMirellQuantify::GetQuantificationViewer() const {
    return dynamic_cast<CModelQuantificationViewer*>(GetModel());
}

bool CFrameMirellQuantify::Create(QMdiArea* area, int cx, int cy) {
    setWindowTitle(QStringLiteral("Quantification Data"));
    const CModelQuantificationViewer* model = GetQuantificationViewer();
    m_method = model ? model->GetQuantificationMethod() : -1;
    if (const auto given = GivenSizes().find(m_method); given != GivenSizes().end()) {
        cx = given->second.width();
        cy = given->second.height();
        m_sizedByPerson = true;
    }
    if (area) {
        // A new quantification takes no activation: the image window it comes from stays active.
        QMdiSubWindow* active = area->activeSubWindow();
        auto* sub = new CSizedByHandSubWindow;
        sub->setObjectName(QStringLiteral("QuantificationWindow"));
        sub->setWidget(this);
        area->addSubWindow(sub);
        sub->show();
        if (active != nullptr && area->activeSubWindow() != active)
            area->setActiveSubWindow(active);
        // In front where it lies, so that the person sees it come, and clear of the image window's
        // buttons, its toggle among them.
        const QSize frame = sub->size() - size();
        m_askedSize = QSize(cx, cy);
        const QRect place = PlaceInArea(*sub);
        sub->setGeometry(place);
        sub->raise();
        QMdiSubWindow* owner = ImageWindowOf(model);
        if (owner != nullptr)
            new CStaysInFrontOfOwner(*sub, *owner);
        new CRoomAroundOwnerWatch(*sub, owner, [this] { FollowTheRoomAround(); });
        cx = place.width() - frame.width();
        cy = place.height() - frame.height();
        m_placed = true;
    } else {
        resize(cx, cy);
        show();
    }
    OnCreateClient(cx, cy);
    RefreshTitle();
    WidenForTheTable();
    return true;
}

QSize CFrameMirellQuantify::LeastSize() const {
    return {kLeastWidth, int(kLeastRowHeight * (GraphCount() + 1) / kUsableHeight)};
}

QRect CFrameMirellQuantify::PlaceInArea(QMdiSubWindow& sub) const {
    // The sub-window's frame comes on top of the client size asked for.
    const QSize frame = sub.size() - size();
    return DocumentWindowPlace(m_askedSize + frame, LeastSize() + frame, *sub.mdiArea(), sub);
}

QMdiSubWindow* CFrameMirellQuantify::PlacedByTheProgram() const {
    auto* sub = dynamic_cast<CSizedByHandSubWindow*>(parentWidget());
    if (!m_placed || m_sizedByPerson || !sub || !sub->mdiArea() || sub->isMaximized() ||
        sub->WasMovedByThePerson())
        return nullptr;
    return sub;
}

void CFrameMirellQuantify::PlaceAnew(QMdiSubWindow& sub) {
    sub.setGeometry(PlaceInArea(sub));
    // The table asks anew for the width of its columns at the new place.
    m_widthWanted = -1;
}

void CFrameMirellQuantify::HeightenForTheGraphs() {
    if (QMdiSubWindow* sub = PlacedByTheProgram(); sub && height() < LeastSize().height())
        PlaceAnew(*sub);
}

void CFrameMirellQuantify::FollowTheRoomAround() {
    QMdiSubWindow* sub = PlacedByTheProgram();
    // A window out of sight, as on a page that hides the document windows, keeps its place.
    if (!sub || !sub->isVisible() || sub->isMinimized())
        return;
    PlaceAnew(*sub);
    WidenForTheTable();
}

void CFrameMirellQuantify::WidenForTheTable() {
    QMdiSubWindow* sub = PlacedByTheProgram();
    if (!sub || !m_table)
        return;
    QMdiArea* area = sub->mdiArea();
    // The table spans the window's width, also while its panes are being rebuilt.
    // The same columns filled anew, as when a page gives the pictures back, ask for no more than before:
    // the window keeps the width it was given then.
    const int wanted = m_table->WidthShowingEveryColumn();
    if (wanted == std::exchange(m_widthWanted, wanted))
        return;
    const int missing = wanted - width();
    if (missing <= 0)
        return;
    const QSize frame = sub->size() - size();
    // Where the room gives no more width the window stays where it is.
    const QRect wider =
        WideDocumentWindowPlace(sub->size(), sub->width() + missing, LeastSize() + frame, *area, *sub);
    if (wider.width() > sub->width())
        sub->setGeometry(wider);
    EndTheTableAtAChannelsEnd(*sub, frame);
}

void CFrameMirellQuantify::EndTheTableAtAChannelsEnd(QMdiSubWindow& sub, QSize frame) {
    const int room = sub.width() - frame.width();
    const int shown = m_table->WidthShowingWholeGroupsWithin(room);
    if (shown >= room || shown < kLeastWidth)
        return;
    const QSize narrower(shown + frame.width(), sub.height());
    sub.setGeometry(
        WideDocumentWindowPlace(narrower, narrower.width(), LeastSize() + frame, *sub.mdiArea(), sub));
}

int CFrameMirellQuantify::GraphCount() const {
    const CModelQuantificationViewer* model = GetQuantificationViewer();
    return model ? model->GetPaneCount() : 1;
}

void CFrameMirellQuantify::DestroyPanes() {
    m_panesBuilt = false;
    m_graphs.clear();
    // The splitter takes its rows with it, the table among them; a lone table goes by itself.
    if (m_splitter)
        m_table = nullptr;
    delete std::exchange(m_splitter, nullptr);
    delete std::exchange(m_table, nullptr);
}

void CFrameMirellQuantify::OnCreateClient(int cx, int cy) {
    DestroyPanes();
    const int usable = int(cy * kUsableHeight);
    const int graphs = GraphCount();
    m_paneCount = graphs;
    if (graphs < 1) {
        m_rowHeight = usable;
        m_table = new CViewQCtrl(this);
        SetDlgCtrlID(*m_table, kLoneTableId);
        m_table->SetOnFilled([this] { WidenForTheTable(); });
        m_table->SetModel(GetModel());
        m_table->OnInitialUpdate();
        m_table->setGeometry(rect());
        m_table->show();
        return;
    }
    m_rowHeight = usable / (graphs + 1);
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setChildrenCollapsible(false);
    QList<int> sizes;
    for (int row = 0; row < graphs; ++row) {
        auto* graph = new CViewQGraph(m_splitter);
        graph->setObjectName(QStringLiteral("QuantificationGraph%1").arg(row + 1));
        graph->SetModel(GetModel());
        graph->SetGraphIndex(row);
        graph->resize(cx, m_rowHeight);
        m_splitter->addWidget(graph);
        m_graphs.push_back(graph);
        sizes.push_back(m_rowHeight);
    }
    m_table = new CViewQCtrl(m_splitter);
    m_table->SetOnFilled([this] { WidenForTheTable(); });
    m_table->SetModel(GetModel());
    m_table->OnInitialUpdate();
    m_splitter->addWidget(m_table);
    // The table takes what the graph rows leave. No row has a stretch of its own, so that a resized
    // window keeps each row's share: a smaller one would otherwise leave the table a sliver.
    sizes.push_back(std::max(0, cy - graphs * (m_rowHeight + m_splitter->handleWidth())));
    m_splitter->setGeometry(rect());
    m_splitter->setSizes(sizes);
    m_splitter->show();
    m_panesBuilt = true;
}

void CFrameMirellQuantify::UpdateFromModel() {
    // The update may come while the panes' own subscriptions are being served: they are rebuilt after it.
    if (GraphCount() != m_paneCount && !m_rebuildPending) {
        m_rebuildPending = true;
        QTimer::singleShot(0, this, [this] {
            m_rebuildPending = false;
            if (GraphCount() == m_paneCount)
                return;
            HeightenForTheGraphs();
            OnCreateClient(width(), height());
            if (CModelQuantificationViewer* model = GetQuantificationViewer())
                model->UpdateGUI();
        });
    }
    RefreshTitle();
    update();
}

void CFrameMirellQuantify::RefreshTitle() {
    const CModelQuantificationViewer* model = GetQuantificationViewer();
    if (!model)
        return;
    const QString title = QString::fromStdWString(model->GetTitle().Str());
    if (windowTitle() != title)
        setWindowTitle(title);
}

void CFrameMirellQuantify::paintEvent(QPaintEvent*) {
    RefreshTitle();
}

void CFrameMirellQuantify::resizeEvent(QResizeEvent* event) {
    CMirellFrameWnd::resizeEvent(event);
    // Only a size the window takes as the person drags its frame is his: not the program's own widening
    // while he holds the button on a picture drawing a region, nor the area's when it fills the area.
    const auto* sub = dynamic_cast<const CSizedByHandSubWindow*>(parentWidget());
    if (m_placed && sub != nullptr && sub->IsFollowingADragOfItsFrame() && !sub->isMaximized()) {
        GivenSizes()[m_method] = event->size();
        m_sizedByPerson = true;
    }
    if (m_splitter)
        m_splitter->setGeometry(rect());
    else if (m_table)
        m_table->setGeometry(rect());
}

void CFrameMirellQuantify::keyPressEvent(QKeyEvent*) {}

bool CFrameMirellQuantify::CloseFrame() {
    if (RefuseWhileMacroRuns())
        return false;
    CModelQuantificationViewer* model = GetQuantificationViewer();
    CCommandLogic* logic = GetCommandLogic();
    if (!model || !logic)
        return false;
    // The document area would hand the activation on to the window made first, maybe another
    // experiment's: the image window the quantification came from takes it back.
    if (CModelImageViewer* viewer = model->GetImageViewer()) {
        viewer->Activate();
        if (CFrameMain* main = CFrameMain::GetMainFrame())
            if (const CDescriptorSurface* surface = main->GetDescriptorSurface())
                main->ActivateViewer(surface->GetViewerWindow(viewer));
    }
    // The command removes the quantification and with it this window.
    auto* command = new CCmdSetQuantificationNone();
    logic->Enqueue(command);
    ReleaseCommand(command);
    return true;
}
