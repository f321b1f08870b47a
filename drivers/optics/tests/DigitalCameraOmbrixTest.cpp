/*
 * Checks the Ombrix camera driver against a simulated server library that records the calls it
 * gets. CSimulatedServer prepares the server's answers through extra entry points of the library,
 * the driver under test then talks to the same library, and the recorded calls or the copied
 * pixels show the result. A server has to be set up with Answer before the camera is initialised,
 * because without it opening fails. The fixture also installs a main message queue, which the
 * announcement of new images needs.
 */
#include "drivers/optics/DrvDigitalCameraOmbrix.h"

#include "drivers/optics/CameraMessages.h"
#include "drivers/optics/tests/SimulatorFixture.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LSubscriber.h"
#include "platform/DibHeader.h"
#include "platform/Folders.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/gui_queue/WindowMessages.h"
#include "platform/plugins/OmbrixServerInterface.h"
#include "platform/testing/PluginTestFace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Fills buffers before a read, so that bytes the driver did not write can be recognised.
constexpr BYTE kUntouched = 0xEE;

// The simulated server of one of the two server libraries, as the test sets it up.
class CSimulatedServer {
public:
    // The library keeps its settings and its list of calls between tests, so both ends of this
    // object's life reset them. With a library that did not load, both do nothing.
    explicit CSimulatedServer(const char* file) : m_library(file) {
        if (m_library.IsLoaded())
            m_library.Call<OmbrixSimResetFunction>("OmbrixSimReset");
    }
    ~CSimulatedServer() {
        if (m_library.IsLoaded())
            m_library.Call<OmbrixSimResetFunction>("OmbrixSimReset");
    }

    // The 1 makes the server answer at all; the defaults describe a server with no capabilities
    // and no resolution of its own.
    void Answer(std::vector<SHORT> capabilities = {}, SHORT width = 0, SHORT height = 0) {
        m_library.Call<OmbrixSimSetServerFunction>("OmbrixSimSetServer", 1, capabilities.data(),
                                                   int(capabilities.size()), width, height);
    }
    // Sets the header and the total size of the image block. The bytes behind the header follow a
    // pattern, offset modulo 251, by which the tests recognise where copied pixels came from.
    void SetBitmap(const std::vector<BYTE>& header, DWORD blockSize) {
        m_library.Call<OmbrixSimSetBitmapFunction>("OmbrixSimSetBitmap", header.data(), DWORD(header.size()),
                                                   blockSize);
    }
    std::vector<std::string> Calls() const { return m_library.Lines("OmbrixSimCallCount", "OmbrixSimCall"); }

private:
    platform::testing::PluginTestFace m_library;
};

// The same driver with the server library that lacks some entry points, or with none at all.
class CServerCameraOn : public CDrvDigitalCameraOmbrix {
public:
    explicit CServerCameraOn(const char* libraryFile) : CDrvDigitalCameraOmbrix(libraryFile) {}
};

// An image size of 0 means that none is stored, and 0 used colours means the full table, 256
// entries of 4 bytes at 8 bits.
std::vector<BYTE> InfoHeader(LONG width, LONG height, WORD bits, DWORD imageSize = 0, DWORD usedColours = 0) {
    BITMAPINFOHEADER header{40, width, height, 1, bits, BI_RGB, imageSize, 0, 0, usedColours, 0};
    std::vector<BYTE> bytes(sizeof header);
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

std::vector<BYTE> CoreHeader(WORD width, WORD height, WORD bits) {
    BITMAPCOREHEADER header{12, width, height, 1, bits};
    std::vector<BYTE> bytes(sizeof header);
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

class CNewImages : public CLSubscriber {
public:
    // Decoupled messages arrive through the main queue, so the count changes only while a test
    // delivers messages.
    CNewImages() { Subscribe(typeid(TM_Camera_NewImage), kSubscribeDecoupled); }
    ~CNewImages() override { Unsubscribe(typeid(TM_Camera_NewImage)); }
    void OnMessage(CLSubscriptive*) override { ++count; }
    int count = 0;
};

class DigitalCameraOmbrixTest : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        platform::GuiQueue::SetMain(m_queue);
    }
    void TearDown() override {
        // The camera is shut down while the main queue is still installed.
        camera.DeInitialize();
        platform::GuiQueue::SetMain(nullptr);
        SimulatorTest::TearDown();
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    // Declared before the camera and therefore destroyed after it, so the final reset comes when
    // the camera is gone.
    CSimulatedServer server{"Ombrixserv32.so"};
    CDrvDigitalCameraOmbrix camera;
    IDrvDigitalCameraDevice& device = camera;
};

TEST_F(DigitalCameraOmbrixTest, WithoutLibraryOrServerTheCameraStaysUninitialisedAndSilent) {
    CServerCameraOn absent("NoSuchServer.so");
    absent.Initialize();
    EXPECT_FALSE(absent.IsInitialized());
    EXPECT_FLOAT_EQ(static_cast<IDrvDigitalCameraDevice&>(absent).GetExposureTime(), 0.01f);

    camera.Initialize();
    EXPECT_FALSE(camera.IsInitialized());
    // A failed opening ends the attempt: no further call follows, and neither an error nor a
    // message is raised.
    EXPECT_EQ(server.Calls(), std::vector<std::string>{"OpenServer"});
    EXPECT_FALSE(camera.HasError());
    EXPECT_EQ(GeneralMessageCount(), 0u);
}

TEST_F(DigitalCameraOmbrixTest, CapabilitiesChooseTheKindAndItsSetupDialog) {
    struct SCase {
        std::vector<SHORT> capabilities;
        LONG kind;
        const char* dialog;
    };
    const SCase cases[] = {{{}, 0, "ImageSetupDlg"},
                           {{801}, 1, "LiveImageDlg"},
                           {{801, 802}, 2, "ImageSetupDlg"},
                           {{801, 804}, 3, "ImageSetupDlg"}};
    // Each round uses a new camera on the same server, whose answers are set before Initialize.
    // 801 alone gives kind 1 with the live image dialog; 802 or 804 beside it gives kind 2 or 3.
    for (const SCase& c : cases) {
        CDrvDigitalCameraOmbrix served;
        server.Answer(c.capabilities);
        served.Initialize();
        ASSERT_TRUE(served.IsInitialized());
        EXPECT_EQ(served.GetCameraKind(), c.kind);
        static_cast<IDrvDigitalCameraDevice&>(served).RunSetup(0);
        EXPECT_EQ(server.Calls().back(), c.dialog);
        served.DeInitialize();
        EXPECT_EQ(server.Calls().back(), "CloseServer");
    }
    // The calls add up over all rounds, so index 1 is the second call of the first camera, right
    // after the opening.
    EXPECT_EQ(server.Calls()[1], "SetApplicationInUse 6");
}

TEST_F(DigitalCameraOmbrixTest, APositiveResolutionReplacesTheDefaultSize) {
    LONG width = 0, height = 0;
    server.Answer({}, 0, 0);
    camera.Initialize();
    device.GetSensorSize(width, height);
    EXPECT_EQ(std::pair(width, height), std::pair(LONG(1392), LONG(1040)));
    camera.DeInitialize();
    // Width and height are judged separately: 640 replaces the default width, while the height of
    // 0 keeps 1040.
    server.Answer({}, 640, 0);
    camera.Initialize();
    device.GetSensorSize(width, height);
    EXPECT_EQ(std::pair(width, height), std::pair(LONG(640), LONG(1040)));
}

TEST_F(DigitalCameraOmbrixTest, TheExposureGoesToTheServerInMilliseconds) {
    server.Answer();
    camera.Initialize();
    // The interface takes seconds: 0.25 s reach the server as 250.
    device.SetExposureTime(0.25f);
    EXPECT_EQ(server.Calls().back(), "CameraIntegration 250");
    EXPECT_FLOAT_EQ(device.GetExposureTime(), 0.25f);
}

TEST_F(DigitalCameraOmbrixTest, ReadImageCopiesThePixelsThatTheHeaderAndTheBlockBothHold) {
    const SCameraImageFormat full{1392, 1040, 8, true};
    struct SCase {
        const char* what;
        std::vector<BYTE> header;
        DWORD blockSize;
        SCameraImageFormat format;
        size_t pixelOffset;
        size_t copied;
    };
    // The pixels begin after header and colour table: 40 + 256 * 4 = 1064 for a full table, 40 +
    // 16 * 4 = 104 for 16 colours, 12 + 256 * 3 = 780 for a core header. The smallest of image
    // size, rest of the block, and buffer then limits the copy. 0x40000000 colours of 4 bytes make
    // 2^32, which would wrap to 0 in 32 bits, so this case also covers overflow.
    const SCase cases[] = {
        {"24 bits, no stored size", InfoHeader(700, 500, 24), 40 + 1'050'000, full, 40, 1'050'000},
        {"8 bits, full colour table", InfoHeader(100, 10, 8), 40 + 1024 + 1000, full, 40 + 1024, 1000},
        {"8 bits, 16 colours used", InfoHeader(100, 10, 8, 0, 16), 40 + 64 + 1000, full, 40 + 64, 1000},
        {"core header, 3-byte entries", CoreHeader(16, 16, 8), 12 + 768 + 256, full, 12 + 768, 256},
        {"stored size beyond the block", InfoHeader(100, 10, 8, 10'000'000), 40 + 1024 + 500, full, 1064,
         500},
        {"colour table beyond the block", InfoHeader(100, 10, 8, 0, 0x40000000), 5000, full, 0, 0},
        {"header length beyond the block", {0xF0, 0xFF, 0xFF, 0xFF}, 5000, full, 0, 0},
        {"more than the buffer holds", InfoHeader(100, 10, 8), 40 + 1024 + 1000, {20, 5, 8, true}, 1064, 100},
        {"more than the current size holds", InfoHeader(1400, 1100, 8), 1064 + 1400 * 1100, full, 1064,
         1392 * 1040},
    };
    server.Answer();
    camera.Initialize();
    for (const SCase& c : cases) {
        server.SetBitmap(c.header, c.blockSize);
        // The 16 spare bytes keep the check behind the last copied byte inside the buffer, even
        // when the full 1392 * 1040 bytes are written.
        std::vector<BYTE> buffer(1392 * 1040 + 16, kUntouched);
        // The result is false even when pixels were copied, so the buffer has to show what
        // happened.
        EXPECT_FALSE(device.ReadImage(buffer.data(), c.format, false, true)) << c.what;
        size_t copied = 0;
        // Counts the leading bytes that match the pattern. The cases end at offsets whose
        // remainder is not 238, the value of kUntouched, since an unwritten byte would otherwise
        // be counted.
        while (copied < buffer.size() && buffer[copied] == BYTE((c.pixelOffset + copied) % 251))
            ++copied;
        EXPECT_EQ(copied, c.copied) << c.what;
        EXPECT_EQ(buffer[c.copied], kUntouched) << c.what;
    }
    // The last two arguments of ReadImage are kept as the mirror flags, here false and true.
    EXPECT_FALSE(device.GetFirstMirrorFlag());
    EXPECT_TRUE(device.GetSecondMirrorFlag());
}

TEST_F(DigitalCameraOmbrixTest, MissingEntryPointsCountAsFailedCalls) {
    CSimulatedServer lacking("Ombrixserv32lacking.so");
    // The server would report capabilities, but the entry points to ask for them are absent, so
    // the kind stays 0 as if there were none.
    lacking.Answer({801, 802, 804});
    CServerCameraOn older("Ombrixserv32lacking.so");
    older.Initialize();
    ASSERT_TRUE(older.IsInitialized());
    EXPECT_EQ(older.GetCameraKind(), 0);
    IDrvDigitalCameraDevice& olderDevice = older;
    EXPECT_FLOAT_EQ(olderDevice.GetExposureTime(), 0.01f);
    std::vector<BYTE> buffer(1392 * 1040, kUntouched);
    EXPECT_FALSE(olderDevice.ReadImage(buffer.data(), {1392, 1040, 8, true}, true, true));
    EXPECT_EQ(buffer[0], kUntouched);
    olderDevice.GetImage(buffer.data(), buffer.size());
    EXPECT_EQ(buffer[0], kUntouched);
    older.DeInitialize();
}

TEST_F(DigitalCameraOmbrixTest, AnAcquisitionStartsTheCameraAndIsAnnounced) {
    CNewImages images;
    server.Answer();
    camera.Initialize();
    device.Acquire();
    EXPECT_EQ(server.Calls().back(), "Acquire");
    // The announcement is decoupled, so messages are delivered here until it arrives or the time
    // limit of 60 seconds ends the wait.
    EXPECT_TRUE(platform::DeliverMessagesUntil([&] { return images.count == 1; }, 60s));
    server.SetBitmap(InfoHeader(10, 2, 8), 1064 + 20);
    std::vector<BYTE> buffer(40, kUntouched);
    // The block holds 20 pixel bytes after its 1064 bytes of header and table, so the copy stops
    // at 20 although 30 are allowed. The first byte is 1064 % 251 = 60.
    device.GetImage(buffer.data(), 30);
    EXPECT_EQ(buffer[0], BYTE(1064 % 251));
    EXPECT_EQ(buffer[19], BYTE((1064 + 19) % 251));
    EXPECT_EQ(buffer[20], kUntouched);
}

TEST_F(DigitalCameraOmbrixTest, RecordsOfVersionsZeroAndOneLoadAndOthersAreRefused) {
    EXPECT_EQ(camera.GetName(), CString(L"DigitalCameraOmbrix"));
    EXPECT_EQ(camera.GetDescription(), CString(L"Digital Camera (Zeltra unknown)"));
    EXPECT_EQ(camera.GetState(), 39);
    ASSERT_EQ(camera.put_CMountInterface(2), S_OK);
    std::vector<BYTE> stored = Store(camera);
    EXPECT_EQ(stored[0], 1);
    // Only the version byte is changed, so both versions are read with the same layout, and
    // interface 2 gives the mount factor 0.5 either way.
    for (BYTE version : {0, 1}) {
        stored[0] = version;
        CDrvDigitalCameraOmbrix loaded;
        Load(loaded, stored);
        EXPECT_DOUBLE_EQ(static_cast<IDrvDigitalCameraDevice&>(loaded).GetMountFactor(), 0.5);
    }
    stored[0] = 2;
    CDrvDigitalCameraOmbrix refused;
    EXPECT_EQ(ErrorOf([&] { Load(refused, stored); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace
