#pragma once
// What a window hands out for printing and snapshots: a print object that draws into a device context
// and knows where its picture goes on a sheet of paper, held in a print item.

#include "platform/wintypes.h"

#include <QImage>
#include <memory>

class CDC;
class CNDMultiDimImage;

// The placement of a picture of a pixel size on paper: its resolution, its printed size and its offset
// from the sheet's top-left corner (both in tenths of a millimetre), where it lands on the printer's
// printable area and which part of it fits on the sheet. Sizes, resolutions and sheets of 0 or less are
// refused: the old values stay, so no later computation divides by zero.
class CMirellPrintObject {
public:
    CMirellPrintObject();
    virtual ~CMirellPrintObject() = default;
    // Draws the whole picture into the rectangle of the context; false when there is nothing to draw.
    virtual bool Draw(CDC& dc, const RECT& rect) = 0;
    // Draws the source part of the picture (rows counted from the picture's bottom, as the source
    // rectangle holds them) into the target rectangle of a page.
    virtual bool Print(CDC& dc, const RECT& target, const RECT& source);

    void SetImageSize(int32_t width, int32_t height);
    SIZE GetImageSize() const { return SIZE{m_imageWidth, m_imageHeight}; }
    int32_t GetImageWidth() const { return m_imageWidth; }
    int32_t GetImageHeight() const { return m_imageHeight; }

    void SetPrintSize(int32_t width, int32_t height);
    void SetPrintWidth(int32_t width) { SetPrintSize(width, m_printHeight); }
    void SetPrintHeight(int32_t height) { SetPrintSize(m_printWidth, height); }
    SIZE GetPrintSize() const { return SIZE{m_printWidth, m_printHeight}; }
    int32_t GetPrintWidth() const { return m_printWidth; }
    int32_t GetPrintHeight() const { return m_printHeight; }

    void SetResolution(int32_t dotsPerInch);
    // Both directions take the larger resolution.
    void EqualizeResolution();
    int32_t GetResolutionX() const { return m_resolutionX; }
    int32_t GetResolutionY() const { return m_resolutionY; }

    void SetOffsetX(int32_t offset);
    void SetOffsetY(int32_t offset);
    POINT GetOffset() const { return POINT{m_offsetX, m_offsetY}; }
    int32_t GetOffsetX() const { return m_offsetX; }
    int32_t GetOffsetY() const { return m_offsetY; }
    void CenterOnPage(int32_t sheetWidth, int32_t sheetHeight);

    // Places the picture on the printable rectangle (printer units) of a sheet of that size (tenths of a
    // millimetre) and cuts the source to the part that fits on the sheet.
    void Layout(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t sheetWidth,
                int32_t sheetHeight);
    // Relative to the printable rectangle's top-left corner.
    const RECT& GetOutputRect() const { return m_outputRect; }
    const RECT& GetSourceRect() const { return m_sourceRect; }

    // The printer's names for the offset and the printed size.
    int32_t GetLeftMargin() const { return m_offsetX; }
    int32_t GetTopMargin() const { return m_offsetY; }
    void SetPrintLayout(int32_t left, int32_t top, int32_t width, int32_t height);

    // The picture drawn into a new colour image a little larger than the picture (rows of whole
    // words), blue, green and red bytes per pixel; null when the object draws nothing or the store
    // gives no image data.
    std::unique_ptr<CNDMultiDimImage> CreateSnapshotImage();

private:
    void UpdatePrintSize();
    void UpdateResolution();
    void UpdateOutputRect();
    RECT WholePicture() const { return RECT{0, 0, m_imageWidth, m_imageHeight}; }

    int32_t m_sheetWidth = 0;
    int32_t m_sheetHeight = 0;
    RECT m_printableRect{0, 0, 0, 0};
    int32_t m_imageWidth = 2048;
    int32_t m_imageHeight = 2048;
    int32_t m_resolutionX = 72;
    int32_t m_resolutionY = 72;
    int32_t m_printWidth = 0;
    int32_t m_printHeight = 0;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    RECT m_outputRect{0, 0, 0, 0};
    RECT m_sourceRect{0, 0, 0, 0};
};

// A window that draws its panes for printing, apart from the view it paints on screen.
class CPrintableViewer {
public:
    virtual bool DrawForPrint(CDC& dc, const RECT& area) = 0;
    // The current pane alone, filling the area.
    virtual bool DrawCurrentPaneForPrint(CDC& dc, const RECT& area) = 0;
    // The current pane drawn by itself into a printer's area, at the printer's resolution.
    virtual bool PrintCurrentPane(CDC& dc, const RECT& area) { return DrawCurrentPaneForPrint(dc, area); }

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
    // The whole pane goes onto the page through the pane itself; a part of it is cut from its picture.
    bool Print(CDC& dc, const RECT& target, const RECT& source) override;
};

// A print object as a window hands it out; its size is the object's picture size.
class CPrintItem {
public:
    explicit CPrintItem(std::unique_ptr<CMirellPrintObject> object) : m_object(std::move(object)) {}

    void SetSize(int32_t width, int32_t height) { m_object->SetImageSize(width, height); }
    int32_t GetWidth() const { return m_object->GetImageWidth(); }
    int32_t GetHeight() const { return m_object->GetImageHeight(); }
    CMirellPrintObject& GetPrintObject() { return *m_object; }
    // For the printer, which owns the object while it prints; the item is empty afterwards.
    std::unique_ptr<CMirellPrintObject> TakePrintObject() { return std::move(m_object); }

    // The object drawn at the item's size; a null image for an object that cannot be drawn.
    QImage RenderToImage();

private:
    std::unique_ptr<CMirellPrintObject> m_object;
};
