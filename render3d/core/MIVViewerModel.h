#pragma once
// What the strategies need of the viewer model above them; the image-window model implements it.

#include "platform/wintypes.h"

#include <functional>

class CDBLUTSubset;
class CDC;
class CMIVContext;
class CMIVState;
class CNDLookUpTable;
class CNDMultiDimImage;

class CMIVViewerModel {
public:
    // The image shown, or null.
    virtual CNDMultiDimImage* GetImage() = 0;
    // True when the image, the state or the ROI sets changed since the last recalculation.
    virtual bool NeedsRecalculation() = 0;
    // The image's signature (its checksum of kind 7), which the context keeps to tell a change: the one
    // NeedsRecalculation took of that image is handed over once, so that the recalculation it causes
    // takes none of its own; else one taken now.
    virtual uint32_t TakeImageSignature(const CNDMultiDimImage& image) = 0;
    virtual void RefreshImageReference() = 0;
    // The colour table of channel i, owned by the model; null for none.
    virtual CNDLookUpTable* GetChannelLUT(int32_t channel) = 0;
    // The catalogue's tables the shown images take in turn, owned by the model; the strategies fill it.
    virtual CDBLUTSubset& GetLUTSubset() = 0;
    virtual CMIVState& GetState() = 0;
    virtual CMIVContext& GetContext() = 0;
    // A scan, a bleach or a job runs.
    virtual bool IsApplicationBusy() = 0;
    // The window's own scale bars are being placed.
    virtual bool IsScaleBarMode() = 0;
    // The workspace option "Show underflow".
    virtual bool GetShowUnderflow() = 0;
    // Lets the painter draw on the window's own off-screen image (with its client rectangle), then
    // shows the rectangle the painter answers; false for a window that is gone.
    virtual bool PaintOnWindow(HWND window, const std::function<RECT(CDC&, const RECT& client)>& painter) = 0;
    // Has the window painted again.
    virtual void RefreshWindow() = 0;

protected:
    ~CMIVViewerModel() = default;
};
