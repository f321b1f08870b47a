#pragma once
// The main window's document area: a decorative background (a white margin, a light panel with a
// notch, the logo and the product name) while no application window is hosted; with one, the hosted
// window fills the area and scroll bars appear when its extent is larger than the area.

#include "Applications/core/App_ManagerFaces.h"
#include "platform/dc/DC.h"

#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <functional>

// Where the hosted window goes and which scroll bars it needs.
struct SHostedLayout {
    bool vertical = false;
    bool horizontal = false;
    SIZE range{0, 0};     // the scrollable area
    SIZE available{0, 0}; // the area the bars leave
    RECT hosted{0, 0, 0, 0};
};

// The client area of the given size, with the bars it had; the extent of the hosted window, the scroll
// positions and the widths of a vertical and the height of a horizontal bar.
SHostedLayout LayOutHostedWindow(SIZE client, bool hadVertical, bool hadHorizontal, SIZE extent,
                                 POINT position, SIZE bars);

// Paints the background laid out in the box; a box too small for the decoration is white.
void PaintBackground(CDC& dc, const RECT& clip, const LogFont& titleFont, const std::wstring& title);

class CWndBackground : public QWidget, public CApplicationHost {
public:
    explicit CWndBackground(QWidget* parent = nullptr);
    // The hosted window, deleted with the background's children, no longer tells the members gone.
    ~CWndBackground() override;
    CWndBackground(const CWndBackground&) = delete;
    CWndBackground& operator=(const CWndBackground&) = delete;

    // Called after a window has come into the area, once it has shown itself, and after the hosted
    // window went.
    void SetHostedHandler(std::function<void()> handler) { m_onHosted = std::move(handler); }
    // Called with the extent the hosted window asks for as it changes, zero once none is hosted.
    void SetExtentHandler(std::function<void(SIZE)> handler) { m_onExtent = std::move(handler); }
    void SetHostedWindow(QWidget* window) override;
    void ReleaseHostedWindow(bool repaint) override;
    void SetHostedExtent(SIZE extent) override;
    QWidget* GetHostedWindow() const override { return m_hosted; }
    void ResetScrollBars();

    QScrollBar* VerticalBar() const { return m_vertical; }
    QScrollBar* HorizontalBar() const { return m_horizontal; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void RecalcLayout();
    void Repaint();
    void SetExtent(SIZE extent);
    void Host(QWidget* window);
    void TellHostedChanged();
    // The document windows under the background, and the area around them, are painted afresh.
    void UpdateTheWindowsBelow();

    QPointer<QWidget> m_hosted;
    SIZE m_extent{0, 0};
    QScrollBar* m_vertical;
    QScrollBar* m_horizontal;
    LogFont m_titleFont{L"ARIAL", -36, 700};
    std::function<void()> m_onHosted;
    std::function<void(SIZE)> m_onExtent;
    QMetaObject::Connection m_hostedGone;
    bool m_hosting = false;
    bool m_inLayout = false;
};
