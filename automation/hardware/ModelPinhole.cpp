/*
 * Forwards pinhole calls along two routes: OnPinhole talks to the device itself, and OnAiryDisc to
 * the Airy-disc interface of the scan settings' responder. Each caller hands over a neutral value
 * and a lambda; the lambda runs only if a pinhole exists, otherwise the neutral value comes back.
 * Callers therefore need no null check of their own.
 */
#include "automation/hardware/ModelPinhole.h"

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Pinhole.h"
#include "scanning/engine/ScanND.h"
#include "scanning/engine/ScanRecords.h"
#include "scanning/settings/ScanSettingsResponder.h"

IMPLEMENT_DYNAMIC(CModelPinhole, CModel)

template <class T, class Body> T CModelPinhole::OnPinhole(T neutral, Body&& body) {
    // T is deduced from the neutral value, so its type matters: a double getter that passed 0
    // instead of 0.0 would have its result cut to an int.
    CPinhole* pinhole = ::GetPinhole();
    return pinhole ? body(*pinhole) : neutral;
}

template <class T, class Body> T CModelPinhole::OnAiryDisc(T neutral, Body&& body) {
    // The pinhole itself is not used; the nesting only ensures that the responder is not asked
    // without one.
    return OnPinhole(neutral, [&](CPinhole&) {
        return body(CScanND::GetInstance()->GetResponder().GetAiryDiscInterface());
    });
}

bool CModelPinhole::IsReady() const {
    return OnPinhole(false, [](CPinhole& pinhole) { return pinhole.IsInitialized(); });
}

bool CModelPinhole::IsAvailable() const {
    return ::GetPinhole() != nullptr;
}

LONG CModelPinhole::GetPinholeDevMin() const {
    return OnPinhole(LONG(0), [](CPinhole& pinhole) { return pinhole.GetDevMin(); });
}

LONG CModelPinhole::GetPinholeDevMax() const {
    return OnPinhole(LONG(0), [](CPinhole& pinhole) { return pinhole.GetDevMax(); });
}

LONG CModelPinhole::GetPinholeDevSpan() const {
    return OnPinhole(LONG(0), [](CPinhole& pinhole) { return pinhole.GetDevRange(); });
}

LONG CModelPinhole::GetPinholePosition() const {
    return OnPinhole(LONG(0), [](CPinhole& pinhole) { return pinhole.GetPosition(); });
}

void CModelPinhole::SetPinholePosition(LONG position, bool publish) {
    // The body must return a value because the helper chooses between it and the neutral one. The
    // result means nothing here and is dropped.
    OnPinhole(false, [&](CPinhole& pinhole) {
        pinhole.SetPosition(position, publish);
        return true;
    });
}

double CModelPinhole::ToPhysical(LONG position) const {
    return OnPinhole(0.0, [&](CPinhole& pinhole) { return pinhole.DevToPhysical(position); });
}

LONG CModelPinhole::FromPhysical(double value) const {
    return OnPinhole(LONG(0), [&](CPinhole& pinhole) { return pinhole.PhysicalToDev(value); });
}

double CModelPinhole::ToAiryUnits(LONG position, const CObjective* objective) const {
    return OnPinhole(0.0, [&](CPinhole& pinhole) { return pinhole.DevToAiry(position, objective); });
}

LONG CModelPinhole::FromAiryUnits(double airyUnits, const CObjective* objective) const {
    return OnPinhole(LONG(0), [&](CPinhole& pinhole) { return pinhole.AiryToDev(airyUnits, objective); });
}

double CModelPinhole::GetPinholePhysicalMin() const {
    return OnPinhole(0.0, [](CPinhole& pinhole) { return pinhole.GetPhysicalMin(); });
}

double CModelPinhole::GetPinholePhysicalMax() const {
    return OnPinhole(0.0, [](CPinhole& pinhole) { return pinhole.GetPhysicalMax(); });
}

CString CModelPinhole::GetPinholeUnit() const {
    return OnPinhole(CString(L"?"), [](CPinhole& pinhole) { return pinhole.GetUnit(); });
}

void CModelPinhole::SetPinholeByScanSettings(LONG position) {
    // Needs only an existing pinhole, as SetPinholePhysical does; SetAiryDisc also demands an
    // initialised and bound one.
    OnAiryDisc(false, [&](CAiryDiscInterface& airy) {
        airy.SetPinholeDev(position);
        return true;
    });
}

LONG CModelPinhole::GetPinholeByScanSettings() const {
    return OnAiryDisc(LONG(0), [](CAiryDiscInterface& airy) { return airy.GetPinholePosition(); });
}

void CModelPinhole::SetPinholePhysical(double metres) {
    OnAiryDisc(false, [&](CAiryDiscInterface& airy) {
        airy.SetPinholePhysical(metres);
        return true;
    });
}

double CModelPinhole::GetPinholePhysical() const {
    return OnAiryDisc(0.0, [](CAiryDiscInterface& airy) { return airy.GetPinholeMetres(); });
}

bool CModelPinhole::CanSetAiryDisc() const {
    // IsReady comes first, so the configurator is not asked while the pinhole is missing or not
    // initialised.
    return IsReady() && OnAiryDisc(false, [](CAiryDiscInterface& airy) { return airy.HasPinhole(); });
}

bool CModelPinhole::SetAiryDisc(double airyUnits) {
    if (!CanSetAiryDisc())
        return false;
    // True means that the value was handed to the configurator.
    return OnAiryDisc(false, [&](CAiryDiscInterface& airy) {
        airy.SetPinholeAiry(airyUnits);
        return true;
    });
}
