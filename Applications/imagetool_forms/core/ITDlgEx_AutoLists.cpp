/*
 * Ties combo boxes to parameters of a CLSubject, so that a list shows a parameter's value and
 * writes the user's choice back. Data passes through Exchange in both directions: true carries the
 * parameter to the control, false carries the selection to the parameter. The name lists are
 * refilled only when their further parameter may have changed, while the dimension lists look up
 * their image by name and are filled again on each transfer to the control. The Add functions at
 * the end build an init info around the list's subject and hand it to Register, and the info's
 * CreateControl makes the matching control.
 */
#include "Applications/imagetool_forms/core/ITDlgEx_AutoLists.h"

#include "Applications/core/App_ROISets.h"
#include "controls/exchange/DialogExchanger.h"
#include "foundation/LSubject.h"
#include "imagetools/framework/core/ImageToolEnums.h"

#include <algorithm>

namespace {

// False for a null subject, an unknown id or another stored type. The Exchange methods call this
// first, so a control bound to a parameter of the wrong type neither reads nor writes it.
template <typename T> bool IsOf(const CLSubject* subject, uint32_t id) {
    const CLParam* param = subject ? subject->FindParamById(id) : nullptr;
    return param && param->IsOfType(typeid(T));
}

} // namespace

// Name lists.

template <class List> void TCITDlgEx_AutoNameList<List>::Refill() {
    // Without a subject the key stays empty and Fill still runs, so the items are renewed in that
    // case too.
    CString key;
    if (CLSubject* subject = Subject())
        subject->GetValue(GetParamId(), key);
    this->Fill(key);
}

// An empty id list counts as a full update and refills as well.
template <class List> void TCITDlgEx_AutoNameList<List>::OnUpdate(const std::vector<uint32_t>& changedIds) {
    // A partial update that leaves the further parameter alone keeps the items.
    if (changedIds.empty() ||
        std::find(changedIds.begin(), changedIds.end(), m_furtherId) != changedIds.end())
        Refill();
    // Runs even when the items were kept, because the list's own parameter may be what changed and
    // the selection has to follow it.
    Exchange(true);
}

// Only selects among the items already present; Refill has to run first when the items themselves
// are out of date. False means that nothing was transferred.
template <class List> bool TCITDlgEx_AutoNameList<List>::Exchange(bool toControl) {
    CLSubject* subject = Subject();
    if (!subject || !CLExchangeDialogCtrl::IsValid() || !IsOf<CString>(subject, GetParamId()))
        return false;
    CString key;
    if (toControl) {
        subject->GetValue(GetParamId(), key);
        SelectName(*this, key);
        return true;
    }
    // Without a selection the short circuit leaves the parameter as it was, rather than storing an
    // empty name.
    return this->GetSelectedValue(key) && subject->SetValue(GetParamId(), key);
}

std::unique_ptr<CLExchangeDialogCtrl> CITDlgEx_Auto_ImageNameList::SInitInfo::CreateControl() const {
    return std::make_unique<CITDlgEx_Auto_ImageNameList>(*this);
}

// Goes by the parameter and not by the selected item, so the result does not depend on the control
// being filled. Null without a subject, a readable name or a matching image.
CNDMultiDimImage* CITDlgEx_Auto_ImageNameList::GetSelectedImage() {
    CString key;
    CLSubject* subject = Subject();
    return subject && subject->GetValue(GetParamId(), key) ? FindImage(key) : nullptr;
}

std::unique_ptr<CLExchangeDialogCtrl> CITDlgEx_Auto_ROISetNameList::SInitInfo::CreateControl() const {
    return std::make_unique<CITDlgEx_Auto_ROISetNameList>(*this);
}

CITDlgEx_Auto_ROISetNameList::CITDlgEx_Auto_ROISetNameList(const SInitInfo& info)
    : TCITDlgEx_AutoNameList(info, info, info.furtherName) {
    // The destructor takes back this subscription with the same message type, so the two must
    // change together.
    Subscribe(typeid(CApp_ROISets::TM_ROISetsChanged), kSubscribeDecoupled);
}

CITDlgEx_Auto_ROISetNameList::~CITDlgEx_Auto_ROISetNameList() {
    Unsubscribe(typeid(CApp_ROISets::TM_ROISetsChanged));
}

// Items come first, since the selection can only be set among the new ones, and UpdateNow follows
// once the list is complete.
void CITDlgEx_Auto_ROISetNameList::OnMessage(CLSubscriptive*) {
    Refill();
    Exchange(true);
    UpdateNow(true);
}

// Dimension lists.

template <class List> CNDMultiDimImage* TCITDlgEx_AutoImageList<List>::Image() const {
    CString name;
    CLSubject* subject = Subject();
    // An id of 0 means that there is no image parameter to read. The lookup is repeated on each
    // call and no pointer is kept, so an image that has since been closed or renamed is not held
    // here.
    if (!subject || m_imageId == 0 || !subject->GetValue(m_imageId, name))
        return nullptr;
    return CExchangeComboBoxImageNameList::FindImage(name);
}

// Transfers nothing without an image, because an index has no meaning without the dimension it
// counts along.
template <class List> bool TCITDlgEx_AutoIndexList<List>::Exchange(bool toControl) {
    CLSubject* subject = this->Subject();
    CNDMultiDimImage* image = this->Image();
    if (!subject || !image || !IsOf<int>(subject, this->GetParamId()))
        return false;
    int index = 0;
    if (toControl) {
        subject->GetValue(this->GetParamId(), index);
        // Items and selection are set in one step, so a change of image and a change of index take
        // the same path.
        this->Fill(image, index);
        return true;
    }
    return this->GetSelectedValue(index) && subject->SetValue(this->GetParamId(), index);
}

std::unique_ptr<CLExchangeDialogCtrl> CITDlgEx_Auto_ComboBoxOneDimOption::SInitInfo::CreateControl() const {
    return std::make_unique<CITDlgEx_Auto_ComboBoxOneDimOption>(*this);
}

std::unique_ptr<CLExchangeDialogCtrl> CITDlgEx_Auto_ComboBoxChannelOption::SInitInfo::CreateControl() const {
    return std::make_unique<CITDlgEx_Auto_ComboBoxChannelOption>(*this);
}

std::unique_ptr<CLExchangeDialogCtrl>
CITDlgEx_Auto_ComboBoxDirectionOption::SInitInfo::CreateControl() const {
    return std::make_unique<CITDlgEx_Auto_ComboBoxDirectionOption>(*this);
}

// Same pattern as the index lists, but the parameter holds an enum value, so it needs its own type
// check and conversion.
bool CITDlgEx_Auto_ComboBoxDirectionOption::Exchange(bool toControl) {
    CLSubject* subject = Subject();
    CNDMultiDimImage* image = Image();
    if (!subject || !image || !IsOf<EITDegreeOfFreedom>(subject, GetParamId()))
        return false;
    if (toControl) {
        EITDegreeOfFreedom value = eITDoFNone;
        subject->GetValue(GetParamId(), value);
        // The casts here and below convert by number alone, so both enums must keep equal numbers
        // for equal dimensions.
        FillByCOMDegreeOfFreedom(image, EITCOMDegreeOfFreedom(value));
        return true;
    }
    EITCOMDegreeOfFreedom value = eITCVoid;
    return GetSelectedCOMDegreeOfFreedom(value) && subject->SetValue(GetParamId(), EITDegreeOfFreedom(value));
}

// The template members are defined in this file, so other translation units rely on these
// instantiations to link. A further list type used with these templates needs its own line here.
template class TCITDlgEx_AutoNameList<CExchangeComboBoxImageNameList>;
template class TCITDlgEx_AutoNameList<CExchangeComboBoxROISetNameList>;
template class TCITDlgEx_AutoIndexList<CExchangeComboBoxOneDimSelection>;
template class TCITDlgEx_AutoIndexList<CExchangeComboBoxChannelSelection>;

// The list's operations for these kinds.

bool CITDlgEx_AutoElement_List::AddImageNameList(const CString& name, const CString& furtherName,
                                                 UINT comboId, UINT nameWndId, int group, bool greyRawOnly) {
    // The name window may be a different control from the combo box here; the dimension options
    // below pass one id for both.
    return Register(CITDlgEx_Auto_ImageNameList::SInitInfo(comboId, greyRawOnly, {Subject(), name, nameWndId},
                                                           furtherName),
                    group) != nullptr;
}

bool CITDlgEx_AutoElement_List::AddROISetNameList(const CString& name, const CString& furtherName,
                                                  UINT comboId, UINT nameWndId, int group) {
    return Register(
               CITDlgEx_Auto_ROISetNameList::SInitInfo(comboId, {Subject(), name, nameWndId}, furtherName),
               group) != nullptr;
}

bool CITDlgEx_AutoElement_List::AddDirectionOption(const CString& name, UINT id, const CString& imageName,
                                                   int group) {
    return Register(CITDlgEx_Auto_ComboBoxDirectionOption::SInitInfo(id, {Subject(), name, id}, imageName),
                    group) != nullptr;
}

bool CITDlgEx_AutoElement_List::AddChannelOption(const CString& name, UINT id, const CString& imageName,
                                                 int group) {
    return Register(CITDlgEx_Auto_ComboBoxChannelOption::SInitInfo(id, {Subject(), name, id}, imageName),
                    group) != nullptr;
}

CExchangeComboBoxOneDimSelection*
CITDlgEx_AutoElement_List::AddOneDimOption(const CString& name,
                                           const CExchangeComboBoxOneDimSelection::SInitInfo& selection,
                                           const CString& imageName, int group) {
    // Returns the control itself, so the caller can go on configuring it. The cast passes a null
    // from Register through as null.
    return dynamic_cast<CExchangeComboBoxOneDimSelection*>(Register(
        CITDlgEx_Auto_ComboBoxOneDimOption::SInitInfo(selection, {Subject(), name, selection.id}, imageName),
        group));
}
