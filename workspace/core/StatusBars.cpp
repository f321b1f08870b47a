#include "workspace/core/StatusBars.h"

#include <QPainter>
#include <QStyleOption>

CPartsStatusBar::CPartsStatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
}

void CPartsStatusBar::SetParts(std::vector<int> rightEdges) {
    m_edges = std::move(rightEdges);
    m_texts.resize(m_edges.size());
    update();
}

void CPartsStatusBar::SetPartText(int part, const CString& text) {
    if (part < 0 || size_t(part) >= m_texts.size())
        return;
    m_texts[size_t(part)] = text;
    update();
}

CString CPartsStatusBar::GetPartText(int part) const {
    return part >= 0 && size_t(part) < m_texts.size() ? m_texts[size_t(part)] : CString();
}

void CPartsStatusBar::paintEvent(QPaintEvent* event) {
    QStatusBar::paintEvent(event);
    QPainter painter(this);
    int left = 0;
    for (size_t part = 0; part < m_edges.size(); ++part) {
        const QRect cell(left, 1, m_edges[part] - left, height() - 2);
        if (cell.width() > 2) {
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             QString::fromStdWString(m_texts[part].GetString()));
        }
        left = m_edges[part];
    }
}

std::vector<int> CEnhStatusBar::PartEdges(int right) {
    return {right - 400, right - 350, right - 300, right - 200, right - 20};
}

std::vector<int> CPanelBoxBar::PartEdges(int left, int right) {
    const int a = GetPictureAreaWidth() + 10;
    const int b = GetButtonAreaWidth() + 5;
    const int step = (right - b - a - left) / 7;
    std::vector<int> edges;
    for (int n = kParts - 1; n >= 0; --n)
        edges.push_back(right - b - n * step);
    return edges;
}
