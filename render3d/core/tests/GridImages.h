#pragma once
// Stored two-dimensional images whose samples make the height grids of the tests.

#include "numerics/imagecore/tests/StoredImages.h"
#include "store/client/testing/RealVessamoService.h"

#include <functional>

inline std::unique_ptr<CNDMultiDimImage> GridImage(uint32_t width, uint32_t height, int32_t bytes,
                                                   int32_t bits, const std::function<uint32_t(size_t)>& value,
                                                   CQuantity length = Q(256, L"")) {
    auto image = StoredImage({{NDKind::X, width, CQuantity(0, length.GetUnit()), length},
                              {NDKind::Y, height, CQuantity(0, length.GetUnit()), length}},
                             bytes, bits);
    WriteIntegerSamples(*image, bytes, value);
    return image;
}

// The store the images live in.
class StoredGridTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    StoredGridTest() : RealVessamoServiceTest(u"render3d_core_tests") {}
};
