// The recognised edge flange and its creation in the host: the part made sheet metal with the
// sheet's face kept fixed, the base edge selected by its point, the profile drawn on the sketch
// the host makes on that edge, and the edge flange inserted with the host's material position.
#include "recognition/sheetmetal/CIfrSheetMetalEdgeFlange.h"

#include "document/KVDocument.h"
#include "features/CSketch.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IFeature.h"
#include "platform/host/ISketch.h"
#include "recognition/sheetmetal/SheetMetalCreation.h"

// Keeps one edge flange's values and, on request, builds it in the host. The object owns a profile
// sketch and a list of point records from construction until creation succeeds, when the sketch
// and the first record are freed. CreateInModeller relies on its order: conversion, edge
// selection, host sketch, profile drawing, insertion. The feature faces are kept apart and play no
// part in creation.
CIfrSheetMetalEdgeFlange::CIfrSheetMetalEdgeFlange() = default;

CIfrSheetMetalEdgeFlange::CIfrSheetMetalEdgeFlange(double bendRadius, double flangeAngle, CSketch*& profileSketch,
                                                   const AFR_Lin_List& edgePoints, const FRPosition& facePoint,
                                                   int positionCode)
    : m_dBendRadius(bendRadius),
      m_dFlangeAngle(flangeAngle),
      m_FacePoint(facePoint),
      m_pProfileSketch(profileSketch),
      m_nPositionCode(positionCode) {
    profileSketch = nullptr;
    // Only the pointers are copied, so the caller must empty its own list without deleting the
    // records, as RecognizeEdgeFlange does with walls.edgePoints.
    for (int i = 0; i < edgePoints.num_entry(); ++i) m_EdgePoints.push(edgePoints[i]);
    SetType(KVFeatureEdgeFlange);
}

CIfrSheetMetalEdgeFlange::~CIfrSheetMetalEdgeFlange() {
    delete m_pProfileSketch;
    for (int i = 0; i < m_EdgePoints.num_entry(); ++i) delete static_cast<FRPosition*>(m_EdgePoints[i]);
}

// RecognizeEdgeFlange passes code 0, which takes the default branch and gives 2.
long CIfrSheetMetalEdgeFlange::HostPositionOf(int positionCode) {
    switch (positionCode) {
        case 1: return 1;
        case 2: return 3;
        case 3: return 4;
        default: return 2;
    }
}

int CIfrSheetMetalEdgeFlange::CreateInModeller() {
    KVDocument* document = nullptr;
    CComPtr<IModelDoc> host;
    if (!sheetmetaldetail::OpenCreation(document, host)) return 0;
    const bool convertible = sheetmetaldetail::ConvertWhenNeeded(*document, host, 1, [&] {
        // The picks work on a copy, so m_FacePoint stays as recognised.
        FRPosition point = m_FacePoint;
        return document->PickFaceUsingEntity(point, 1) != 0 || document->PickFace(point, 0) != 0;
    });
    if (!convertible) return 0;
    document->EditRebuild();
    // After a successful creation the sketch is null, so a second call ends here with 0.
    if (m_EdgePoints.num_entry() == 0 || m_pProfileSketch == nullptr) return 0;
    CComPtr<IEdge> edge = sheetmetaldetail::SelectBaseEdge(*document, *static_cast<FRPosition*>(m_EdgePoints[0]));
    if (!edge) return 0;

    CComPtr<ISketch> hostSketch;
    if (host->CreateEdgeFlangeSketch(m_dFlangeAngle, 0, &hostSketch) != S_OK || !hostSketch) return 0;
    // The profile sketch takes the host's sketch as its own, by the name the host gave it.
    if (CComQIPtr<IFeature> named(hostSketch.p); named) {
        CComBSTR name;
        if (SUCCEEDED(named->GetName(&name))) m_pProfileSketch->SetName(CString(name.ToWString().c_str()));
    }
    (void)m_pProfileSketch->Select();
    IModelDoc* model = document->GetModelDoc();
    model->EditSketch();
    // The transform has to be in place before drawing; a 0 from it skips DrawEntities.
    if (m_pProfileSketch->SetSketchTransform() == 0 || m_pProfileSketch->DrawEntities() == 0) return 0;
    model->InsertSketch2(VARIANT_TRUE);

    CComPtr<IFeature> made;
    const HRESULT status = host->InsertSheetMetalEdgeFlange(edge.p, hostSketch, 16, m_dFlangeAngle, m_dBendRadius,
                                                            HostPositionOf(m_nPositionCode), 0.0, 2, 0.5, 0.01, 0.01,
                                                            &made);
    if (status != S_OK) return 0;
    document->SetCurrentFeatureName();
    // Nulling the pointer and removing the list entry keep the destructor from deleting either
    // object again.
    delete m_pProfileSketch;
    m_pProfileSketch = nullptr;
    delete static_cast<FRPosition*>(m_EdgePoints[0]);
    m_EdgePoints.remove(0);
    return 1;
}

// Appends to what the caller's list already holds.
int CIfrSheetMetalEdgeFlange::GetFeatureFaces(MODENT_LIST& faces) {
    for (int i = 0; i < m_Faces.num_ents(); ++i) faces.push(m_Faces[i]);
    return 1;
}

// m_Faces starts empty and is filled only here, so GetFeatureFaces adds nothing until this has
// run.
int CIfrSheetMetalEdgeFlange::AddFeatureFaces(MODENT_LIST& faces) {
    for (int i = 0; i < faces.num_ents(); ++i) m_Faces.push(faces[i]);
    return 1;
}
