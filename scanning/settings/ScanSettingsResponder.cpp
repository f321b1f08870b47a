#include "scanning/settings/ScanSettingsResponder.h"

#include "scanning/lowlevel/ScanLowLevel.h"

void CScanSettingsResponder::GetScanFormat(LONG& width, LONG& height) const {
    width = m_formatWidth;
    height = m_formatHeight;
}

void CScanSettingsResponder::SetScanFormat(LONG width, LONG height) {
    m_formatWidth = width;
    m_formatHeight = height;
}

bool CScanSettingsResponder::IsAotfTriggerMaskSupported() const {
    return CScanLowLevel::GetInstance()->IsAotfTriggerMaskSupported();
}

void CScanSettingsResponder::GetAotfTriggerOut(LONG& line, LONG& value) const {
    line = m_triggerOutLine;
    value = m_triggerOutValue;
}

void CScanSettingsResponder::SetAotfTriggerOut(LONG line, LONG value) {
    m_triggerOutLine = line;
    m_triggerOutValue = value;
}

LONG CScanSettingsResponder::GetBitDepth() const {
    return CScanLowLevel::GetInstance()->GetBitDepth();
}
