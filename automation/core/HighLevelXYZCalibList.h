#pragma once
// The scan field's calibration per zoom step: for each discrete zoom an X and a Y factor that correct
// the nominal pixel size, and one Z factor for the focus axis at every zoom. The scan engine's XYZ
// calibration keeps the current list; the calibration dialog edits a copy. Its XML form is the element
// "HighLevelXYZCalibList", which the calibration files hold.

#include "platform/classlib/CString.h"
#include "store/base/XML_DOMNode.h"

#include <cstdint>
#include <vector>

struct SHighLevelXYZCalibFactors {
    // The entry's key.
    double m_dZoom = 0.0;
    // 1.0 is uncalibrated.
    double m_dXFactor = 1.0;
    double m_dYFactor = 1.0;
};

class CHighLevelXYZCalibList {
public:
    // Entries keep their insertion order; a zoom may occur twice, the first entry of a zoom counts.
    void Add(const SHighLevelXYZCalibFactors& factors) { m_Factors.push_back(factors); }
    // Keeps the Z factor.
    void Clear();
    CHighLevelXYZCalibList& Assign(const CHighLevelXYZCalibList& other);
    // Whether both describe the same zoom steps: the zooms compared exactly, position by position; the
    // factors are not compared.
    bool operator==(const CHighLevelXYZCalibList& other) const;

    // Replaces the first entry of the entry's zoom; false, nothing changed, when the zoom is not listed.
    bool SetFactors(const SHighLevelXYZCalibFactors& factors);
    // The first entry of the zoom; for a zoom not listed, that zoom with factors 1.0.
    void GetFactors(double zoom, SHighLevelXYZCalibFactors& factors) const;
    // X and Y factors back to 1.0; answers the number of entries.
    int32_t ResetFactors();

    const std::vector<SHighLevelXYZCalibFactors>& GetEntries() const { return m_Factors; }
    double GetZFactor() const { return m_dZFactor; }
    void SetZFactor(double factor) { m_dZFactor = factor; }

    KetraVessamo::CXML_DOMNode GetAsXML() const;
    // Empties the list, then reads a list element: its Z factor when the attribute is there, and every
    // entry element over a default entry (zoom 0.0, factors 1.0), so a missing attribute takes the
    // default. A node of another name leaves the list empty.
    void ReadFromXML(const KetraVessamo::CXML_DOMNode& node);
    // The calibration file; false when it cannot be written.
    bool SaveToFile(const CString& path) const;
    // False, the list kept, for a file that cannot be read or parsed or whose root is not a list.
    bool LoadFromFile(const CString& path);

private:
    std::vector<SHighLevelXYZCalibFactors> m_Factors;
    double m_dZFactor = 1.0;
};
