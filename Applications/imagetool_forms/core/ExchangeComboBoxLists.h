#pragma once
// The ready-made drop-down lists of the image-tool forms: the images and the ROI sets of the open
// experiments, the higher dimensions of an image, the positions along one dimension of an image and
// its channels. Positions show 1-based numbers and carry 0-based indices; -1 is "All", -2 "No Entry".

#include "controls/exchange/ExchangeComboBoxWithValueTable.h"
#include "imagetools/processing/core/COMDegreeOfFreedom.h"
#include "platform/classlib/CString.h"

class CNDMultiDimImage;

// Selects the item of the name; an empty name names nothing and selects no item, rather than show an
// item the parameter does not hold.
template <class NameList> bool SelectName(NameList& list, const CString& name) {
    if (name.IsEmpty()) {
        list.SetCurSel(-1);
        return false;
    }
    return list.SelectValue(name);
}

class CExchangeComboBoxImageNameList : public TCLExchangeComboBoxWithValueTable<CString> {
public:
    struct SInitInfo : CLExchangeComboBox::SInitInfo {
        SInitInfo(UINT id, bool greyRawOnly)
            : CLExchangeComboBox::SInitInfo(id, false), greyRawOnly(greyRawOnly) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
        bool greyRawOnly;
    };

    explicit CExchangeComboBoxImageNameList(const SInitInfo& info);

    // The images of the open experiments, by name with their keys; false when the key is not listed.
    virtual bool Fill(const CString& key);
    // The valid image of the selected key; with the grey-raw-only flag only single-channel raw data.
    virtual CNDMultiDimImage* GetSelectedImage();

    // The valid image of a key in the open experiments, or null.
    static CNDMultiDimImage* FindImage(const CString& key);

private:
    bool m_greyRawOnly;
};

class CExchangeComboBoxROISetNameList : public TCLExchangeComboBoxWithValueTable<CString> {
public:
    struct SInitInfo : CLExchangeComboBox::SInitInfo {
        explicit SInitInfo(UINT id) : CLExchangeComboBox::SInitInfo(id, false) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
    };

    explicit CExchangeComboBoxROISetNameList(const SInitInfo& info)
        : TCLExchangeComboBoxWithValueTable(info) {}

    // The ROI sets of the open experiments; without one, the single entry "No ROIs Available".
    virtual bool Fill(const CString& key);
};

// The dimensions of an image beyond its plane, by their codes.
class CExchangeComboBoxDOFSelection : public TCLExchangeComboBoxWithValueTable<uint32_t> {
public:
    struct SInitInfo : CLExchangeComboBox::SInitInfo {
        explicit SInitInfo(UINT id) : CLExchangeComboBox::SInitInfo(id, false) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
    };

    explicit CExchangeComboBoxDOFSelection(const SInitInfo& info) : TCLExchangeComboBoxWithValueTable(info) {}

    // False, the list empty, for an image that is not valid; false when the kind is not listed.
    virtual bool Fill(const CNDMultiDimImage* image, uint32_t kind);
    virtual bool FillByCOMDegreeOfFreedom(const CNDMultiDimImage* image, EITCOMDegreeOfFreedom value);
    // False when nothing is selected or the selected kind has no automation value.
    bool GetSelectedCOMDegreeOfFreedom(EITCOMDegreeOfFreedom& value) const;
};

// The positions along one dimension of an image.
class CExchangeComboBoxOneDimSelection : public TCLExchangeComboBoxWithValueTable<int> {
public:
    static constexpr int kAll = -1;
    static constexpr int kNoEntry = -2;

    struct SInitInfo : CLExchangeComboBox::SInitInfo {
        SInitInfo(UINT id, uint32_t kind, bool offerAll)
            : CLExchangeComboBox::SInitInfo(id, false), kind(kind), offerAll(offerAll) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
        uint32_t kind;
        bool offerAll;
    };

    explicit CExchangeComboBoxOneDimSelection(const SInitInfo& info);

    // "No Entry" alone when the image lacks the dimension; false, the list empty, for an image that is
    // not valid, and false when the index is not listed.
    virtual bool Fill(const CNDMultiDimImage* image, int index);
    // The dimension whose positions the next Fill lists.
    void SetDegreeOfFreedom(uint32_t kind) { m_kind = kind; }
    uint32_t GetDegreeOfFreedom() const { return m_kind; }

private:
    uint32_t m_kind;
    bool m_offerAll;
};

class CExchangeComboBoxChannelSelection : public CExchangeComboBoxOneDimSelection {
public:
    struct SInitInfo : CExchangeComboBoxOneDimSelection::SInitInfo {
        explicit SInitInfo(UINT id);
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
    };

    explicit CExchangeComboBoxChannelSelection(const SInitInfo& info)
        : CExchangeComboBoxOneDimSelection(info) {}
};
