#include "workspace/core/DockDescriptors.h"

#include "Applications/core/App_ApplicationManager.h"
#include "workspace/core/LayoutRecords.h"
#include "workspace/core/PanelModes.h"

#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

namespace {

// The dock tab's panes keep this far from the window's edges.
constexpr int kTabMargin = 2;

RECT ScreenRect(const QWidget& window) {
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y(), origin.x() + window.width(), origin.y() + window.height()};
}

// Tells when the user closes the window; hiding it is no close.
class CCloseNotice : public QObject {
public:
    CCloseNotice(QWidget& window, std::function<void()> notice)
        : QObject(&window), m_notice(std::move(notice)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && watched == parent())
            m_notice();
        return false;
    }

private:
    std::function<void()> m_notice;
};

void MoveTo(QWidget* pane, int left, int top, int right, int bottom) {
    if (pane != nullptr)
        pane->setGeometry(left, top, right - left, bottom - top);
}

} // namespace

void CDescriptorDockTab::Create(QWidget* parent) {
    Destroy();
    m_tree = new QTreeWidget(parent);
    m_tree->setHeaderHidden(true);
    m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList(QStringLiteral("Experiments"))));
    m_applicationTree = new QTreeWidget(parent);
    m_applicationTree->hide();
    m_options = new CViewerOptionsPane(parent);
    m_options->show();
    m_bOptionsShown = true;
}

QSize CDescriptorDockTab::GetContentSize() const {
    return m_options ? m_options->sizeHint() : QSize(0, 0);
}

void CDescriptorDockTab::PlacePanes(int left, int top, int right, int bottom, int split) {
    MoveTo(m_tree, left, top, right, split);
    MoveTo(m_applicationTree, left, split, right, bottom);
    MoveTo(m_options, left, split, right, bottom);
}

void CDescriptorDockTab::Layout(int left, int top, int right, int bottom) {
    if (!m_tree || !m_options)
        return;
    int split = top + (bottom - top) / 2;
    if (m_bOptionsShown)
        split = bottom - (GetContentSize().height() + kOptionsMargin);
    if (split - top < kTreeHeight)
        split = top + kTreeHeight;
    PlacePanes(left, top, right, bottom, split);
    m_scrollOffset = 0;
}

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

void CDescriptorDockTab::SelectPage(int index) {
    if (m_manager == nullptr)
        return;
    const bool application = IsApplicationPage(index);
    if (!application && IsApplicationPage(m_currentPage))
        m_manager->CloseApplication();
    m_bOptionsShown = !application;
    if (m_options)
        m_options->setVisible(!application);
    if (m_applicationTree)
        m_applicationTree->setVisible(application);
    m_currentPage = index;
}

void CDescriptorDockTab::Destroy() {
    for (QWidget* pane :
         {static_cast<QWidget*>(m_tree), m_applicationTree.data(), static_cast<QWidget*>(m_options)})
        delete pane;
}

// The overview's window: the dock tab's panes, laid out inside its edge whenever it is resized.
class CDescriptorDocumentTreeView::CDockTabWindow : public QWidget {
public:
    CDockTabWindow(QWidget* parent, CDescriptorDockTab& tab) : QWidget(parent), m_tab(tab) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        m_tab.Layout(kTabMargin, kTabMargin, width() - kTabMargin, height() - kTabMargin);
    }

private:
    CDescriptorDockTab& m_tab;
};

CDescriptorDocumentTreeView::CDescriptorDocumentTreeView() {
    m_placement.dockBarId = SDockPlacement::kDockLeft;
}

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
    if (archive.IsStoring()) {
        archive << kVersion << DWORD(IsVisible()) << m_placement.floating;
        WriteRect(archive, m_rect);
        archive << m_placement.dockBarId;
        return;
    }
    WORD version = 0;
    DWORD visible = 0;
    archive >> version;
    if (version != kVersion)
        ThrowLayoutFormatError(L"Ui\\DescriptorDocumentTreeView", 96);
    archive >> visible >> m_placement.floating;
    m_rect = ReadRect(archive);
    archive >> m_placement.dockBarId;
    SetVisible(visible != 0);
}

void CDescriptorDocumentTreeView::Create(QWidget* parent) {
    auto* window = qobject_cast<QMainWindow*>(parent);
    if (window == nullptr)
        return;
    DestroyWindows();
    auto* dock = new QDockWidget(QStringLiteral("Experiment Overview"), window);
    dock->setObjectName(QStringLiteral("ExperimentOverview"));
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_dockTab = std::make_unique<CDescriptorDockTab>();
    auto* tabWindow = new CDockTabWindow(dock, *m_dockTab);
    m_dockTab->Create(tabWindow);
    m_dockTab->SetFirstApplicationPage(m_settings[0]);
    m_dockTab->SetSecondApplicationPage(m_settings[1]);
    m_dockTab->SetThirdApplicationPage(m_settings[2]);
    m_dockTab->SetApplicationManager(m_manager);
    dock->setWidget(tabWindow);
    const int width = m_rect.right - m_rect.left, height = m_rect.bottom - m_rect.top;
    const QSize size =
        width != 0 && height != 0 ? QSize(width, height) : QSize(kDefaultExtent, kDefaultExtent);
    window->addDockWidget(m_placement.dockBarId == SDockPlacement::kDockRight ? Qt::RightDockWidgetArea
                                                                              : Qt::LeftDockWidgetArea,
                          dock);
    if (m_placement.floating != 0) {
        dock->setFloating(true);
        dock->setGeometry(QRect(QPoint(m_rect.left, m_rect.top), size));
    } else {
        dock->resize(size);
    }
    SetFrame(dock);
    // Closed by the user, the overview stays closed when the windows are shown again.
    new CCloseNotice(*dock, [this] { SetVisible(false); });
    ApplyVisibility();
}

void CDescriptorDocumentTreeView::Show() {
    ShowWindow(CPanelModeSource::IsShown(CPanelModeSource::kDocumentTree) ? kShowCommand : kHideCommand);
}

void CDescriptorDocumentTreeView::ShowWindow(int command) {
    if (QWidget* dock = GetFrame())
        dock->setVisible(command == kShowCommand);
}

void CDescriptorDocumentTreeView::SetControlSettings(int first, int second, int third) {
    m_settings = {first, second, third};
    if (m_dockTab) {
        m_dockTab->SetFirstApplicationPage(first);
        m_dockTab->SetSecondApplicationPage(second);
        m_dockTab->SetThirdApplicationPage(third);
    }
}

void CDescriptorDocumentTreeView::SetApplicationManager(CApp_ApplicationManager* manager) {
    m_manager = manager;
    if (m_dockTab)
        m_dockTab->SetApplicationManager(manager);
}
