#pragma once
// Turns a drawn bitmap (what a viewer painted) into a new colour image of 8-bit samples with three
// colour bytes per pixel, added to the tool's target collection. The bitmap holds 24 or 32 bits per
// pixel: its first three bytes of every pixel are copied, in memory order, row by row, so that rows the
// bitmap pads are not carried into the dense image. Other depths give an image whose samples are not
// written.

#include "imagetools/framework/core/NDILToolCP.h"

#include <memory>

class CNDImageDescription;
class QImage;

class CNDILToolCPBitmapCopy : public CNDILToolCP {
public:
    // The caller keeps the bitmap while the tool runs.
    void SetBitmap(const QImage* bitmap) { m_bitmap = bitmap; }
    bool CheckParameters() override { return m_bitmap != nullptr; }
    // x, y and a channel of size 1 for the bitmap; null without one or for an empty bitmap.
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override;
    // True once the image was created and added to the target collection.
    bool Run(int32_t targetMode) override;

private:
    const QImage* m_bitmap = nullptr;
};
