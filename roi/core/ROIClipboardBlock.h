#pragma once
// The block that copied ROIs travel in: the class-library archive of each ROI complete (its XML form
// with shape and attachments, then every setting and the placement), so that each paste builds ROIs
// that share nothing with the copied ones. The block is outside input when read back.

#include "roi/core/ROIs.h"

#include <vector>

namespace roi_clipboard {

std::vector<BYTE> Write(const CROIs& rois);
// New ROIs owned by the caller; null when the block is damaged or foreign.
std::unique_ptr<CROIs> Read(const std::vector<BYTE>& block);

} // namespace roi_clipboard
