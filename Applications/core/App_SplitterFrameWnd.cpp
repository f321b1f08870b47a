/*
 * Turns a list of row, column and viewer entries into panes: one pane without bars for a single
 * entry, otherwise a vertical splitter whose rows are horizontal splitters. LayOut first tears the
 * old panes down through RemovePanes and then builds from the stored entries. The viewers are
 * borrowed, so they are taken out of the panes before the panes go. Panes and splitters are held
 * by QPointer, which turns null when Qt deletes them with a parent.
 */
#include "Applications/core/App_SplitterFrameWnd.h"

#include "foundation/gui/ControlId.h"
#include "viewer/appviewer/App_ViewerLayouter.h"

#include <QCloseEvent>
#include <QPainter>
#include <QSplitter>

#include <algorithm>

CApp_SplitterFrameWnd::CApp_SplitterFrameWnd(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Quantify"));
}

CApp_SplitterFrameWnd::~CApp_SplitterFrameWnd() {
    RemovePanes();
}

void CApp_SplitterFrameWnd::SetEntries(const std::vector<SEntry>& entries) {
    m_entries = entries;
    LayOut();
}

void CApp_SplitterFrameWnd::Place(const QRect& area) {
    setGeometry(area);
    if (m_pending)
        LayOut();
}

std::vector<CApp_SplitterEntryWnd*> CApp_SplitterFrameWnd::GetPanes() const {
    std::vector<CApp_SplitterEntryWnd*> panes;
    for (const QPointer<CApp_SplitterEntryWnd>& pane : m_panes)
        if (pane)
            panes.push_back(pane);
    return panes;
}

void CApp_SplitterFrameWnd::RemovePanes() {
    // No pane may keep showing a viewer that may go.
    for (const QPointer<CApp_SplitterEntryWnd>& pane : m_panes)
        if (pane)
            pane->SetViewer(nullptr);
    m_panes.clear();
    // Deleting the outer splitter takes its rows and their panes with it. The guarded pointers
    // then read null, which resizeEvent and paintEvent test.
    delete m_splitter.data();
    delete m_singlePane.data();
    m_rows = m_columns = 0;
}

void CApp_SplitterFrameWnd::LayOut() {
    RemovePanes();
    // The old panes are gone by now even if the new layout has to wait; the entries stay stored
    // for the retry from Place or resizeEvent.
    m_pending = width() <= 0 || height() <= 0;
    if (m_pending)
        return;
    const auto valid = [](const SEntry& entry) { return CLValidObject<1>::IsValidChecked(entry.m_viewer); };
    if (m_entries.size() == 1) {
        m_singlePane = new CApp_SplitterEntryWnd(this);
        SetDlgCtrlID(*m_singlePane, kSinglePaneId);
        m_singlePane->setGeometry(rect());
        m_singlePane->show();
        if (valid(m_entries.front()))
            m_singlePane->SetViewer(m_entries.front().m_viewer);
        m_panes.emplace_back(m_singlePane);
        return;
    }
    if (m_entries.empty()) {
        update();
        return;
    }
    int32_t firstRow = m_entries.front().m_row, lastRow = firstRow;
    int32_t firstColumn = m_entries.front().m_column, lastColumn = firstColumn;
    for (const SEntry& entry : m_entries)
        if (valid(entry)) {
            firstRow = std::min(firstRow, entry.m_row);
            lastRow = std::max(lastRow, entry.m_row);
            firstColumn = std::min(firstColumn, entry.m_column);
            lastColumn = std::max(lastColumn, entry.m_column);
        }
    // Counted in 64 bits because the difference of two extreme int32_t values would overflow. Rows
    // 3 to 5 make 3 rows, which become rows 0 to 2 of the grid.
    const int64_t rows = int64_t(lastRow) - firstRow + 1, columns = int64_t(lastColumn) - firstColumn + 1;
    if (rows < 1 || columns < 1 || rows > kMaxLines || columns > kMaxLines) {
        update();
        return;
    }
    m_rows = int32_t(rows);
    m_columns = int32_t(columns);
    // One splitter of rows, each row a splitter of its columns.
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setChildrenCollapsible(false);
    std::vector<CApp_SplitterEntryWnd*> grid(size_t(rows * columns));
    for (int32_t r = 0; r < m_rows; ++r) {
        // A QSplitter takes in a child widget by itself, so the row needs no addWidget.
        auto* line = new QSplitter(Qt::Horizontal, m_splitter);
        line->setChildrenCollapsible(false);
        for (int32_t c = 0; c < m_columns; ++c) {
            auto* pane = new CApp_SplitterEntryWnd(line);
            SetDlgCtrlID(*pane, kFirstPaneId + UINT(16 * r + c));
            line->addWidget(pane);
            grid[size_t(r * m_columns + c)] = pane;
            m_panes.emplace_back(pane);
        }
        line->setSizes(QList<int>(m_columns, std::max(width() / m_columns, 1)));
    }
    m_splitter->setSizes(QList<int>(m_rows, std::max(height() / m_rows, 1)));
    // With first row 3, first column 1 and 3 columns, an entry at row 4, column 2 goes to index (4
    // - 3) * 3 + 2 - 1 = 4. Cells without a valid entry keep a pane without a viewer.
    for (const SEntry& entry : m_entries)
        if (valid(entry))
            grid[size_t((entry.m_row - firstRow) * m_columns + entry.m_column - firstColumn)]->SetViewer(
                entry.m_viewer);
    m_splitter->setGeometry(rect());
    // A child made after its parent was shown stays hidden until it is shown explicitly.
    m_splitter->show();
}

void CApp_SplitterFrameWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_pending)
        LayOut();
    if (m_splitter)
        m_splitter->setGeometry(rect());
    if (m_singlePane)
        m_singlePane->setGeometry(rect());
}

void CApp_SplitterFrameWnd::paintEvent(QPaintEvent*) {
    if (m_splitter || m_singlePane)
        return;
    QPainter(this).fillRect(rect(), palette().button());
}

void CApp_SplitterFrameWnd::closeEvent(QCloseEvent* event) {
    event->ignore();
}
