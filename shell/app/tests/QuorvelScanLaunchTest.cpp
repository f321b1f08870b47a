// The real program on the simulated instrument, driven from this process by name as a recorded macro
// drives it.

#include "shell/app/tests/QuorvelProgram.h"

#include "automation/MirellTypeLib.h"
#include "automation/core/ScannerInterface.h"
#include "platform/com/LocalServer.h"
#include "platform/com/SafeArray.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

namespace {

using namespace quorvel_testing;
using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;
using platform::com::testing::PutProperty;

// The simulator's frame as it comes out of the data source at 8 bits: the sum of the coordinates,
// marked by an OR of five times the channel's index; every second frame runs backward.
BYTE PatternSample(size_t x, size_t y, size_t width, size_t height, size_t channel, bool forward) {
    if (!forward) {
        const size_t reversed = width * height - (y * width + x) - 1;
        x = reversed % width;
        y = reversed / width;
    }
    return BYTE(((x + y) % 256) | (5 * channel));
}

// An automation object of the running program, released at the end of the scope.
class Object {
public:
    explicit Object(Outcome outcome) : m_value(std::move(outcome.result)) {}
    explicit Object(IDispatch* object) {
        m_value.vt = VT_DISPATCH;
        m_value.pdispVal = object;
    }
    IDispatch* get() const { return m_value.vt == VT_DISPATCH ? m_value.pdispVal : nullptr; }

private:
    COleVariant m_value;
};

class QuorvelScanLaunchTest : public QuorvelLaunchTest {
protected:
    // The running program's root, as another process reaches it.
    static Object CreateRoot() {
        IDispatch* root = nullptr;
        CoCreateInstance(CLSID_Mirell, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                         reinterpret_cast<void**>(&root));
        return Object(root);
    }
    static LONG ScanState(IDispatch* scanner) {
        LONG state = -1;
        COleVariant reference;
        reference.vt = VT_BYREF | VT_I4;
        reference.plVal = &state;
        CallByName(scanner, u"GetScanState", DISPATCH_METHOD, {reference});
        return state;
    }
    static LONG Long(IDispatch* object, const std::u16string& member, LONG argument) {
        LONG value = -1;
        COleVariant reference;
        reference.vt = VT_BYREF | VT_I4;
        reference.plVal = &value;
        EXPECT_EQ(CallByName(object, member, DISPATCH_METHOD, {COleVariant(argument), reference}).hr, S_OK)
            << std::string(member.begin(), member.end());
        return value;
    }
    // One channel's plane of one slice, sample by sample.
    static std::vector<BYTE> Plane(IDispatch* image, LONG channel, LONG slice) {
        SAFEARRAY* data = nullptr;
        COleVariant reference;
        reference.vt = VT_BYREF | VT_ARRAY | VT_UI1;
        reference.pparray = &data;
        const Outcome read = CallByName(image, u"GetImageData", DISPATCH_METHOD,
                                        {COleVariant(channel), COleVariant(slice), reference});
        EXPECT_EQ(read.hr, S_OK) << std::string(read.description.begin(), read.description.end());
        std::vector<BYTE> samples;
        if (!data)
            return samples;
        void* bytes = nullptr;
        if (SafeArrayAccessData(data, &bytes) == S_OK) {
            const auto* first = static_cast<const BYTE*>(bytes);
            samples.assign(first, first + data->rgsabound[0].cElements *
                                              (data->cDims > 1 ? data->rgsabound[1].cElements : 1));
            SafeArrayUnaccessData(data);
        }
        SafeArrayDestroy(data);
        return samples;
    }
};

TEST_F(QuorvelScanLaunchTest, ASingleScanByNameRightAfterAFirstStartScansTheSimulatorsPattern) {
    InstallStore();
    Program program("scan", Root(), {});
    ASSERT_TRUE(program.WaitUntilShown());
    {
        const Object rootObject = CreateRoot();
        IDispatch* root = rootObject.get();
        ASSERT_NE(root, nullptr);
        const Object experiments(GetProperty(root, u"Experiments"));
        ASSERT_NE(experiments.get(), nullptr);
        ASSERT_EQ(CallByName(experiments.get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
        const Object scanner(GetProperty(root, u"Scanner"));
        ASSERT_NE(scanner.get(), nullptr);
        const Outcome scanned =
            CallByName(scanner.get(), u"StartSingleScan", DISPATCH_METHOD, {COleVariant(LONG(-1))});
        ASSERT_EQ(scanned.hr, S_OK) << std::string(scanned.description.begin(), scanned.description.end());

        const Object experiment(GetProperty(root, u"ActiveExperiment"));
        ASSERT_NE(experiment.get(), nullptr);
        const Object images(GetProperty(experiment.get(), u"Images"));
        ASSERT_NE(images.get(), nullptr);
        EXPECT_EQ(GetProperty(images.get(), u"Count").result.lVal, 1);
        const Object image(GetProperty(images.get(), u"Item", {COleVariant(LONG(1))}));
        ASSERT_NE(image.get(), nullptr);
        EXPECT_EQ(GetProperty(image.get(), u"Resolution").result.iVal, 8);
        const LONG width = Long(image.get(), u"GetDimensionSize", 1);
        const LONG height = Long(image.get(), u"GetDimensionSize", 2);
        EXPECT_EQ(width, 512);
        EXPECT_EQ(height, 512);
        EXPECT_EQ(Long(image.get(), u"GetDimensionSize", 5), 2);

        // The program's first frame runs forward.
        for (LONG channel : {1, 2}) {
            SCOPED_TRACE(channel);
            const std::vector<BYTE> samples = Plane(image.get(), channel, 1);
            ASSERT_EQ(samples.size(), size_t(width) * size_t(height));
            size_t mismatches = 0;
            for (size_t y = 0; y < size_t(height); ++y)
                for (size_t x = 0; x < size_t(width); ++x)
                    mismatches +=
                        samples[y * size_t(width) + x] !=
                        PatternSample(x, y, size_t(width), size_t(height), size_t(channel - 1), true);
            EXPECT_EQ(mismatches, 0u);
        }
    }
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
}

TEST_F(QuorvelScanLaunchTest, ClosingWhileAScanRunsIsRefusedAndSucceedsOnceItStopped) {
    InstallStore();
    Program program("close", Root(), {});
    ASSERT_TRUE(program.WaitUntilShown());
    {
        const Object rootObject = CreateRoot();
        IDispatch* root = rootObject.get();
        ASSERT_NE(root, nullptr);
        // Lines come slowly enough that the scan still runs when the program is asked to end.
        const Object tree(GetProperty(root, u"HardwareTree"));
        ASSERT_NE(tree.get(), nullptr);
        const Object grabber(GetProperty(tree.get(), u"Item", {COleVariant(L"FrameGrabber32 (Sim)")}));
        ASSERT_NE(grabber.get(), nullptr);
        ASSERT_EQ(PutProperty(grabber.get(), u"WaitTime", COleVariant(LONG(100))).hr, S_OK);
        const Object experiments(GetProperty(root, u"Experiments"));
        ASSERT_NE(experiments.get(), nullptr);
        ASSERT_EQ(CallByName(experiments.get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
        const Object scanner(GetProperty(root, u"Scanner"));
        ASSERT_NE(scanner.get(), nullptr);
        ASSERT_EQ(CallByName(scanner.get(), u"StartSingleScan", DISPATCH_METHOD, {COleVariant(LONG(0))}).hr,
                  S_OK);
        ASSERT_TRUE(Eventually([&] { return ScanState(scanner.get()) != eScanIdle; }));

        program.Terminate();
        ASSERT_TRUE(Eventually([&] {
            const auto recorded = program.Recorded();
            return !recorded.empty() &&
                   recorded.back().find("Can't close application during a running scan !") !=
                       std::string::npos;
        }));
        EXPECT_NE(ScanState(scanner.get()), eScanIdle);

        ASSERT_EQ(CallByName(scanner.get(), u"StopScan", DISPATCH_METHOD, {}).hr, S_OK);
        ASSERT_TRUE(Eventually([&] { return ScanState(scanner.get()) == eScanIdle; }));
    }
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_TRUE(fs::is_empty(platform::com::EndpointFolder()));
}

} // namespace
