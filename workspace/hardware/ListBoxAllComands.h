#pragma once
// The list of every assignable command in the button-pool view, from which the operator drags a
// command onto a button bar. The list only reports press (1083) and release (1082) of a pool command
// to its parent view, which does the drag and the drop. Each item's data is its button's command id.

#include "platform/wintypes.h"

#include <QListWidget>
#include <QPoint>

class CListBoxAllComands : public QListWidget {
public:
    static constexpr UINT kPressed = 1083;
    static constexpr UINT kReleased = 1082;
    static constexpr UINT kFirstPoolCommand = 35001;
    static constexpr UINT kPoolCommandEnd = 35132;

    explicit CListBoxAllComands(QWidget* parent = nullptr);

    // The point of the last release, converted to screen co-ordinates and kept so.
    QPoint GetDropPoint();
    int GetPressedCommand() const { return m_pressedCommand; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The item nearest the point: the one under it, else the first or last.
    QListWidgetItem* NearestItem(QPoint point) const;

    int m_pressedCommand = -1;
    QPoint m_dropPoint;
};
