#pragma once
// What target preparation checks before it creates an image's data.

#include <cstdint>

namespace target_preparation {

// The largest series the store takes: 3500 MB.
constexpr uint64_t kMaxDataSize = 3670016000ULL;

// Throws "The selected Series-Scan of <MB> MB is to big !..." above the limit.
void CheckDataSize(uint64_t bytes);

} // namespace target_preparation
