#pragma once
// Serialisers of message parameters and the ordered parameter list of one message. Every parameter
// on the wire starts with the marker '*'; a string that its direction does not carry travels empty.

#include "store/base/ParamHolder.h"
#include "store/base/VessamoExport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace KetraVessamo {

class CDataBuffer;

class VESSAMO_BASE_API CParamManager {
public:
    // Who supplies the value: the caller, the receiver of the request, or both.
    enum EType { eSend = 0, eResv = 1, eSendResv = 2 };
    // Whether a payload is a request or a reply; one type serves writing and reading.
    enum EStreamType { eRequestStream = 0, eReplyStream = 1 };
    using ECreateStreamType = EStreamType;
    using ECreateParamType = EStreamType;

    static constexpr uint8_t kMarker = '*';

    explicit CParamManager(EType type) : m_Type(type) {}
    CParamManager(const CParamManager&) = delete;
    CParamManager& operator=(const CParamManager&) = delete;
    virtual ~CParamManager() = default;

    // Reads the parameter at position, never beyond end; returns the position behind it, or null
    // when the marker is wrong or the payload ends inside the parameter.
    virtual const uint8_t* ReadFromStream(const uint8_t* position, const uint8_t* end, ECreateParamType type);
    // Writes GetWriteLength(type) bytes at position; returns the position behind them.
    virtual uint8_t* WriteToStream(uint8_t* position, ECreateStreamType type) const;
    virtual size_t GetWriteLength(ECreateStreamType type) const;

    EType GetType() const { return m_Type; }

protected:
    // True where a string travels empty: a reply's eSend string and a request's eResv string.
    bool CheckOptimizeForWrite(ECreateStreamType type) const;
    bool CheckOptimizeForRead(ECreateParamType type) const;

private:
    EType m_Type;
};

class VESSAMO_BASE_API CParamManager_StaticLength : public CParamManager {
public:
    CParamManager_StaticLength(CParamHolder_StaticLength& holder, EType type)
        : CParamManager(type), m_Holder(holder) {}

    const uint8_t* ReadFromStream(const uint8_t* position, const uint8_t* end,
                                  ECreateParamType type) override;
    uint8_t* WriteToStream(uint8_t* position, ECreateStreamType type) const override;
    size_t GetWriteLength(ECreateStreamType type) const override;

private:
    CParamHolder_StaticLength& m_Holder;
};

class VESSAMO_BASE_API CParamManager_String : public CParamManager {
public:
    CParamManager_String(TCParamHolder<CVeskString>& holder, EType type)
        : CParamManager(type), m_Holder(holder) {}

    // A string that travels empty in this direction is skipped whatever its count; the receiver of a
    // request then clears its variable, so that no text of an earlier request lingers in it.
    const uint8_t* ReadFromStream(const uint8_t* position, const uint8_t* end,
                                  ECreateParamType type) override;
    uint8_t* WriteToStream(uint8_t* position, ECreateStreamType type) const override;
    size_t GetWriteLength(ECreateStreamType type) const override;

private:
    TCParamHolder<CVeskString>& m_Holder;
};

// The parameters of one message in their wire order; the holders belong to the message.
class VESSAMO_BASE_API CParamQue {
public:
    CParamQue() = default;
    CParamQue(const CParamQue&) = delete;
    CParamQue& operator=(const CParamQue&) = delete;
    ~CParamQue();

    template <class THolder> void AddSendParam(THolder& holder) { AddParam(holder, CParamManager::eSend); }
    template <class THolder> void AddResvParam(THolder& holder) { AddParam(holder, CParamManager::eResv); }
    template <class THolder> void AddSendResvParam(THolder& holder) {
        AddParam(holder, CParamManager::eSendResv);
    }

    // Writes the payload; false (and an empty payload) when it would exceed kMaxPayloadLength.
    bool CreateDataStream(CDataBuffer& buffer, CParamManager::ECreateStreamType type) const;
    // Reads the payload into the holders; false on a wrong marker or a payload that ends too early.
    // Bytes behind the last parameter are ignored.
    bool CreateDataFromStream(const CDataBuffer& buffer, CParamManager::ECreateParamType type);

protected:
    void AddParam(CParamHolder_StaticLength& holder, CParamManager::EType type);
    void AddParam(TCParamHolder<CVeskString>& holder, CParamManager::EType type);
    void Add(std::unique_ptr<CParamManager> param);

private:
    std::vector<std::unique_ptr<CParamManager>> m_Params;
};

} // namespace KetraVessamo
