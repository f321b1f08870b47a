#pragma once
// Places the forms of an application window one below the other in a column, and reports the width
// the column took and where it ends.

#include "platform/wintypes.h"

#include <QWidget>

#include <algorithm>

class CApp_FormStacker {
public:
    void Reset(int32_t left, int32_t top, int32_t rightMargin, int32_t gap) {
        m_left = left;
        m_bottom = top;
        m_rightMargin = rightMargin;
        m_gap = gap;
        m_width = 0;
        m_placed = false;
    }
    // Below the previous form, at its own size or at the size given.
    void Place(QWidget& form) { Place(form, form.size()); }
    void Place(QWidget& form, QSize size) {
        if (m_placed)
            m_bottom += m_gap;
        form.setGeometry(m_left, m_bottom, size.width(), size.height());
        m_bottom += size.height();
        m_width = std::max(m_width, int32_t(size.width()) + m_rightMargin);
        m_placed = true;
    }
    int32_t GetStackedWidth() const { return m_width; }
    int32_t GetBottom() const { return m_bottom; }
    int32_t GetLeft() const { return m_left; }

private:
    int32_t m_left = 0;
    int32_t m_bottom = 0;
    int32_t m_rightMargin = 0;
    int32_t m_gap = 0;
    int32_t m_width = 0;
    bool m_placed = false;
};
