#pragma once
// Images in the real store for the tests of the in-place tools, and their samples as vectors.

#include "imagemodel/DBLookUpTables.h"
#include "imagetools/framework/core/NDILToolCP.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "store/client/testing/RealVessamoService.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace tool_testing {

// The tool registered under the class name, as its class; a test failure and null when there is none.
template <class Tool> std::unique_ptr<Tool> CreateTool(std::string_view className) {
    std::unique_ptr<CNDILToolCP> made = CNDILToolCP::Create(className);
    std::unique_ptr<Tool> tool(dynamic_cast<Tool*>(made.get()));
    if (tool)
        made.release();
    EXPECT_NE(tool, nullptr) << className;
    return tool;
}

// The tool's only target image, taken from it; null unless its target holds exactly one image.
inline std::unique_ptr<CNDMultiDimImage> TakeOnlyTarget(CNDILToolCP& tool) {
    OwnedImage target = tool.TakeTarget();
    CNDImageCollection* targets = target ? target->AsImageCollection() : nullptr;
    if (!targets || targets->GetCount() != 1)
        return nullptr;
    std::unique_ptr<CNDMultiDimImage> result(targets->GetAt(0)->AsMultiDimImage());
    targets->RemoveAll();
    return result;
}

template <typename Sample> std::vector<Sample> ReadAll(const CNDMultiDimImage& image) {
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    EXPECT_NE(access, nullptr);
    if (!access)
        return {};
    std::vector<Sample> samples(access->GetSize() / sizeof(Sample));
    std::memcpy(samples.data(), access->GetMemoryPtr(), samples.size() * sizeof(Sample));
    return samples;
}

template <typename Sample> void WriteAll(const CNDMultiDimImage& image, const std::vector<Sample>& values) {
    WriteSamples<Sample>(image, [&](size_t i) { return i < values.size() ? values[i] : Sample(0); });
}

class StoreTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    StoreTest() : RealVessamoServiceTest(u"imagetools_tests") {}
    // The LUT database's tables live in the store, which goes down with the base.
    void TearDown() override {
        CDBLookUpTables::DestroyInstance();
        RealVessamoServiceTest::TearDown();
    }
};

} // namespace tool_testing
