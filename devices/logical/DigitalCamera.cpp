/*
 * Puts each camera call through one of two gates and then on to the driver. InitializedDriver
 * yields a driver only while the camera is initialised, LinkedDriver as soon as one is linked, and
 * Forward calls the chosen operation or returns the fallback when the gate yields null. The gate
 * is tested anew on each call, so an operation stops reaching the driver as soon as the camera is
 * de-initialised. Initialize and DeInitialize move the camera between these states, and the
 * percent methods at the end convert gamma on top of the ordinary gamma calls.
 */
#include "devices/logical/DigitalCamera.h"

#include "devices/logical/DriverChoices.h"

// The run-time class chain names CLogicalDevice as the parent, passing over the
// CLogicalDeviceDispatch template from which the class derives directly. The schema number is 0.
IMPLEMENT_SERIAL(CDigitalCamera, CLogicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"DigitalCamera";

// In float arithmetic, so that a gamma such as 0.45, which a float holds as 0.4499999881, still gives
// 45 and not 44.
LONG GammaToPercent(float gamma) {
    // The cast cuts toward zero and does not round, so a gamma of 0.125 gives 12.5 and then 12.
    // The float product matters: 44.99999881 is not a float and rounds to 45 before the cut, while
    // a double would keep it and be cut to 44.
    return LONG(gamma * 100.0f);
}

} // namespace

// This is the test behind InitializedDriver and the percent methods, so a change here changes
// which operations reach the driver.
bool CDigitalCamera::IsInitialized() const {
    return IsInitializedWithDriver();
}

void CDigitalCamera::Initialize() {
    try {
        // Published before any work, so a start is followed by either the success or the failure
        // line when the error is a CLErrorPtr. Other exception types are not caught here and leave
        // the method without a closing line.
        PublishDeviceInitialization(GetName(), kInitStarting);
        // Asks the base class's own state, not the override above, which also involves the driver.
        // A repeated call therefore skips the base step when it is already done but still runs the
        // driver's Initialize again.
        if (!CLogicalDevice::IsInitialized())
            CLogicalDevice::Initialize();
        CPhysicalDevice* driver = GetPhysicalDevice();
        // The missing driver is raised as an error inside the try block, so it takes the same path
        // as a driver that fails: failure line, error flag, de-initialisation.
        if (!driver)
            ThrowNoDriver(kUnit);
        driver->Initialize();
        PublishDeviceInitialization(GetName(), kInitSucceeded);
    } catch (const CLErrorPtr&) {
        // The error is in the error list already; the failure is shown as the progress line.
        PublishDeviceInitialization(GetName(), kInitFailed);
        SetError(true);
        // The base was marked initialised before the driver was tried, so a failure has to undo
        // that mark as well.
        DeInitialize();
    }
}

// Also runs from the catch block of Initialize, so it has to cope with a camera that has no driver
// or whose driver failed part way, and must not throw.
void CDigitalCamera::DeInitialize() {
    DeInitializeWithDriver();
}

void CDigitalCamera::GetPhysicalDeviceChoices(VARIANT* choices) {
    // Every driver offering the camera interface is accepted, since no filter is given. Without a
    // container the list is still written to choices, but empty.
    GetDriverChoices<Driver>(GetContainer(), choices);
}

void CDigitalCamera::Serialize(CArchive& archive) {
    SerializeWithoutFields(archive, kUnit);
}

// Null has two causes, an uninitialised camera or no linked driver with the camera interface;
// callers treat both alike.
CDigitalCamera::Driver* CDigitalCamera::InitializedDriver() const {
    return IsInitialized() ? LinkedDriver() : nullptr;
}

void CDigitalCamera::SetHostWindow(HWND window) {
    // Uses the linked gate, so the window can be handed over before Initialize has run.
    Forward(LinkedDriver(), &Driver::SetHostWindow, window);
}

bool CDigitalCamera::IsSourceOpen() const {
    return Forward(LinkedDriver(), false, &Driver::IsSourceOpen);
}

bool CDigitalCamera::ProcessEvent(const MSG& message) {
    // Messages also go to a driver that is linked but not yet initialised; false is the answer
    // when there is none.
    return Forward(LinkedDriver(), false, &Driver::ProcessEvent, message);
}

void CDigitalCamera::EnableSource() {
    Forward(InitializedDriver(), &Driver::EnableSource);
}

void CDigitalCamera::DisableSource() {
    Forward(InitializedDriver(), &Driver::DisableSource);
}

void CDigitalCamera::GetImage(BYTE* buffer, size_t byteCount) {
    // Nothing is checked here: the caller must supply a buffer of at least byteCount bytes.
    // Without an initialised camera the buffer stays untouched, and no result says so.
    Forward(InitializedDriver(), &Driver::GetImage, buffer, byteCount);
}

void CDigitalCamera::Acquire() {
    Forward(InitializedDriver(), &Driver::Acquire);
}

bool CDigitalCamera::ReadImage(BYTE* buffer, const SCameraImageFormat& format, bool firstMirror,
                               bool secondMirror) {
    // The mirror flags used are the caller's arguments; the ones set through SetFirstMirrorFlag
    // and SetSecondMirrorFlag are not looked up here.
    return Forward(InitializedDriver(), false, &Driver::ReadImage, buffer, format, firstMirror, secondMirror);
}

bool CDigitalCamera::GetImageInfo(SCameraImageFormat& format) const {
    return Forward(InitializedDriver(), false, &Driver::GetImageInfo, format);
}

bool CDigitalCamera::GetFirstMirrorFlag() const {
    return Forward(InitializedDriver(), false, &Driver::GetFirstMirrorFlag);
}

bool CDigitalCamera::SetFirstMirrorFlag(bool mirror) {
    return Forward(InitializedDriver(), false, &Driver::SetFirstMirrorFlag, mirror);
}

bool CDigitalCamera::GetSecondMirrorFlag() const {
    return Forward(InitializedDriver(), false, &Driver::GetSecondMirrorFlag);
}

bool CDigitalCamera::SetSecondMirrorFlag(bool mirror) {
    return Forward(InitializedDriver(), false, &Driver::SetSecondMirrorFlag, mirror);
}

bool CDigitalCamera::GetImageFormatNames(std::vector<CString>& names) const {
    return Forward(InitializedDriver(), false, &Driver::GetImageFormatNames, names);
}

bool CDigitalCamera::SetImageFormat(LONG index) {
    return Forward(InitializedDriver(), false, &Driver::SetImageFormat, index);
}

bool CDigitalCamera::GetImageFormat(SCameraImageSize& format) const {
    return Forward(InitializedDriver(), false, &Driver::GetImageFormat, format);
}

void CDigitalCamera::GetSensorSize(LONG& width, LONG& height) const {
    // Written out because Forward without a result leaves output arguments alone, while this
    // method must set both sizes to -1 when there is no driver.
    if (Driver* driver = InitializedDriver()) {
        driver->GetSensorSize(width, height);
        return;
    }
    width = -1;
    height = -1;
}

LONG CDigitalCamera::GetPixelFormat(bool& colour) const {
    // Forward deduces the result type from the driver operation alone, so the plain int -1 simply
    // converts to LONG. On this fallback colour keeps the caller's value.
    return Forward(InitializedDriver(), -1, &Driver::GetPixelFormat, colour);
}

bool CDigitalCamera::SetPixelFormat(bool colour, LONG bits) {
    return Forward(InitializedDriver(), false, &Driver::SetPixelFormat, colour, bits);
}

bool CDigitalCamera::IsColorSupported() const {
    return Forward(InitializedDriver(), false, &Driver::IsColorSupported);
}

bool CDigitalCamera::IsMonochrome() const {
    return Forward(InitializedDriver(), false, &Driver::IsMonochrome);
}

bool CDigitalCamera::EnablePartialScan(bool enable) {
    return Forward(InitializedDriver(), false, &Driver::EnablePartialScan, enable);
}

bool CDigitalCamera::IsPartialScanEnabled() const {
    return Forward(InitializedDriver(), false, &Driver::IsPartialScanEnabled);
}

bool CDigitalCamera::GetPartialScan(LONG& x, LONG& y, LONG& width, LONG& height) const {
    return Forward(InitializedDriver(), false, &Driver::GetPartialScan, x, y, width, height);
}

bool CDigitalCamera::SetPartialScan(LONG x, LONG y, LONG width, LONG height) {
    return Forward(InitializedDriver(), false, &Driver::SetPartialScan, x, y, width, height);
}

float CDigitalCamera::GetExposureTime() const {
    return Forward(InitializedDriver(), -1.0f, &Driver::GetExposureTime);
}

void CDigitalCamera::SetExposureTime(float seconds) {
    Forward(InitializedDriver(), &Driver::SetExposureTime, seconds);
}

void CDigitalCamera::GetExposureTimeRange(float& lowest, float& highest) const {
    // Without a driver both limits keep whatever the caller put in them, as in the other range
    // methods that go through Forward, so callers should set them beforehand.
    Forward(InitializedDriver(), &Driver::GetExposureTimeRange, lowest, highest);
}

LONG CDigitalCamera::GetExposureStep() const {
    return Forward(InitializedDriver(), 0, &Driver::GetExposureStep);
}

void CDigitalCamera::SetExposureStep(LONG step) {
    Forward(InitializedDriver(), &Driver::SetExposureStep, step);
}

void CDigitalCamera::GetExposureStepRange(LONG& lowest, LONG& highest) const {
    Forward(InitializedDriver(), &Driver::GetExposureStepRange, lowest, highest);
}

float CDigitalCamera::ExposureStepToTime(LONG step) const {
    return Forward(InitializedDriver(), 0.0f, &Driver::ExposureStepToTime, step);
}

LONG CDigitalCamera::ExposureTimeToStep(float seconds) const {
    // The fallback 0 cannot be told from a genuine step 0, so check IsInitialized first where the
    // difference matters.
    return Forward(InitializedDriver(), 0, &Driver::ExposureTimeToStep, seconds);
}

float CDigitalCamera::GetGamma() const {
    return Forward(InitializedDriver(), -1.0f, &Driver::GetGamma);
}

void CDigitalCamera::SetGamma(float gamma) {
    Forward(InitializedDriver(), &Driver::SetGamma, gamma);
}

void CDigitalCamera::GetGammaRange(float& lowest, float& highest) const {
    Forward(InitializedDriver(), &Driver::GetGammaRange, lowest, highest);
}

LONG CDigitalCamera::GetBrightness() const {
    return Forward(InitializedDriver(), 0, &Driver::GetBrightness);
}

void CDigitalCamera::SetBrightness(LONG brightness) {
    Forward(InitializedDriver(), &Driver::SetBrightness, brightness);
}

void CDigitalCamera::GetBrightnessRange(LONG& lowest, LONG& highest) const {
    Forward(InitializedDriver(), &Driver::GetBrightnessRange, lowest, highest);
}

LONG CDigitalCamera::GetHighlight() const {
    return Forward(InitializedDriver(), 0, &Driver::GetHighlight);
}

void CDigitalCamera::SetHighlight(LONG highlight) {
    Forward(InitializedDriver(), &Driver::SetHighlight, highlight);
}

void CDigitalCamera::GetHighlightRange(LONG& lowest, LONG& highest) const {
    Forward(InitializedDriver(), &Driver::GetHighlightRange, lowest, highest);
}

LONG CDigitalCamera::GetShadow() const {
    return Forward(InitializedDriver(), 0, &Driver::GetShadow);
}

void CDigitalCamera::SetShadow(LONG shadow) {
    Forward(InitializedDriver(), &Driver::SetShadow, shadow);
}

void CDigitalCamera::GetShadowRange(LONG& lowest, LONG& highest) const {
    Forward(InitializedDriver(), &Driver::GetShadowRange, lowest, highest);
}

bool CDigitalCamera::IsGainSupported() const {
    return Forward(InitializedDriver(), false, &Driver::IsGainSupported);
}

float CDigitalCamera::GetGain() const {
    return Forward(InitializedDriver(), 0.0f, &Driver::GetGain);
}

bool CDigitalCamera::SetGain(float gain) {
    Forward(InitializedDriver(), &Driver::SetGain, gain);
    // The driver's operation returns void, so there is no outcome to pass back; false comes
    // whether or not the driver was reached.
    return false;
}

bool CDigitalCamera::GetGainRange(float& lowest, float& highest) const {
    Forward(InitializedDriver(), &Driver::GetGainRange, lowest, highest);
    return false;
}

LONG CDigitalCamera::GetBlackOffset() const {
    return Forward(InitializedDriver(), 0, &Driver::GetBlackOffset);
}

bool CDigitalCamera::SetBlackOffset(LONG offset) {
    Forward(InitializedDriver(), &Driver::SetBlackOffset, offset);
    return false;
}

bool CDigitalCamera::GetBlackOffsetRange(LONG& lowest, LONG& highest) const {
    Forward(InitializedDriver(), &Driver::GetBlackOffsetRange, lowest, highest);
    return false;
}

bool CDigitalCamera::IsAutoBrightnessSupported() const {
    return Forward(InitializedDriver(), false, &Driver::IsAutoBrightnessSupported);
}

bool CDigitalCamera::GetAutoBrightness() const {
    return Forward(InitializedDriver(), false, &Driver::GetAutoBrightness);
}

bool CDigitalCamera::SetAutoBrightness(bool on) {
    return Forward(InitializedDriver(), false, &Driver::SetAutoBrightness, on);
}

bool CDigitalCamera::IsAutoExposureSupported() const {
    return Forward(InitializedDriver(), false, &Driver::IsAutoExposureSupported);
}

bool CDigitalCamera::GetAutoExposure() const {
    return Forward(InitializedDriver(), false, &Driver::GetAutoExposure);
}

bool CDigitalCamera::SetAutoExposure(bool on) {
    return Forward(InitializedDriver(), false, &Driver::SetAutoExposure, on);
}

bool CDigitalCamera::IsAutoModeSupported() const {
    return Forward(InitializedDriver(), false, &Driver::IsAutoModeSupported);
}

bool CDigitalCamera::GetAutoMode() const {
    return Forward(InitializedDriver(), false, &Driver::GetAutoMode);
}

bool CDigitalCamera::SetAutoMode(bool on) {
    return Forward(InitializedDriver(), false, &Driver::SetAutoMode, on);
}

bool CDigitalCamera::IsWhiteBalanceSupported() const {
    return Forward(InitializedDriver(), false, &Driver::IsWhiteBalanceSupported);
}

bool CDigitalCamera::DoWhiteBalance() {
    Forward(InitializedDriver(), &Driver::DoWhiteBalance);
    return false;
}

bool CDigitalCamera::IsExtraFeatureSupported() const {
    return Forward(InitializedDriver(), false, &Driver::IsExtraFeatureSupported);
}

bool CDigitalCamera::IsExtraFeatureActive() const {
    return Forward(InitializedDriver(), false, &Driver::IsExtraFeatureActive);
}

void CDigitalCamera::GetSensorDimensions(double& width, double& height) const {
    Forward(InitializedDriver(), &Driver::GetSensorDimensions, width, height);
}

double CDigitalCamera::GetMountFactor() const {
    // A factor of 1.0 leaves a value multiplied by it unchanged, so scaling still works without a
    // camera.
    return Forward(InitializedDriver(), 1.0, &Driver::GetMountFactor);
}

void CDigitalCamera::Start() {
    // Shares the linked gate with IsStarted, so a start made before initialisation can also be
    // queried then.
    Forward(LinkedDriver(), &Driver::Start);
}

bool CDigitalCamera::IsStarted() const {
    return Forward(LinkedDriver(), false, &Driver::IsStarted);
}

bool CDigitalCamera::IsPhysicalCamera() const {
    return Forward(InitializedDriver(), false, &Driver::IsPhysicalCamera);
}

void CDigitalCamera::RunSetup(LONG argument) {
    Forward(InitializedDriver(), &Driver::RunSetup, argument);
}

void CDigitalCamera::SetLeaveSettingsToSource(bool leave) {
    Forward(InitializedDriver(), &Driver::SetLeaveSettingsToSource, leave);
}

void CDigitalCamera::RequestStop() {
    Forward(InitializedDriver(), &Driver::RequestStop);
}

LONG CDigitalCamera::GetGammaPercent() const {
    // The test comes first because GetGamma falls back to -1.0, which would otherwise show as -100
    // percent instead of 0.
    return IsInitialized() ? GammaToPercent(GetGamma()) : 0;
}

// The inverse of GetGammaPercent: 45 becomes 0.45, which reads back as 45. The percentage is not
// compared with the gamma range here.
void CDigitalCamera::SetGammaPercent(LONG percent) {
    if (IsInitialized())
        SetGamma(float(percent) / 100.0f);
}

void CDigitalCamera::GetGammaPercentRange(LONG& lowest, LONG& highest) const {
    if (!IsInitialized())
        return;
    // Starting values are needed because GetGammaRange may leave its arguments unset; both limits
    // then come out as 0.
    float low = 0.0f;
    float high = 0.0f;
    GetGammaRange(low, high);
    lowest = GammaToPercent(low);
    highest = GammaToPercent(high);
}
