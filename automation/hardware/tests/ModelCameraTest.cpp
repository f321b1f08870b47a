/*
 * Tests how the camera model guards its device in three states: no camera set, a camera that is
 * set but not initialised, and a ready one. The fixture puts a recording driver under a logical
 * camera, and the tests read the driver's call list to tell a default answer from one that came
 * from the device. The model does not get the camera in SetUp, so each test chooses its state with
 * SetCamera and Initialize.
 */
#include "automation/hardware/ModelCamera.h"

#include "automation/hardware/tests/InstrumentModelFixture.h"
#include "devices/logical/DigitalCamera.h"
#include "devices/logical/tests/TestStandDrivers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class ModelCameraTest : public InstrumentModelFixture {
protected:
    void SetUp() override {
        InstrumentModelFixture::SetUp();
        driver = Add<CTestCameraDriver>(root);
        camera = Add<CDigitalCamera>(root);
        camera->SetPhysicalDevice(driver);
        model = new CModelCamera;
    }
    void TearDown() override {
        // Given back before the base class takes down the tree that holds its camera.
        model->Release();
        InstrumentModelFixture::TearDown();
    }

    // Every guarded operation's answer, as text.
    std::vector<std::string> Answers() {
        // -5 marks the limits as untouched: if an operation fails without writing them, the marker
        // appears in its text.
        double low = -5, high = -5;
        LONG lowest = -5, highest = -5;
        SCameraImageFormat format{};
        return {
            std::to_string(model->GetExposureTime()),
            std::to_string(model->GetGamma()),
            std::to_string(model->GetMountFactor()),
            std::to_string(model->GetAutoBrightness()),
            std::to_string(model->GetBrightness()),
            std::to_string(model->GetExposureTimeRange(low, high)) + " " + std::to_string(low),
            std::to_string(model->GetBrightnessRange(lowest, highest)) + " " + std::to_string(lowest),
            std::to_string(model->OpenSource()),
            std::to_string(model->ShowSetup(1)),
            std::to_string(model->GetFrameFormat(format)),
            std::to_string(model->IsPhysicalCamera()),
        };
    }
    // In the order of Answers. to_string writes a double with six decimals, so an exposure time of
    // 0.001 becomes "0.001000"; "0 -5.000000" means that the range query answered false and left
    // the limit as it was.
    static std::vector<std::string> Defaults() {
        return {"0.001000", "1.000000", "1.000000", "1", "0", "0 -5.000000", "0 -5", "0", "0", "0", "0"};
    }

    CTestCameraDriver* driver = nullptr;
    CDigitalCamera* camera = nullptr;
    CModelCamera* model = nullptr;
};

TEST_F(ModelCameraTest, WithoutACameraEveryOperationAnswersItsDefault) {
    EXPECT_FALSE(model->IsCameraReady());
    EXPECT_EQ(Answers(), Defaults());
    EXPECT_EQ(model->IsCameraAvailable(), 0);
    EXPECT_FALSE(model->IsMessageLoopActive());
    EXPECT_FALSE(model->ProcessMessage(MSG{}));
    // Without a camera this does nothing; the empty call list proves that the unattached driver
    // was not reached.
    model->InitializeCamera();
    EXPECT_TRUE(driver->m_calls.empty());
}

TEST_F(ModelCameraTest, AnUninitialisedCameraGetsOnlyTheAvailabilityQueryAndTheMessagePair) {
    model->SetCamera(camera);
    EXPECT_FALSE(model->IsCameraReady());
    EXPECT_EQ(Answers(), Defaults());
    EXPECT_TRUE(driver->m_calls.empty());
    // The three calls here bypass the readiness check and reach the driver once each, which gives
    // the count of three below.
    model->IsCameraAvailable();
    EXPECT_TRUE(model->IsMessageLoopActive());
    EXPECT_TRUE(model->ProcessMessage(MSG{}));
    ASSERT_EQ(driver->m_calls.size(), 3u);
    EXPECT_EQ(driver->m_calls[0], "IsStarted");
    EXPECT_EQ(driver->m_calls[1], "IsSourceOpen");
}

TEST_F(ModelCameraTest, AReadyCameraAnswersForItselfAndIsNotInitialisedTwice) {
    model->SetCamera(camera);
    camera->Initialize();
    ASSERT_TRUE(model->IsCameraReady());
    EXPECT_TRUE(model->IsInitialized());
    // Compared in float, since a value such as 2.2 differs between float and double after the
    // seventh digit or so.
    EXPECT_FLOAT_EQ(float(model->GetExposureTime()), 0.25f);
    EXPECT_DOUBLE_EQ(model->GetMountFactor(), 0.63);
    double low = 0, high = 0;
    model->GetGammaRange(low, high);
    EXPECT_FLOAT_EQ(float(high), 2.2f);
    // Forgets the calls of the first initialisation, so that an "Initialize" found below could
    // only come from the model.
    driver->m_calls.clear();
    model->InitializeCamera();
    EXPECT_TRUE(std::none_of(driver->m_calls.begin(), driver->m_calls.end(),
                             [](const std::string& call) { return call == "Initialize"; }));
    // Taking the camera away brings back the defaults, although the camera itself stays
    // initialised.
    model->SetCamera(nullptr);
    EXPECT_EQ(Answers(), Defaults());
}

} // namespace
