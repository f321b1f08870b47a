#pragma once
// What the two arithmetic tools share: the calibration of a source's samples, the value range of a
// target, the order and progress shares of their passes, and the walk over the chunks of their images.

#include <cstdint>
#include <functional>

class CIToolCtrl_Progress;
class CMultiBlockIterator;
class CNDILToolCP;
class CNDImageDescription;
class CNDMultiDimImage;

// Passes of the arithmetic tools.
enum EArithmeticPass : int32_t { kRangePass = 0, kScaledPass = 1, kRoundingPass = 2 };

// The label under which the arithmetic tools report to the notifier.
inline constexpr const wchar_t* kArithmeticLabel = L"Arithmetic";

// A sample s stands for offset + s x scale, by the value range of the image's samples.
void GetSampleRangeTransform(const CNDMultiDimImage& image, double& offset, double& scale);
// The values of the target's lowest and highest samples; their units stay.
void SetTargetValueRange(CNDMultiDimImage& target, double min, double max);
// A maximum that is a plain number becomes the value; one with a unit stays.
void SetPlainMaximum(CNDImageDescription& description, double value);

// The range pass (when asked for) takes the first half of the progress, the writing pass the rest,
// shown on the display unless it is the only pass of raw arithmetic.
void RunArithmeticPasses(CIToolCtrl_Progress* progress, bool withRange, EArithmeticPass writePass,
                         bool showWrite,
                         const std::function<void(EArithmeticPass, CIToolCtrl_Progress*)>& runPass);

enum class EChunkWalk { kDone, kStopped, kRefused };

// Walks the images registered in the iterator, the last one written, chunk by chunk: begin gets the
// sample step of every image once, visit every chunk's samples. The walk stops at the tool's abort
// request or when a chunk cannot be mapped; it is refused when the images do not walk together. A
// walk adds 1 / slices to the progress.
EChunkWalk WalkChunks(CMultiBlockIterator& iterator, const CNDILToolCP& tool, CIToolCtrl_Progress* progress,
                      uint32_t slices, const std::function<void(const uint32_t* steps)>& begin,
                      const std::function<void(void* const* data, uint32_t samples)>& visit);
