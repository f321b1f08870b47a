#pragma once
// The ROI calculation that every quantification application keeps: it watches five parameters of the
// application (image, ROI set, channels, viewer position, result table), runs its calculation for every
// enabled channel and every region, keeps the numbers in its results table and republishes the table
// with a new stamp after each update.
//
// Table layout: one sub-table per enabled channel ("Result", or "Result of Channel n" for several), in
// it one sub-table per region headed by the region's name whose "CustomData" is the handle of the
// region's result image, in it one entry per quantity of the calculation.
//
// The FRET variant also watches the donor and acceptor images taken before and after the acceptor was
// bleached, and writes the FRET section of a report.

#include "Applications/quantification/App_QuantificationCalc.h"
#include "Applications/quantification/App_QuantificationObsolete.h"
#include "foundation/LObserver.h"

#include <array>
#include <map>
#include <set>

class CROI;

class CApp_QuantCalcROI : public CApp_QuantificationObsolete, public CLObserver {
public:
    explicit CApp_QuantCalcROI(std::unique_ptr<CApp_QuantificationCalc> calculation);
    // Deletes the result images and drops the table from the table manager.
    ~CApp_QuantCalcROI() override;

    // Watches them; the image description gives the image and the second image, the ROI-set
    // description the regions, and the result-table description is rewritten after each update.
    void SetParamIds(uint32_t image, uint32_t roiSet, uint32_t channels, uint32_t position,
                     uint32_t resultTable);
    // The first update after construction reads every input whatever changed.
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    // Drops the tables of channels and regions that are gone or disabled and computes every region
    // that changed, is new or has no result yet; false without a table.
    bool Calculate() override;
    // Up-to-date results, a picture of the image with its regions and a copy of the table, under the
    // node; false when a part could not be added.
    virtual bool AddToReport(const KetraVessamo::CXML_DOMNode& node, CApp_Report& report);

    // 0 when no table manager existed at construction.
    int32_t GetTableId() const { return m_tableId; }
    LONG GetSecondImage() const { return m_secondImage; }

protected:
    CApp_QuantificationCalc* GetCalculation() const { return m_calculation.get(); }
    // Refreshes first; false without a table.
    bool AddResultsToReport(KetraVessamo::CXML_DOMNode node) const;
    // True for an id among the changed ones, and for every id in the first update.
    bool HasChanged(const std::vector<uint32_t>& changedIds, uint32_t id) const;
    // The cycle that only tells of the table description this object wrote itself.
    bool IsOwnRepublication(const CLSubject& subject, const std::vector<uint32_t>& changedIds) const;

private:
    // The regions whose parameter is new or holds another value since the last call.
    std::set<CString> TakeChangedRegions();
    void Prune(CApp_QuantTable_TableAccess& root, int32_t channels, int32_t regions);
    bool FillEntry(int32_t region, int32_t channel, CApp_QuantTable_TableAccess& table);

    std::unique_ptr<CApp_QuantificationCalc> m_calculation;
    int32_t m_tableId = 0;
    LONG m_secondImage = 0;
    uint32_t m_imageId = 0;
    uint32_t m_roiSetId = 0;
    uint32_t m_channelsId = 0;
    uint32_t m_positionId = 0;
    uint32_t m_resultTableId = 0;
    bool m_force = true;
    TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription m_published;
    std::map<CString, TCApp_ResourceManager<CROI>::SResourceDescription> m_seenRegions;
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
    bool AddToReport(const KetraVessamo::CXML_DOMNode& node, CApp_Report& report) override;

private:
    std::array<uint32_t, 4> m_imageIds{};
    CApp_QuantificationCalc_FRET_ROI_Analyse::SImages m_images;
};
