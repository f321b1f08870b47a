#pragma once
// Shared pieces of the tests of the trackers, the layout manager and the drawing helpers: the
// application object, a dialog laid out by a layout map, and rectangle comparison.

#include "foundation/gui/ControlId.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/WinMgr.h"
#include "platform/dc/tests/Pixels.h"
#include "platform/testing/QtTestApp.h"

#include <QResizeEvent>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

inline std::ostream& operator<<(std::ostream& out, const RECT& rect) {
    return out << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}

inline RECT GeometryOf(const QWidget& widget) {
    const QRect g = widget.geometry();
    return RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// Keeps a picture of what a test drew in the build's artifacts folder, to look at.
inline void SaveArtifact(const QImage& image, const std::string& name) {
    std::filesystem::create_directories(CHART_ARTIFACT_DIR);
    image.save(QString::fromStdString(std::string(CHART_ARTIFACT_DIR) + "/" + name));
}

using WidgetTest = platform::testing::WidgetsTest;

// A dialog whose controls a layout map arranges whenever it is resized. It answers the layout
// manager's requests for size information through a hook and moves splitters when a sizer bar says so.
class LayoutDialog : public QWidget {
public:
    using SizeInfoHook = std::function<bool(UINT id, SIZEINFO& info)>;

    explicit LayoutDialog(std::vector<WINRECT> map) : m_map(std::move(map)), m_manager(m_map.data()) {}

    // A plain control with the id.
    QWidget& AddControl(UINT id) {
        auto* control = new QWidget(this);
        SetDlgCtrlID(*control, id);
        return *control;
    }
    QWidget& Control(UINT id) const { return *GetDlgItem(*this, id); }
    RECT ControlRect(UINT id) const { return GeometryOf(Control(id)); }
    CWinMgr& Manager() { return m_manager; }
    WINRECT& Entry(UINT id) { return *m_manager.FindWindowEntry(id); }

    SizeInfoHook onSizeInfo;
    std::vector<std::pair<UINT, POINT>> moves;

protected:
    void resizeEvent(QResizeEvent* event) override {
        m_manager.CalcLayout(RECT{0, 0, event->size().width(), event->size().height()}, *this);
    }

    bool event(QEvent* event) override {
        if (event->type() != WM_WINMGR())
            return QWidget::event(event);
        auto& request = static_cast<CWinMgrEvent&>(*event);
        NMWINMGR& record = request.Notification();
        if (record.hdr.code == NMWINMGR::GET_SIZEINFO && onSizeInfo &&
            onSizeInfo(request.ControlId(), record.sizeinfo))
            request.SetResult(1);
        if (record.hdr.code == NMWINMGR::SIZEBAR_MOVED) {
            moves.emplace_back(request.ControlId(), record.ptMoved);
            if (WINRECT* bar = m_manager.FindWindowEntry(request.ControlId())) {
                m_manager.MoveSplitter(bar, record.ptMoved.x, record.ptMoved.y, *this);
                m_manager.SetWindowPositions(*this);
            }
            request.SetResult(1);
        }
        return true;
    }

private:
    std::vector<WINRECT> m_map;
    CWinMgr m_manager;
};
