#include "Applications/experiments/App_CameraLink.h"

#include "Applications/core/ImageDescription.h"
#include "automation/ModelApplication.h"
#include "automation/hardware/ModelCamera.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/imagecore/ImageManager.h"
#include "devices/logical/DrvDigitalCameraDevice.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/Objective.h"
#include "drivers/optics/CameraMessages.h"
#include "foundation/LChangeManager.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LSubject.h"
#include "foundation/Quantity.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDLUTAttachment.h"
#include "imagemodel/NDMultiDimImage.h"
#include "store/client/VeskMemoryAccess.h"

#include <algorithm>

namespace {

constexpr int32_t kMonochromeKind = 10;
constexpr int32_t kColourKind = 30;
constexpr int32_t kGrayLUT = 3;

CQuantity Quantity(double value, const wchar_t* unit) {
    CQuantity quantity;
    quantity.SetFromUnitText(value, unit);
    return quantity;
}

CNDDimensionSingle Dimension(uint32_t kind, LONG size, double length, const wchar_t* unit) {
    CNDDimensionSingle dimension;
    dimension.GetDegreeOfFreedom().SetKind(kind);
    dimension.SetSize(uint32_t(size));
    dimension.SetOriginAndLength(Quantity(0, unit), Quantity(length, unit));
    return dimension;
}

// The magnification between sample and camera: the objective in the working position (10 without
// one, and on an instrument without a stand), times the stand's factor where it has one. Raises the
// microscope's error for a stand without a turret.
double Magnification() {
    CModelApplication* application = CModelApplication::GetInstance();
    CModelHardware* hardware = application ? application->GetHardware() : nullptr;
    CModelMicroscope* microscope = hardware ? hardware->GetMicroscope() : nullptr;
    const CMicroscopeStand* stand = microscope ? microscope->GetCurrentStand() : nullptr;
    if (!stand)
        return 10.0;
    const CObjective* objective = microscope->GetCurrentObjective();
    double magnification = objective ? objective->GetMagnification() : 10.0;
    const double factor = stand->GetMagnificationFactor();
    if (factor > 0)
        magnification *= factor;
    return magnification;
}

} // namespace

CApp_CameraLink::CApp_CameraLink(LONG tempImageHandle, const SCameraFrameRule& rule)
    : m_camera(FindCamera()), m_handle(tempImageHandle), m_rule(rule) {
    if (IsCameraReady())
        ReadCameraSettings();
    Subscribe(typeid(TM_Camera_NewImage), kSubscribeDecoupled);
    Subscribe(typeid(TM_HW_CameraSettingsChanged), kSubscribeDecoupled);
}

CApp_CameraLink::~CApp_CameraLink() {
    Unsubscribe(typeid(TM_Camera_NewImage));
    Unsubscribe(typeid(TM_HW_CameraSettingsChanged));
    ReleaseImage();
}

CModelCamera* CApp_CameraLink::FindCamera() {
    CModelApplication* application = CModelApplication::GetInstance();
    CModelHardware* hardware = application ? application->GetHardware() : nullptr;
    CModelMicroscope* microscope = hardware ? hardware->GetMicroscope() : nullptr;
    return microscope ? microscope->GetCamera() : nullptr;
}

bool CApp_CameraLink::IsCameraReady() const {
    return m_camera && m_camera->IsCameraReady();
}

LONG CApp_CameraLink::BytesPerSample(LONG bits, bool monochrome) {
    return (bits + 7) / 8 * (monochrome ? 1 : 3);
}

void CApp_CameraLink::SetParamIds(uint32_t descriptionId, uint32_t gammaId, uint32_t exposureId,
                                  uint32_t brightnessId) {
    m_descriptionId = descriptionId;
    m_gammaId = gammaId;
    m_exposureId = exposureId;
    m_brightnessId = brightnessId;
    for (uint32_t id : {descriptionId, gammaId, exposureId, brightnessId})
        if (id != 0)
            AddObservedID(id);
}

void CApp_CameraLink::ReadCameraSettings() {
    if (!m_camera)
        return;
    m_settings.gamma = m_camera->GetGamma();
    m_settings.brightness = m_camera->GetBrightness();
    m_settings.exposureTime = m_camera->GetExposureTime();
    m_camera->GetBrightnessRange(m_settings.brightnessRange[0], m_settings.brightnessRange[1]);
    m_camera->GetExposureTimeRange(m_settings.exposureRange[0], m_settings.exposureRange[1]);
    m_camera->GetGammaRange(m_settings.gammaRange[0], m_settings.gammaRange[1]);
}

void CApp_CameraLink::WriteSettingsToSubject() {
    CLSubjectFullAccess access = GetFullAccess();
    CLSubject* subject = access.GetSubject();
    if (!subject)
        return;
    if (m_gammaId != 0)
        subject->SetValue(m_gammaId, m_settings.gamma);
    if (m_exposureId != 0)
        subject->SetValue(m_exposureId, m_settings.exposureTime);
    if (m_brightnessId != 0)
        subject->SetValue(m_brightnessId, int(m_settings.brightness));
}

void CApp_CameraLink::GetGammaRange(double& minimum, double& maximum) const {
    // The camera's ranges are single precision.
    minimum = double(float(m_settings.gammaRange[0]));
    maximum = double(float(m_settings.gammaRange[1]));
}

void CApp_CameraLink::GetExposureTimeRange(double& minimum, double& maximum) const {
    minimum = double(float(m_settings.exposureRange[0]));
    maximum = double(float(m_settings.exposureRange[1]));
}

void CApp_CameraLink::GetBrightnessRange(LONG& minimum, LONG& maximum) const {
    minimum = m_settings.brightnessRange[0];
    maximum = m_settings.brightnessRange[1];
}

void CApp_CameraLink::ReleaseImage() {
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        images->SetImage(m_handle, nullptr);
    m_image.reset();
}

void CApp_CameraLink::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_Camera_NewImage*>(message)) {
        if (m_descriptionId != 0)
            OnNewFrame();
    } else if (auto* settings = dynamic_cast<TM_HW_CameraSettingsChanged*>(message)) {
        m_settings.gamma = settings->gamma;
        m_settings.exposureTime = settings->exposureTime;
        m_settings.brightness = settings->brightness;
        WriteSettingsToSubject();
    }
}

void CApp_CameraLink::OnNewFrame() {
    try {
        if (CopyFrame())
            AnnounceImage();
    } catch (const CLErrorPtr&) {
        // Without an objective turret there is no field to give the image: this frame is not shown.
    }
    OnFrameHandled();
}

void CApp_CameraLink::AnnounceImage() {
    CLSubjectFullAccess access = GetFullAccess();
    CLSubject* subject = access.GetSubject();
    SImageDescription description;
    if (!subject || !subject->GetValue(m_descriptionId, description))
        return;
    ++description.secondReference;
    description.firstReference = m_handle;
    subject->SetValue(m_descriptionId, description);
}

bool CApp_CameraLink::CreateImage(const SCameraImageFormat& format) {
    auto image = std::make_unique<CNDMultiDimImage>();
    LONG bits = 8;
    if (m_rule.physicalField) {
        const double magnification = Magnification() * m_camera->GetMountFactor();
        double sensorWidth = 0, sensorHeight = 0;
        m_camera->GetSensorSize(sensorWidth, sensorHeight);
        image->AddDimension(Dimension(NDKind::X, format.width, sensorWidth / magnification, L"m"), 0);
        image->AddDimension(Dimension(NDKind::Y, format.height, sensorHeight / magnification, L"m"), 0);
        bits = format.bitsPerPixel;
    } else {
        image->AddDimension(Dimension(NDKind::X, format.width, format.width, L"Äpfel"), 0);
        image->AddDimension(Dimension(NDKind::Y, format.height, format.height, L"Äpfel"), 0);
    }
    image->AddDimension(Dimension(NDKind::Channel, 1, 1, L""), 0);
    CNDImageDescription& description = *image->GetDescription();
    description.GetSampleDescription().SetKind(format.monochrome ? kMonochromeKind : kColourKind);
    description.SetBitsPerSample(bits);
    description.SetBytesPerSample(BytesPerSample(bits, format.monochrome));
    if (m_rule.grayLUT) {
        auto luts = std::make_unique<CNDLUTAttachment>();
        luts->Add(CNDLUTDescription::FromID(kGrayLUT));
        description.SetLUTAttachment(std::move(luts));
    }
    description.SetNameAndComment(L"Camera", L"");
    if (!image->CreateData())
        return false;
    image->SetNameAndComment(L"Camera", L"");
    m_image = std::move(image);
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        images->SetImage(m_handle, m_image.get());
    return true;
}

bool CApp_CameraLink::CopyFrame() {
    if (!IsCameraReady())
        return false;
    SCameraImageFormat format;
    // Cameras that announce frames answer false here and still describe them.
    m_camera->GetFrameFormat(format);
    if (format.width <= 0 || format.height <= 0 || format.bitsPerPixel <= 0)
        return false;
    if (!m_image && !CreateImage(format))
        return false;
    CNDDimensionSingle x, y;
    if (!m_image->GetDimension(0, x) || !m_image->GetDimension(1, y))
        return false;
    const SCameraImageFormat copied{LONG(x.GetSize()), LONG(y.GetSize()),
                                    m_image->GetDescription()->GetBitsPerSample(), format.monochrome};
    const size_t needed = size_t(copied.width) * size_t(copied.height) *
                          size_t(BytesPerSample(copied.bitsPerPixel, copied.monochrome));
    KetraVessamo::CVeskMemoryAccess* access = m_image->GetDataPointer(KetraVessamo::VeskFlushSync);
    if (!access)
        return false;
    // A block smaller than the frame would be overrun: such a frame is not copied.
    const bool fits = access->GetSize() >= needed;
    if (fits) {
        const bool mirrorX = m_rule.physicalField ? m_mirrorX : true;
        const bool mirrorY = m_rule.physicalField ? m_mirrorY : true;
        m_camera->ReadFrame(access->GetMemoryPtr(), copied, mirrorX, mirrorY);
    }
    access->Release();
    return fits;
}

void CApp_CameraLink::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CLChangeManager* manager = GetChangeManager();
    CLSubject* subject = manager ? manager->GetSubject() : nullptr;
    if (!subject || !m_camera)
        return;
    const auto changed = [&changedIds](uint32_t id) {
        return id != 0 && std::find(changedIds.begin(), changedIds.end(), id) != changedIds.end();
    };
    double value = 0;
    int brightness = 0;
    if (changed(m_gammaId) && subject->GetValue(m_gammaId, value))
        m_camera->SetGamma(float(value));
    if (changed(m_exposureId) && subject->GetValue(m_exposureId, value))
        m_camera->SetExposureTime(float(value));
    if (changed(m_brightnessId) && subject->GetValue(m_brightnessId, brightness))
        m_camera->SetBrightness(brightness);
}
