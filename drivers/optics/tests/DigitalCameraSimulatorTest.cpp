/*
 * Drives the simulated camera through its device interface and checks its images, the
 * announcements from its acquisition thread, its settings, its automation properties and its
 * stored record. The main fixture lets the test's own thread play the GUI thread, so a test
 * decides when an announced image is delivered and can act while the camera's thread is still
 * waiting for that. Exposure is zero unless a test wants a wait that has to be cut short. The last
 * fixture puts the simulator under the logical camera device and goes through that device instead.
 */
#include "drivers/optics/DrvDigitalCameraSimulator.h"

#include "devices/logical/DigitalCamera.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"

#include "drivers/optics/CameraMessages.h"
#include "drivers/optics/tests/SimulatorFixture.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LSubscriber.h"
#include "platform/com/testing/Automation.h"
#include "platform/gui_queue/GuiQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Bounds waits that should end almost at once, so a large value costs time only when something
// hangs.
constexpr auto kPatience = 60s;
// One byte per pixel: 696 x 520 = 361920 bytes, the size and depth that GetImageInfo reports
// below.
constexpr size_t kImageBytes = 696 * 520;
// Long enough that an image comes back only when its wait is cut short.
constexpr float kEndlessExposure = 1.0e6f;

// Receives TM_Camera_NewImage on the GUI thread and reads the image there, as the camera
// applications do.
class CImageReader : public CLSubscriber {
public:
    explicit CImageReader(std::function<void()> onImage) : m_onImage(std::move(onImage)) {
        // The decoupled kind goes through the main GUI queue, so the callback runs when this
        // thread drains the queue and not on the camera's thread.
        Subscribe(typeid(TM_Camera_NewImage), kSubscribeDecoupled);
    }
    ~CImageReader() override { Unsubscribe(typeid(TM_Camera_NewImage)); }
    void OnMessage(CLSubscriptive*) override {
        threads.push_back(std::this_thread::get_id());
        m_onImage();
    }

    // Gains one entry per delivery, so its length also counts the announcements.
    std::vector<std::thread::id> threads;

private:
    std::function<void()> m_onImage;
};

// The test's thread is the GUI thread: it owns the main GUI queue and drains it by hand.
class DigitalCameraSimulatorTest : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        // Set before a test initialises the camera, because the announcements of its thread are
        // delivered through this queue.
        platform::GuiQueue::SetMain(m_queue);
        camera.SetExposureTime(0.0f);
    }
    void TearDown() override {
        // The thread may still be waiting for a delivery, so it is ended while the main queue is
        // set. Tests that never initialised the camera, or already ended it, come through here
        // too.
        camera.DeInitialize();
        platform::GuiQueue::SetMain(nullptr);
        SimulatorTest::TearDown();
    }

    std::vector<BYTE> Image(size_t bytes = kImageBytes) {
        // 0xEE marks bytes the camera did not write. The first images hold values from 0 to 49, so
        // the mark cannot be mistaken for their content.
        std::vector<BYTE> image(bytes, 0xEE);
        device.GetImage(image.data(), image.size());
        return image;
    }
    void AwaitQueued() { ASSERT_TRUE(m_queue->WaitForMessage(kPatience)); }
    void DrainUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            // A failed assertion leaves only this helper; the caller goes on, and its own checks
            // then report the missing result.
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            m_queue->WaitForMessage(100ms);
            m_queue->Drain();
        }
    }
    // Reads each announced image as the first byte of its level, with an exposure that only the
    // thread's own wait lets pass at once.
    std::function<void()> ReadLevelInto(std::vector<BYTE>& levels) {
        // The list is captured by reference, so it has to be declared before the reader that holds
        // this callback.
        return [this, &levels] {
            std::vector<BYTE> image(kImageBytes);
            camera.SetExposureTime(kEndlessExposure);
            EXPECT_FALSE(device.ReadImage(image.data(), {696, 520, 8, true}, false, false));
            // Put back before the delivery ends, because the camera's thread continues afterwards
            // and its next exposure must not take the endless time.
            camera.SetExposureTime(0.0f);
            levels.push_back(image[0]);
        };
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    CDrvDigitalCameraSimulator camera;
    // The same object as the camera member, seen through the capability interface: what is set
    // through one is read back through the other.
    IDrvDigitalCameraDevice& device = camera;
};

TEST_F(DigitalCameraSimulatorTest, ImagesAreARampWhoseLevelStepsByTenAndWrapsAfterTwentyOneImages) {
    // Eight bytes longer than an image, so that the bytes behind the image can be seen to stay
    // untouched.
    const std::vector<BYTE> first = Image(kImageBytes + 8);
    for (size_t i = 0; i < kImageBytes; ++i)
        ASSERT_EQ(first[i], BYTE(i % 40)) << i;
    EXPECT_EQ(first[kImageBytes], 0xEE);
    EXPECT_EQ(Image()[0], 10);
    // Taken only to advance the level. Image n has level 10 x (n - 1), so image 21 has 200, and
    // the next one starts at 0 again.
    for (int image = 3; image <= 21; ++image)
        Image();
    const std::vector<BYTE> twentySecond = Image();
    EXPECT_EQ(twentySecond[0], 0);
    EXPECT_EQ(twentySecond[39], 39);
    EXPECT_EQ(twentySecond[40], 0);
}

TEST_F(DigitalCameraSimulatorTest, AnImageFillsNoMoreThanTheBufferHolds) {
    const std::vector<BYTE> small = Image(100);
    EXPECT_EQ(small[99], 99 % 40);
    std::vector<BYTE> image(kImageBytes, 0xEE);
    // Here the format is the limit and not the buffer: 10 x 2 pixels of 8 bits are 20 bytes. It is
    // the second image, so its level is 10 and byte 19 holds 29.
    device.ReadImage(image.data(), {10, 2, 8, true}, true, true);
    EXPECT_EQ(image[19], 10 + 19);
    EXPECT_EQ(image[20], 0xEE);
}

TEST_F(DigitalCameraSimulatorTest, AbortEndsTheExposureOfADirectImage) {
    camera.SetExposureTime(kEndlessExposure);
    std::vector<BYTE> image(kImageBytes);
    // The future is declared after the image, and its destructor waits for the task, so the task
    // cannot write into a destroyed buffer.
    auto taken = std::async(std::launch::async, [&] { device.GetImage(image.data(), image.size()); });
    // Nothing waits for the exposure to begin, so the stop may come before it and has to count
    // then as well.
    device.RequestStop();
    ASSERT_EQ(taken.wait_for(kPatience), std::future_status::ready);
    // The aborted exposure still delivers the ramp: 41 % 40 = 1 at level 0.
    EXPECT_EQ(image[41], 1);
}

TEST_F(DigitalCameraSimulatorTest, RequestsBeforeTheThreadTakesThemGiveOneAnnouncement) {
    std::vector<BYTE> levels;
    CImageReader reader(ReadLevelInto(levels));
    camera.Initialize();
    EXPECT_TRUE(camera.IsInitialized());
    device.Acquire();
    // The first announcement now holds the thread until the GUI thread delivers it.
    AwaitQueued();
    // Both requests arrive while the thread is held, so they merge into a single further image,
    // the one with level 10.
    device.Acquire();
    device.Acquire();
    DrainUntil([&] { return levels.size() == 2; });
    // Ending the thread first makes the list final, so a surplus image could not slip in after the
    // comparison.
    camera.DeInitialize();
    EXPECT_EQ(levels, (std::vector<BYTE>{0, 10}));
    EXPECT_EQ(reader.threads, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
}

TEST_F(DigitalCameraSimulatorTest, DeInitializeOnTheGuiThreadReturnsWhileTheThreadWaits) {
    std::vector<BYTE> levels;
    CImageReader reader(ReadLevelInto(levels));
    camera.Initialize();
    device.Acquire();
    AwaitQueued();
    // The thread waits for this thread to deliver the announcement, so merely joining it here
    // would block both. DeInitialize has to let the delivery through, which is why the level is in
    // the list although the test never drained the queue.
    camera.DeInitialize();
    EXPECT_FALSE(camera.IsInitialized());
    EXPECT_EQ(levels, std::vector<BYTE>{0});

    // A thread in the middle of an exposure is woken as well.
    camera.Initialize();
    camera.SetExposureTime(kEndlessExposure);
    device.Acquire();
    camera.DeInitialize();
    // The interrupted exposure is not announced: the one entry is still that of the first image.
    EXPECT_EQ(levels.size(), 1u);

    // Initialised again, the camera announces images again.
    camera.SetExposureTime(0.0f);
    camera.Initialize();
    device.Acquire();
    DrainUntil([&] { return levels.size() == 2; });
}

TEST_F(DigitalCameraSimulatorTest, SettingsAndAbsentFeaturesAnswerAsAMonochromeCamera) {
    EXPECT_EQ(camera.GetName(), CString(L"DigitalCameraSimulator"));
    EXPECT_EQ(camera.GetDescription(), CString(L"Digital Camera (Simulator)"));
    EXPECT_EQ(camera.GetState(), 39);
    // The camera was never initialised at this point; the call has to be harmless, and the
    // settings below must answer without initialisation.
    camera.DeInitialize();
    SCameraImageFormat format;
    EXPECT_FALSE(device.GetImageInfo(format));
    EXPECT_EQ(format.width, 696);
    EXPECT_EQ(format.height, 520);
    EXPECT_EQ(format.bitsPerPixel, 8);
    EXPECT_TRUE(format.monochrome);
    // The depth is taken over while the request for colour is dropped, so 16 bits come back with
    // colour false.
    EXPECT_TRUE(device.SetPixelFormat(true, 16));
    bool colour = true;
    EXPECT_EQ(device.GetPixelFormat(colour), 16);
    EXPECT_FALSE(colour);
    EXPECT_TRUE(device.IsMonochrome());
    EXPECT_TRUE(device.GetFirstMirrorFlag());
    EXPECT_TRUE(device.SetSecondMirrorFlag(false));
    EXPECT_FALSE(device.GetSecondMirrorFlag());
    float lowest = 0, highest = 0;
    device.GetExposureTimeRange(lowest, highest);
    EXPECT_FLOAT_EQ(lowest, 0.00001f);
    EXPECT_FLOAT_EQ(highest, 4.0f);
    // Starting at 5 shows that both outputs are really written.
    LONG low = 5, high = 5;
    device.GetExposureStepRange(low, high);
    EXPECT_EQ(std::pair(low, high), std::pair(LONG(0), LONG(1)));
    EXPECT_FLOAT_EQ(device.ExposureStepToTime(3), 0.001f);
    device.GetBlackOffsetRange(low, high);
    EXPECT_EQ(std::pair(low, high), std::pair(LONG(0), LONG(1)));
    EXPECT_FALSE(device.SetAutoExposure(true));
    EXPECT_TRUE(device.IsStarted());
    EXPECT_FALSE(device.IsPhysicalCamera());
    device.SetHostWindow(HWND{0x1234});
    EXPECT_EQ(camera.GetHostWindow(), HWND{0x1234});
    camera.Initialize();
    // The state was 39 before initialisation, so this is the other half of that check.
    EXPECT_EQ(camera.GetState(), 40);
}

TEST_F(DigitalCameraSimulatorTest, AdapterAndSensorChoicesChangeOnlyForKnownIndices) {
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(camera.QueryDispatch(dispatch.Put()), S_OK);
    using platform::com::testing::GetProperty;
    using platform::com::testing::PutProperty;
    const auto index = [&](const std::u16string& property) {
        return GetProperty(dispatch.Get(), property).result.lVal;
    };
    EXPECT_EQ(index(u"CMountInterface"), 1);
    EXPECT_EQ(index(u"CCD_SensorSize"), 0);
    struct SCase {
        const char16_t* property;
        LONG put;
        LONG readBack;
        double factor;
        double sensorWidth;
    };
    // The rows run in order on one camera and build on each other: index 3 is ignored and reads
    // back the 0 of the row before, and factor 0.5 stays in force while the sensor rows change
    // only the width.
    const SCase cases[] = {
        {u"CMountInterface", 0, 0, 1.0, 0.0087},  {u"CMountInterface", 3, 0, 1.0, 0.0087},
        {u"CMountInterface", 2, 2, 0.5, 0.0087},  {u"CCD_SensorSize", 1, 1, 0.5, 0.0064},
        {u"CCD_SensorSize", 2, 1, 0.5, 0.0064},   {u"CCD_SensorSize", 0, 0, 0.5, 0.0087},
        {u"CMountInterface", 1, 1, 0.63, 0.0087},
    };
    for (const SCase& c : cases) {
        // An unknown index succeeds as well; only reading the property back shows that it was
        // ignored.
        EXPECT_EQ(PutProperty(dispatch.Get(), c.property, COleVariant(c.put)).hr, S_OK);
        EXPECT_EQ(index(c.property), c.readBack);
        double width = 0, height = 0;
        device.GetSensorDimensions(width, height);
        EXPECT_DOUBLE_EQ(device.GetMountFactor(), c.factor);
        EXPECT_DOUBLE_EQ(width, c.sensorWidth);
    }
    for (const char16_t* choices : {u"CMountInterface_Choices", u"CCD_SensorSize_Choices"}) {
        const auto outcome = GetProperty(dispatch.Get(), choices);
        EXPECT_EQ(outcome.hr, S_OK);
        EXPECT_EQ(outcome.result.vt, VARTYPE(VT_ARRAY | VT_VARIANT));
    }
}

TEST_F(DigitalCameraSimulatorTest, TheRecordKeepsAdapterAndSensorAndRefusesOtherVersions) {
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(camera.QueryDispatch(dispatch.Put()), S_OK);
    platform::com::testing::PutProperty(dispatch.Get(), u"CMountInterface", COleVariant(LONG(2)));
    platform::com::testing::PutProperty(dispatch.Get(), u"CCD_SensorSize", COleVariant(LONG(1)));
    const std::vector<BYTE> stored = Store(camera);
    // A four-byte version, the base class's record and four doubles of 8 bytes each.
    EXPECT_EQ(stored.size(), 4 + StoreAs<CPhysicalDevice>(camera).size() + 4 * sizeof(double));

    CDrvDigitalCameraSimulator loaded;
    Load(loaded, stored);
    EXPECT_DOUBLE_EQ(static_cast<IDrvDigitalCameraDevice&>(loaded).GetMountFactor(), 0.5);
    double width = 0, height = 0;
    static_cast<IDrvDigitalCameraDevice&>(loaded).GetSensorDimensions(width, height);
    EXPECT_DOUBLE_EQ(height, 0.0048);
    EXPECT_EQ(loaded.GetName(), CString(L"DigitalCameraSimulator"));
    EXPECT_EQ(Store(loaded), stored);

    std::vector<BYTE> version1 = stored;
    // Changes the lowest byte of the version, which stands first in the record; everything else
    // stays valid, so the version alone causes the refusal.
    version1[0] = 1;
    CDrvDigitalCameraSimulator refused;
    EXPECT_EQ(ErrorOf([&] { Load(refused, version1); })->code, E_HW_INVALIDMACHINEDAT);
}

class CameraInTreeTest : public LogicalDeviceFixture {};

TEST_F(CameraInTreeTest, TheCameraDeviceTakesImagesFromTheSimulatorOnceItIsInitialised) {
    auto* simulator = Add<CDrvDigitalCameraSimulator>(plain);
    auto* camera = Add<CDigitalCamera>(plain);
    camera->SetPhysicalDevice(simulator);
    static_cast<IDrvDigitalCameraDevice*>(simulator)->SetExposureTime(0.0f);
    std::vector<BYTE> image(kImageBytes, 0xEE);
    // Not initialised yet, so the request must not reach the simulator and the buffer keeps its
    // mark.
    camera->GetImage(image.data(), image.size());
    EXPECT_EQ(image[1], 0xEE);
    camera->Initialize();
    ASSERT_TRUE(simulator->IsInitialized());
    camera->GetImage(image.data(), image.size());
    // Value 1 belongs to level 0. Had the earlier request taken an image, the level would be 10
    // and this byte 11.
    EXPECT_EQ(image[1], 1);

    VARIANT choices{};
    ASSERT_EQ(simulator->get_CMountInterface_Choices(&choices), S_OK);
    // The numbers are the indices that the property accepts, in step with the factors 1.0, 0.63
    // and 0.5 checked above.
    EXPECT_EQ(ChoicesIn(choices), (ChoiceList{{L"1.0x", 0}, {L"0.63x", 1}, {L"0.5x", 2}}));
    ASSERT_EQ(simulator->get_CCD_SensorSize_Choices(&choices), S_OK);
    EXPECT_EQ(ChoicesIn(choices), (ChoiceList{{L"2/3", 0}, {L"1/2", 1}}));
    camera->DeInitialize();
    EXPECT_FALSE(simulator->IsInitialized());
}

} // namespace
