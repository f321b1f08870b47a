#include "drivers/scanhead/DrvGorvan4Stepping.h"

#include "devices/framework/PropertyChoices.h"
#include "drivers/scanhead/ScanHeadMotorChannel.h"
#include "platform/classlib/Archive.h"

HRESULT AnswerNamedValues(std::span<const SNamedValue> values, VARIANT* choices) {
    if (!choices)
        return E_POINTER;
    CPropertyChoices list;
    for (const SNamedValue& value : values)
        list.AddChoice(value.text, value.value);
    list.GetAsVariant(choices);
    return S_OK;
}

template <class D> void TGorvan4Stepping<D>::SendRawMove(LONG raw) const {
    this->SendCommand(scanhead::StepperMoveLine(m_functionCode, raw));
}

template <class D> std::optional<std::vector<CCalibrationPoint>> TGorvan4Stepping<D>::ReadFlashPoints() {
    this->CheckInitialized(false);
    return scanhead::ReadFlashPoints(*this->m_pCtrl, m_flashId, GetNumberOfSlots());
}

template <class D> void TGorvan4Stepping<D>::GetCalibrationPoint(LONG index, LONG& raw, double& value) {
    const auto points = ReadFlashPoints();
    if (!points || index < 0 || size_t(index) >= points->size())
        return;
    raw = (*points)[size_t(index)].m_lPosition;
    value = (*points)[size_t(index)].m_dValue;
}

template <class D> bool TGorvan4Stepping<D>::RunHome() {
    this->SendCommand(scanhead::StepperHomeLine(m_functionCode));
    return GetMotorState() == 0;
}

template <class D>
void TGorvan4Stepping<D>::SerializeAddress(CArchive& archive, DWORD version, DWORD addressFrom) {
    if (archive.IsStoring())
        archive << m_functionCode << m_flashId;
    else if (version >= addressFrom)
        archive >> m_functionCode >> m_flashId;
    else
        archive >> m_motorNumber;
}

template <class D> HRESULT TGorvan4Stepping<D>::get_NumberOfCalPoints(LONG* value) {
    return this->AutomationCall([&] { return this->AnswerValue(value, GetNumberOfSlots()); });
}
template <class D> HRESULT TGorvan4Stepping<D>::get_PositionDevPhys(LONG* value) {
    return this->AutomationCall([&] { return this->AnswerValue(value, GetMotorPosition()); });
}
template <class D> HRESULT TGorvan4Stepping<D>::put_PositionDevPhys(LONG value) {
    return this->AutomationCall([&] {
        SetMotorPosition(value);
        return S_OK;
    });
}
template <class D> HRESULT TGorvan4Stepping<D>::RunHomeMethod() {
    return this->AutomationCall([&] {
        RunHome();
        return S_OK;
    });
}
template <class D> HRESULT TGorvan4Stepping<D>::get_PositionDevMinPhys(LONG* value) {
    return this->AutomationCall([&] { return this->AnswerValue(value, GetCalPosDevMin()); });
}
template <class D> HRESULT TGorvan4Stepping<D>::get_PositionDevMaxPhys(LONG* value) {
    return this->AutomationCall([&] { return this->AnswerValue(value, GetCalPosDevMax()); });
}
template <class D> HRESULT TGorvan4Stepping<D>::get_CurrentState(LONG* value) {
    return this->AutomationCall([&] { return this->AnswerValue(value, GetMotorState()); });
}
template <class D> HRESULT TGorvan4Stepping<D>::get_FunctionCode_Choices(VARIANT* choices) {
    return this->AutomationCall([&] { return AnswerNamedValues(m_addressing.functionCodes, choices); });
}
template <class D> HRESULT TGorvan4Stepping<D>::get_FlashID_Choices(VARIANT* choices) {
    return this->AutomationCall([&] { return AnswerNamedValues(m_addressing.flashIds, choices); });
}

template class TGorvan4Stepping<CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4MotorV1>>;
template class TGorvan4Stepping<CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4PinholeV1>>;
template class TGorvan4Stepping<CLineHeadDeviceDispatch<CDrvGorvan4ControllerV1Device, IDrvGorvan4StepperV1>>;
