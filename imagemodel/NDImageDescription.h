#pragma once
// Everything about an N-dimensional image but its samples: dimensions, sample description, the
// instrument settings of the acquisition, time information, LUTs and channel bands, name, comment,
// a free XML document and one settings entry per sequential scan. Converts itself to and from the
// store's image description and writes and reads itself as tagged data blocks.

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "imagemodel/HardwareSetting.h"
#include "imagemodel/NDChannelAttachment.h"
#include "imagemodel/NDDimensionArray.h"
#include "imagemodel/NDLUTAttachment.h"
#include "imagemodel/NDSampleDescription.h"
#include "imagemodel/NDTimeInfo.h"
#include "imagemodel/VeskAttachmentImageXMLDocument.h"
#include "store/base/XML_DOMDocument.h"
#include "store/client/VeskImageDescription.h"
#include "store/client/VeskTimeStampList.h"

#include <memory>
#include <vector>

struct SSequenceInfo {
    SSequenceInfo() = default;
    SSequenceInfo(const SSequenceInfo& other) { *this = other; }
    SSequenceInfo& operator=(const SSequenceInfo& other);
    bool operator==(const SSequenceInfo& other) const;

    CScannerSetting scannerSetting;
    CFilterSetting filterSetting;
    CString name;
};

class CNDImageDescription {
public:
    static constexpr DWORD kBlockTag = 20;
    static constexpr DWORD kVersion = 3002;
    // The version before the XML text was stored.
    static constexpr DWORD kVersionWithoutXML = 3001;
    static constexpr DWORD kSequenceTag = 90;
    static constexpr DWORD kSequenceVersion = 2000;

    // Copy flags of CopyPart.
    static constexpr uint32_t kCopySettings = 1;
    static constexpr uint32_t kCopyXML = 2;
    static constexpr uint32_t kCopyTimeInfo = 4;
    static constexpr uint32_t kCopyChannelAttachment = 8;

    explicit CNDImageDescription(bool createDimensions = true);
    CNDImageDescription(const CNDImageDescription&) = delete;
    // Copies all parts but name, comment, sequence infos and the resel cache.
    CNDImageDescription& operator=(const CNDImageDescription& other);
    ~CNDImageDescription();
    // Sample descriptions, dimensions and channel bands equal.
    bool operator==(const CNDImageDescription& other) const;

    // Rebuilds a description from a stored image: layout, sample description, times and LUT names
    // from its description, settings, bands and XML document from its attachments.
    static std::unique_ptr<CNDImageDescription>
    FromVesk(const KetraVessamo::CVeskString& name, const KetraVessamo::CVeskString& comment,
             const KetraVessamo::CVeskImageDescription& description,
             const KetraVessamo::CVeskTimeStampList& timeStamps,
             const CVeskAttachmentHardwareSettingList& settings, const CNDChannelAttachment& channels,
             const CVeskAttachmentImageXMLDocument& xml);
    bool ToVeskImageDescription(KetraVessamo::CVeskImageDescription& description) const;

    std::unique_ptr<CNDImageDescription> CopyPart(int32_t count, bool resetStrides, uint32_t flags) const;
    std::unique_ptr<CNDImageDescription> Copy(bool resetStrides, uint32_t flags) const;
    std::unique_ptr<CNDImageDescription> CopyWithoutLastDimension() const;
    // Null for a channel that the channel dimension does not have.
    std::unique_ptr<CNDImageDescription> CreateSingleChannelCopy(int32_t channel) const;
    bool CreateSubDescription(const CNDGenericRange& range, std::unique_ptr<CNDGenericRange>& rest,
                              std::unique_ptr<CNDImageDescription>& sub) const;

    CNDDimensionArray* GetDimensionArray() const { return m_dimensions.get(); }
    void SetDimensionArray(std::unique_ptr<CNDDimensionArray> dimensions) {
        m_dimensions = std::move(dimensions);
    }
    CNDDimensionSingle* GetDimension(int32_t index) const { return m_dimensions->GetDimension(index); }
    int32_t GetDimensionCount() const { return m_dimensions->GetCount(); }
    bool AddDimension(const CNDDimensionSingle& dimension, uint32_t stride) {
        return m_dimensions->Add(dimension, stride);
    }
    int32_t FindDimensionIndex(const CNDDegreeOfFreedom& degreeOfFreedom) const {
        return m_dimensions->FindDimension(degreeOfFreedom);
    }
    CNDDimensionSingle* FindChannelDimension() const { return m_dimensions->GetChannelDimension(); }
    bool HasSameDimensions(const CNDImageDescription& other) const {
        return *m_dimensions == *other.m_dimensions;
    }
    bool IsDensePacked() const { return m_dimensions->IsDensePacked(); }
    uint64_t GetDataSize() const {
        return uint64_t(m_sample.GetBytesPerSample()) * m_dimensions->GetDataSpan();
    }
    // The codes of all dimensions but the channel dimension ("xyz" for x, y, ch, z).
    CString GetDimensionCodeText() const;
    // Rebuilt on every call; valid until the next call or the description's end.
    const CNDDimensionArray* GetReselDimensionArray();

    CNDSampleDescription& GetSampleDescription() { return m_sample; }
    const CNDSampleDescription& GetSampleDescription() const { return m_sample; }
    int32_t GetBitsPerSample() const { return m_sample.GetBitsPerSample(); }
    void SetBitsPerSample(int32_t bits) { m_sample.SetBitsPerSample(bits); }
    int32_t GetBytesPerSample() const { return m_sample.GetBytesPerSample(); }
    void SetBytesPerSample(int32_t bytes) { m_sample.SetBytesPerSample(bytes); }

    CScannerSetting* GetScannerSetting() const { return m_scannerSetting.get(); }
    CFilterSetting* GetFilterSetting() const { return m_filterSetting.get(); }
    CNDTimeInfo* GetTimeInfo() const { return m_timeInfo.get(); }
    CNDLUTAttachment* GetLUTAttachment() const { return m_lutAttachment.get(); }
    CNDChannelAttachment* GetChannelAttachment() const { return m_channelAttachment.get(); }
    // A description always has settings and time information: null leaves an empty one.
    void SetScannerSetting(std::unique_ptr<CScannerSetting> setting) {
        m_scannerSetting = OrEmpty(std::move(setting));
    }
    void SetFilterSetting(std::unique_ptr<CFilterSetting> setting) {
        m_filterSetting = OrEmpty(std::move(setting));
    }
    void SetTimeInfo(std::unique_ptr<CNDTimeInfo> timeInfo) { m_timeInfo = OrEmpty(std::move(timeInfo)); }
    void SetLUTAttachment(std::unique_ptr<CNDLUTAttachment> attachment) {
        m_lutAttachment = std::move(attachment);
    }
    void SetNameAndComment(const CString& name, const CString& comment) {
        m_name = name;
        m_comment = comment;
    }
    CString GetName() const { return m_name; }
    CString GetComment() const { return m_comment; }

    void CreateXMLDocument();
    KetraVessamo::CXML_DOMDocument& GetXMLDocument() { return m_xml; }
    // The root's child of that name, created when missing.
    KetraVessamo::CXML_DOMNode GetChildNode(const KetraVessamo::CVeskString& name);
    bool HasChildNode(const KetraVessamo::CVeskString& name) const;

    // The experiment's name, text and id among the scanner-setting records.
    CScannerSettingRecord* FindExperimentInformation() const;
    bool SetExperimentInformation(const CString& name, const CString& text, DWORD id);
    // False when there is none or its value is no text.
    bool GetExperimentInformation(CString& name, CString& text, DWORD& id) const;
    // Named values of the experiment, one record each.
    CScannerSettingRecord* FindExperimentParameter(const CString& name) const;
    bool SetExperimentParameter(const CString& name, const VARIANT* value, const CString& unit, DWORD id);
    bool GetExperimentParameter(const CString& name, CLVariant& value, CString& unit, DWORD& id) const;

    bool AddSequenceInfo(const SSequenceInfo& info);
    bool SetSequenceInfo(int32_t index, const SSequenceInfo& info);
    bool GetSequenceInfo(int32_t index, SSequenceInfo& info) const;
    int32_t GetSequenceInfoCount() const { return int32_t(m_sequenceInfos.size()); }
    bool RemoveAllSequenceInfos();

    bool WriteToDataBlocks(CIODataAkkumulator& accumulator) const;
    // False for a block of an unknown version, whose counts do not fit its bytes or whose fields hold
    // what no image has (see CNDDimensionArray::Read, and bytes per sample outside 1 to 8), saying
    // why in the problem when one is given; the parts read before stay read.
    bool ReadFromDataBlocks(const CIODataAkkumulator& accumulator, CString* problem = nullptr);

private:
    template <class T> static std::unique_ptr<T> OrEmpty(std::unique_ptr<T> value) {
        return value ? std::move(value) : std::make_unique<T>();
    }

    bool ReadDescriptionBlock(const CIODataAkkumulator& accumulator, CString* problem);
    bool ReadSequenceInfos(const CIODataAkkumulator& accumulator);

    bool m_ownsDimensions;
    std::unique_ptr<CNDDimensionArray> m_dimensions;
    std::unique_ptr<CNDDimensionArray> m_resels;
    CNDSampleDescription m_sample;
    std::unique_ptr<CScannerSetting> m_scannerSetting;
    std::unique_ptr<CNDTimeInfo> m_timeInfo;
    std::unique_ptr<CFilterSetting> m_filterSetting;
    std::unique_ptr<CNDLUTAttachment> m_lutAttachment;
    std::unique_ptr<CNDChannelAttachment> m_channelAttachment;
    CString m_name;
    CString m_comment;
    KetraVessamo::CXML_DOMDocument m_xml;
    std::vector<SSequenceInfo> m_sequenceInfos;
};
