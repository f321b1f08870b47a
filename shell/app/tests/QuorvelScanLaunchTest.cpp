// The real program on the simulated instrument, driven from this process by name as a recorded macro
// drives it.

#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelProgram.h"

#include "platform/com/LocalServer.h"

#include <gtest/gtest.h>

namespace {

using namespace quorvel_testing;

using QuorvelScanLaunchTest = QuorvelLaunchTest;

// Automation runs the whole cycle: add an experiment, scan once, compare the pixels with the
// simulator's pattern, close and end with exit code 0. The checks build on each other, so the ones
// that later steps need are ASSERTs.
TEST_F(QuorvelScanLaunchTest, ASingleScanByNameRightAfterAFirstStartScansTheSimulatorsPattern) {
    InstallStore();
    Program program("scan", Root(), {});
    ASSERT_TRUE(program.WaitUntilShown());
    {
        // The objects live in this inner block so that they are destroyed before the experiment
        // closes and the program is told to end.
        const Object rootObject = CreateRoot();
        IDispatch* root = rootObject.get();
        ASSERT_NE(root, nullptr);
        const Object experiments(GetProperty(root, u"Experiments"));
        ASSERT_NE(experiments.get(), nullptr);
        ASSERT_EQ(CallByName(experiments.get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
        const Object scanner(GetProperty(root, u"Scanner"));
        ASSERT_NE(scanner.get(), nullptr);
        // With -1 the call is expected to return once the scan is done: the image is read right
        // after it with no polling. The other tests pass 0 and watch ScanState instead.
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
        // The union member has to fit the type the property returns: iVal reads 16 bits here, lVal
        // 32 bits for Count.
        EXPECT_EQ(GetProperty(image.get(), u"Resolution").result.iVal, 8);
        const LONG width = Long(image.get(), u"GetDimensionSize", 1);
        const LONG height = Long(image.get(), u"GetDimensionSize", 2);
        EXPECT_EQ(width, 512);
        EXPECT_EQ(height, 512);
        EXPECT_EQ(Long(image.get(), u"GetDimensionSize", 5), 2);

        // The program's first frame runs forward.
        for (LONG channel : {1, 2}) {
            // Both rounds fail at the same source line, so the trace tells which channel it was.
            SCOPED_TRACE(channel);
            // Plane counts channels from 1 and the pattern from 0: channel 2 is compared with
            // pattern 1.
            EXPECT_EQ(PatternMismatches(Plane(image.get(), channel, 1), size_t(width), size_t(height),
                                        size_t(channel - 1), true),
                      0u);
        }
    }
    // The scan has changed the experiment. Ending the program with it open would bring up the save
    // question, as the next test shows.
    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
}

TEST_F(QuorvelScanLaunchTest, ClosingWhileAScanRunsStopsItAndAsksForTheChangedExperiment) {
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
        // Set before the scan starts. The value can be large because this scan is cut short and
        // never has to finish.
        ASSERT_EQ(PutProperty(grabber.get(), u"WaitTime", COleVariant(LONG(100))).hr, S_OK);
        const Object experiments(GetProperty(root, u"Experiments"));
        ASSERT_NE(experiments.get(), nullptr);
        ASSERT_EQ(CallByName(experiments.get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
        const Object scanner(GetProperty(root, u"Scanner"));
        ASSERT_NE(scanner.get(), nullptr);
        ASSERT_EQ(CallByName(scanner.get(), u"StartSingleScan", DISPATCH_METHOD, {COleVariant(LONG(0))}).hr,
                  S_OK);
        // Without this wait, the idle check after Terminate could be met by a scan that had not
        // begun yet.
        ASSERT_TRUE(Eventually([&] { return ScanState(scanner.get()) != eScanIdle; }));

        // SIGTERM, as a logout sends it, stops the scan before the program ends as File > Exit does.
        program.Terminate();
        // The state is still read through the scanner object, so the program has to be answering
        // calls after the request to end.
        EXPECT_TRUE(Eventually([&] { return ScanState(scanner.get()) == eScanIdle; }));
    }
    // The scanned experiment has changed: closing asks to save it, and the dismissed file dialog keeps
    // the program open.
    ASSERT_TRUE(Eventually([&] {
        // Fetched anew on each poll as the record grows; back() may only be called once it is not
        // empty.
        const auto recorded = program.Recorded();
        return !recorded.empty() && recorded.back().find("chooser") != std::string::npos;
    }));
    // No polling needed: the question comes before the file dialog, which has already been
    // recorded.
    bool asked = false;
    for (const std::string& line : program.Recorded())
        asked = asked || line.find("This document has changed.") != std::string::npos;
    EXPECT_TRUE(asked);
    // With the changed experiment gone, the second request to end meets no question and goes
    // through.
    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_TRUE(fs::is_empty(platform::com::EndpointFolder()));
}

TEST_F(QuorvelScanLaunchTest, ClosingTheExperimentAScanWritesIntoIsRefusedAndTheScanKeepsItsImage) {
    InstallStore();
    Program program("refuse", Root(), {});
    ASSERT_TRUE(program.WaitUntilShown());
    {
        const Object rootObject = CreateRoot();
        IDispatch* root = rootObject.get();
        ASSERT_NE(root, nullptr);
        // Lines come slowly enough that the scan still runs when the experiment is to close.
        const Object tree(GetProperty(root, u"HardwareTree"));
        const Object grabber(GetProperty(tree.get(), u"Item", {COleVariant(L"FrameGrabber32 (Sim)")}));
        ASSERT_NE(grabber.get(), nullptr);
        // Much shorter than in the closing test, since this scan has to run to its own end within
        // the wait below.
        ASSERT_EQ(PutProperty(grabber.get(), u"WaitTime", COleVariant(LONG(5))).hr, S_OK);
        const Object experiments(GetProperty(root, u"Experiments"));
        ASSERT_EQ(CallByName(experiments.get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
        const Object experiment(GetProperty(root, u"ActiveExperiment"));
        ASSERT_NE(experiment.get(), nullptr);
        const Object scanner(GetProperty(root, u"Scanner"));
        ASSERT_EQ(CallByName(scanner.get(), u"StartSingleScan", DISPATCH_METHOD, {COleVariant(LONG(0))}).hr,
                  S_OK);
        ASSERT_TRUE(Eventually([&] { return ScanState(scanner.get()) != eScanIdle; }));

        const Outcome closed = CallByName(experiment.get(), u"Close", DISPATCH_METHOD, {});
        // This code only says that the method raised an error, so the description is checked for
        // the reason.
        EXPECT_EQ(closed.hr, DISP_E_EXCEPTION);
        EXPECT_NE(closed.description.find(L"during a running scan"), std::wstring::npos)
            << Narrow(closed.description);
        // Nothing stops the scan here, so idle means it ran out by itself despite the refused
        // Close.
        ASSERT_TRUE(Eventually([&] { return ScanState(scanner.get()) == eScanIdle; }));
        const Object images(GetProperty(experiment.get(), u"Images"));
        ASSERT_NE(images.get(), nullptr);
        EXPECT_EQ(GetProperty(images.get(), u"Count").result.lVal, 1);
    }
    // The close refused during the scan is accepted now that the scanner is idle.
    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
}

} // namespace
