#pragma once
// The collection of the open annotation documents under the application object: it makes and opens
// them, names new ones "Annotation<n>.ano", and knows the annotation whose window is active.

#include "automation/documents/ModelDocuments.h"
#include "commands/core/FileFormat.h"
#include "render3d/core/annotation/AnnotationInterfaces.h"

class CModelAnnotation;
class CModelAnnotationViewer;

class CModelAnnotations : public CModelDocuments, public CLComAutomationHelper<Annotations> {
    DECLARE_DYNAMIC(CModelAnnotations)
public:
    using CModelDocuments::AddRef;
    using CModelDocuments::QueryInterface;
    using CModelDocuments::Release;

    // An empty name makes the next default name. Errors of loading are raised; null when the document
    // could not be made or get a viewer.
    CModelAnnotation* CreateAnnotation(const CString& name);
    // The extension is ".ano", in any case.
    static bool IsAnnotationFile(const CString& path);
    static void GetFileFormats(CFileFormatArray& formats);
    // The annotation of the view, or none when the view shows another document.
    void SetActiveFromView(CModel* view);
    CModelAnnotation* GetActiveAnnotation() const { return m_pActive; }
    CModelAnnotationViewer* GetActiveViewer() const;
    CModelAnnotation* GetAnnotation(int32_t index) const;
    bool RemoveChild(CModel* child) override;

    HRESULT IdentityQueryInterface(REFIID iid, void** result) override;

    // Annotations
    HRESULT Add() override;
    HRESULT Open(BSTR fileName) override;

private:
    CModelAnnotation* m_pActive = nullptr;
};
