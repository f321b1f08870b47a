#include "scanning/configurators/BleachConfigurator.h"

#include "automation/core/XmlFileFrame.h"

CBleachConfigurator::CBleachConfigurator() : m_bleachMask(CInstrumentSettingsMask::kBleachSettings) {
    m_bleachMask.Initialize();
    m_bleachMask.ClearAll();
    m_bleachMask.SetGroup(kGroupShutter, true);
    m_bleachMask.SetGroup(CInstrumentSettingsMask::kGroupAotf, true);
}

bool CBleachConfigurator::SaveBleachFile(const CString& path) const {
    KetraVessamo::CXML_DOMNode list = NewXmlElement(u"BleachPointList");
    return SaveXmlFileFrame(path, list, kMakerAddressComment);
}
