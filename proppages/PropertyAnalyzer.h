#pragma once
// Display texts for the setting records stored with an image: the analyzer shows a record as stored, each
// converter knows one kind of scan or hardware parameter and rewrites its name, value and unit for the
// operator, or hides it. Also the texts that describe an image's dimensions, data size and first stamp.

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "platform/classlib/CString.h"

#include <cstdint>

class CImageAnalyser;

struct SPropertyText {
    CString Name;
    CString Key;
    CString Value;
    CString Unit;
};

class CPropertyAnalyzer {
public:
    virtual ~CPropertyAnalyzer() = default;

    // True when the record is to be shown; the texts then describe it.
    virtual bool AnalyseFilterRecord(const CFilterSettingRecord& record);
    virtual bool AnalyseScannerRecord(const CScannerSettingRecord& record);
    virtual void GetResult(SPropertyText& result) const { result = m_text; }

protected:
    // Description and value text both present.
    static bool PassesCommonTest(const CString& description, const CLVariant& value);
    // The texts as stored: description, key, value text and the given unit.
    void SetDefaults(const CString& description, const CString& key, const CLVariant& value,
                     const CString& unit);
    // A length in metres with an automatic prefix.
    static CString FormatLength(const CLVariant& value);
    static double AsDouble(const CLVariant& value);

    SPropertyText m_text;
};

class CConvertPinhole : public CPropertyAnalyzer {
public:
    bool AnalyseScannerRecord(const CScannerSettingRecord& record) override;
};

class CConvertVoxelSize : public CPropertyAnalyzer {
public:
    bool AnalyseScannerRecord(const CScannerSettingRecord& record) override;
};

class CConvertZoom : public CPropertyAnalyzer {
public:
    bool AnalyseScannerRecord(const CScannerSettingRecord& record) override;
};

class CConvertScanDirection : public CPropertyAnalyzer {
public:
    bool AnalyseScannerRecord(const CScannerSettingRecord& record) override;
};

class CConvertStepSize : public CPropertyAnalyzer {
public:
    bool AnalyseScannerRecord(const CScannerSettingRecord& record) override;
};

class CConvertSections : public CPropertyAnalyzer {
public:
    bool AnalyseScannerRecord(const CScannerSettingRecord& record) override;
};

// Remembers for the whole report whether the image was scanned sequentially.
class CConvertSequential : public CPropertyAnalyzer {
public:
    bool AnalyseScannerRecord(const CScannerSettingRecord& record) override;

private:
    bool m_sequential = false;
};

// One "Cycle Time" line from all delay records of the image; every later delay record is hidden.
class CConvertDelay : public CPropertyAnalyzer {
public:
    explicit CConvertDelay(const CImageAnalyser& image) : m_image(image) {}
    bool AnalyseScannerRecord(const CScannerSettingRecord& record) override;

private:
    const CImageAnalyser& m_image;
    bool m_done = false;
};

// Scanner records of the image size; the report's table hides them.
class CConvertImageSize : public CPropertyAnalyzer {};

class CConvertStage : public CPropertyAnalyzer {
public:
    bool AnalyseFilterRecord(const CFilterSettingRecord& record) override;
};

class CConvertScanFieldRotation : public CPropertyAnalyzer {
public:
    bool AnalyseFilterRecord(const CFilterSettingRecord& record) override;
};

class CConvertAOTF : public CPropertyAnalyzer {
public:
    bool AnalyseFilterRecord(const CFilterSettingRecord& record) override;
};

class CConvertPMT : public CPropertyAnalyzer {
public:
    bool AnalyseFilterRecord(const CFilterSettingRecord& record) override;
};

class CConvertFW : public CPropertyAnalyzer {
public:
    bool AnalyseFilterRecord(const CFilterSettingRecord& record) override;
};

class CConvertScanActuator : public CPropertyAnalyzer {
public:
    bool AnalyseFilterRecord(const CFilterSettingRecord& record) override;
};

// A plain number recorded without its unit: the scan speed in Hz, a laser's wavelength in nm.
class CConvertWithUnit : public CPropertyAnalyzer {
public:
    explicit CConvertWithUnit(const wchar_t* unit) : m_unit(unit) {}
    bool AnalyseFilterRecord(const CFilterSettingRecord& record) override;

private:
    CString m_unit;
};

// Spectral mirror lines, shown only for detectors that were active.
class CConvertSPMirror : public CPropertyAnalyzer {
public:
    explicit CConvertSPMirror(const CImageAnalyser& image) : m_image(image) {}
    bool AnalyseFilterRecord(const CFilterSettingRecord& record) override;

private:
    const CImageAnalyser& m_image;
};

struct SDimensionText {
    CString Name;
    CString LogicalSize;
    CString PhysicalLength;
    CString PhysicalOrigin;
    CString Unit;
};

// A scanner record's value as "%d Bit".
bool AnalyseBitDepthRecord(const CScannerSettingRecord& record, SPropertyText& result);
CString FormatDataSize(uint32_t bytes);
// "No Time" without a stamp of the first frame.
CString FormatFirstTimeStamp(const CImageAnalyser& image);
// False for a dimension that is not shown (the channels).
bool FormatDimension(const CImageAnalyser& image, const CString& code, int32_t elements, double length,
                     double origin, const CString& unit, SDimensionText& result);
// Whether a detector named in the text (its number, as in "PMT 2") was active.
bool IsDetectorActive(const CImageAnalyser& image, const CString& text);
