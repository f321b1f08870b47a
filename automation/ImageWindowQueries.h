#pragma once
// What the image-window commands ask of an image window before they offer themselves: each answer a
// bool, and none changes the window.

#include <cstdint>

class CNDAImage;

class CImageWindowQueries {
public:
    virtual bool CanGoToNextFrame() const = 0;
    virtual bool CanGoToPreviousFrame() const = 0;
    virtual bool CanGoToFirstFrame() const = 0;
    virtual bool CanGoToLastFrame() const = 0;
    virtual bool CanToggleMovie() const = 0;
    virtual bool CanSelectSlice() const = 0;
    virtual bool CanZoom() const = 0;
    // Channel 0 to 7.
    virtual bool IsChannelAvailable(int32_t channel) const = 0;
    // Method -1 (none) or 0 to 9.
    virtual bool CanSetQuantificationMethod(int32_t method) const = 0;
    // Mode 0 to 9.
    virtual bool CanSetROIInteraction(int32_t mode) const = 0;
    // Flag 1, 2, 4, 8 or 16.
    virtual bool CanShowAddition(uint32_t flag) const = 0;
    virtual bool CanSet3DNavigation() const = 0;
    virtual bool CanDeleteROIs() const = 0;
    // Whether the projection, respectively the depth map, can be computed from the shown image.
    virtual bool CanCalculateFromImageA() const = 0;
    virtual bool CanCalculateFromImageB() const = 0;
    // While the window plays its panes as a movie.
    virtual bool IsDirectRender() const = 0;
    virtual int32_t GetROIInteractionMode() const = 0;
    // The image shown, or null.
    virtual CNDAImage* GetImage() const = 0;
    virtual bool HasQuantificationViewer() const = 0;
    // False without a quantification viewer.
    virtual bool CanExportQuantification() const = 0;

protected:
    ~CImageWindowQueries() = default;
};
