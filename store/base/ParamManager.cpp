#include "store/base/ParamManager.h"

#include "store/base/DataBuffer.h"
#include "store/base/MessageFrame.h"
#include "store/base/WireBytes.h"

#include <string>

namespace KetraVessamo {
namespace {

constexpr size_t kMarkerLength = 1;
constexpr size_t kCountLength = 4;

size_t Remaining(const uint8_t* position, const uint8_t* end) {
    return size_t(end - position);
}

} // namespace

// ---- CParamManager: the marker

const uint8_t* CParamManager::ReadFromStream(const uint8_t* position, const uint8_t* end, ECreateParamType) {
    if (position == end || *position != kMarker)
        return nullptr;
    return position + kMarkerLength;
}

uint8_t* CParamManager::WriteToStream(uint8_t* position, ECreateStreamType) const {
    *position = kMarker;
    return position + kMarkerLength;
}

size_t CParamManager::GetWriteLength(ECreateStreamType) const {
    return kMarkerLength;
}

bool CParamManager::CheckOptimizeForWrite(ECreateStreamType type) const {
    return (m_Type == eSend && type == eReplyStream) || (m_Type == eResv && type == eRequestStream);
}

bool CParamManager::CheckOptimizeForRead(ECreateParamType type) const {
    return CheckOptimizeForWrite(type);
}

// ---- CParamManager_StaticLength

const uint8_t* CParamManager_StaticLength::ReadFromStream(const uint8_t* position, const uint8_t* end,
                                                          ECreateParamType type) {
    position = CParamManager::ReadFromStream(position, end, type);
    const auto size = size_t(m_Holder.GetValueSize());
    if (!position || Remaining(position, end) < size)
        return nullptr;
    m_Holder.ReadValue(position);
    return position + size;
}

uint8_t* CParamManager_StaticLength::WriteToStream(uint8_t* position, ECreateStreamType type) const {
    position = CParamManager::WriteToStream(position, type);
    m_Holder.WriteValue(position);
    return position + m_Holder.GetValueSize();
}

size_t CParamManager_StaticLength::GetWriteLength(ECreateStreamType type) const {
    return CParamManager::GetWriteLength(type) + size_t(m_Holder.GetValueSize());
}

// ---- CParamManager_String

const uint8_t* CParamManager_String::ReadFromStream(const uint8_t* position, const uint8_t* end,
                                                    ECreateParamType type) {
    position = CParamManager::ReadFromStream(position, end, type);
    if (!position || Remaining(position, end) < kCountLength)
        return nullptr;
    // A negative count would move the read backwards; a count beyond the payload would read past it.
    const auto count = int32_t(wire::GetUInt32(position));
    position += kCountLength;
    if (count < 0 || Remaining(position, end) / 2 < size_t(count))
        return nullptr;

    if (!m_Holder.IsReadOnly()) {
        if (!CheckOptimizeForRead(type)) {
            std::u16string text(size_t(count), u'\0');
            for (int32_t i = 0; i < count; ++i)
                text[size_t(i)] = char16_t(wire::GetUInt16(position + 2 * i));
            m_Holder.Value().Set(text.data(), count);
        } else if (type == eRequestStream) {
            m_Holder.Value().Clear();
        }
    }
    return position + 2 * size_t(count);
}

uint8_t* CParamManager_String::WriteToStream(uint8_t* position, ECreateStreamType type) const {
    position = CParamManager::WriteToStream(position, type);
    const CVeskString& text = m_Holder.Value();
    const int32_t count = CheckOptimizeForWrite(type) ? 0 : int32_t(text.Length());
    wire::PutUInt32(position, uint32_t(count));
    position += kCountLength;
    const auto* units = text.GetStr();
    for (int32_t i = 0; i < count; ++i, position += 2)
        wire::PutUInt16(position, uint16_t(units[i]));
    return position;
}

size_t CParamManager_String::GetWriteLength(ECreateStreamType type) const {
    const size_t units = CheckOptimizeForWrite(type) ? 0 : size_t(m_Holder.Value().Length());
    return CParamManager::GetWriteLength(type) + kCountLength + 2 * units;
}

// ---- CParamQue

CParamQue::~CParamQue() = default;

void CParamQue::AddParam(CParamHolder_StaticLength& holder, CParamManager::EType type) {
    Add(std::make_unique<CParamManager_StaticLength>(holder, type));
}

void CParamQue::AddParam(TCParamHolder<CVeskString>& holder, CParamManager::EType type) {
    Add(std::make_unique<CParamManager_String>(holder, type));
}

void CParamQue::Add(std::unique_ptr<CParamManager> param) {
    m_Params.push_back(std::move(param));
}

bool CParamQue::CreateDataStream(CDataBuffer& buffer, CParamManager::ECreateStreamType type) const {
    size_t length = 0;
    for (const auto& param : m_Params) {
        length += param->GetWriteLength(type);
        if (length > size_t(kMaxPayloadLength)) {
            buffer.FreeBuffer();
            return false;
        }
    }
    if (!buffer.Alloc(LONG(length)))
        return false;
    uint8_t* position = buffer.GetBuffer();
    for (const auto& param : m_Params)
        position = param->WriteToStream(position, type);
    return true;
}

bool CParamQue::CreateDataFromStream(const CDataBuffer& buffer, CParamManager::ECreateParamType type) {
    const uint8_t* position = buffer.GetBuffer();
    const uint8_t* const end = position + buffer.GetLength();
    for (const auto& param : m_Params) {
        position = param->ReadFromStream(position, end, type);
        if (!position)
            return false;
    }
    return true;
}

} // namespace KetraVessamo
