#pragma once
// One-call access to whole-image copies and to the physiology and channel-overlay tools, for the
// viewer's multi-image panes, the histogram code and the automation layer. Everything runs on the
// calling thread; the caller owns every image and collection returned.

#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/OwnedImage.h"

#include <memory>

class CIToolCtrl_Progress;
class CNDGenericRange;
class CNDImageCollection;
class CPreviewContext;
struct SRatioCalibration;

namespace ImageUtilities {

// Copies the samples of the source into the target, chunk by chunk in lock-step. False for images
// whose dimensions differ (whatever their byte counts), of which neither has a sample step of 1, or
// whose memory cannot be had; the target may then be partly written.
bool CopyImageData(const CNDMultiDimImage& source, const CNDMultiDimImage& target);
// A new image with a copy of the image's description and of its samples; null for none or when the
// samples could not be copied.
std::unique_ptr<CNDMultiDimImage> CloneImage(const CNDMultiDimImage* image);
// The images of the collection stacked along a new channel dimension ("ch", range 0 to their count);
// null when they are not all of the same dimensions or a copy fails. An empty collection raises
// std::invalid_argument.
std::unique_ptr<CNDMultiDimImage> CombineAsChannels(const CNDImageCollection* collection);

// The physiology tool's target over the source; null, with a log entry, when no physiology tool is
// registered. Raises the internal-assertion error when the tool refuses its parameters.
OwnedImage CreatePhysiologyImage(CNDImageCollection* source, const CNDGenericRange* range,
                                 const SRatioCalibration& calibration);
// The overlay tool's target over the source and the overlay images; null without overlay images, when
// the tool refuses its parameters, or, with a log entry, when no overlay tool is registered. The target
// passed in is filled with a range, or without one when its first image shares the source's first
// image's description; otherwise it is destroyed and a new one made.
OwnedImage CreateOverlayImage(OwnedImage target, CNDImageCollection* source,
                              CNDImageCollection* overlayImages, CPreviewContext* preview,
                              const CNDGenericRange* range, bool useSourceLUT, bool keepTargetLUT,
                              BYTE option, uint32_t colourMask, CIToolCtrl_Progress* progress);

} // namespace ImageUtilities
