#pragma once
// How the scan data source delivers the lines of a scan: line by line or in bursts. This form offers
// no burst modes yet; it keeps the data source's free burst ratio in the scan properties' archive.

class CArchive;

class CBurstConfigurator {
public:
    void Initialize() {}
    void ClearModes() {}
    // Chooses the data source's mode from the frame time in the mode "Automatic"; not offered here.
    void UpdateAutomaticBurst() {}
    // Version 1000, then the free burst ratio (10 without a data source). Loading takes the ratio
    // whatever the version and hands it to an initialised data source.
    void Serialize(CArchive& archive);
};
