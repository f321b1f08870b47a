#pragma once
// What an image window hands out for printing and snapshots: a print object that draws into a device
// context, held with the size it is printed at.

#include "platform/wintypes.h"

#include <QImage>
#include <memory>

class CDC;

class CMirellPrintObject {
public:
    virtual ~CMirellPrintObject() = default;
    // Draws the object into the rectangle of the context; false when there is nothing to draw.
    virtual bool Draw(CDC& dc, const RECT& rect) = 0;
    // Draws the source part of the content into the target rectangle of a page; all of it here.
    virtual bool Print(CDC& dc, const RECT& target, const RECT& /*source*/) { return Draw(dc, target); }

    // Where the object goes on the page: the margins and the printed size in tenths of a millimetre.
    void SetPrintLayout(int32_t left, int32_t top, int32_t width, int32_t height) {
        m_left = left;
        m_top = top;
        m_width = width;
        m_height = height;
    }
    int32_t GetLeftMargin() const { return m_left; }
    int32_t GetTopMargin() const { return m_top; }
    int32_t GetPrintWidth() const { return m_width; }
    int32_t GetPrintHeight() const { return m_height; }
    void SetSourceRect(const RECT& source) { m_source = source; }
    const RECT& GetSourceRect() const { return m_source; }

private:
    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    RECT m_source{0, 0, 0, 0};
};

// A window that draws its panes for printing, apart from the view it paints on screen.
class CPrintableViewer {
public:
    virtual bool DrawForPrint(CDC& dc, const RECT& area) = 0;
    // The current pane alone, filling the area.
    virtual bool DrawCurrentPaneForPrint(CDC& dc, const RECT& area) = 0;

protected:
    ~CPrintableViewer() = default;
};

// The whole image window.
class CMirellPrintObjectViewer : public CMirellPrintObject {
public:
    explicit CMirellPrintObjectViewer(CPrintableViewer& viewer) : m_viewer(viewer) {}
    bool Draw(CDC& dc, const RECT& rect) override { return m_viewer.DrawForPrint(dc, rect); }

protected:
    CPrintableViewer& Viewer() { return m_viewer; }

private:
    CPrintableViewer& m_viewer;
};

// The window's current pane.
class CMirellPrintObjectPane : public CMirellPrintObjectViewer {
public:
    explicit CMirellPrintObjectPane(CPrintableViewer& viewer) : CMirellPrintObjectViewer(viewer) {}
    bool Draw(CDC& dc, const RECT& rect) override { return Viewer().DrawCurrentPaneForPrint(dc, rect); }
};

class CPrintItem {
public:
    explicit CPrintItem(std::unique_ptr<CMirellPrintObject> object) : m_object(std::move(object)) {}

    void SetSize(int32_t width, int32_t height) {
        m_width = width;
        m_height = height;
    }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    CMirellPrintObject& GetPrintObject() { return *m_object; }

    // The object drawn at the item's size; a null image for an empty size or an object that cannot
    // be drawn.
    QImage RenderToImage();

private:
    std::unique_ptr<CMirellPrintObject> m_object;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
