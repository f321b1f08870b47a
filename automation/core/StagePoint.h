#pragma once
// One remembered position of the motorised stage with the z stack and the timing to scan there, and
// the ordered list of such points that the scan settings and the virtual scanner settings keep; the list
// is what the stage position files ("XYZStagePointDefinitionList") hold.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "store/base/XML_DOMNode.h"

#include <stdexcept>
#include <vector>

struct SStagePoint {
    // Stage steps of the axes 100, 200 and 300; PosZ is 0 without a z axis.
    LONG PosX = 0;
    LONG PosY = 0;
    LONG PosZ = 0;
    // The scanner's own z positioner, in its device units.
    LONG PosZNonStage = 0;
    // 1 the z galvanometer, 2 the z drive, other values no z positioner.
    LONG ZMode = 0;
    LONG Begin = 0;
    LONG End = 0;
    LONG Sections = 1;
    double StepSize = 0.0;
    bool ValidStack = false;
    LONG CycleCount = 1;
    double CycleTime = 0.0;
    double WaitTime = 0.0;
    // Kept and compared with the point, never written to a file.
    std::vector<LONG> ExtraValues;

    // Every field, doubles exactly.
    bool operator==(const SStagePoint&) const = default;

    // A new "XYZStagePointDefinition" element with the point's attributes; the extra values stay out.
    KetraVessamo::CXML_DOMNode ToXML() const;
    // From an element of that name: each field whose attribute is there and parses; the others, and
    // everything for a node of another name, stay as they are.
    void FromXML(const KetraVessamo::CXML_DOMNode& node);
};

class CStagePointList : public std::vector<SStagePoint> {
public:
    // std::invalid_argument for an index outside the list.
    const SStagePoint& GetAt(LONG index) const {
        if (index < 0 || size_t(index) >= size())
            throw std::invalid_argument("stage point index out of range");
        return (*this)[size_t(index)];
    }

    // A new "XYZStagePointDefinitionList" element with one child per point, in order.
    KetraVessamo::CXML_DOMNode ToXML() const;
    // Empties the list, then takes the "XYZStagePointDefinition" children of a list element, each over a
    // default point; other children are skipped.
    void FromXML(const KetraVessamo::CXML_DOMNode& node);
    // The stage position file: the XML declaration, the product, maker and address comments, the list.
    bool SaveToFile(const CString& path) const;
    // False, the list kept, for a file that cannot be read or parsed or whose root is not a list.
    bool LoadFromFile(const CString& path);
};
