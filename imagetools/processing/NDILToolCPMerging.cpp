#include "imagetools/processing/NDILToolCPMerging.h"

#include "imagemodel/NDGenericCoordinate.h"
#include "imagemodel/NDTimeInfo.h"

#include <algorithm>

void CNDILToolCPMerging::CMergeChannelInfo::Clear() {
    m_entries.clear();
    m_entries.shrink_to_fit();
}

void CNDILToolCPMerging::CMergeChannelInfo::Allocate(int32_t count) {
    Clear();
    m_entries.resize(size_t(std::max(count, 0)));
}

void CNDILToolCPMerging::CMergeChannelInfo::Fill(int32_t first, int32_t last, int32_t source) {
    const int32_t from = std::max(first, 1);
    for (int32_t channel = from; channel <= std::min(last, GetCount()); ++channel)
        m_entries[size_t(channel - 1)] = SEntry{source, channel - from + 1};
}

bool CNDILToolCPMerging::CMergeChannelInfo::GetSource(int32_t resultChannel, SEntry& entry) const {
    if (resultChannel < 1 || resultChannel > GetCount())
        return false;
    entry = m_entries[size_t(resultChannel - 1)];
    return true;
}

bool CNDILToolCPMerging::CreateArithmeticOperator() {
    if (m_firstBits > 16 || m_secondBits > 16)
        return false;
    const std::unique_ptr<CAritmeticOperatorFactory> factory =
        CreateAritmeticOperatorFactory(m_firstBits, m_secondBits);
    if (!factory)
        return false;
    m_operator = factory->CreateOperator(m_outputBits, m_operation);
    return m_operator != nullptr;
}

bool CNDILToolCPMerging::AppendTimeStamps(CNDTimeInfo& destination, const CNDTimeInfo& source) {
    const int32_t count = source.GetTimeStampCount();
    if (count == 0)
        return true;
    const int32_t timeAxis = source.GetTimeDimension();
    if (timeAxis < 0)
        return false;
    CNDGenericCoordinate at;
    at.Fill(timeAxis + 1, 0);
    for (int32_t i = 0; i < count; ++i) {
        at.SetAt(timeAxis, i);
        const CNDTimeStamp* stamp = source.GetTimeStampAt(at);
        if (!stamp)
            return false;
        destination.AddTimeStamp(std::make_unique<CNDTimeStamp>(*stamp));
    }
    return true;
}
