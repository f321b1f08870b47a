/*
 * Finds the folder of the objective database, loads its XML document and fills an objective's data
 * from the order number. Load keeps the root node only when its name fits; without it every table
 * is empty and each lookup finds nothing. FillObjective joins records by text keys: the objective
 * itself, its correction lenses through a relation record, and the DIC and phase requirements.
 * Record fields are then read by index, so their order in the document matters.
 */
#include "drivers/stand/PrativObjectiveDatabase.h"

#include "automation/core/AppEnvironment.h"
#include "devices/logical/Objective.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/Folders.h"
#include "platform/UiHooks.h"
#include "platform/registry/Registry.h"

#include <charconv>

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;

namespace {

constexpr const wchar_t* kInstallKey = L"SOFTWARE\\Varnok Digital Microscopy";
constexpr const wchar_t* kInstallValue = L"KetraFrameworkInstallDir";
constexpr const char16_t* kRootName = u"ObjectiveDB";
constexpr const char16_t* kObjectives = u"Objektive";
constexpr const char16_t* kLensRelations = u"ObjectiveCorrLensRelation";
constexpr const char16_t* kCorrectionLenses = u"CorrectionLens";
constexpr const char16_t* kMethodRequirements = u"methoderequirements";
constexpr int kMaxFields = 20;

// A missing key, a missing or empty value and a relative path all give nullopt, which sends Folder
// to the local copy.
std::optional<std::filesystem::path> InstalledFolder() {
    platform::RegistryKey key;
    if (platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, kInstallKey, key) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring folder;
    if (key.QueryString(kInstallValue, folder) != ERROR_SUCCESS || folder.empty())
        return std::nullopt;
    const std::filesystem::path path(folder);
    // A relative folder would depend on where the program happens to run.
    if (!path.is_absolute())
        return std::nullopt;
    return path / "Libraries" / "HWModel";
}

// An element's text is held in a child node, so the first child is read rather than the element.
// Without a child the result is an empty string.
CString FirstChildText(const CXML_DOMNode& node) {
    CXML_DOMNode first = node.GetChildNode(0);
    CVeskString text;
    if (first.HasValidNode())
        first.GetText(text);
    return CString(text.ToWide());
}

// The leading number of the text in the C locale; 0 without one.
template <class Number> Number LeadingNumber(const CString& text) {
    // std::from_chars accepts neither leading white space nor a plus sign, so both are stepped
    // over first. It ignores the user's locale and stops at the first character that does not fit:
    // " +40x" gives 40, and "0.95" gives 0.95 as double but 0 as LONG. Text without a number, or a
    // value out of range, leaves the initial 0.
    std::string digits = text.ToUtf8();
    const size_t start = digits.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return Number{};
    const char* first = digits.data() + start + (digits[start] == '+' ? 1 : 0);
    Number value{};
    std::from_chars(first, digits.data() + digits.size(), value);
    return value;
}

// Field i of a record, empty when the record is shorter.
CString Field(const PrativObjectiveDatabase::Fields& fields, size_t index) {
    return index < fields.size() ? fields[index] : CString();
}

} // namespace

// Shows a modal message box when the installation gives no folder, so the call then waits for the
// user. The installed folder is returned without a check that it exists or holds the document.
std::filesystem::path PrativObjectiveDatabase::Folder() {
    if (std::optional<std::filesystem::path> installed = InstalledFolder())
        return *installed;
    platform::ShowMessageBox(L"Warning: Objective Database could not be found.\nQuorvel is using local copy "
                             L"instead!\nPlease check installation of Brevanta.",
                             L"", MB_OK);
    return LocalFolder();
}

std::filesystem::path PrativObjectiveDatabase::LocalFolder() {
    platform::InstallDefaultFile(std::filesystem::path("prativ") / "Objectives.xml");
    return CAppEnvironment::GetInstance().GetPrativModelPath().ToUtf8();
}

LONG PrativObjectiveDatabase::OrderNumber(const CString& text) {
    return LeadingNumber<LONG>(text);
}

// Replaces whatever was loaded before. A failure is not reported here; it shows later, when
// FillObjective throws for an order number it cannot find.
void PrativObjectiveDatabase::Load(const std::filesystem::path& folder) {
    Clear();
    m_document.emplace();
    const std::u16string path = (folder / "Objectives.xml").u16string();
    if (!m_document->LoadDocument(CVeskString(path.c_str())))
        return;
    CXML_DOMNode root = m_document->GetRootElementNode();
    if (root.GetName() == kRootName)
        m_root = root;
}

void PrativObjectiveDatabase::Clear() {
    // The root node refers into the document, so it is released before the document is destroyed.
    m_root.ReleaseNode();
    m_document.reset();
}

CXML_DOMNode PrativObjectiveDatabase::Table(const char16_t* name) const {
    return m_root.HasValidNode() ? m_root.GetChildNode(CVeskString(name)) : CXML_DOMNode();
}

// Scans the table in document order and returns the first record accepted, so the earlier of two
// duplicates wins. A missing or empty table gives nullopt.
std::optional<PrativObjectiveDatabase::Fields> PrativObjectiveDatabase::Lookup(const char16_t* table,
                                                                               const Keys& keys) const {
    const CXML_DOMNode records = Table(table);
    const int count = records.HasValidNode() ? records.GetNumberOfChildNodes() : 0;
    for (int i = 0; i < count; ++i) {
        const CXML_DOMNode record = records.GetChildNode(i);
        // Child nodes that are not elements, such as comments, are not records.
        if (record.GetNodeType() != KetraVessamo::NODE_ELEMENT)
            continue;
        bool matches = true;
        for (const auto& [name, value] : keys) {
            const CXML_DOMNode key = record.GetChildNode(CVeskString(name));
            if (!key.HasValidNode())
                break;
            // Keys are compared as text, not as numbers: "0420" does not match "420".
            if (FirstChildText(key) != value) {
                matches = false;
                break;
            }
        }
        if (!matches)
            continue;
        Fields fields;
        // Children without content are left out and take no index, so an index counts the filled
        // fields. With children A, an empty B and C, field 1 is C. The limit applies to the fields
        // kept, not to the children visited.
        for (int f = 0; f < record.GetNumberOfChildNodes() && int(fields.size()) < kMaxFields; ++f) {
            const CXML_DOMNode field = record.GetChildNode(f);
            if (field.GetNumberOfChildNodes() > 0)
                fields.push_back(FirstChildText(field));
        }
        return fields;
    }
    return std::nullopt;
}

// Works in two stages: all lookups come first, then the setters. An unknown order number therefore
// throws before the objective is changed. Both normal exits call FinishStandData last, after the
// other values are set.
void PrativObjectiveDatabase::FillObjective(CObjective& objective, const CString& orderNumber,
                                            const wchar_t* unit) const {
    // An empty text, "0" and "-" stand for a position without an objective; this is a normal
    // result and needs no database.
    if (orderNumber.IsEmpty() || orderNumber == L"0" || orderNumber == L"-") {
        objective.SetType(L"Empty");
        objective.FinishStandData();
        return;
    }
    const std::optional<Fields> record = Lookup(kObjectives, {{u"ArticleNo", orderNumber}});
    if (!record) {
        CString text;
        text.Format(L"Did not find any corresponding data in database for objective %s !",
                    orderNumber.GetString());
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, unit, __LINE__));
    }
    std::optional<Fields> firstLens;
    std::optional<Fields> secondLens;
    // The relation record is the link between the tables: its fields 1 and 2 hold the IDs of the
    // two correction lenses. An objective without a relation leaves both lenses unset.
    if (const std::optional<Fields> relation =
            Lookup(kLensRelations, {{u"ObjektiveArticleNo", orderNumber}})) {
        firstLens = Lookup(kCorrectionLenses, {{u"ID", Field(*relation, 1)}});
        secondLens = Lookup(kCorrectionLenses, {{u"ID", Field(*relation, 2)}});
    }
    // Prism data is looked up for this one condenser only, whereas the phase lookup below does not
    // ask for a condenser.
    const std::optional<Fields> dic =
        Lookup(kMethodRequirements,
               {{u"ArticleNo", orderNumber}, {u"Methodes", L"TL-DIC"}, {u"Condensor", L"UP-S1-0.90"}});
    const std::optional<Fields> phase =
        Lookup(kMethodRequirements, {{u"ArticleNo", orderNumber}, {u"Methodes", L"TL-PH"}});

    // Index 8 is the highest one read, so at least nine fields are needed. A shorter record leaves
    // these six values of the objective as they were, while the settings further down are still
    // made.
    if (record->size() > 8) {
        objective.SetType(Field(*record, 1));
        objective.SetImmersion(Field(*record, 2));
        objective.SetMagnification(LeadingNumber<double>(Field(*record, 3)));
        objective.SetNumericalAperture(LeadingNumber<double>(Field(*record, 4)));
        objective.SetCoverGlass(Field(*record, 5));
        objective.SetFreeWorkingDistance(LeadingNumber<double>(Field(*record, 8)));
    }
    // UV needs both lenses, each with a field 1 to show. If one is missing, neither is named and
    // both texts become "-".
    const bool uv = firstLens && firstLens->size() > 1 && secondLens && secondLens->size() > 1;
    objective.SetUV(uv);
    objective.SetCorrectionLensFirst(uv ? Field(*firstLens, 1) : CString(L"-"));
    objective.SetCorrectionLensSecond(uv ? Field(*secondLens, 1) : CString(L"-"));
    // Both prisms are set together or both cleared, because fields 5 and 6 are needed.
    const bool dicKnown = dic && dic->size() > 6;
    objective.SetCondenserPrism(dicKnown ? Field(*dic, 5) : CString());
    objective.SetICPrism(dicKnown ? Field(*dic, 6) : CString());
    objective.SetPhaseRing(phase && phase->size() > 6 ? Field(*phase, 3) : CString());
    objective.FinishStandData();
}
