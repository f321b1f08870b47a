/*
 * Fills the drop-down lists of the image-tool forms and turns a selection back into an image or a
 * dimension. Each list pairs a shown text with a value, and a Fill empties the list, adds the
 * pairs and selects the wanted value last, since it must be listed by then. The result tells
 * whether that selection succeeded. The CreateControl methods build the control that belongs to
 * their init info.
 */
#include "Applications/imagetool_forms/core/ExchangeComboBoxLists.h"

#include "automation/documents/SpezExperimentsAnalyser.h"
#include "imagemodel/NDAImage.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"

#include <vector>

namespace {

// The one data type GetSelectedImage lets through when the list is limited to grey raw data.
constexpr int32_t kGreyRaw = 10;

// Walks the display and the key lists together, one entry per pair.
template <class Box>
void AddPairs(Box& box, const std::vector<CString>& texts, const std::vector<CString>& keys) {
    // Stops at the shorter list, so three texts with two keys give two entries and no text is left
    // without a key.
    for (size_t i = 0; i < texts.size() && i < keys.size(); ++i)
        box.AddEntry(texts[i].GetString(), keys[i]);
}

} // namespace

std::unique_ptr<CLExchangeDialogCtrl> CExchangeComboBoxImageNameList::SInitInfo::CreateControl() const {
    return MakeExchangeControl<CExchangeComboBoxImageNameList>(*this);
}

CExchangeComboBoxImageNameList::CExchangeComboBoxImageNameList(const SInitInfo& info)
    : TCLExchangeComboBoxWithValueTable(info), m_greyRawOnly(info.greyRawOnly) {}

bool CExchangeComboBoxImageNameList::Fill(const CString& key) {
    ResetContent();
    CSpezExperimentsAnalyser analyser;
    std::vector<CString> texts, keys;
    // Texts and keys come from two separate calls and are matched by index alone, so both calls
    // must list the same images in the same order.
    analyser.ListImagePaths(texts, false);
    analyser.ListImagePaths(keys, true);
    AddPairs(*this, texts, keys);
    return SelectName(*this, key);
}

CNDMultiDimImage* CExchangeComboBoxImageNameList::FindImage(const CString& key) {
    CNDAImage* found = CSpezExperimentsAnalyser().FindInExperiments(key);
    CNDMultiDimImage* image = found ? found->AsMultiDimImage() : nullptr;
    // A key that is not found arrives here as null, and the result is then null whatever the
    // analyser answers.
    return CImageAnalyser(image).IsImageValid() ? image : nullptr;
}

// Searches for the key again on each call instead of keeping a pointer from Fill, so an image that
// can no longer be found gives null.
CNDMultiDimImage* CExchangeComboBoxImageNameList::GetSelectedImage() {
    CString key;
    if (!GetSelectedValue(key))
        return nullptr;
    CNDMultiDimImage* image = FindImage(key);
    int32_t type = 0;
    // The type must be readable even when the list is not limited to grey raw data; otherwise the
    // image is refused.
    if (!image || !CImageAnalyser(image).GetDataType(type))
        return nullptr;
    return m_greyRawOnly && type != kGreyRaw ? nullptr : image;
}

std::unique_ptr<CLExchangeDialogCtrl> CExchangeComboBoxROISetNameList::SInitInfo::CreateControl() const {
    return MakeExchangeControl<CExchangeComboBoxROISetNameList>(*this);
}

bool CExchangeComboBoxROISetNameList::Fill(const CString& key) {
    ResetContent();
    CSpezExperimentsAnalyser analyser;
    std::vector<CString> texts, keys;
    analyser.ListROISetPaths(texts, false);
    analyser.ListROISetPaths(keys, true);
    AddPairs(*this, texts, keys);
    return SelectName(*this, key);
}

std::unique_ptr<CLExchangeDialogCtrl> CExchangeComboBoxDOFSelection::SInitInfo::CreateControl() const {
    return MakeExchangeControl<CExchangeComboBoxDOFSelection>(*this);
}

bool CExchangeComboBoxDOFSelection::Fill(const CNDMultiDimImage* image, uint32_t kind) {
    ResetContent();
    const CImageAnalyser analyser(image);
    if (!analyser.IsImageValid())
        return false;
    // The first two dimensions, the image plane, are never offered.
    for (int32_t index = 2; index < analyser.GetDimensionCount(); ++index) {
        uint32_t code = 0;
        // A dimension without a readable code ends the fill: entries added before it stay, and
        // nothing is selected here.
        if (!analyser.GetDimensionDOF(index, code))
            return false;
        AddEntry(CNDDegreeOfFreedom(code).GetCode().GetString(), code);
    }
    return SelectValue(kind);
}

bool CExchangeComboBoxDOFSelection::FillByCOMDegreeOfFreedom(const CNDMultiDimImage* image,
                                                             EITCOMDegreeOfFreedom value) {
    uint32_t kind = NDKind::Undefined;
    // The outcome of the conversion is not tested; the dimensions are listed in either case, and
    // kind has a defined value beforehand.
    ConvertCOMDegreeOfFreedom(value, kind);
    return Fill(image, kind);
}

bool CExchangeComboBoxDOFSelection::GetSelectedCOMDegreeOfFreedom(EITCOMDegreeOfFreedom& value) const {
    uint32_t kind = 0;
    EITCOMDegreeOfFreedom converted = eITCVoid;
    // Converts into a local first, so the caller's value stays untouched on failure. A conversion
    // to eITCVoid counts as a failure too.
    if (!GetSelectedValue(kind) || !ConvertToCOMDegreeOfFreedom(kind, converted) || converted == eITCVoid)
        return false;
    value = converted;
    return true;
}

std::unique_ptr<CLExchangeDialogCtrl> CExchangeComboBoxOneDimSelection::SInitInfo::CreateControl() const {
    return MakeExchangeControl<CExchangeComboBoxOneDimSelection>(*this);
}

CExchangeComboBoxOneDimSelection::CExchangeComboBoxOneDimSelection(const SInitInfo& info)
    : TCLExchangeComboBoxWithValueTable(info), m_kind(info.kind), m_offerAll(info.offerAll) {}

bool CExchangeComboBoxOneDimSelection::Fill(const CNDMultiDimImage* image, int index) {
    ResetContent();
    const CImageAnalyser analyser(image);
    if (!analyser.IsImageValid())
        return false;
    std::pair<uint32_t, uint32_t> strideAndSize{0, 0};
    // A dimension the image lacks counts as size 0, which yields "No Entry" and suppresses "All"
    // even when it is to be offered.
    const uint32_t count = analyser.GetDimensionRange(m_kind, strideAndSize) ? strideAndSize.second : 0;
    if (count == 0)
        AddEntry(L"No Entry", kNoEntry);
    else if (m_offerAll)
        AddEntry(L"All", kAll);
    // With three positions and "All" offered, the entries are "All" (-1), "1" (0), "2" (1) and "3"
    // (2); index 2 therefore selects "3".
    for (uint32_t i = 0; i < count; ++i)
        AddEntry(std::to_wstring(i + 1), int(i));
    return SelectValue(index);
}

CExchangeComboBoxChannelSelection::SInitInfo::SInitInfo(UINT id)
    : CExchangeComboBoxOneDimSelection::SInitInfo(id, NDKind::Channel, false) {}

// Needs its own override: the inherited one would create a plain CExchangeComboBoxOneDimSelection.
std::unique_ptr<CLExchangeDialogCtrl> CExchangeComboBoxChannelSelection::SInitInfo::CreateControl() const {
    return MakeExchangeControl<CExchangeComboBoxChannelSelection>(*this);
}
