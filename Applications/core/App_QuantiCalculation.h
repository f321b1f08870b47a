#pragma once
// The base of every quantification calculation: the elements it quantifies (the selected regions,
// then extra elements such as the whole frame), the number of channels its inputs offer, and the change
// count that the element infos compare with the value they last saw. The descriptions create a
// calculation where only its class is known.

#include "Applications/core/App_QuantiROIManager.h"
#include "Applications/core/QuantSettings.h"
#include "foundation/LValidObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class CLSubject;
class CNDLUTDescription;
class CImageManagerEntryContainer;
using SImageHandleList = CImageManagerEntryContainer;

class CApp_QuantiCalculation : public CLValidObject<0> {
public:
    // The colour of the "Whole Frame" element.
    static constexpr COLORREF kWholeFrameColour = 0x00C6CACC;

    CApp_QuantiCalculation();
    ~CApp_QuantiCalculation() override;

    virtual CString GetName() const = 0;
    // Computes the results of the element and channel into the caller's result images, LUT, named
    // values and settings; in place, only the values of the existing result are evaluated again.
    virtual bool Calculate(uint32_t element, uint32_t channel, SImageHandleList& results,
                           CNDLUTDescription& lut, CLSubject& values, SQuantCalcSettings& settings,
                           bool inPlace) = 0;

    // The regions of the element list, then the extra elements.
    uint32_t GetElementCount() const;
    // False past the last element.
    bool GetElementDescription(uint32_t element, SElementDescription& description) const;
    // The description's name alone, without the stamp that sums the element's regions.
    bool GetElementName(uint32_t element, CString& name) const;
    uint32_t GetChangeCount() const { return m_nChangeCount; }
    // For each input image its stored image and the write stamp of its samples: samples written into
    // an input in place change them, which the change count does not follow. Empty without inputs.
    virtual std::vector<uint32_t> GetInputSampleStamps() const { return {}; }
    // The frame shown: the element list's regions are those of its tracks at this frame.
    void SetCurrentFrame(uint32_t frame, bool includeSkipped) {
        m_elementList.SetCurrentFrame(frame, includeSkipped);
    }
    uint32_t GetChannelCount() const { return m_nChannelCount; }

protected:
    CQuantElementList& GetElementList() { return m_elementList; }
    const CQuantElementList& GetElementList() const { return m_elementList; }
    std::vector<SElementDescription>& GetExtraElementList() { return m_extraElements; }
    void SetChannelCount(uint32_t count) { m_nChannelCount = count; }
    // One change; a count that wraps to 0 becomes 1.
    void AdvanceChangeCount() {
        if (++m_nChangeCount == 0)
            m_nChangeCount = 1;
    }
    // The parameter setters' step: a value that differs is stored and counted as one change.
    template <class Value> void ChangeParameter(Value& parameter, Value value) {
        if (IsChange(parameter, value)) {
            parameter = value;
            AdvanceChangeCount();
        }
    }
    // The "Whole Frame" element, whose stamp follows the change count.
    SElementDescription WholeFrameElement() const {
        return {L"Whole Frame", m_nChangeCount, kWholeFrameColour};
    }

private:
    // A floating-point value compares unequal when either is NaN, so a NaN always counts as a change.
    template <class Value> static bool IsChange(const Value& stored, const Value& value) {
        return !(stored == value);
    }

    CQuantElementList m_elementList;
    std::vector<SElementDescription> m_extraElements;
    uint32_t m_nChangeCount = 0;
    uint32_t m_nChannelCount = 0;
};

class CApp_QuantiCalculationDescription : public CLValidObject<0> {
public:
    virtual std::unique_ptr<CApp_QuantiCalculation> Create() const = 0;
};

template <class T> class TCApp_QuantiCalculationDescription : public CApp_QuantiCalculationDescription {
public:
    std::unique_ptr<CApp_QuantiCalculation> Create() const override { return std::make_unique<T>(); }
};

// Hands a copy of its parameter to every calculation it creates.
template <class T, class P>
class TCApp_QuantiCalculationWithParamDescription : public CApp_QuantiCalculationDescription {
public:
    explicit TCApp_QuantiCalculationWithParamDescription(const P& parameter) : m_parameter(parameter) {}
    std::unique_ptr<CApp_QuantiCalculation> Create() const override {
        return std::make_unique<T>(m_parameter);
    }

private:
    P m_parameter;
};
