/*
 * Builds and lays out the docked experiment overview: a tree above, and below it either the viewer
 * options or the application tree, depending on the page selected. The descriptor creates the
 * docking bar, passes page numbers and application manager to its tab, and stores its placement in
 * the workspace. The tab works out the split between the panes, and Layout, Scroll and a page
 * change all end in the same placing steps. The options pane fits its content to the width and
 * scrolls it vertically; a horizontal bar serves content that cannot adapt.
 */
#include "workspace/core/DockDescriptors.h"

#include "Applications/core/App_ApplicationManager.h"
#include "foundation/gui/ControlId.h"
#include "workspace/core/AppTreeView.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DockingBars.h"
#include "workspace/core/LayoutRecords.h"
#include "workspace/core/PanelModes.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

namespace {

// Right and bottom are exclusive, one past the last pixel, as a RECT has them; QRect::right()
// would be one less.
RECT ScreenRect(const QWidget& window) {
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y(), origin.x() + window.width(), origin.y() + window.height()};
}

void MoveTo(QWidget* pane, int left, int top, int right, int bottom) {
    if (pane != nullptr)
        pane->setGeometry(left, top, right - left, bottom - top);
}

} // namespace

namespace {

// The maker lives in a function's static, so it can be registered before other statics of this
// unit exist. It is empty until then.
CDescriptorDockTab::TreeMaker& RegisteredTreeMaker() {
    static CDescriptorDockTab::TreeMaker maker;
    return maker;
}

// Stands in when no tree maker is registered or the maker returns null, so that the tab has a tree
// in either case.
QTreeWidget* MakePlainTree(QWidget* parent) {
    auto* tree = new QTreeWidget(parent);
    tree->setHeaderHidden(true);
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList(QStringLiteral("Experiments"))));
    return tree;
}

} // namespace

namespace {
CViewerOptionsPane::ContentMaker& RegisteredContentMaker() {
    static CViewerOptionsPane::ContentMaker maker;
    return maker;
}

// The bar's room is kept whether or not it shows, so that the content's width does not change as the
// pane's height (the overview scrolled, the sets offered) makes the bar come and go.
int ContentWidth(int paneWidth, const QScrollArea& scroller) {
    // With a pane of 300 and a bar of 16 the content gets 284; a pane narrower than the bar gives
    // 0, not a negative width.
    return std::max(0, paneWidth - scroller.verticalScrollBar()->sizeHint().width());
}

} // namespace

// Takes effect at the next Create of a tab; panes that already exist keep their content.
void CViewerOptionsPane::SetContentMaker(ContentMaker maker) {
    RegisteredContentMaker() = std::move(maker);
}

void CViewerOptionsPane::SetContent(QWidget& content, Fitter fitter) {
    // The scroll area owns the widget set into it, so the previous content is deleted along with
    // its scroller. The new content likewise belongs to the pane from setWidget on.
    delete m_scroller;
    m_scroller = new QScrollArea(this);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroller->setWidget(&content);
    m_scroller->setGeometry(rect());
    m_scroller->show();
    m_fitter = std::move(fitter);
    FitContent();
}

void CViewerOptionsPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!m_scroller)
        return;
    m_scroller->setGeometry(rect());
    // The scroller must have its new size before the content is fitted, and the fitting may move
    // the opened part, so that part is sought again last.
    FitContent();
    ShowOpened();
}

// Measures with the same reduced width that FitContent uses, so the height asked of the layout
// agrees with the one the content takes. Without content the pane's stored size answers.
int CViewerOptionsPane::HeightForWidth(int width) {
    if (!m_scroller || !m_fitter)
        return m_needed.height();
    return m_fitter(ContentWidth(width, *m_scroller));
}

// The part is remembered, not just scrolled to once, because later resizes bring it into sight
// again.
void CViewerOptionsPane::BringIntoSight(QWidget& part) {
    m_opened = &part;
    ShowOpened();
}

void CViewerOptionsPane::ShowOpened() {
    QWidget* content = m_scroller ? m_scroller->widget() : nullptr;
    if (!m_opened || !content || !content->isAncestorOf(m_opened))
        return;
    // A part's beginning: a tab's bar and the first line of its page.
    constexpr int kBeginning = 48;
    // The position is taken relative to the content, so it does not depend on how far the pane is
    // scrolled at the moment.
    const int top = m_opened->mapTo(content, QPoint(0, 0)).y();
    const int beginning = top + std::min(m_opened->height(), kBeginning);
    // Prefers the unscrolled position when the part's beginning is visible from there. In a
    // viewport 300 high, a tall part at 240 ends its beginning at 288 and the pane goes to 0; at
    // 270 it would end at 318, so the pane scrolls to 270, or as far as the bar's range allows.
    m_scroller->verticalScrollBar()->setValue(beginning <= m_scroller->viewport()->height() ? 0 : top);
}

// Called for the fitter's effect on the content; the height it returns is not used. SetContent
// must have put in the scroller and the fitter first.
void CViewerOptionsPane::FitContent() {
    m_fitter(ContentWidth(width(), *m_scroller));
}

void CDescriptorDockTab::SetTreeMaker(TreeMaker maker) {
    RegisteredTreeMaker() = std::move(maker);
}

// Makes all panes as children of the given parent, replacing earlier ones, and starts with the
// options shown and the application tree hidden. Nothing has a position until Layout runs.
void CDescriptorDockTab::Create(QWidget* parent) {
    Destroy();
    const TreeMaker& maker = RegisteredTreeMaker();
    m_tree = maker ? maker(parent) : nullptr;
    if (!m_tree)
        m_tree = MakePlainTree(parent);
    SetDlgCtrlID(*m_tree, CDockBarWnd::kTreeId);
    m_tree->setObjectName(QStringLiteral("ExperimentTree"));
    m_applicationTree = new CAppTreeView;
    m_applicationTree->Create(parent, {0, 0, 0, 0}, CDockBarWnd::kLowerId);
    m_applicationTree->hide();
    m_applicationTree->Attach(m_manager);
    m_options = new CViewerOptionsPane(parent);
    m_options->setObjectName(QStringLiteral("ViewerOptions"));
    if (const CViewerOptionsPane::ContentMaker& maker = RegisteredContentMaker())
        maker(*m_options);
    m_options->show();
    m_sideways = new QScrollBar(Qt::Horizontal, parent);
    m_sideways->hide();
    // The options pane is the connection's context, so the connection ends when that pane is
    // deleted.
    QObject::connect(m_sideways, &QScrollBar::valueChanged, m_options, [this] { PlaceOptions(); });
    m_bOptionsShown = true;
}

// Includes the horizontal bar when it is needed: options of 400 by 200 in a room 300 wide, with a
// bar 16 high, ask for 400 by 216.
QSize CDescriptorDockTab::GetContentSize() const {
    if (!m_options)
        return QSize(0, 0);
    const QSize needed = m_options->sizeHint();
    return ScrollsSideways() ? QSize(needed.width(), needed.height() + m_sideways->sizeHint().height())
                             : needed;
}

// True only while the options are shown in a room that is not empty, cannot adapt to its width,
// and want more than it offers.
bool CDescriptorDockTab::ScrollsSideways() const {
    return m_options && m_sideways && m_bOptionsShown && !m_optionsRoom.isEmpty() &&
           !m_options->FitsWidths() && m_options->sizeHint().width() > m_optionsRoom.width();
}

// Places the options in the room that PlacePanes last stored. It also runs for each move of the
// horizontal bar, so it must depend on stored state alone.
void CDescriptorDockTab::PlaceOptions() {
    if (!m_options || !m_sideways)
        return;
    const bool sideways = ScrollsSideways();
    const int bar = sideways ? m_sideways->sizeHint().height() : 0;
    const QRect& room = m_optionsRoom;
    if (sideways) {
        const int hidden = m_options->sizeHint().width() - room.width();
        // The range is the part that does not fit: 400 wanted in 300 gives 0 to 100. A shrinking
        // range can clamp the value, and the signal then runs this method again from inside; the
        // pane is placed afterwards, from the clamped value.
        m_sideways->setRange(0, hidden);
        m_sideways->setPageStep(room.width());
        // QRect::bottom() is the last row inside, hence the one added: a room from 100 with height
        // 200 and a bar of 16 puts the bar at 284, ending at 300.
        m_sideways->setGeometry(room.left(), room.bottom() + 1 - bar, room.width(), bar);
        m_options->setGeometry(room.left() - m_sideways->value(), room.top(), m_options->sizeHint().width(),
                               std::max(0, room.height() - bar));
    } else {
        m_options->setGeometry(room);
    }
    m_sideways->setVisible(sideways);
    // The bar and the options are siblings, so the bar is lifted to keep the pane from covering
    // it.
    m_sideways->raise();
}

// Null also when the tree's parent is some other widget; the tab then works without a sizer.
CDockBarWnd* CDescriptorDockTab::DockBarWindow() const {
    return m_tree ? dynamic_cast<CDockBarWnd*>(m_tree->parentWidget()) : nullptr;
}

// The single place where panes get their geometry. The application tree and the options share the
// space below the split, and which of them is seen is decided by visibility in SelectPage.
void CDescriptorDockTab::PlacePanes(int left, int top, int right, int bottom, int split) {
    MoveTo(m_tree, left, top, right, split);
    // Where the sizer shows, it lies between the trees: a person drags the split there.
    int lower = split;
    if (CDockBarWnd* window = DockBarWindow(); window != nullptr && window->IsSizerShown()) {
        lower += CDockBarWnd::kSizerThickness;
        MoveTo(window->GetSizer(), left, split, right, lower);
    }
    MoveTo(m_applicationTree, left, lower, right, bottom);
    // The options' room starts at the split itself, without the sizer's thickness, since
    // SelectPage shows the sizer only for application pages.
    m_optionsRoom = QRect(left, split, std::max(0, right - left), std::max(0, bottom - split));
    PlaceOptions();
}

// Chooses the split in this order: the height the options need, counted up from the bottom; else
// the tree height the user dragged to; else the middle. Every result is then raised to the tree's
// minimum height.
void CDescriptorDockTab::Layout(int left, int top, int right, int bottom) {
    if (!m_tree || !m_options)
        return;
    // Stored before placing so that LayOutAgain can repeat the layout with the same edges.
    m_laidOut = QRect(left, top, right - left, bottom - top);
    int split = top + (bottom - top) / 2;
    if (m_bOptionsShown) {
        const int options =
            m_options->FitsWidths() ? m_options->HeightForWidth(right - left) : GetContentSize().height();
        split = bottom - (options + kOptionsMargin);
    } else if (m_chosenTreeHeight) {
        // Capped at the bottom edge: with top 10, bottom 250 and a chosen height of 300 the split
        // is 250, not 310.
        split = std::min(bottom, top + *m_chosenTreeHeight);
    }
    // The minimum goes first even when the window is too low for it; the split may then lie beyond
    // the bottom, and the options' room becomes empty, not negative.
    if (split - top < kTreeHeight)
        split = top + kTreeHeight;
    PlacePanes(left, top, right, bottom, split);
    // A full layout puts the panes back at the top, so an earlier scroll no longer counts.
    m_scrollOffset = 0;
}

bool CDescriptorDockTab::LayOutAgain() {
    if (!m_laidOut)
        return false;
    // Adds width and height to the origin to regain the exclusive edges that Layout was given.
    Layout(m_laidOut->x(), m_laidOut->y(), m_laidOut->x() + m_laidOut->width(),
           m_laidOut->y() + m_laidOut->height());
    return true;
}

void CDescriptorDockTab::MoveSplit(int step) {
    // Dragging applies only to an unscrolled application page; with the options shown their height
    // decides the split.
    if (!m_tree || m_bOptionsShown || m_scrollOffset != 0)
        return;
    // Starts from the tree's actual height, not the last wish, so a drag beyond a limit does not
    // pile up and the next step back moves the split at once.
    m_chosenTreeHeight = m_tree->height() + step;
    LayOutAgain();
}

// Steps add up until the next Layout, and a positive one moves the panes up: with top 0, a step of
// 30 and then one of 20 put the tree at -50. While scrolled the tree has just its minimum height.
void CDescriptorDockTab::Scroll(int left, int top, int right, int bottom, int step) {
    if (!m_tree || !m_options)
        return;
    m_scrollOffset += step;
    const int y = top - m_scrollOffset;
    PlacePanes(left, y, right, bottom, y + kTreeHeight);
}

bool CDescriptorDockTab::IsApplicationPage(int index) const {
    return std::find(m_applicationPages.begin(), m_applicationPages.end(), index) != m_applicationPages.end();
}

// The manager is kept as well as attached, so a tree made by a later Create receives it too.
void CDescriptorDockTab::SetApplicationManager(CApp_ApplicationManager* manager) {
    m_manager = manager;
    if (m_applicationTree)
        m_applicationTree->Attach(manager);
}

const CString* CDescriptorDockTab::GroupOfPage(int index) const {
    const auto page = std::find(m_applicationPages.begin(), m_applicationPages.end(), index);
    if (m_manager == nullptr || page == m_applicationPages.end())
        return nullptr;
    const CApp_Application_Tree& tree = m_manager->GetTree();
    // The order must match that of the page numbers: the first page stands for processing, the
    // second for quantifying, the third for applications. If two pages have the same number, the
    // earlier group wins.
    const CString* paths[] = {&tree.GetProcessingPath(), &tree.GetQuantifyPath(),
                              &tree.GetApplicationsPath()};
    return paths[page - m_applicationPages.begin()];
}

// Changes only the selection parameter; the current page and the panes stay as they are. A page
// outside the three does nothing.
void CDescriptorDockTab::ShowTheGroupOfPage(int index) {
    if (const CString* group = GroupOfPage(index))
        m_manager->GetSubjectFullAccess()->SetValue(m_manager->GetParamIds().applicationTreeSel, *group);
}

// Switches the lower pane to the page's kind and tells the manager. Without a manager the page
// change is ignored altogether, including the record of the current page.
void CDescriptorDockTab::SelectPage(int index) {
    if (m_manager == nullptr)
        return;
    const CString* group = GroupOfPage(index);
    const bool application = group != nullptr;
    if (application) {
        // The group is announced to the manager before the hardware tree is closed and the panes
        // change.
        m_manager->GetSubjectFullAccess()->SetValue(m_manager->GetParamIds().globalApplicationTree, *group);
        if (const CDescriptorSurface* surface = CDescriptorSurface::Get())
            surface->CloseHardwareTree();
    } else if (IsApplicationPage(m_currentPage)) {
        // The running application goes with what was selected in the tree, so that Browse is released.
        m_manager->ResetApplications();
        m_manager->CloseApplication();
    }
    // Set before the panes are laid out, because both the split and the horizontal bar depend on
    // it.
    m_bOptionsShown = !application;
    if (m_options)
        m_options->setVisible(!application);
    if (m_applicationTree)
        m_applicationTree->setVisible(application);
    if (CDockBarWnd* window = DockBarWindow())
        window->ShowSizer(application);
    // The panes take the split of the page's kind at once, not at the overview's next resize; scrolled,
    // they stay where the scroll put them.
    if (m_scrollOffset != 0 || !LayOutAgain())
        PlaceOptions();
    // Updated last: the test for leaving an application page above needs the previous page.
    m_currentPage = index;
}

// Removes the panes only; the manager, the page numbers and the dragged tree height stay for the
// next Create.
void CDescriptorDockTab::Destroy() {
    for (QWidget* pane : {static_cast<QWidget*>(m_tree), static_cast<QWidget*>(m_applicationTree),
                          static_cast<QWidget*>(m_options), static_cast<QWidget*>(m_sideways)})
        delete pane;
}

CDescriptorDocumentTreeView::CDescriptorDocumentTreeView() {
    // A workspace without its record shows the overview.
    m_placement.dockBarId = SDockPlacement::kDockLeft;
}

// Without a window the values loaded or taken earlier stay, so saving writes them back. A floating
// bar updates its rectangle but keeps the last docked side, to which a later Create assigns it.
void CDescriptorDocumentTreeView::TakePlacementFromWindow() {
    const auto* dock = qobject_cast<const QDockWidget*>(GetFrame());
    if (dock == nullptr)
        return;
    m_placement.floating = dock->isFloating() ? 1 : 0;
    m_rect = ScreenRect(*dock);
    if (const auto* window = qobject_cast<const QMainWindow*>(dock->parentWidget());
        window && !dock->isFloating())
        m_placement.dockBarId =
            window->dockWidgetArea(const_cast<QDockWidget*>(dock)) == Qt::RightDockWidgetArea
                ? SDockPlacement::kDockRight
                : SDockPlacement::kDockLeft;
}

void CDescriptorDocumentTreeView::Serialize(CArchive& archive, CUISupport&) {
    TakePlacementFromWindow();
    // The order written here, version, visibility, floating, rectangle, side, is the file format;
    // the reading below must mirror it, and a change to either needs a new version.
    if (archive.IsStoring()) {
        archive << kVersion << DWORD(IsVisible()) << m_placement.floating;
        WriteRect(archive, m_rect);
        archive << m_placement.dockBarId;
        return;
    }
    WORD version = 0;
    DWORD visible = 0;
    archive >> version;
    // Another version is refused before any further field is read, since their layout would be
    // unknown.
    if (version != kVersion)
        ThrowLayoutFormatError(L"Ui\\DescriptorDocumentTreeView", 96);
    archive >> visible >> m_placement.floating;
    m_rect = ReadRect(archive);
    archive >> m_placement.dockBarId;
    SetVisibleFlag(visible != 0);
}

// Builds the bar from the stored placement, so a loaded record must come first. A parent that is
// not a main window leaves everything as it was.
void CDescriptorDocumentTreeView::Create(QWidget* parent) {
    auto* window = qobject_cast<QMainWindow*>(parent);
    if (window == nullptr)
        return;
    DestroyWindows();
    const int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
    // Both extents must be non-zero for the stored size to count; a rectangle of 320 by 0 yields
    // the default in both directions.
    const QSize size =
        width != 0 && height != 0 ? QSize(width, height) : QSize(kDefaultExtent, kDefaultExtent);
    auto* bar = new CDockingBar;
    bar->drawGripper = true;
    bar->edgeWidth = 4;
    // On failure the bar is deleted and no frame is set, so the descriptor remains without a
    // window.
    if (!bar->Create(window, kBarId, L"Experiment Overview", size.width(), size.height(), kDockBarStyle)) {
        delete bar;
        return;
    }
    bar->setObjectName(QStringLiteral("ExperimentOverview"));
    bar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // A shown bar that the user closes stays closed when the windows are shown again.
    bar->SetCloseNotice(CloseNoticeFor(*this));
    bar->SetSecondNotice(ToolBarActivationNotice());
    CDescriptorDockTab* tab = bar->GetDockTab();
    // The tab needs the page numbers to tell application pages from others when SelectPage is
    // called.
    tab->SetFirstApplicationPage(m_settings[0]);
    tab->SetSecondApplicationPage(m_settings[1]);
    tab->SetThirdApplicationPage(m_settings[2]);
    tab->SetApplicationManager(m_manager);
    // Any side other than the right one means left. A floating bar is docked first as well, so
    // that it has an area to return to.
    window->addDockWidget(m_placement.dockBarId == SDockPlacement::kDockRight ? Qt::RightDockWidgetArea
                                                                              : Qt::LeftDockWidgetArea,
                          bar);
    if (m_placement.floating != 0) {
        bar->setFloating(true);
        bar->setGeometry(QRect(QPoint(m_rect.left, m_rect.top), size));
    }
    SetFrame(bar);
    ApplyVisibility();
}

CDescriptorDockTab* CDescriptorDocumentTreeView::GetDockTab() const {
    const auto* bar = dynamic_cast<const CDockingBar*>(GetFrame());
    return bar != nullptr ? bar->GetDockTab() : nullptr;
}

void CDescriptorDocumentTreeView::Show() {
    // The panel mode decides here, not the descriptor's own visibility flag.
    ShowWindow(CPanelModeSource::IsShown(CPanelModeSource::kDocumentTree) ? kShowCommand : kHideCommand);
}

void CDescriptorDocumentTreeView::ShowWindow(int command) {
    if (QWidget* dock = GetFrame())
        dock->setVisible(command == kShowCommand);
}

void CDescriptorDocumentTreeView::SetControlSettings(int first, int second, int third) {
    // Kept for a bar created later and passed on to an existing one, so the call may come before
    // or after Create.
    m_settings = {first, second, third};
    if (CDescriptorDockTab* tab = GetDockTab()) {
        tab->SetFirstApplicationPage(first);
        tab->SetSecondApplicationPage(second);
        tab->SetThirdApplicationPage(third);
    }
}

void CDescriptorDocumentTreeView::SetApplicationManager(CApp_ApplicationManager* manager) {
    // Stored first for the same reason as the page numbers: Create hands it to the new tab.
    m_manager = manager;
    if (CDescriptorDockTab* tab = GetDockTab())
        tab->SetApplicationManager(manager);
}
