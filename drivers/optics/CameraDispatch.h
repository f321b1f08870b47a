#pragma once
// The base of every camera driver: the driver base with the driver's own dispatch interface I, whose
// first members, the adapter and sensor-format properties, every camera driver answers alike from its
// CCameraOptics. A put of an unknown index changes nothing and still succeeds.

#include "devices/framework/PhysicalDevice.h"
#include "devices/framework/PropertyChoices.h"
#include "drivers/optics/CameraOptics.h"
#include "platform/classlib/Archive.h"

template <class I> class CCameraDispatch : public CDeviceDispatch<CPhysicalDevice, I> {
public:
    HRESULT get_CMountInterface(LONG* value) override {
        return this->GetAutomationValue(value, m_optics.GetMountIndex());
    }
    HRESULT put_CMountInterface(LONG value) override {
        return Change([&] { m_optics.SetMountIndex(value); });
    }
    HRESULT get_CMountInterface_Choices(VARIANT* choices) override {
        return Choices(choices, CCameraOptics::GetMountChoices);
    }
    HRESULT get_CCD_SensorSize(LONG* value) override {
        return this->GetAutomationValue(value, m_optics.GetSensorIndex());
    }
    HRESULT put_CCD_SensorSize(LONG value) override {
        return Change([&] { m_optics.SetSensorIndex(value); });
    }
    HRESULT get_CCD_SensorSize_Choices(VARIANT* choices) override {
        return Choices(choices, CCameraOptics::GetSensorChoices);
    }

protected:
    // The start of every camera record: its version word (on loading the one read, refused above the
    // highest with 0x2000200A naming the device), then the driver base's record.
    DWORD SerializeStart(CArchive& archive, DWORD highest, const wchar_t* unit) {
        if (archive.IsStoring()) {
            archive << highest;
            CPhysicalDevice::Serialize(archive);
            return highest;
        }
        const DWORD version = ReadArchiveVersion(archive, highest, unit, this->GetName());
        CPhysicalDevice::Serialize(archive);
        return version;
    }

    CCameraOptics m_optics;

private:
    template <class Body> HRESULT Change(Body&& body) {
        return this->AutomationCall([&] {
            body();
            return S_OK;
        });
    }
    HRESULT Choices(VARIANT* out, void (*fill)(CPropertyChoices&)) {
        return this->AutomationCall([&] {
            if (!out)
                return E_POINTER;
            CPropertyChoices choices;
            fill(choices);
            choices.GetAsVariant(out);
            return S_OK;
        });
    }
};
