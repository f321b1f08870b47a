/*
 * Feeds a rotation dial with angles, scan positions and zooms, and sends the dial's turns to the
 * scan-field rotator. Every getter looks up its source again when called: the settings stored with
 * the image in the active window, or the live rotator, y actuator or scanner. Angles leave the
 * getters in radians, while the stored records and the rotator's physical angles are in degrees,
 * so Rotate converts back before it works out a target. A source that is absent gives a neutral
 * value or the base class's answer.
 */
#include "viewer/miv/MIVROIRotationIndicator.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/FilterSetting.h"
#include "automation/core/Model.h"
#include "automation/core/ScannerSetting.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/ScanActuator.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "jobs/core/ModelScannerFace.h"
#include "render3d/core/MIVContext.h"
#include "viewer/miv/MIVInteractionModel.h"

#include <cmath>
#include <cstdint>

namespace {

// 1/180 times pi; the constant below is 180 times 1/pi.
constexpr double kDegreesToRadians = 0.005555555555555556 * 3.14159265359;
constexpr double kRadiansToDegrees = 180 * 0.3183098861837697;
// The scan actuators are numbered by axis: 1 x, 2 y, 3 z.
constexpr LONG kAxisY = 2;

CScanActuator* YActuator() {
    return GetScanActuator(kAxisY);
}

} // namespace

void CMIVROIRotationIndicator::Install() {
    CMIVContext::SetRotationIndicatorCreator([](CMIVContext& context) -> std::unique_ptr<CROI> {
        // The dial keeps a plain pointer to the context, so the context must outlive it.
        auto indicator = std::make_unique<CMIVROIRotationIndicator>();
        indicator->SetContext(&context);
        return indicator;
    });
}

CNDMultiDimImage* CMIVROIRotationIndicator::ShownImage() {
    const CMirellApplicationFace* application = CMirellApplicationFace::Get();
    // The cast gives null when the active view is of another kind, and the callers then use their
    // defaults.
    auto* viewer = application ? dynamic_cast<CMIVInteractionModel*>(application->GetActiveView()) : nullptr;
    return viewer ? viewer->GetShownImage() : nullptr;
}

bool CMIVROIRotationIndicator::FindRotatorRecord(const CFilterSetting& setting, const CString& name,
                                                 CLVariant& value) {
    // Held through the search and the copy of the value, so the records cannot change under the
    // loop for others who take the same lock.
    const std::lock_guard lock(setting.GetLock());
    for (const auto& [key, record] : setting)
        if (record.m_csClassName.Find(L"CRotator") >= 0 && record.m_csAttribute == name) {
            value = record.m_Variant;
            return true;
        }
    return false;
}

// Expects turn in radians and the other values in degrees. A turn of 3 pi / 2 is 270 degrees,
// taken as -90; from a current angle of 0 the target is then +90, if the range allows it.
double CMIVROIRotationIndicator::RotatorTarget(double turn, double current, double minimum, double maximum) {
    double angle = turn * kRadiansToDegrees;
    while (angle < -180)
        angle += 360;
    while (angle > 180)
        angle -= 360;
    double target = current - angle;
    if (target < minimum)
        target = minimum;
    if (target > maximum)
        target = maximum;
    // The degree conversions leave the target a hair below a round value (90 becomes 89.99999999999);
    // such an error must not cost the cut its last decimal.
    const double scaled = target * 100000;
    // The cast cuts towards zero, so the nudge has the sign of the value. 89.99999999999 scales to
    // 8999999.999999, the nudge lifts it past 9000000, and the result is 90. The int32_t holds
    // targets up to about 21474 degrees.
    return int32_t(scaled + (scaled >= 0 ? 1e-3 : -1e-3)) / 100000.0;
}

bool CMIVROIRotationIndicator::CopyTo(CROI& target) const {
    if (!CROIRotationIndicator::CopyTo(target))
        return false;
    if (auto* indicator = dynamic_cast<CMIVROIRotationIndicator*>(&target))
        indicator->m_context = m_context;
    return true;
}

void CMIVROIRotationIndicator::Rotate(const double* delta) {
    // The shape turns even without a rotator; the device is moved only when there is one.
    CROIRotationIndicator::Rotate(delta);
    CRotator* rotator = GetRotator();
    if (!rotator)
        return;
    // Only the first component of the turn reaches the rotator. The three getters answer in
    // radians and RotatorTarget takes degrees, hence the conversions.
    const double target = RotatorTarget(delta[0], GetCurrentAngle() * kRadiansToDegrees,
                                        GetMinAngle() * kRadiansToDegrees, GetMaxAngle() * kRadiansToDegrees);
    rotator->SetDevPosition(rotator->PhysicalToDevAngle(target), true);
}

double CMIVROIRotationIndicator::GetAngleOffset() const {
    const CNDMultiDimImage* image = ShownImage();
    const CFilterSetting* setting =
        image && image->GetDescription() ? image->GetDescription()->GetFilterSetting() : nullptr;
    CLVariant value;
    double angle = 0.0;
    // The angle recorded with the image, not the rotator's present one, which GetCurrentAngle
    // reads.
    if (setting && FindRotatorRecord(*setting, L"Scan Rotation", value))
        value.GetAsDouble(angle);
    return angle * kDegreesToRadians;
}

int CMIVROIRotationIndicator::GetRotationDirection() const {
    const CNDMultiDimImage* image = ShownImage();
    const CFilterSetting* setting =
        image && image->GetDescription() ? image->GetDescription()->GetFilterSetting() : nullptr;
    CLVariant value;
    LONG direction = 1;
    if (setting && FindRotatorRecord(*setting, L"Rotation Direction", value))
        value.GetLong(direction);
    return int(direction);
}

double CMIVROIRotationIndicator::GetCurrentAngle() const {
    CRotator* rotator = GetRotator();
    // Device units go through the rotator's own conversion to degrees first, then to radians; the
    // two range getters do the same with the device limits.
    return rotator ? rotator->DevToPhysicalAngle(rotator->GetDevPosition()) * kDegreesToRadians : 0.0;
}

double CMIVROIRotationIndicator::GetMaxAngle() const {
    CRotator* rotator = GetRotator();
    return rotator ? rotator->DevToPhysicalAngle(rotator->GetDevMax()) * kDegreesToRadians : 0.0;
}

double CMIVROIRotationIndicator::GetMinAngle() const {
    CRotator* rotator = GetRotator();
    return rotator ? rotator->DevToPhysicalAngle(rotator->GetDevMin()) * kDegreesToRadians : 0.0;
}

bool CMIVROIRotationIndicator::IsScaleShown() const {
    return GetRotator() != nullptr;
}

double CMIVROIRotationIndicator::GetScanPosition() const {
    const CScanActuator* actuator = YActuator();
    // Without a y actuator the base class supplies the value, here and in the two range getters.
    return actuator ? double(actuator->GetPosition()) : CROIRotationIndicator::GetScanPosition();
}

double CMIVROIRotationIndicator::GetScanPositionMax() const {
    const CScanActuator* actuator = YActuator();
    return actuator ? double(actuator->GetOffsetDevMax()) : CROIRotationIndicator::GetScanPositionMax();
}

double CMIVROIRotationIndicator::GetScanPositionMin() const {
    const CScanActuator* actuator = YActuator();
    return actuator ? double(actuator->GetOffsetDevMin()) : CROIRotationIndicator::GetScanPositionMin();
}

double CMIVROIRotationIndicator::GetImageFactor() const {
    const CNDMultiDimImage* image = ShownImage();
    const CScannerSetting* setting =
        image && image->GetDescription() ? image->GetDescription()->GetScannerSetting() : nullptr;
    COleVariant value;
    DWORD data = 0;
    double zoom = 1.0;
    // Reads the zoom stored with the image, so it stays the same when the scanner's zoom, which
    // GetZoom reports, is changed later.
    if (setting && setting->GetValue(L"dblZoom", value, data))
        CLVariant(value).GetAsDouble(zoom);
    return zoom;
}

double CMIVROIRotationIndicator::GetZoom() const {
    const CModelScannerFace* scanner = CModelScannerFace::Get();
    return scanner ? scanner->ZoomToFactor(scanner->GetZoom()) : 1.0;
}
