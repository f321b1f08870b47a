/*
 * Writes six calibration numbers as attributes of one XML root element and reads them back. Save
 * and Load walk the same attribute table by index, so a file written by one fits the other, and
 * both report a failure through Fail.
 */
#include "Applications/bleachwizards/App_FretSemCalibrationFile.h"

#include "store/base/XML_DOMDocument.h"
#include "workspace/core/MessageBox.h"

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;

namespace {

constexpr const char16_t* kRoot = u"Quorvel_FRET_SE_CALIBRATION";
// The position in this table is the index into the calibration's values: FactorA is values[0],
// BackgroundA is values[3]. Changing a name makes files saved earlier fail to load as corrupt.
constexpr std::array<const char16_t*, 6> kAttributes{u"FactorA",     u"FactorB",     u"FactorC",
                                                     u"BackgroundA", u"BackgroundB", u"BackgroundC"};
constexpr UINT kErrorStyle = 0x800;

// The constant false lets a caller show the message and leave in one return statement.
bool Fail(const wchar_t* message) {
    ShowMessageBox(message, nullptr, kErrorStyle);
    return false;
}

CVeskString PathText(const CString& path) {
    return CVeskString::FromWide(path.Str());
}

} // namespace

namespace FretSemCalibrationFile {

bool Save(const CString& path, const SFretSemCalibration& calibration) {
    CXML_DOMDocument document;
    CXML_DOMNode top = document.GetAsNode();
    top.CreateAndAppendProcessingInstruction(CVeskString(u"xml"), CVeskString(u"version=\"1.0\""));
    CXML_DOMNode root = top.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, CVeskString(kRoot));
    for (size_t index = 0; index < kAttributes.size(); ++index)
        root.SetAttribute(CVeskString(kAttributes[index]), calibration.values[index]);
    if (!document.SaveDocument(PathText(path), true))
        return Fail(kCannotSave);
    return true;
}

bool Load(const CString& path, SFretSemCalibration& calibration) {
    CXML_DOMDocument document;
    if (!document.LoadDocument(PathText(path)))
        return Fail(kCannotLoad);
    const CXML_DOMNode root = document.GetRootElementNode();
    // Values are collected in a local and copied out after the sixth succeeds, so a file lacking
    // only BackgroundC changes nothing for the caller.
    SFretSemCalibration read;
    for (size_t index = 0; index < kAttributes.size(); ++index)
        if (!root.HasValidNode() || !root.GetAttribute(CVeskString(kAttributes[index]), read.values[index]))
            return Fail(kCorrupt);
    calibration = read;
    return true;
}

} // namespace FretSemCalibrationFile
