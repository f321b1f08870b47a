/*
 * Makes annotation documents and keeps track of the active one. Add and Open both lead to
 * CreateAnnotation, which names or loads the document, attaches it to this collection, makes it
 * active and opens its window, in that order, and undoes what was done when a step fails. The
 * active annotation is a plain pointer taken from a view, so RemoveChild has to clear it when that
 * document leaves.
 */
#include "render3d/core/annotation/ModelAnnotations.h"

#include "automation/core/ApplicationFace.h"
#include "platform/com/Bstr.h"
#include "render3d/core/annotation/ModelAnnotation.h"
#include "render3d/core/annotation/ModelAnnotationViewer.h"

#include <filesystem>

IMPLEMENT_DYNAMIC(CModelAnnotations, CModelDocuments)

namespace {

constexpr const wchar_t* kSource = L"ModelAnnotations";

} // namespace

HRESULT CModelAnnotations::IdentityQueryInterface(REFIID iid, void** result) {
    using platform::com::ComInterface;
    static constexpr platform::com::ComInterfaceEntry<CModelAnnotations> map[] = {
        ComInterface<CModelAnnotations, CLComAutomationHelper<Annotations>>(IID_IDispatch),
        ComInterface<CModelAnnotations, CLComAutomationHelper<Annotations>>(IID_Annotations),
    };
    // The base class is asked only after E_NOINTERFACE, so this map decides which object answers
    // for IDispatch.
    const HRESULT found = QueryFromMap<CModelAnnotations>(this, map, iid, result);
    return found == E_NOINTERFACE ? CModelDocuments::IdentityQueryInterface(iid, result) : found;
}

CModelAnnotation* CModelAnnotations::CreateAnnotation(const CString& name) {
    auto* annotation = new CModelAnnotation;
    bool opened = false;
    try {
        // A default name never picks up a file that happens to carry it.
        if (name.IsEmpty()) {
            CString path;
            path.Format(L"Annotation%d.ano", int(NextDocumentCounter()));
            opened = annotation->CreateNew(path);
        } else {
            opened = annotation->LoadOrCreate(name);
        }
    } catch (...) {
        // Loading can raise an error before the document has a parent, so it is released here and
        // the error goes on to the caller.
        annotation->Release();
        throw;
    }
    // SetParent is not tried for a document that failed to open.
    if (!opened || !annotation->SetParent(this)) {
        annotation->Release();
        return nullptr;
    }
    annotation->MakeActive();
    if (!annotation->OpenWindow()) {
        // By now the document is a child and perhaps the active one; RemoveChild undoes both
        // before the release.
        RemoveChild(annotation);
        annotation->Release();
        return nullptr;
    }
    annotation->OnActivate();
    return annotation;
}

bool CModelAnnotations::IsAnnotationFile(const CString& path) {
    return CString(std::filesystem::path(path.Str()).extension().wstring()).CompareNoCase(L".ano") == 0;
}

void CModelAnnotations::GetFileFormats(CFileFormatArray& formats) {
    formats.push_back({L"Annotation Files", L"ano", L"", L""});
}

void CModelAnnotations::SetActiveFromView(CModel* view) {
    auto* viewer = dynamic_cast<CModelAnnotationViewer*>(view);
    // A null view, or one of another document type, fails the cast and leaves no annotation
    // active.
    m_pActive = viewer ? viewer->GetAnnotation() : nullptr;
}

CModelAnnotationViewer* CModelAnnotations::GetActiveViewer() const {
    return m_pActive ? m_pActive->GetViewer() : nullptr;
}

CModelAnnotation* CModelAnnotations::GetAnnotation(int32_t index) const {
    return dynamic_cast<CModelAnnotation*>(GetChild(index));
}

bool CModelAnnotations::RemoveChild(CModel* child) {
    // Cleared before the base class takes the child out, so that GetActiveViewer never goes
    // through a pointer to a removed document.
    if (child == m_pActive)
        m_pActive = nullptr;
    return CModelDocuments::RemoveChild(child);
}

HRESULT CModelAnnotations::Add() {
    return AutomationCall([this] {
        CreateAnnotation(CString());
        return S_OK;
    });
}

HRESULT CModelAnnotations::Open(BSTR fileName) {
    return AutomationCall([this, fileName] {
        const CString path = CString::FromUtf16(platform::BstrView(fileName));
        // This check comes before anything is created, so a refusal leaves no half-made document.
        // The full path is compared, but CreateAnnotation gets the name as it was given.
        RefuseOpeningTwice(CModelDocument::FullPath(path), kSource, 97);
        CreateAnnotation(path);
        return S_OK;
    });
}
