#pragma once
// Readable descriptions of how the images of a wizard's measurement were scanned, for the wizard
// reports: a "Parameter" element with one "ScanInfos" section per image role, each holding "ScanInfo"
// rows (objective, speed, format, averages, zoom) and the lists of lasers and detectors with their
// bands, read from the settings stored with the image.

#include "platform/classlib/CString.h"
#include "store/base/XML_DOMDocument.h"

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CNDMultiDimImage;

class CApp_Analysator_Application_Images {
public:
    CApp_Analysator_Application_Images() = default;
    CApp_Analysator_Application_Images(const CApp_Analysator_Application_Images&) = delete;
    CApp_Analysator_Application_Images& operator=(const CApp_Analysator_Application_Images&) = delete;
    virtual ~CApp_Analysator_Application_Images() = default;

    // A new document whose root is "Parameter" with "Brief" = "Hardware Parameters".
    virtual void Reset();
    // Appends a deep copy of the description to the node (of another document); false without a root
    // or a node.
    virtual bool AppendTo(KetraVessamo::CXML_DOMNode& node) const;

protected:
    // A "ScanInfos" section of that mode under the root; empty without a root.
    KetraVessamo::CXML_DOMNode AddSection(const CString& mode);
    // The full rows of the image; nothing for a missing section or an image that is not valid.
    static void WriteScanInfo(KetraVessamo::CXML_DOMNode& section, const CNDMultiDimImage* image);
    // The bleach rows; without a count, the product of the image's line and frame averages.
    static void WriteBleachInfo(KetraVessamo::CXML_DOMNode& section, const CNDMultiDimImage* image,
                                std::optional<int32_t> frames);
    static void WritePostBleachInfo(KetraVessamo::CXML_DOMNode& section, const CNDMultiDimImage* image,
                                    int32_t frames);

private:
    std::unique_ptr<KetraVessamo::CXML_DOMDocument> m_document;
    KetraVessamo::CXML_DOMNode m_root;
};

// The FRET acceptor-bleach wizard's images: the pre- and post-bleach image and the bleach image.
class CApp_Analysator_FRET_AB_Images : public CApp_Analysator_Application_Images {
public:
    CApp_Analysator_FRET_AB_Images() { Reset(); }
    void Reset() override;
    void AddImage(const CNDMultiDimImage* image);
    void AddBleachImage(const CNDMultiDimImage* image);

private:
    KetraVessamo::CXML_DOMNode m_prePostSection;
    KetraVessamo::CXML_DOMNode m_bleachSection;
};

// The FRET sensitized-emission wizard's sequential image.
class CApp_Analysator_FRET_SE_Images : public CApp_Analysator_Application_Images {
public:
    CApp_Analysator_FRET_SE_Images() { Reset(); }
    void Reset() override;
    void AddImage(const CNDMultiDimImage* image);

private:
    KetraVessamo::CXML_DOMNode m_sequentialSection;
};

// The FRAP, FRAP-XT and FLIP wizards' images; each section is made by its first write, under the name
// of that write.
class CApp_Analysator_FRAP_Images : public CApp_Analysator_Application_Images {
public:
    static constexpr int32_t kPostBleachSections = 3;

    CApp_Analysator_FRAP_Images() { Reset(); }
    void Reset() override;
    void AddImage(const CNDMultiDimImage* image, const CString& sectionName);
    void AddBleachImage(const CNDMultiDimImage* image, const CString& sectionName, int32_t frames);
    // Index 0 to 2; another index writes nothing.
    void AddPostBleachImage(const CNDMultiDimImage* image, const CString& sectionName, int32_t frames,
                            int32_t index);

private:
    KetraVessamo::CXML_DOMNode& Section(KetraVessamo::CXML_DOMNode& section, const CString& name);

    KetraVessamo::CXML_DOMNode m_generalSection;
    std::array<KetraVessamo::CXML_DOMNode, kPostBleachSections> m_postBleachSections;
    KetraVessamo::CXML_DOMNode m_bleachSection;
};

// A "Parameter" element of the brief with one "ScanInfos" section of the mode holding the rows (name,
// value), in the layout of the descriptions above, appended to the node; false without a node.
bool AppendParameterSection(KetraVessamo::CXML_DOMNode& node, const CString& brief, const CString& mode,
                            const std::vector<std::pair<CString, CString>>& rows);
