#pragma once
// The FRET sensitized-emission wizard's validator: the wizard's parameters, its four steps, the wizard's
// regions per calibration mode, the quantification that measures them and the calibration file. Opening
// takes the scan to 12 bits when the scanner offers them; closing gives back the depth it found and the
// instrument without the wizard's sequential methods and working files.

#include "Applications/bleachwizards/App_WizSubValidator_FRET_SEM.h"
#include "imagemodel/OwnedImage.h"
#include "store/base/XML_DOMNode.h"

#include <memory>

class CApp_Report;
class CApp_ROISet;
class CApp_SubValidator_QuantOneSingleImage;
class CApp_SubValidator_TabelCreate;
class CNDMultiDimImage;
struct SFRETSensParameters;

class CApp_Validator_FRET_SEM : public CApp_Validator_Wizard {
public:
    // The steps by their place in the creation order.
    enum EStep : size_t { eSetDonor, eAcquisition, eCalibrate, eCalc, kStepCount };

    CApp_Validator_FRET_SEM();
    ~CApp_Validator_FRET_SEM() override;

    bool Initialise() override;
    bool Reset() override;

    // Read by the dye step while it is current; elsewhere nothing changes and the answer is true.
    bool LoadConfiguration(const CString& path);
    // The configuration file with the donor's and the acceptor's settings beside it. A setting that
    // cannot be read or written is shown with the hint which button makes it, and nothing more is
    // written; the answer is the outcome.
    bool SaveConfiguration(const CString& path);
    // Empties the wizard's regions and the regions kept for every calibration mode.
    void ClearROIs();
    // The factors and backgrounds from and into the calibration file; a failure is shown and changes
    // nothing.
    bool LoadCalibration(const CString& path);
    bool SaveCalibration(const CString& path);
    // What the FRET image tool is given: the factors, no backgrounds, the thresholds and the
    // visualisation factor of the image asked for.
    SFRETSensParameters FRETImageParameters(bool efficiency) const;
    // The FRET or efficiency image of a three- or four-channel image, smoothed first when
    // "FilterBeforCalc" asks; null when the image cannot be computed.
    OwnedImage ComputeFRETImage(CNDMultiDimImage& source, bool efficiency) const;
    // The image smoothed in x and y with a kernel of 7; null when the filter fails.
    static OwnedImage FilterImage(CNDMultiDimImage& source);
    // The report's part: the picture of every channel and the FRET and efficiency pictures, the
    // efficiencies per frame and region, the calculation's factors and backgrounds, and the description
    // of the active viewer's image; without a valid image "No valid data for creating a report" shows
    // after the rest was written. Answers whether the image was valid.
    bool WriteReport(CApp_Report& report, KetraVessamo::CXML_DOMNode& node);
    // Whether the active viewer shows a valid image, so that a report can describe it.
    bool HasReportData() const;
    bool WriteReportImages(CApp_Report& report, const KetraVessamo::CXML_DOMNode& node);
    // Abandoned (false) when the calculation refuses a result.
    bool WriteEfficiencyTable(KetraVessamo::CXML_DOMNode& node) const;
    bool WriteCalculationParameters(KetraVessamo::CXML_DOMNode& node) const;
    // The newest image of the active experiment, when it carries no measurement yet, becomes the FRET
    // acquisition's: tagged with the measurement id, the factors and backgrounds, and named
    // "FRET_SE_NN". False when there is no such image.
    bool TagAcquisitionImage();
    // The image handle under which the wizard's view shows the active viewer's image.
    LONG GetImageHandle() const { return m_imageHandle; }

    const SFretSemParamIds& GetSemIds() const { return m_ids; }
    CApp_PersistentInformation_FRET_SEM& GetRecord() const { return *m_record; }
    uint32_t GetStepNumber(EStep step) const { return m_steps[step]; }
    uint32_t GetPageId(EStep step) const { return m_pageIds[step]; }
    CApp_ROISet& GetROISet() const { return *m_roiSet; }

protected:
    void Check() override;
    bool AddOwnParameters() override;
    bool CreateStepValidators() override;
    bool BuildStepTables(std::vector<uint32_t>& stepOrder, std::vector<uint32_t>& accessibleSteps) override;

private:
    template <typename T> T Value(size_t index, T fallback = T()) const {
        GetSubject()->GetValue(m_ids[index], fallback);
        return fallback;
    }
    void KeepTwelveBits();
    // The wizard's view takes the active viewer's image; in the FRET mode it follows the newest frame of
    // the acquisition that runs.
    void FollowActiveImage(bool scanEnded);
    void ShowFrame(int32_t frame);
    void UpdateCalculation();
    // The wizard's regions from the list kept for the mode, published with their new stamp.
    void ShowRegionsOf(int32_t mode);
    void PublishRegions();
    CApp_QuantiCalculation_FRETSensitizedEmission* Calculation() const;

    std::shared_ptr<CApp_WizardInstrument> m_scanner;
    CApp_PersistentInformation_FRET_SEM* m_record;
    SFretSemParamIds m_ids;
    std::array<uint32_t, kStepCount> m_steps{};
    // Dyes, acquisition, calibration, calculation.
    std::array<uint32_t, kStepCount> m_pageIds{1, 2, 3, 4};
    std::unique_ptr<CApp_ROISet> m_roiSet;
    int32_t m_roiSetResourceId = 0;
    std::unique_ptr<CApp_SubValidator_QuantOneSingleImage> m_quantification;
    std::unique_ptr<CApp_SubValidator_TabelCreate> m_table;
    int32_t m_lastMode = 0;
    uint32_t m_lastRegionStamp = 0;
    int32_t m_lastScanEndCount = 0;
    LONG m_imageHandle = 0;
    bool m_lastJobRunning = false;
    // The view follows the acquisition's newest frame from its start to the end of its scan.
    bool m_tracking = false;
    int32_t m_framesAtStart = 0;
    int32_t m_scansSeen = 0;
};
