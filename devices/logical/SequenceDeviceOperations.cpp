/*
 * Carries recorded scan settings over to the devices and the image: AOTF line intensities for line
 * multiplexing, the bands and detector values of the image channels, and the devices of the WELVAR
 * configurator. Devices come from the current scan path and the values from the filter setting of
 * the sequence configuration, where records are matched by key and wavelength.
 */
#include "devices/logical/SequenceDeviceOperations.h"

#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/ScanPath.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "foundation/QuantityRange.h"
#include "imagemodel/NDChannelAttachment.h"
#include "scanning/core/ScanEngineFace.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/core/SequenceConfiguration.h"
#include "scanning/core/WelvarConfiguratorBase.h"

#include <algorithm>

LONG BuildLineMuxAotfs(const CSequenceConfiguration& configuration, CLineMuxAotfArray& aotfs) {
    std::vector<CFilterSettingRecord> records;
    {
        // The records are copied inside this block so that the lock is released before any device
        // is asked.
        const CFilterSetting& setting = configuration.GetFilterSetting();
        std::lock_guard lock(setting.GetLock());
        for (const auto& [key, record] : setting)
            if (key.Find(L"CAotf") >= 0)
                records.push_back(record);
    }
    CAotfArray devices;
    GetAotfs(devices);
    for (CAotf* aotf : devices) {
        // Each AOTF gets an entry even when no line matches. Entries are appended to what the
        // caller's array already holds, and the returned count includes those.
        CLineMuxAotf entry;
        for (LONG line = 0; line < aotf->GetLaserLineCount(); ++line) {
            const DWORD wavelength = DWORD(aotf->GetLaserLineWavelength(line));
            // The first record with the same whole-number wavelength wins; a line without one is
            // skipped.
            const auto record =
                std::find_if(records.begin(), records.end(),
                             [&](const CFilterSettingRecord& r) { return r.m_dwData == wavelength; });
            if (record == records.end())
                continue;
            double percent = 0.0;
            record->m_Variant.GetAsDouble(percent);
            if (entry.SetLine(size_t(line), line, aotf->PhysicalToDevIntensity(percent)))
                entry.SetAotf(aotf);
        }
        aotfs.push_back(entry);
    }
    return LONG(aotfs.size());
}

bool FillImageChannelInfo(const CSequenceConfiguration& configuration, CNDChannelAttachment& image) {
    return FillImageChannelInfo(configuration, image, GetDetectionUnits(), GetSpectrophotometerUnits());
}

bool FillImageChannelInfo(const CSequenceConfiguration& configuration, CNDChannelAttachment& image,
                          const CDetectionUnitArray& detectionUnits,
                          const CSpectrophotometerUnitArray& spectrophotometerUnits) {
    const CFilterSetting& setting = configuration.GetFilterSetting();
    // New bands go behind those the image already has. The number rises only for recorded units,
    // so with 2 bands present and units 0 and 2 recorded, bands 2 and 3 are filled without a gap.
    int32_t channel = image.GetBandCount();
    for (size_t i = 0; i < spectrophotometerUnits.size(); ++i) {
        // The two lists are paired by position, so both have to be in the same channel order.
        CDetectionUnit* unit = detectionUnits.GetAt(i);
        CQuantity highVoltage;
        CQuantity offset;
        if (!unit || !unit->GetRecordedValues(setting, highVoltage, offset))
            continue;
        CQuantityRange band{CQuantity(), CQuantity()};
        spectrophotometerUnits[i]->GetWavelengthRangeFromSetting(setting, band);
        image.SetBand(channel, band.GetMinimum(), band.GetMaximum());
        image.SetHighVoltage(channel, highVoltage);
        image.SetOffset(channel, offset);
        ++channel;
    }
    return true;
}

void AttachWelvarDevices(CWelvarConfiguratorBase& configurator) {
    CAotf* welvar = GetWelvar();
    configurator.SetWelvar(welvar);
    CAOTFCrystalArray crystals;
    GetWelvarCrystals(crystals);
    configurator.SetCrystals(std::vector<CAOTFCrystal*>(crystals.begin(), crystals.end()));
    // The configurator has been given the null pointer by now, but without a device it gets no
    // subscriptions and is not set ready.
    if (!welvar)
        return;
    configurator.Subscribe(typeid(TM_HW_Aotf), kSubscribeDirect);
    configurator.Subscribe(typeid(TM_SCN_SequentialModeOff), kSubscribeDirect);
    configurator.PrepareChannelPool();
    configurator.BuildCrystalLines();
    if (const CScanEngineFace* engine = CScanEngineFace::GetInstance())
        configurator.SetScanSettingsValue(engine->GetWelvarSettingsValue());
    // Comes last, once lines and settings are in place.
    configurator.SetReady(true);
}
