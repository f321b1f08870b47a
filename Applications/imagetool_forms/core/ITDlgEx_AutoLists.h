#pragma once
// The automatic controls over the ready-made lists: the image and ROI-set name lists, which refill
// themselves from the open experiments, and the dimension, position and channel lists of the image
// whose name another parameter holds.

#include "Applications/imagetool_forms/core/ExchangeComboBoxLists.h"
#include "Applications/imagetool_forms/core/ITDlgEx_AutoElement.h"
#include "foundation/LSubscriber.h"

// What the name lists share: the further parameter whose change refills them.
template <class List> class TCITDlgEx_AutoNameList : public List, public CITDlgEx_AutoElement {
public:
    template <class Info>
    TCITDlgEx_AutoNameList(const Info& info, const SAutoElmInitWithExtraNameWnd& init,
                           const CString& furtherName)
        : List(info), CITDlgEx_AutoElement(init, init.nameWndId), m_furtherId(ObserveFurther(furtherName)) {}

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    void OnChanged() override { CommitFromControl(); }
    bool Exchange(bool toControl) override;

protected:
    void Refill();

private:
    uint32_t m_furtherId;
};

class CITDlgEx_Auto_ImageNameList : public TCITDlgEx_AutoNameList<CExchangeComboBoxImageNameList> {
public:
    struct SInitInfo : CExchangeComboBoxImageNameList::SInitInfo, SAutoElmInitWithExtraNameWnd {
        SInitInfo(UINT id, bool greyRawOnly, const SAutoElmInitWithExtraNameWnd& init,
                  const CString& furtherName)
            : CExchangeComboBoxImageNameList::SInitInfo(id, greyRawOnly), SAutoElmInitWithExtraNameWnd(init),
              furtherName(furtherName) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
        CString furtherName;
    };
    explicit CITDlgEx_Auto_ImageNameList(const SInitInfo& info)
        : TCITDlgEx_AutoNameList(info, info, info.furtherName) {}

    // The image its parameter names, whatever its kind of data.
    CNDMultiDimImage* GetSelectedImage() override;
};

class CITDlgEx_Auto_ROISetNameList : public TCITDlgEx_AutoNameList<CExchangeComboBoxROISetNameList>,
                                     public CLSubscriber {
public:
    struct SInitInfo : CExchangeComboBoxROISetNameList::SInitInfo, SAutoElmInitWithExtraNameWnd {
        SInitInfo(UINT id, const SAutoElmInitWithExtraNameWnd& init, const CString& furtherName)
            : CExchangeComboBoxROISetNameList::SInitInfo(id), SAutoElmInitWithExtraNameWnd(init),
              furtherName(furtherName) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
        CString furtherName;
    };
    explicit CITDlgEx_Auto_ROISetNameList(const SInitInfo& info);
    ~CITDlgEx_Auto_ROISetNameList() override;

    // A changed collection of ROI sets refills the list.
    void OnMessage(CLSubscriptive* message) override;
};

// What the dimension lists share: the image, found by the name its parameter holds.
template <class List> class TCITDlgEx_AutoImageList : public List, public CITDlgEx_AutoElement {
public:
    template <class Info>
    TCITDlgEx_AutoImageList(const Info& info, const SAutoElmInitWithExtraNameWnd& init,
                            const CString& imageName)
        : List(info), CITDlgEx_AutoElement(init, init.nameWndId), m_imageId(ObserveFurther(imageName)) {}

    void OnChanged() override { CommitFromControl(); }

protected:
    // Null without a valid image of that name.
    CNDMultiDimImage* Image() const;

private:
    uint32_t m_imageId;
};

// Positions along a dimension, and the channels: an int parameter holds the index.
template <class List> class TCITDlgEx_AutoIndexList : public TCITDlgEx_AutoImageList<List> {
public:
    using TCITDlgEx_AutoImageList<List>::TCITDlgEx_AutoImageList;
    bool Exchange(bool toControl) override;
};

class CITDlgEx_Auto_ComboBoxOneDimOption : public TCITDlgEx_AutoIndexList<CExchangeComboBoxOneDimSelection> {
public:
    struct SInitInfo : CExchangeComboBoxOneDimSelection::SInitInfo, SAutoElmInitWithExtraNameWnd {
        SInitInfo(const CExchangeComboBoxOneDimSelection::SInitInfo& selection,
                  const SAutoElmInitWithExtraNameWnd& init, const CString& imageName)
            : CExchangeComboBoxOneDimSelection::SInitInfo(selection), SAutoElmInitWithExtraNameWnd(init),
              imageName(imageName) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
        CString imageName;
    };
    explicit CITDlgEx_Auto_ComboBoxOneDimOption(const SInitInfo& info)
        : TCITDlgEx_AutoIndexList(info, info, info.imageName) {}
};

class CITDlgEx_Auto_ComboBoxChannelOption
    : public TCITDlgEx_AutoIndexList<CExchangeComboBoxChannelSelection> {
public:
    struct SInitInfo : CExchangeComboBoxChannelSelection::SInitInfo, SAutoElmInitWithExtraNameWnd {
        SInitInfo(UINT id, const SAutoElmInitWithExtraNameWnd& init, const CString& imageName)
            : CExchangeComboBoxChannelSelection::SInitInfo(id), SAutoElmInitWithExtraNameWnd(init),
              imageName(imageName) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
        CString imageName;
    };
    explicit CITDlgEx_Auto_ComboBoxChannelOption(const SInitInfo& info)
        : TCITDlgEx_AutoIndexList(info, info, info.imageName) {}
};

// The parameter holds the dimension as an automation degree of freedom.
class CITDlgEx_Auto_ComboBoxDirectionOption : public TCITDlgEx_AutoImageList<CExchangeComboBoxDOFSelection> {
public:
    struct SInitInfo : CExchangeComboBoxDOFSelection::SInitInfo, SAutoElmInitWithExtraNameWnd {
        SInitInfo(UINT id, const SAutoElmInitWithExtraNameWnd& init, const CString& imageName)
            : CExchangeComboBoxDOFSelection::SInitInfo(id), SAutoElmInitWithExtraNameWnd(init),
              imageName(imageName) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
        CString imageName;
    };
    explicit CITDlgEx_Auto_ComboBoxDirectionOption(const SInitInfo& info)
        : TCITDlgEx_AutoImageList(info, info, info.imageName) {}
    bool Exchange(bool toControl) override;
};
