#pragma once
// The properties of images as an XML report that a browser shows through its style sheet: each image's
// name, size and scan mode, its dimensions and sample range, and every scanner and hardware parameter it
// was scanned with, turned into operator texts by the converters.

#include "imagetools/framework/core/ImageAnalyser.h"
#include "proppages/PropertyAnalyzer.h"
#include "store/base/XML_DOMDocument.h"
#include "store/base/XML_DOMNode.h"

#include <memory>
#include <vector>

class CNDMultiDimImage;

struct SConverterEntry {
    CString pattern;
    std::unique_ptr<CPropertyAnalyzer> converter;
    bool show = false;
};

class CXMLImageProperties {
public:
    static constexpr const wchar_t* kLogoName = L"Logo.jpg";

    // The path ends in ".xml"; the resource folder holds the style sheet and, below "Images/", the logo.
    CXMLImageProperties(const CString& xmlPath, const CString& resourceFolder, const CString& styleSheet);
    virtual ~CXMLImageProperties() = default;
    CXMLImageProperties(const CXMLImageProperties&) = delete;
    CXMLImageProperties& operator=(const CXMLImageProperties&) = delete;

    // Appends an "Image" element; an invalid image adds nothing.
    void AddImageSection(const CNDMultiDimImage* image);
    // Writes the indented report to the target (null: the constructor's path) with the style sheet and
    // the logo beside it, never replacing files there; false when the report could not be written.
    bool Save(const CString* target = nullptr);
    // Deletes the report, the style sheet and the logo from the report's folder; true when the last
    // deletion succeeded.
    bool RemoveFiles() const;

    const CString& GetStyleSheet() const { return m_styleSheet; }
    // The report's text with every tag on a line of its own, indented by one tab per level, lines
    // ending in CR LF.
    static std::string Indent(const std::string& raw);

private:
    void CreateConverters();
    void AddDimensionsSection();
    void AddVoxelInfo();
    void AddScannerSections();
    void AddHardwareSections();
    static void AddParameterElement(KetraVessamo::CXML_DOMNode& parent, const wchar_t* name,
                                    const SPropertyText& text);
    bool ConvertScannerRecord(const CScannerSettingRecord& record, SPropertyText& result) const;
    bool ConvertFilterRecord(const CFilterSettingRecord& record, SPropertyText& result) const;
    // The entry that decides for the description; null when none matches.
    const SConverterEntry* FindEntry(const CString& description) const;
    // The converter listed for the description, the plain analyzer when none is, null when hidden.
    CPropertyAnalyzer* AnalyzerFor(const CString& description, CPropertyAnalyzer& plain) const;

    KetraVessamo::CXML_DOMDocument m_document;
    CString m_xmlPath;
    CImageAnalyser m_analyser;
    KetraVessamo::CXML_DOMNode m_root;
    KetraVessamo::CXML_DOMNode m_image;
    CString m_resourceFolder;
    CString m_styleSheet;
    std::vector<SConverterEntry> m_converters;
};
