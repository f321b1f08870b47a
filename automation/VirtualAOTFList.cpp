/*
 * Builds a four-level branch of nodes, list, AOTF, laser line and value set, and keeps it in step
 * with the AOTF models in both directions. A published change enters at the list's OnMessage and
 * is passed down through the Update methods, each level dropping what does not match its kind,
 * line or value set. A client's write goes the other way: ProcessChanges of the value-set object
 * converts it and hands it to the model. Models are looked up by kind at each use, not stored.
 * Each level owns the one below through unique_ptr, and a child's back pointer relies on that.
 */
#include "automation/VirtualAOTFList.h"

#include "devices/logical/LightPathMessages.h"
#include "foundation/LErrorPtr.h"

namespace {

// One "LaserLineValue" per value set.
constexpr LONG kValueSets = 4;

// Pairs an AOTF kind with the text shown to clients.
struct STypeName {
    LONG type;
    const wchar_t* name;
};
constexpr STypeName kTypeNames[] = {{10, L"Visible"},       {20, L"UV"},       {30, L"IR"},
                                    {40, L"VisibleAndUV"},  {50, L"MP"},       {60, L"BS"},
                                    {70, L"ChaserVisible"}, {80, L"eChaserUV"}};

} // namespace

// ---- CVirtualAOTFLaserLineValues --------------------------------------------------------------------

void CVirtualAOTFLaserLineValues::Build(CServerNode* parent, CVirtualAOTFLaserLine* line, LONG valueSet,
                                        double intensity, double lowIntensity) {
    CreateNode(parent, L"LaserLineValue");
    // The line owns this object, so the plain pointer stays valid for as long as this object
    // lives.
    m_pLine = line;
    m_muxIndex = CreateValueNode(L"MuxIndex", COleVariant(valueSet), eServerNodeUIReadOnly);
    m_intensity = CreateValueNode(L"Intensity", COleVariant(intensity));
    m_lowIntensity = CreateValueNode(L"LowIntensity", COleVariant(lowIntensity));
}

// The read-only node is the only place where the value set is kept, so this works only after
// Build. It was created from a LONG, hence lVal.
LONG CVirtualAOTFLaserLineValues::GetValueSet() const {
    return m_muxIndex->GetValue().lVal;
}

// The pending changes are taken before the model is looked up; with no model for the kind the
// method returns without applying them.
void CVirtualAOTFLaserLineValues::ProcessChanges() {
    CServerNodeList changed;
    TakePendingChanges(changed);
    CAotfModelFace* model = m_pLine->FindModel();
    if (!model)
        return;
    for (const CServerNodeRef& node : changed) {
        // Both writable nodes were created with a double, and dblVal relies on their values still
        // being of that type.
        const double value = node->GetValue().dblVal;
        if (node == m_intensity.Get())
            model->SetLaserLineIntensity(m_pLine->GetIndex(), model->PhysicalToDevIntensity(value), true,
                                         GetValueSet());
        else if (node == m_lowIntensity.Get())
            model->SetLaserLineLowIntensity(m_pLine->GetIndex(), model->PhysicalToDevIntensity(value), true);
    }
}

// A change for value set 2 passes through all four objects of the line and alters only the one
// whose MuxIndex is 2.
void CVirtualAOTFLaserLineValues::Update(CAotfModelFace& model, const TM_HW_Aotf& change) {
    if (GetValueSet() != change.GetValueSet())
        return;
    // Converted before a node is touched, so a conversion that throws leaves the old value in
    // place.
    const double value = model.DevToPhysicalIntensity(change.GetValue());
    (change.IsLowValue() ? m_lowIntensity : m_intensity)->SetValue(value);
}

// ---- CVirtualAOTFLaserLine --------------------------------------------------------------------------

void CVirtualAOTFLaserLine::Build(CServerNode* parent, CAotfModelFace& model, LONG index,
                                  CAotfModelsFace& hardware) {
    CreateNode(parent, L"LaserLine");
    m_nIndex = index;
    m_pHardware = &hardware;
    m_wavelength = CreateValueNode(L"WaveLength", COleVariant(model.GetLaserLineWavelength(index)),
                                   eServerNodeUIReadOnly);
    // The kind is kept instead of the model's address, so FindModel can notice that the model has
    // gone.
    m_nAotfType = model.GetAotfType();
    for (LONG valueSet = 0; valueSet < kValueSets; ++valueSet) {
        const double intensity = model.DevToPhysicalIntensity(model.GetLaserLineIntensity(index, valueSet));
        // The low intensity is read per line, without a value set, so the four objects start with
        // the same low value.
        const double low = model.DevToPhysicalIntensity(model.GetLaserLineLowIntensity(index));
        m_values.push_back(std::make_unique<CVirtualAOTFLaserLineValues>());
        m_values.back()->Build(GetNode().Get(), this, valueSet, intensity, low);
    }
}

CAotfModelFace* CVirtualAOTFLaserLine::FindModel() const {
    return m_pHardware->FindAotfModel(m_nAotfType);
}

void CVirtualAOTFLaserLine::Update(const TM_HW_Aotf& change) {
    if (change.GetLaserLine() != m_nIndex)
        return;
    CAotfModelFace* model = FindModel();
    if (!model)
        return;
    for (const auto& values : m_values)
        values->Update(*model, change);
}

// ---- CVirtualAOTF -----------------------------------------------------------------------------------

CString CVirtualAOTF::TypeName(LONG type) {
    for (const STypeName& known : kTypeNames)
        if (known.type == type)
            return known.name;
    return L"unknown";
}

void CVirtualAOTF::Build(CServerNode* parent, LONG type, CAotfModelsFace& hardware) {
    CreateNode(parent, L"AOTF");
    m_nType = type;
    m_type = CreateValueNode(L"AOTFType", COleVariant(TypeName(type)), eServerNodeUIReadOnly);
    // Without a model the AOTF shows only its type: range, units and lines are not created, and
    // Update then has no lines to pass a change to.
    CAotfModelFace* model = hardware.FindAotfModel(type);
    if (!model)
        return;
    m_intensityMin =
        CreateValueNode(L"IntensityMin", COleVariant(model->GetIntensityMin()), eServerNodeUIReadOnly);
    m_intensityMax =
        CreateValueNode(L"IntensityMax", COleVariant(model->GetIntensityMax()), eServerNodeUIReadOnly);
    m_intensityUnit =
        CreateValueNode(L"IntensityUnit", COleVariant(model->GetIntensityUnit()), eServerNodeUIReadOnly);
    m_wavelengthUnit =
        CreateValueNode(L"WaveLengthUnit", COleVariant(model->GetWavelengthUnit()), eServerNodeUIReadOnly);
    const LONG lines = model->GetLaserLineCount();
    for (LONG line = 0; line < lines; ++line) {
        // Lines are held by pointer because their value sets store the line's address, which must
        // not move when the vector grows.
        m_lines.push_back(std::make_unique<CVirtualAOTFLaserLine>());
        m_lines.back()->Build(GetNode().Get(), *model, line, hardware);
    }
}

void CVirtualAOTF::Update(const TM_HW_Aotf& change) {
    if (change.GetKind() != m_nType)
        return;
    for (const auto& line : m_lines)
        line->Update(change);
}

// ---- CVirtualAOTFList -------------------------------------------------------------------------------

CVirtualAOTFList::CVirtualAOTFList() {
    // Messages may arrive before Build; they then find m_aotfs empty and have no effect.
    Subscribe(typeid(TM_HW_Aotf), kSubscribeDecoupled);
}

CVirtualAOTFList::~CVirtualAOTFList() {
    // Done in this body because m_aotfs, which OnMessage walks, is destroyed right after it.
    Unsubscribe(typeid(TM_HW_Aotf));
}

void CVirtualAOTFList::Build(CServerNode* parent, CAotfModelsFace& hardware) {
    CreateNode(parent, L"AOTFList");
    std::vector<LONG> types;
    hardware.GetAotfTypes(types);
    for (LONG type : types) {
        m_aotfs.push_back(std::make_unique<CVirtualAOTF>());
        m_aotfs.back()->Build(GetNode().Get(), type, hardware);
    }
}

void CVirtualAOTFList::OnMessage(CLSubscriptive* message) {
    const auto* change = dynamic_cast<TM_HW_Aotf*>(message);
    if (!change)
        return;
    try {
        for (const auto& aotf : m_aotfs)
            aotf->Update(*change);
    } catch (const CLErrorPtr&) {
        // A value the model cannot convert is already in the error log; the node keeps its value.
    }
}
