/*
 * Drives a camera through a server library that is loaded at run time and called by entry point
 * name. Initialize binds the names to a table of pointers, opens the server, finds the camera's
 * kind and resolution and starts the decoupler thread; without a server it stops early and raises
 * no error. The other methods fetch their function through Entry, which answers null for a missing
 * one, so a call the server lacks is skipped. Images arrive as global memory blocks holding a
 * bitmap, whose header LocatePixels checks before CopyImage copies any pixels. The server must be
 * closed while its entry points are still bound.
 */
#include "drivers/optics/DrvDigitalCameraOmbrix.h"

#include "drivers/optics/CameraValues.h"
#include "platform/Folders.h"
#include "platform/GlobalMemory.h"
#include "platform/classlib/Archive.h"
#include "platform/plugins/OmbrixServerInterface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

IMPLEMENT_SERIAL(CDrvDigitalCameraOmbrix, CPhysicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvDigitalCameraOmbrix";
constexpr const wchar_t* kTypeName = L"DigitalCameraOmbrix";
constexpr const char* kLibraryFile = "Ombrixserv32.so";
constexpr DWORD kArchiveVersion = 1;
// The exposure the decoupler thread waits out: the driver never changes it.
constexpr float kDecouplerExposure = 0.1f;
constexpr SHORT kApplication = 6;
constexpr SHORT kCapabilityGroup = 800;
// The capabilities asked in turn, and the kind each gives when the camera has it.
constexpr std::pair<SHORT, LONG> kKindCapabilities[] = {{801, 1}, {802, 2}, {804, 3}};

// The position of a name here is also its slot in m_entries. Code that calls the server finds its
// slot through IndexOf, so names can be moved without touching the calls.
constexpr std::string_view kEntryNames[CDrvDigitalCameraOmbrix::kEntryCount] = {
    "Ombrix_GetMatroxData",
    "Ombrix_OpenServer",
    "Ombrix_CloseServer",
    "Ombrix_GetServerVersion",
    "Ombrix_GetServerID",
    "Ombrix_ServerErrorHandling",
    "Ombrix_TestMode",
    "Ombrix_QSetPopupHandle",
    "Ombrix_QGetAcquireParams",
    "Ombrix_QSetAcquireParams",
    "Ombrix_QGetImageSetupParams",
    "Ombrix_QSetImageSetupParams",
    "Ombrix_QGetShadingParams",
    "Ombrix_QSetShadingParams",
    "Ombrix_DefaultSettings",
    "Ombrix_GetDriverInUse",
    "Ombrix_SetApplicationInUse",
    "Ombrix_GetTwainPreviewStatus",
    "Ombrix_SetIndicator",
    "Ombrix_GetScalingParams",
    "Ombrix_SetScalingParams",
    "Ombrix_CameraGain",
    "Ombrix_CameraOffset",
    "Ombrix_CameraAutoGain",
    "Ombrix_CameraAutoOffset",
    "Ombrix_AutoIntegration",
    "Ombrix_CameraIntegration",
    "Ombrix_GetCameraFrameTime",
    "Ombrix_GetCameraGain",
    "Ombrix_GetCameraOffset",
    "Ombrix_GetCameraMaxGain",
    "Ombrix_GetCameraStdSettings",
    "Ombrix_GetCameraAutoGain",
    "Ombrix_GetCameraAutoOffset",
    "Ombrix_GetCameraIntegration",
    "Ombrix_GetCameraBitDepth",
    "Ombrix_VideoAutoUpper",
    "Ombrix_VideoAutoLower",
    "Ombrix_VideoAutoContrast",
    "Ombrix_VideoGain",
    "Ombrix_VideoOffset",
    "Ombrix_VideoAutoPivot",
    "Ombrix_VideoPivot",
    "Ombrix_VideoUpper",
    "Ombrix_VideoLower",
    "Ombrix_VideoStdSettings",
    "Ombrix_VideoPerCenttoVolts",
    "Ombrix_VideoVoltstoPerCent",
    "Ombrix_InputChannel",
    "Ombrix_VideoFrame",
    "Ombrix_VideoBWGamma",
    "Ombrix_VideoLUT",
    "Ombrix_VideoLUTLevels",
    "Ombrix_VideoScale",
    "Ombrix_BitDepth",
    "Ombrix_GetFocusScore",
    "Ombrix_GetInputChannelCount",
    "Ombrix_GetVideoGain",
    "Ombrix_GetVideoOffset",
    "Ombrix_GetVideoPivot",
    "Ombrix_GetVideoUpper",
    "Ombrix_GetVideoLower",
    "Ombrix_GetVideoLevels",
    "Ombrix_GetVideoBWGamma",
    "Ombrix_GetVideoStdSettings",
    "Ombrix_GetInputChannel",
    "Ombrix_SetCameraName",
    "Ombrix_GetAllCameraNames",
    "Ombrix_GetCameraName",
    "Ombrix_GetCameraType",
    "Ombrix_GetVideoFrame",
    "Ombrix_GetVideoLUT",
    "Ombrix_GetVideoLUTLevels",
    "Ombrix_GetVideoScale",
    "Ombrix_GetVideoReSampling",
    "Ombrix_GetResolution",
    "Ombrix_GetResolutionExt",
    "Ombrix_GetBitDepth",
    "Ombrix_ShadeSet",
    "Ombrix_ShadeCorrection",
    "Ombrix_ShadeType",
    "Ombrix_GetShadeCorrection",
    "Ombrix_GetShadeType",
    "Ombrix_GetShadeMaxType",
    "Ombrix_GetShadeTypeName",
    "Ombrix_Acquire",
    "Ombrix_AcquireLive",
    "Ombrix_AcquireMask",
    "Ombrix_AcquireStack",
    "Ombrix_AcquireStackAbort",
    "Ombrix_AcquireStackStatus",
    "Ombrix_AcquireStackInit",
    "Ombrix_AcqAveraging",
    "Ombrix_AcqIntegration",
    "Ombrix_AcqSummation",
    "Ombrix_GetAveraging",
    "Ombrix_GetIntegration",
    "Ombrix_GetSummation",
    "Ombrix_ReadImageDIB",
    "Ombrix_ReadImageDIBFromStack",
    "Ombrix_ReadImageLIFFromStack",
    "Ombrix_ReadImageToDIB",
    "Ombrix_ReadImageLIF",
    "Ombrix_ReadImageToLIF",
    "Ombrix_ReadImageBuffer",
    "Ombrix_ReadImage",
    "Ombrix_WriteImage",
    "Ombrix_WriteImageFromDIB",
    "Ombrix_WriteImageFromLIF",
    "Ombrix_SaveAcquiredImage",
    "Ombrix_ReadAcquiredImage",
    "Ombrix_GetVideoData",
    "Ombrix_DefineParentWindow",
    "Ombrix_UpdateImageDisplay",
    "Ombrix_DisplayImage",
    "Ombrix_DisplayZoom",
    "Ombrix_DisplayMode",
    "Ombrix_DisplayLUT",
    "Ombrix_SaturationLUT",
    "Ombrix_GetDisplayZoom",
    "Ombrix_GetDisplayMode",
    "Ombrix_GetDisplayLUT",
    "Ombrix_GetSaturationLUT",
    "Ombrix_ImageSetupDlg",
    "Ombrix_ImageSetupModelessDlg",
    "Ombrix_ImageSetupLiteDlg",
    "Ombrix_ImageSetupLiteModelessDlg",
    "Ombrix_LiveImageDlg",
    "Ombrix_ConfigDlg",
    "Ombrix_CloseDialog",
    "Ombrix_XtraFunction",
    "Ombrix_ColourMode",
    "Ombrix_ColourDataChannel",
    "Ombrix_ColourOffset",
    "Ombrix_GetColourMode",
    "Ombrix_GetColourDataChannel",
    "Ombrix_GetColourOffset",
    "Ombrix_GetAcquireLive",
    "Ombrix_GetBackground",
    "Ombrix_DrawFrame",
    "Ombrix_DrawFrameOn",
    "Ombrix_DrawFrameOff",
    "Ombrix_CreateGraObject",
    "Ombrix_SelectGraObject",
    "Ombrix_DeleteGraObject",
    "Ombrix_MoveGraObject",
    "Ombrix_DrawGraObject",
    "Ombrix_SetGraText",
    "Ombrix_ClearGraphics",
    "Ombrix_PutGraphicsOn",
    "Ombrix_GetGraphicsOn",
    "Ombrix_DeselectGraObject",
    "Ombrix_SetGraFillColour",
    "Ombrix_SetGraFillOn",
    "Ombrix_MoveAllGraObjects",
    "Ombrix_GetLampValue",
    "Ombrix_SetLampValue",
    "Ombrix_LampReadCallBack",
    "Ombrix_LampWriteCallBack",
    "Ombrix_SetLampCallBacks",
    "Ombrix_GetIntegrationRange",
    "Ombrix_IntegrateLive",
    "Ombrix_GetIntegrateLive",
    "Ombrix_AverageType",
    "Ombrix_GetAverageType",
    "Ombrix_AverageLive",
    "Ombrix_GetAverageLive",
    "Ombrix_Average",
    "Ombrix_GetAverage",
    "Ombrix_AreaLimits",
    "Ombrix_GetAreaLimits",
    "Ombrix_PixelCalibration",
    "Ombrix_GetPixelCalibration",
    "Ombrix_GetLiveArea",
    "Ombrix_Enhancement",
    "Ombrix_GetEnhancement",
    "Ombrix_EnhanceType",
    "Ombrix_GetEnhanceType",
    "Ombrix_ShadeLive",
    "Ombrix_GetShadeLive",
    "Ombrix_EnhanceLive",
    "Ombrix_GetEnhanceLive",
    "Ombrix_GetEnhancementMaxType",
    "Ombrix_GetEnhancementTypeName",
    "Ombrix_LiveHistogramRequired",
    "Ombrix_GetLiveHistogramData",
    "Ombrix_GetLiveHistogramDataEx",
    "Ombrix_ColourHistogram",
    "Ombrix_GetColourHistogram",
    "Ombrix_QGetLiveAreaParams",
    "Ombrix_QSetLiveAreaParams",
    "Ombrix_FastDisplay",
    "Ombrix_GetFastDisplay",
    "Ombrix_GetCapability",
    "Ombrix_AdvancedImageDlg",
    "Ombrix_IntegrationAcquireDlg",
    "Ombrix_AdvancedImageModelessDlg",
    "Ombrix_ColourSetupDlg",
    "Ombrix_LoadOverlayBitmap",
    "Ombrix_LoadOverlay",
    "Ombrix_GetOverlay",
    "Ombrix_SetOverlay",
    "Ombrix_SetSeeThroughColour",
    "Ombrix_GetSeeThroughColour",
    "Ombrix_GetHistogramRectangle",
    "Ombrix_SetHistogramRectangle",
    "Ombrix_GetScalingMode",
    "Ombrix_SetScalingMode",
    "Ombrix_GetScalingParameters",
    "Ombrix_SetScalingParameters",
    "Ombrix_Get16BitDataValue",
    "Ombrix_CCDDlg",
    "Ombrix_Scale2Dlg",
    "Ombrix_GetCCDSize",
    "Ombrix_GetCCDImageRectangle",
    "Ombrix_SetCCDImageRectangle",
    "Ombrix_GetCCDFastRectangle",
    "Ombrix_SetCCDFastRectangle",
    "Ombrix_AutoMaxValue",
    "Ombrix_AutoOverPixels",
    "Ombrix_AutoExposure",
    "Ombrix_GetAutoResult",
    "Ombrix_ShutterControl",
    "Ombrix_ShutterCallBack",
    "Ombrix_Get16BitPixelArray",
    "Ombrix_Get16BitDIB",
    "Ombrix_GetAutoIntParameters",
    "Ombrix_SetAutoIntParameters",
    "Ombrix_FocusDlg",
    "Ombrix_ShutterDlg",
    "Ombrix_GetAutoWhiteValues",
    "Ombrix_SetAutoWhiteValues",
    "Ombrix_AutoWhite",
    "Ombrix_GetAutoWhite",
    "Ombrix_GetLiveFitToWindow",
    "Ombrix_SetLiveFitToWindow",
    "Ombrix_GetBinningValues",
    "Ombrix_TarvoGetTwainConfigurationFile",
    "Ombrix_TarvoSetTwainConfigurationFile",
    "Ombrix_SetImageQuality",
    "Ombrix_GetImageQuality",
    "Ombrix_CamHasMultiGain",
    "Ombrix_GetPortCount",
    "Ombrix_QueryPortGainType",
    "Ombrix_GetPort",
    "Ombrix_SetPort",
    "Ombrix_GetMultiGainLimits",
    "Ombrix_GetMultiGain",
    "Ombrix_SetMultiGain",
    "Ombrix_CreateDIB",
};

// Used to initialise constexpr values, where reaching the throw is a compile error. A misspelt
// entry point name therefore breaks the build instead of failing when the camera is used.
constexpr size_t IndexOf(std::string_view name) {
    for (size_t i = 0; i < std::size(kEntryNames); ++i)
        if (kEntryNames[i] == name)
            return i;
    throw "not an entry point of the server";
}

constexpr size_t kOpenServer = IndexOf("Ombrix_OpenServer");
constexpr size_t kCloseServer = IndexOf("Ombrix_CloseServer");
constexpr size_t kSetApplicationInUse = IndexOf("Ombrix_SetApplicationInUse");
constexpr size_t kGetCapability = IndexOf("Ombrix_GetCapability");
constexpr size_t kGetResolution = IndexOf("Ombrix_GetResolution");
constexpr size_t kAcquire = IndexOf("Ombrix_Acquire");
constexpr size_t kReadImageDIB = IndexOf("Ombrix_ReadImageDIB");
constexpr size_t kCameraIntegration = IndexOf("Ombrix_CameraIntegration");
constexpr size_t kGetCameraIntegration = IndexOf("Ombrix_GetCameraIntegration");
constexpr size_t kLiveImageDlg = IndexOf("Ombrix_LiveImageDlg");
constexpr size_t kImageSetupDlg = IndexOf("Ombrix_ImageSetupDlg");

// A missing entry point is marked either way; both mean the server lacks it.
void* const kNone = nullptr;
// All bits set, so it is not null: a plain null test would take it for a real function. Use
// IsMissing or Entry, never the raw slot.
void* const kUnavailable = reinterpret_cast<void*>(~uintptr_t(0));

// The names whose empty slot is null; those not listed get the other marker.
constexpr std::string_view kMarkedNone[] = {"Ombrix_OpenServer",
                                            "Ombrix_ReadImageDIB",
                                            "Ombrix_ReadImageLIF",
                                            "Ombrix_ReadAcquiredImage",
                                            "Ombrix_ImageSetupModelessDlg",
                                            "Ombrix_ImageSetupLiteModelessDlg",
                                            "Ombrix_AdvancedImageModelessDlg",
                                            "Ombrix_Get16BitPixelArray",
                                            "Ombrix_Get16BitDIB"};

void* MissingMarker(std::string_view name) {
    return std::find(std::begin(kMarkedNone), std::end(kMarkedNone), name) != std::end(kMarkedNone)
               ? kNone
               : kUnavailable;
}

bool IsMissing(void* entry) {
    return entry == kNone || entry == kUnavailable;
}

// Copies the bytes because the offset need not be aligned for a 32-bit read. The caller must have
// made sure that four bytes are there. The value is taken in the machine's own byte order, which
// fits bitmap headers on little-endian machines.
uint32_t Read32(const BYTE* bytes, size_t at) {
    uint32_t value;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

uint16_t Read16(const BYTE* bytes, size_t at) {
    uint16_t value;
    std::memcpy(&value, bytes + at, sizeof value);
    return value;
}

// Where the pixels of a bitmap block lie and how many bytes its header says they take. Every length,
// count and offset of the header is bounded by the block: a header that points outside gives nothing.
struct SBitmapPixels {
    size_t offset;
    size_t bytes;
};

// Handles the two classic bitmap headers, the 40-byte info header and the 12-byte core header,
// whose fields differ in place and width. An 8-bit info bitmap of 640 by 480 with no colour count
// and no stored size has its pixels at 40 + 256 * 4 = 1064 and takes 307200 bytes.
std::optional<SBitmapPixels> LocatePixels(const BYTE* block, size_t blockSize) {
    constexpr size_t kInfoHeader = 40;
    constexpr size_t kCoreHeader = 12;
    // The header begins with its own size, so four bytes must be present before even that can be
    // read.
    if (blockSize < sizeof(uint32_t))
        return std::nullopt;
    const size_t headerSize = Read32(block, 0);
    const bool info = headerSize == kInfoHeader;
    // This check covers the reads that follow: the core fields end within the first 12 bytes, and
    // the info fields are read only when the header has its full 40.
    if (headerSize < kCoreHeader || headerSize > blockSize)
        return std::nullopt;
    const WORD bitCount = info ? Read16(block, 14) : Read16(block, 10);
    const uint64_t usedColours = info ? Read32(block, 32) : 0;
    // A colour count of 0 means the full table for the depth: 2, 16 or 256 entries for 1, 4 or 8
    // bits. Deeper images have no table unless the header gives a count.
    uint64_t tableEntries = usedColours;
    if (tableEntries == 0)
        tableEntries = bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
    // Colour entries take four bytes after an info header and three after a core header. The sum
    // is made in 64 bits, so even the largest 32-bit colour count cannot wrap round to a small
    // offset that would pass the next test.
    const uint64_t pixelOffset = headerSize + tableEntries * (info ? 4 : 3);
    if (pixelOffset > blockSize)
        return std::nullopt;

    const uint64_t bytesPerPixel = bitCount == 24 ? 3 : bitCount == 32 ? 4 : 1;
    uint64_t bitmapBytes = 0;
    if (info) {
        const uint32_t storedSize = Read32(block, 20);
        // Sizes are signed in this header, and a negative height marks an image stored from the
        // top down. Widening before abs matters because the smallest 32-bit value has no positive
        // counterpart in 32 bits.
        const auto width = uint64_t(std::abs(int64_t(int32_t(Read32(block, 4)))));
        const auto height = uint64_t(std::abs(int64_t(int32_t(Read32(block, 8)))));
        // The size stored in the header goes first. It may be 0 for uncompressed images, and then
        // it is worked out from the dimensions.
        bitmapBytes = storedSize != 0 ? storedSize : width * height * bytesPerPixel;
    } else {
        bitmapBytes = uint64_t(Read16(block, 4)) * Read16(block, 6) * bytesPerPixel;
    }
    // Clips the claimed size to what really follows the offset: a block of 200000 bytes with
    // pixels at 1064 gives at most 198936, whatever the header says.
    return SBitmapPixels{size_t(pixelOffset),
                         size_t(std::min<uint64_t>(bitmapBytes, blockSize - pixelOffset))};
}

} // namespace

CDrvDigitalCameraOmbrix::CDrvDigitalCameraOmbrix() : CDrvDigitalCameraOmbrix(kLibraryFile) {}

// The decoupler gets its exposure through a callback that always gives 0.1 s, so SetExposureTime
// has no influence on it.
CDrvDigitalCameraOmbrix::CDrvDigitalCameraOmbrix(std::string libraryFile)
    : m_libraryFile(std::move(libraryFile)), m_decoupler([] { return kDecouplerExposure; }) {
    // Fills each slot with its marker, so that Entry answers null for all of them until a library
    // is bound.
    ResetEntries();
    SetName(kTypeName);
}

CDrvDigitalCameraOmbrix::~CDrvDigitalCameraOmbrix() {
    // Must come before ResetEntries: with the slots already cleared, the close function could not
    // be found and the server would stay open.
    CloseServer();
    ResetEntries();
    m_decoupler.Stop();
}

// The caller supplies the function type, and nothing checks it against the slot. Index and type
// must belong to the same entry point, or the call goes out with the wrong arguments.
template <class Function> Function CDrvDigitalCameraOmbrix::Entry(size_t index) const {
    void* entry = m_entries[index];
    return IsMissing(entry) ? nullptr : reinterpret_cast<Function>(entry);
}

void CDrvDigitalCameraOmbrix::ResetEntries() {
    for (size_t i = 0; i < kEntryCount; ++i)
        m_entries[i] = MissingMarker(kEntryNames[i]);
}

void CDrvDigitalCameraOmbrix::BindLibrary() {
    // Starts from the markers, so no pointer of an earlier binding survives if the load below
    // fails.
    ResetEntries();
    // The library stays loaded between initialisations and is only bound again. After a failed
    // load the next Initialize tries once more.
    if (!m_library) {
        platform::PluginLoadError error;
        m_library = platform::PluginLibrary::Load(platform::PluginDir() / m_libraryFile, error);
    }
    // With all slots still marked as missing, Initialize finds no open function and gives up
    // quietly.
    if (!m_library)
        return;
    for (size_t i = 0; i < kEntryCount; ++i) {
        // Symbol is given a C string, and a string_view does not promise the terminating zero,
        // hence the copy.
        const std::string name(kEntryNames[i]);
        // A symbol the library lacks keeps its marker, so a server with fewer functions can still
        // be used.
        if (void* entry = m_library->Symbol(name.c_str()))
            m_entries[i] = entry;
    }
}

// Width and height are taken over separately, and only when positive. A missing entry point or an
// answer of 0 leaves the last known size in place.
void CDrvDigitalCameraOmbrix::ReadResolution() {
    SHORT width = 0, height = 0;
    if (const auto read = Entry<Ombrix_GetResolutionFunction>(kGetResolution))
        read(m_server, &width, &height);
    if (width > 0)
        m_width = width;
    if (height > 0)
        m_height = height;
}

// Can be called repeatedly: the handle is 0 after the first call and later ones return at once.
// The handle is forgotten even if the library has no close function.
void CDrvDigitalCameraOmbrix::CloseServer() {
    if (m_server == 0)
        return;
    if (const auto close = Entry<Ombrix_CloseServerFunction>(kCloseServer))
        close(m_server);
    m_server = 0;
}

void CDrvDigitalCameraOmbrix::Initialize() {
    InitializeOrFail([this] {
        if (IsInitialized())
            return;
        // Cleared first, so that the test below sees only a handle opened in this run.
        m_server = 0;
        BindLibrary();
        if (const auto open = Entry<Ombrix_OpenServerFunction>(kOpenServer))
            m_server = open(m_owner, "");
        // Leaves before the base class is initialised and before the thread starts. No exception
        // is raised here, so callers have to ask IsInitialized to learn whether there is a camera.
        if (m_server == 0)
            return;
        if (const auto declare = Entry<Ombrix_SetApplicationInUseFunction>(kSetApplicationInUse))
            declare(m_server, kApplication);
        m_kind = 0;
        // The loop has no break, so the last capability the camera has decides: one with both 801
        // and 804 gets kind 3. A camera with none of them, or a server that cannot be asked,
        // leaves the kind at 0.
        if (const auto has = Entry<Ombrix_GetCapabilityFunction>(kGetCapability))
            for (const auto& [capability, kind] : kKindCapabilities)
                if (has(m_server, kCapabilityGroup, capability, 0) == 1)
                    m_kind = kind;
        ReadResolution();
        CPhysicalDevice::Initialize();
        // Started last, when the server is open and the size is known.
        m_decoupler.Start("OmbrixCameraCommunicationDecoupler");
    });
}

void CDrvDigitalCameraOmbrix::DeInitialize() {
    DeInitializeDroppingErrors([this] {
        if (IsInitialized()) {
            // Same order as in the destructor: close first, then clear the entry points that
            // closing needs.
            CloseServer();
            ResetEntries();
            CPhysicalDevice::DeInitialize();
        }
        // Outside the test, so a device that is not initialised also gets its decoupler stopped.
        m_decoupler.Stop();
    });
}

void CDrvDigitalCameraOmbrix::Acquire() {
    if (m_server != 0)
        if (const auto acquire = Entry<Ombrix_AcquireFunction>(kAcquire))
            acquire(m_server);
    // Requested whether or not the server took an image; a missing server or entry point does not
    // hold it back.
    m_decoupler.Request();
}

// Takes a new image and copies it at the driver's own bit depth. The number of bytes copied is not
// passed on, and whatever the copy does not reach in the buffer keeps its old content.
void CDrvDigitalCameraOmbrix::GetImage(BYTE* buffer, size_t byteCount) {
    Acquire();
    CopyImage(buffer, byteCount, m_bits);
}

bool CDrvDigitalCameraOmbrix::ReadImage(BYTE* buffer, const SCameraImageFormat& format, bool firstMirror,
                                        bool secondMirror) {
    if (!IsInitialized())
        return false;
    // The mirror flags are only stored; CopyImage copies the pixels in the order the server
    // delivers them.
    m_mirrorX = firstMirror;
    m_mirrorY = secondMirror;
    // The limit comes from the format the caller passes in, so the buffer must be at least as
    // large as that format says. Unlike GetImage, this starts no acquisition and reads what the
    // server holds.
    CopyImage(buffer, CameraImageBytes(format.width, format.height, !format.monochrome, format.bitsPerPixel),
              format.bitsPerPixel);
    return false;
}

// Fetches the current image from the server, finds its pixels and copies as many as fit. Returns
// the number of bytes copied, which is 0 without a server, without the entry point or with a block
// that cannot be read.
size_t CDrvDigitalCameraOmbrix::CopyImage(BYTE* buffer, size_t capacity, LONG bits) {
    const auto read = Entry<Ombrix_ReadImageDIBFunction>(kReadImageDIB);
    if (!IsInitialized() || !read)
        return 0;
    // The block belongs to this method from here on, and each path below has to reach GlobalFree.
    HGLOBAL block = read(m_server);
    size_t copied = 0;
    if (const auto* bytes = static_cast<const BYTE*>(GlobalLock(block))) {
        if (const std::optional<SBitmapPixels> pixels = LocatePixels(bytes, GlobalSize(block))) {
            // The smallest of three sizes counts: what the block holds, what the camera's format
            // needs and what the buffer takes. If the block has 307200 bytes and the buffer
            // 100000, then at most 100000 are copied. The first limit keeps the read inside the
            // block, the last keeps the write inside the buffer.
            copied = std::min({pixels->bytes, CameraImageBytes(m_width, m_height, m_colour, bits), capacity});
            std::copy_n(bytes + pixels->offset, copied, buffer);
        }
        // Unlocked only after the copy, since the pointer is good only while the block is locked,
        // and before the block is freed.
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return copied;
}

bool CDrvDigitalCameraOmbrix::GetImageInfo(SCameraImageFormat& format) {
    // The last field says monochrome, so the colour flag goes in inverted.
    format = {m_width, m_height, m_bits, !m_colour};
    return false;
}

void CDrvDigitalCameraOmbrix::GetSensorSize(LONG& width, LONG& height) {
    width = m_width;
    height = m_height;
}

// The server counts in milliseconds and the driver in seconds: an answer of 250 becomes 0.25.
// Without initialisation the result is 0.01 s.
float CDrvDigitalCameraOmbrix::GetExposureTime() {
    if (!IsInitialized())
        return 0.01f;
    // Set beforehand so that a server without this function gives the same 0.01 s as a closed one.
    double milliseconds = 10.0;
    if (const auto read = Entry<Ombrix_GetCameraIntegrationFunction>(kGetCameraIntegration))
        read(m_server, &milliseconds);
    return float(milliseconds * 0.001);
}

// Converts seconds to the server's milliseconds, so 0.25 becomes 250. The value is not kept here:
// without initialisation or without the entry point it is lost, and GetExposureTime asks the
// server each time.
void CDrvDigitalCameraOmbrix::SetExposureTime(float seconds) {
    if (!IsInitialized())
        return;
    if (const auto set = Entry<Ombrix_CameraIntegrationFunction>(kCameraIntegration))
        set(m_server, double(seconds) * 1000.0);
}

void CDrvDigitalCameraOmbrix::RunSetup(LONG) {
    if (m_server == 0)
        return;
    // The kind found by Initialize picks the dialog: the live one for kKindLive, the image setup
    // for the rest, including kind 0.
    const auto dialog = Entry<Ombrix_DialogFunction>(m_kind == kKindLive ? kLiveImageDlg : kImageSetupDlg);
    double result = 0.0;
    if (dialog)
        dialog(m_server, -1, -1, &result);
    // The size is read again because the user may have changed it in the dialog, and CopyImage and
    // GetImageInfo work with the stored values.
    ReadResolution();
}

void CDrvDigitalCameraOmbrix::Serialize(CArchive& archive) {
    SerializeStart(archive, kArchiveVersion, kUnit);
    m_optics.Serialize(archive);
    // After loading, the device carries the fixed type name, whatever name the reading before this
    // left on it.
    if (!archive.IsStoring())
        SetName(kTypeName);
}
