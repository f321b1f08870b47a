#pragma once
// What reports, report views and exports paint off screen: a surface saved as a JPEG file or turned
// into a colour image, and the picture of an image registered with the image manager: its selected
// channels at one plane, each through its table, with its regions of interest.

#include "foundation/LSubject.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QImage>

#include <memory>
#include <optional>

class CNDMultiDimImage;

class CApp_BitmapDraw {
public:
    // A surface of that size filled with the colour (0xFFFFFFFF leaves it unfilled); null for a size
    // that cannot be made.
    QImage* Create(int width, int height, COLORREF colour);
    bool SaveAsJPEG(const CString& path) const;
    // The surface as a colour image of the image model (x, y and one channel of three bytes); null
    // without a surface or when the image cannot be made.
    std::unique_ptr<CNDMultiDimImage> CreateImage() const;
    void Release() { m_surface.reset(); }

private:
    std::optional<QImage> m_surface;
};

// Physical extents ex, ey fitted into a wanted size keeping their proportion; false when an extent or
// the size is 0.
bool FitDrawSize(double ex, double ey, int& width, int& height);

class CApp_DrawImage {
public:
    // The image's handle and copies of the three subjects: one boolean per channel (true: drawn), the
    // plane's coordinate per dimension code, and one ROI description per region to draw.
    void Set(LONG handle, const CLSubject& channels, const CLSubject& position, const CLSubject& rois);
    // The wanted size (0 in either: the larger pixel count for both) fitted to the image's physical
    // extents; false when the image is unknown or lacks x or y.
    bool GetDrawSize(int& width, int& height) const;
    // The image stretched into the rectangle, then its regions; false, with nothing drawn, when the
    // image, its plane or every selected channel is missing.
    bool Draw(QImage& surface, const QRect& rectangle) const;

private:
    LONG m_handle = 0;
    CLSubject m_channels;
    CLSubject m_position;
    CLSubject m_rois;
};
