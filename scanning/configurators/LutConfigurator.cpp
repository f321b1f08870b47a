/*
 * Holds the lookup tables as a list of numbered names, stores them in scanner settings and
 * attaches them to image descriptions. Number and position play different roles: SetLut and
 * ReadSetting match entries by number, while AddHeldByChannelIndex picks them by position, which
 * relies on the sorting done in SetLuts. SetLut and ReadSetting announce changes with a message.
 */
#include "scanning/configurators/LutConfigurator.h"

#include "automation/core/ScannerSetting.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/ScanPath.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDLUTAttachment.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/OleVariant.h"
#include "scanning/configurators/SequentialConfigurator.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <algorithm>
#include <fmt/xchar.h>
#include <optional>

namespace {

constexpr int32_t kChannelDimension = 2;

// Writer and reader share this name, counted from 0: the first record is csLutName0.
CString RecordName(size_t index) {
    return CString(fmt::format(L"csLutName{}", index));
}

// The record of that index, or nothing when the setting has none.
std::optional<CLutIdentifier> ReadRecord(const CScannerSetting& setting, size_t index) {
    // Held until the result is built, because the iterator points into the setting. It is taken
    // anew for each record, not once for the whole list.
    std::lock_guard lock(setting.GetLock());
    const auto record = setting.find(RecordName(index));
    if (record == setting.end())
        return std::nullopt;
    return CLutIdentifier(LONG(record->second.m_dwData), record->second.m_Variant.GetAsString());
}

} // namespace

bool CLutConfigurator::SetLut(const CLutIdentifier& lut) {
    const auto held = std::find_if(m_luts.begin(), m_luts.end(), [&](const CLutIdentifier& entry) {
        return entry.GetNumber() == lut.GetNumber();
    });
    const bool found = held != m_luts.end();
    // A number that is not held is not added; the list keeps its length.
    if (found)
        *held = lut;
    PublishNew(new TM_SCN_LutChanged);
    return found;
}

void CLutConfigurator::SetLuts(const CLutIdentifierArray& luts) {
    m_luts = luts;
    // Stable, so entries with the same number keep the order in which they were given.
    std::stable_sort(m_luts.begin(), m_luts.end(), [](const CLutIdentifier& a, const CLutIdentifier& b) {
        return a.GetNumber() < b.GetNumber();
    });
}

bool CLutConfigurator::WriteSetting(CScannerSetting& setting) const {
    for (size_t i = 0; i < m_luts.size(); ++i) {
        CScannerSettingRecord record;
        // The number goes into the data word and the name into the variant, just where ReadRecord
        // looks for them.
        record.Set(RecordName(i), COleVariant(m_luts[i].GetName()), DWORD(m_luts[i].GetNumber()), L"", L"");
        setting.AddRecord(record);
    }
    return true;
}

bool CLutConfigurator::ReadSetting(const CScannerSetting& setting, const CInstrumentSettingsMask& mask) {
    if (!mask.IsGroupSet(kGroupLuts))
        return false;
    CLutIdentifierArray read;
    // The size of the list is the next index, so reading ends at the first gap: with records 0, 1
    // and 3 only two are read.
    while (std::optional<CLutIdentifier> record = ReadRecord(setting, read.size()))
        read.push_back(*record);
    // Equal lists end here, so reading back an unchanged setting sends no message.
    if (read == m_luts)
        return true;
    // Only entries already held are renewed, and their count and order stay. Records with other
    // numbers are ignored, and of several with the same number the last wins.
    for (CLutIdentifier& held : m_luts)
        for (const CLutIdentifier& entry : read)
            if (entry.GetNumber() == held.GetNumber())
                held = entry;
    PublishNew(new TM_SCN_LutChanged);
    return true;
}

bool CLutConfigurator::DescribeLuts(CNDImageDescription& description) const {
    auto attachment = std::make_unique<CNDLUTAttachment>();
    const CNDDimensionSingle* channelDimension = description.GetDimension(kChannelDimension);
    // Without a channel dimension the count is 0, and the branch that goes by channel index adds
    // nothing.
    const int32_t channels = channelDimension ? int32_t(channelDimension->GetSize()) : 0;
    const CSequentialConfigurator& sequential = m_responder.GetSequentialConfigurator();
    if (!sequential.IsSequential()) {
        const CDetectionUnitArray units = GetDetectionUnits();
        // The tables follow the order of the detection units, not that of the list; an active unit
        // without a matching entry adds none.
        for (const CDetectionUnit* unit : units.GetUnits()) {
            if (!unit || !unit->IsActive())
                continue;
            for (const CLutIdentifier& lut : m_luts)
                if (lut.GetNumber() == unit->GetChannel())
                    attachment->Add(CNDLUTDescription::FromName(lut.GetName()));
        }
    } else if (!m_responder.GetSequentialMask(CSequentialConfigurator::kBetweenFrames)
                    .IsGroupSet(kGroupLuts)) {
        // Taken when the mask between frames leaves out the lookup tables; the held list then
        // serves all channels.
        AddHeldByChannelIndex(*attachment, channels);
    } else {
        std::vector<CString> names;
        sequential.GetLutNames(names);
        for (const CString& name : names)
            attachment->Add(CNDLUTDescription::FromName(name));
    }
    // The description takes over the attachment, even one that stayed empty.
    description.SetLUTAttachment(std::move(attachment));
    return true;
}

void CLutConfigurator::AddHeldByChannelIndex(CNDLUTAttachment& attachment, int32_t channels) const {
    // Channel c takes the entry of c modulo the number of detection units; an instrument without any,
    // or too few entries for its units, leaves those channels without a table.
    const size_t units = GetDetectionUnits().GetSize();
    if (units == 0)
        return;
    for (int32_t channel = 0; channel < channels; ++channel) {
        // With 2 units and 5 channels the indices run 0, 1, 0, 1, 0.
        const size_t index = size_t(channel) % units;
        if (index < m_luts.size())
            attachment.Add(CNDLUTDescription::FromName(m_luts[index].GetName()));
    }
}
