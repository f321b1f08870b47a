#pragma once
// The second generation of the serial micro-controller boards: its start-up commands, its motor,
// calibration-point, device-parameter and mirror-pair commands, the backup of its calibration data in
// an INI text file, and the system's photo diode.

#include "devices/logical/DrvPhotoDiode.h"
#include "drivers/scanhead/core/CalibrationExport.h"
#include "drivers/transport/DrvV24MicroControllerBase.h"

#include <array>
#include <filesystem>

class CDrvMicroControllerV2
    : public IDrvPhotoDiode,
      public CMicroControllerDispatch<CDrvV24MicroControllerBase, IDrvMicroControllerV2>,
      public ICalibrationExport {
    DECLARE_SERIAL(CDrvMicroControllerV2)
public:
    static constexpr LONG kDeviceCount = 28;
    static constexpr LONG kMirrorPairCount = 4;
    static constexpr LONG kMotorCount = 18;

    CDrvMicroControllerV2();

    void Serialize(CArchive& archive) override;
    void OnLinkChanged() override;
    void DeInitialize() override;
    void Initialize() override;
    void CheckInitialized(bool noCheck) const override;
    // Initialises the board's greeting first when needed; an error is shown, not thrown.
    void DeleteAllMotors() override;

    std::array<LONG, 3> GetFirmwareVersion();
    LONG GetNumCalPoints(LONG device);
    std::pair<LONG, double> GetCalPoint(LONG device, LONG index);
    // The board's parameter lines of the device, beginning with CR LF.
    CString ListDevParams(LONG device);
    void ClearAllCalPoints(LONG device);
    void SetCalPoint(LONG device, LONG index, LONG position, double value);
    void SetDevParam(LONG device, const CString& name, const CString& value);
    void SetMirrorPairCal(LONG pair, LONG entry, double a, double b, double c);
    void SaveParameters();
    void SendIas();

    // Writes every calibration point, device parameter and mirror-pair entry of the board; the header
    // (the program's version) becomes the second comment line.
    void ExportCalibration(std::ostream& file, const CString& header) override;
    // Writes the file's data into the board's working memory. Throws a plain code: 1 a missing
    // NumDevices or a DeviceID missing or outside 0-27, 2 a missing NumCalibPoints, 3 a CalibPoint that
    // is not two numbers, a parameter value that is not one printable token, or a MirrorPairID missing or
    // outside 1-4, 4 a CalibEntry that is not three numbers.
    void ImportCalibration(const std::filesystem::path& path);

    // IDrvPhotoDiode.
    LONG GetMinRaw() override { return 0; }
    LONG GetMaxRaw() override { return 255; }
    // The truncated mean of five readings.
    LONG ReadRaw() override;
    void Update() override {}
    double ToValue(LONG raw) override { return double(raw); }

private:
    // The command with its busy waits: before, and after when asked.
    CString Command(const CString& command, bool check, bool waitAfter);
};
