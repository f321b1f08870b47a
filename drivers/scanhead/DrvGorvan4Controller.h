#pragma once
// The Gorvan4 scan-head controller, reached over UDP: its base, whose command channel checks every reply
// of the electronics and which keeps the flash blocks in the calibration data file while connected, and
// its first generation with the X galvanometer type, the second clock and the flash members.

#include "drivers/scanhead/DrvLineHeadControllerV1.h"

class CDrvGorvan4Controller : public TLineHeadController<IDrvGorvan4Controller, IDrvGorvan4CtrlV1> {
    DECLARE_DYNAMIC(CDrvGorvan4Controller)
protected:
    CDrvGorvan4Controller();
};

class CDrvGorvan4ControllerV1 : public TLineHeadControllerV1<CDrvGorvan4Controller, IDrvGorvan4ControllerV1> {
    DECLARE_SERIAL(CDrvGorvan4ControllerV1)
public:
    CDrvGorvan4ControllerV1();
    ~CDrvGorvan4ControllerV1() override;

    // The calibration data file's blocks, for the tests.
    CGorvan4FlashFile& FlashFile() { return m_flashFile; }

    // The command channel.
    void ReadFlashBlock(int16_t id, int16_t count, int16_t version, LONG* found,
                        UDT_FLASHDATASTRUCT_VARIABLE* items) override;
    LONG GetClock1() override;

    // Automation. The array must hold at least Size records (E_INVALIDARG otherwise); *pVal becomes 1
    // when the block was read or written. A block that cannot be written fails with its error.
    HRESULT WriteFlashDataBlock(SHORT ident, SHORT Size, SHORT ver, LONG* pVal, SAFEARRAY** ppsa) override;
    HRESULT ReadFlashDataBlock(SHORT ident, SHORT Size, SHORT ver, LONG* pVal, SAFEARRAY** ppsa) override;
    // One command line: a text with control characters is refused with E_INVALIDARG.
    HRESULT SendCmd(BSTR Command, BSTR* Response) override;

protected:
    // Stored as WriteFlashDataBlock stores a block.
    bool StoreImportedBlock(uint16_t identity, LONG dataWords, uint16_t version,
                            std::span<const CFlashEntry> words) override;

private:
    // The records of a client's array, or null when it holds fewer than count or is no array of them.
    template <class Body> HRESULT WithRecords(SHORT count, LONG* found, SAFEARRAY** array, Body&& body);
};
