#pragma once
// What the quantification paints into its reports: an off-screen surface saved as a JPEG file, and the
// picture of an image registered with the image manager.

#include "foundation/LSubject.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QImage>

#include <optional>

class CApp_BitmapDraw {
public:
    // A surface of that size filled with the colour (0xFFFFFFFF leaves it unfilled); null for a size
    // that cannot be made.
    QImage* Create(int width, int height, COLORREF colour);
    bool SaveAsJPEG(const CString& path) const;
    void Release() { m_surface.reset(); }

private:
    std::optional<QImage> m_surface;
};

class CApp_DrawImage {
public:
    // The image's handle and the three subjects of the picture, copied.
    void Set(LONG handle, const CLSubject& first, const CLSubject& second, const CLSubject& rois);
    // False when the handle names no image with x and y; a width or height of 0 takes the image's own.
    bool GetSize(int& width, int& height) const;
    // The first channel of the image's first plane in grey, scaled into the rectangle.
    bool Draw(QImage& surface, const QRect& rectangle) const;

private:
    LONG m_handle = 0;
    CLSubject m_first;
    CLSubject m_second;
    CLSubject m_rois;
};
