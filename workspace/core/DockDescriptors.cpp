#include "workspace/core/DockDescriptors.h"

#include "workspace/core/LayoutRecords.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QTreeWidget>

namespace {

RECT ScreenRect(const QWidget& window) {
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y(), origin.x() + window.width(), origin.y() + window.height()};
}

} // namespace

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
    dock->setWidget(new QTreeWidget(dock));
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
    dock->setVisible(IsVisible());
}
