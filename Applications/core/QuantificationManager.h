#pragma once
// The working object of one open quantification and the process-wide manager that hands it around by
// id. A quantification holds its calculation and one element per channel and element of the
// calculation, plus one per math tool; each element keeps its result and recomputes it only when its
// inputs changed. The application creates the manager once at start-up, among its other process-wide
// managers, and destroys it at shut-down; outside that time there is none.

#include "Applications/core/App_QuantiMathTool.h"
#include "Applications/core/QuantSettings.h"
#include "Applications/core/ResourceManager.h"
#include "automation/imagecore/ImageManagerEntryContainer.h"
#include "foundation/LSubject.h"
#include "foundation/LValidObject.h"
#include "imagemodel/NDLUTDescription.h"
#include "platform/wintypes.h"

#include <filesystem>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CApp_QuantiCalculation;
class CApp_QuantiCalculationDescription;

class CApp_Quantification : public CLValidObject<0> {
public:
    class CElementInfo {
    public:
        explicit CElementInfo(CApp_Quantification& owner);
        CElementInfo(const CElementInfo&) = delete;
        CElementInfo& operator=(const CElementInfo&) = delete;
        virtual ~CElementInfo();

        // Recomputes the result when its inputs changed; false when the element is no longer valid.
        virtual bool Update() = 0;
        virtual bool IsValid() const = 0;
        virtual void GetIndices(uint32_t& channel, uint32_t& roi) const = 0;
        virtual void GetName(CString& name) const = 0;
        virtual void GetSettings(SQuantCalcSettings& settings) const = 0;
        virtual void SetSettings(const SQuantCalcSettings& settings) = 0;

        uint32_t GetStamp() const { return m_stamp; }
        COLORREF GetColour() const { return m_colour; }
        bool IsUpdated() const { return m_updated; }
        const CLSubject& GetResults() const { return m_results; }
        const SImageHandleList& GetResultImages() const { return m_images; }
        const CNDLUTDescription& GetLUT() const { return m_lut; }
        // An element with 0 is never recomputed.
        void SetEnabledCount(uint32_t count) { m_enabledCount = count; }

    protected:
        // Advances the element's stamp and its quantification's.
        void AdvanceStamp();

        CApp_Quantification& m_owner;
        uint32_t m_enabledCount = 1;
        uint32_t m_stamp = 1;
        SImageHandleList m_images;
        COLORREF m_colour = 0;
        CNDLUTDescription m_lut;
        bool m_updated = false;
        CLSubject m_results{true};
    };

    // The result of the calculation for one channel and element.
    class CElementInfo_MainCalc : public CElementInfo {
    public:
        CElementInfo_MainCalc(CApp_Quantification& owner, uint32_t channel, uint32_t roi);
        bool Update() override;
        bool IsValid() const override;
        void GetIndices(uint32_t& channel, uint32_t& roi) const override;
        void GetName(CString& name) const override { name = m_settings.text; }
        void GetSettings(SQuantCalcSettings& settings) const override { settings = m_settings; }
        // Keeps the element's name.
        void SetSettings(const SQuantCalcSettings& settings) override;

    private:
        uint32_t m_roi;
        uint32_t m_channel;
        bool m_computed = false;
        uint32_t m_calculationStamp = 0;
        uint32_t m_roiStamp = 0;
        uint32_t m_inputWriteStamp = 0;
        SQuantCalcSettings m_settings;
        SQuantCalcSettings m_lastSettings;
    };

    // The result of one math tool over other elements.
    class CElementInfo_MathTool : public CElementInfo {
    public:
        CElementInfo_MathTool(CApp_Quantification& owner, std::unique_ptr<CApp_QuantiMathTool> tool);
        ~CElementInfo_MathTool() override;
        bool Update() override;
        bool IsValid() const override { return true; }
        void GetIndices(uint32_t& channel, uint32_t& roi) const override { channel = roi = 0; }
        void GetName(CString&) const override {}
        void GetSettings(SQuantCalcSettings&) const override {}
        void SetSettings(const SQuantCalcSettings&) override {}

    private:
        std::unique_ptr<CApp_QuantiMathTool> m_tool;
        std::map<uint32_t, uint32_t> m_inputStamps;
        bool m_inputsComplete = true;
    };

    CApp_Quantification();
    CApp_Quantification(const CApp_Quantification&) = delete;
    CApp_Quantification& operator=(const CApp_Quantification&) = delete;
    ~CApp_Quantification() override;

    // Creates the calculation from the description in place of the previous one.
    void SetCalculation(const CApp_QuantiCalculationDescription& description);
    // Null when there is none or it is no longer valid.
    CApp_QuantiCalculation* GetCalculation() const;
    uint32_t GetStamp() const { return m_stamp; }
    // Advances whenever an update finds samples written into the calculation's inputs.
    uint32_t GetInputWriteStamp() const { return m_inputWriteStamp; }

    virtual int GetChannelCount() const;
    virtual int GetROICount() const;
    // Whether a channel is measured: without, as once the measured images are closed, there is nothing
    // to chart or to calculate with. A calculation over channels needs no region.
    bool HasMeasuredElements() const { return GetChannelCount() > 0; }
    // Empty without a calculation or such an element.
    CString GetROIName(uint32_t roi) const;
    // The id of the first element of that channel and ROI in id order; 0 when there is none.
    virtual uint32_t FindElementInfo(int channel, int roi) const;
    // Null for an id without element.
    virtual const CElementInfo* GetElementInfo(uint32_t id) const;
    bool HasElement(uint32_t id) const { return m_elements.count(id) > 0; }
    uint32_t GetElementStamp(uint32_t id) const;
    virtual bool GetElementData(uint32_t id, CLSubject& results, COLORREF& colour, bool& updated) const;
    bool GetElementResult(uint32_t id, std::vector<LONG>& handles, CNDLUTDescription& lut,
                          COLORREF& colour) const;
    bool GetFirstResultImage(uint32_t id, LONG& handle, CNDLUTDescription& lut, COLORREF& colour) const;
    // A math tool answers 0 and 0.
    bool GetElementIndices(uint32_t id, uint32_t& channel, uint32_t& roi) const;
    virtual bool GetElementName(int channel, int roi, CString& name) const;
    bool GetElementSettings(uint32_t channel, uint32_t roi, SQuantCalcSettings& settings) const;
    // The element of the settings' channel and ROI takes them.
    bool SetElementSettings(const SQuantCalcSettings& settings);
    // The ids of the math-tool elements in id order.
    std::vector<uint32_t> GetMathToolIds() const;

    uint32_t AddMathTool(const CApp_QuantiMathToolDescription& description);
    bool RemoveElement(uint32_t id);
    // Brings the elements to the calculation's counts, then updates each in id order.
    void UpdateAll();
    void SyncElements();

    // The chart's channel and ROI selection, kept for the export.
    void SetChannelSelection(const std::vector<SQuantSelection>& selection) {
        m_channelSelection = selection;
    }
    void SetROISelection(const std::vector<SQuantSelection>& selection) { m_roiSelection = selection; }
    const std::vector<SQuantSelection>& GetChannelSelection() const { return m_channelSelection; }
    const std::vector<SQuantSelection>& GetROISelection() const { return m_roiSelection; }

    // Writes the results as text: with useSelection only the selected channels and ROIs, unless that
    // leaves either list empty; false when the file could not be written.
    bool Export(const std::filesystem::path& file, bool useSelection) const;

private:
    void AdvanceStamp() {
        if (++m_stamp == 0)
            m_stamp = 1;
    }
    uint32_t NextElementId() { return ++m_lastElementId; }
    // Compares the inputs' sample stamps with those of the last update.
    void NoteInputWrites();
    // The id of the pair, kept across shrinking and growing of the counts.
    uint32_t ReserveElementId(uint32_t channel, uint32_t roi);
    void InsertMainElement(uint32_t channel, uint32_t roi);

    std::unique_ptr<CApp_QuantiCalculation> m_calculation;
    std::map<uint32_t, std::unique_ptr<CElementInfo>> m_elements;
    // Keyed on the pair itself: no count of channels or ROIs makes two pairs share a key.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> m_keys;
    uint32_t m_stamp = 1;
    uint32_t m_inputWriteStamp = 0;
    std::vector<uint32_t> m_inputSampleStamps;
    uint32_t m_lastElementId = 0;
    uint32_t m_channelCount = 0;
    uint32_t m_roiCount = 0;
    std::vector<SQuantSelection> m_channelSelection;
    std::vector<SQuantSelection> m_roiSelection;
};

class CApp_QuantificationManager : public TCApp_ResourceManager<CApp_Quantification>,
                                   public CLValidObject<1>,
                                   public TCApp_ProcessWideManager<CApp_QuantificationManager> {
protected:
    bool IsValidResource(const CApp_Quantification* quantification) const override {
        return CApp_Quantification::IsValid(quantification);
    }
};

// Whether the manager exists afterwards; a second call keeps the first manager.
bool CreateQuantificationManager();
CApp_QuantificationManager* GetQuantificationManager();
void DestroyQuantificationManager();
