/*
 * Gives ROI-scan regions a snapshot of the bound AOTFs and of the active beam-splitter lines, read
 * from the devices and the configurator at each call, so that nothing is cached here.
 */
#include "scanning/configurators/RoiScanInstrument.h"

#include "devices/logical/Aotf.h"
#include "scanning/core/SwitchedLineSetting.h"
#include "scanning/lowlevel/WelvarConfigurator.h"

std::vector<CRoiAotfInstrument::SAotf> CRoiScanInstrument::GetAotfs() const {
    std::vector<SAotf> aotfs;
    for (const CAotf* aotf : m_aotfs) {
        SAotf& entry = aotfs.emplace_back();
        entry.chaser = aotf->IsChaserAotf();
        entry.intensityDevMin = aotf->GetIntensityDevMin();
        entry.intensityDevMax = aotf->GetIntensityDevMax();
        // Lines keep the AOTF's own index order, each as wavelength and present intensity.
        for (LONG line = 0; line < aotf->GetLaserLineCount(); ++line)
            entry.lines.push_back({aotf->GetLaserLineWavelength(line), aotf->GetLaserLineIntensity(line, 0)});
    }
    return aotfs;
}

bool CRoiScanInstrument::IsSwitchedLineOn() const {
    return CSwitchedLineSetting::IsOn();
}

bool CRoiScanInstrument::IsWelvarActive() const {
    return CWelvarConfigurator::GetInstance()->IsInitialized();
}

std::map<int32_t, int32_t> CRoiScanInstrument::GetWelvarLines() const {
    const CWelvarConfigurator& welvar = *CWelvarConfigurator::GetInstance();
    std::vector<LONG> active;
    welvar.GetActiveLines(active);
    // The map is keyed by wavelength, so the result is sorted by it and holds each wavelength
    // once.
    std::map<int32_t, int32_t> lines;
    for (LONG wavelength : active)
        lines[wavelength] = welvar.GetIntensity(wavelength);
    return lines;
}
