#pragma once
// The ROI calculation that every quantification application keeps: it watches five parameters of the
// application (image, ROI set, channels, viewer position, result table), hands them to the older
// quantification object, which keeps the results table for every enabled channel and region, and
// republishes the table with a new stamp after each update.
//
// The FRET variant also watches the donor and acceptor images taken before and after the acceptor was
// bleached, and writes the FRET section of a report.

#include "Applications/quantification/App_QuantificationCalc.h"
#include "Applications/quantification/App_QuantificationObsolete.h"
#include "foundation/LObserver.h"

#include <array>

class CApp_QuantCalcROI : public CApp_QuantificationObsolete, public CLObserver {
public:
    explicit CApp_QuantCalcROI(std::unique_ptr<CApp_QuantificationCalc> calculation);

    // Watches them; the image description gives the image and the second image, the ROI-set
    // description the regions, and the result-table description is rewritten after each update.
    void SetParamIds(uint32_t image, uint32_t roiSet, uint32_t channels, uint32_t position,
                     uint32_t resultTable);
    // The first update after construction reads every input whatever changed.
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    LONG GetSecondImage() const { return m_secondImage; }

protected:
    // True for an id among the changed ones, and for every id in the first update.
    bool HasChanged(const std::vector<uint32_t>& changedIds, uint32_t id) const;
    // The cycle that only tells of the table description this object wrote itself.
    bool IsOwnRepublication(const CLSubject& subject, const std::vector<uint32_t>& changedIds) const;

private:
    LONG m_secondImage = 0;
    uint32_t m_imageId = 0;
    uint32_t m_roiSetId = 0;
    uint32_t m_channelsId = 0;
    uint32_t m_positionId = 0;
    uint32_t m_resultTableId = 0;
    bool m_force = true;
    TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription m_published;
};

class CApp_QuantCalcROI_FRET_Analyse : public CApp_QuantCalcROI {
public:
    CApp_QuantCalcROI_FRET_Analyse();

    void SetParamIds(uint32_t image, uint32_t donorPre, uint32_t donorPost, uint32_t acceptorPre,
                     uint32_t acceptorPost, uint32_t roiSet, uint32_t channels, uint32_t position,
                     uint32_t resultTable);
    // New donor or acceptor images start the results afresh.
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    // The four images, the efficiency equation, the efficiency image and the table; false at the
    // first part that could not be added.
    bool WriteReport(CApp_Report& report, const KetraVessamo::CXML_DOMNode& node) override;

private:
    std::array<uint32_t, 4> m_imageIds{};
    CApp_QuantificationCalc_FRET_ROI_Analyse::SImages m_images;
};
