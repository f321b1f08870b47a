#pragma once
// What the grey-value tools share about their per-channel lists: the source image behind a name, its
// channel count, the entries' names, and the validator that keeps a list of one entry per channel of
// the source image in step with it and, on request, gives every channel one setting.

#include "foundation/LSubject.h"
#include "foundation/LSubjectValidator.h"
#include "platform/classlib/CString.h"

#include <cstdint>
#include <optional>

class CNDMultiDimImage;

namespace ITChannelLists {

// The open image of the name; null for an empty name or none.
CNDMultiDimImage* FindSourceImage(const CString& name);
// The size of the image's channel dimension; nothing without an image or channel dimension.
std::optional<uint32_t> ChannelCount(const CNDMultiDimImage* image);
// "Channel_<number>".
CString EntryName(int32_t channel);

} // namespace ITChannelLists

// T is an entry's value. With "SetAllChannels" off the common value follows channel 0; switching it
// on gives every channel channel 0's value, and while it stays on an edit of any channel reaches every
// channel and the common value. A new image, or a new channel count, starts every channel from the
// prototype; without a channel dimension the list is empty.
template <typename T> class TCITChannelListValidator : public CLSubjectValidator {
public:
    struct SIds {
        uint32_t source = 0;
        uint32_t channels = 0;
        uint32_t setAll = 0;
    };

    void Configure(const SIds& ids) {
        m_ids = ids;
        m_setAllBefore = false;
        CountChange();
    }

protected:
    virtual T Prototype() const = 0;
    virtual bool ReadCommon(const CLSubject& subject, T& value) const = 0;
    virtual bool WriteCommon(CLSubject& subject, const T& value) const = 0;

    void Check() override {
        CLSubject* subject = GetSubject();
        CString name;
        CLSubject list(true);
        T common = Prototype();
        bool setAll = false;
        if (!m_ids.source || !subject || !subject->GetValue(m_ids.source, name) ||
            !subject->GetValue(m_ids.channels, list) || !ReadCommon(*subject, common) ||
            !subject->GetValue(m_ids.setAll, setAll))
            return;
        bool writeList = false;
        bool writeCommon = false;
        const std::optional<uint32_t> channels =
            ITChannelLists::ChannelCount(ITChannelLists::FindSourceImage(name));
        if (!channels) {
            list = CLSubject(true);
            writeList = true;
        } else if (name != m_imageName || int(*channels) != list.GetParamCount()) {
            list = CLSubject(true);
            common = Prototype();
            for (uint32_t channel = 0; channel < *channels; ++channel)
                list.AddParamTyped(ITChannelLists::EntryName(int32_t(channel)), common);
            m_imageName = name;
            writeList = writeCommon = true;
        } else if ((!setAll || !m_setAllBefore) && ReadEntry(list, 0, common)) {
            writeCommon = true;
        }
        if (setAll && list.GetParamCount() > 0) {
            if (m_setAllBefore)
                for (int i = 0; i < list.GetParamCount(); ++i)
                    if (T entry = Prototype(); ReadEntry(list, i, entry) && !(entry == common)) {
                        common = entry;
                        break;
                    }
            for (int i = 0; i < list.GetParamCount(); ++i)
                list.GetParam(i)->SetValue(common);
            writeList = writeCommon = true;
        }
        if (writeCommon)
            WriteCommon(*subject, common);
        if (writeList)
            subject->SetValue(m_ids.channels, list);
        m_setAllBefore = setAll;
    }

private:
    static bool ReadEntry(const CLSubject& list, int index, T& value) {
        const CLParam* param = list.GetParam(index);
        return param && param->GetValue(value);
    }

    SIds m_ids;
    CString m_imageName;
    bool m_setAllBefore = false;
};
