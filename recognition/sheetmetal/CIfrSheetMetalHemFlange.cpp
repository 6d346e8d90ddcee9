// The recognised hem and its creation in the host: the part made sheet metal with the sheet's
// face kept fixed, the edge selected by its point and the hem inserted with the values of its
// kind.
#include "recognition/sheetmetal/CIfrSheetMetalHemFlange.h"

#include "document/KVDocument.h"
#include "recognition/sheetmetal/SheetMetalCreation.h"

CIfrSheetMetalHemFlange::CIfrSheetMetalHemFlange() = default;

CIfrSheetMetalHemFlange::CIfrSheetMetalHemFlange(const FRPosition& edgePoint, const FRPosition& facePoint,
                                                 double bendRadius, double flangeLength, double angle, int hemKind,
                                                 const FRVector& faceNormal)
    : m_dBendRadius(bendRadius),
      m_dAngle(angle),
      m_dFlangeLength(flangeLength),
      m_nHemKind(hemKind),
      m_EdgePoint(edgePoint),
      m_FacePoint(facePoint),
      m_FaceNormal(faceNormal) {
    SetType(KVFeatureHemFlange);
}

CIfrSheetMetalHemFlange::~CIfrSheetMetalHemFlange() = default;

std::array<double, 8> CIfrSheetMetalHemFlange::HostHemValues() const {
    const bool open = m_nHemKind == kOpen;
    return {static_cast<double>(m_nHemKind), 1.0,
            0.0, m_dFlangeLength,
            2.0 * m_dBendRadius, open ? m_dBendRadius : m_dAngle,
            open ? m_dAngle : m_dBendRadius, 0.05};
}

int CIfrSheetMetalHemFlange::CreateInModeller() {
    KVDocument* document = nullptr;
    CComPtr<IModelDoc> host;
    if (!sheetmetaldetail::OpenCreation(document, host)) return 0;
    const bool convertible = sheetmetaldetail::ConvertWhenNeeded(*document, host, 0, [&] {
        FRPosition point = m_FacePoint;
        if (document->PickFace(point, m_FaceNormal) != 0) return true;
        point = m_FacePoint;
        if (document->PickFace(point, 1) != 0) return true;
        point = m_FacePoint;
        return document->PickFaceUsingEntity(point, 1) != 0;
    });
    if (!convertible) return 0;
    document->EditRebuild();
    // The hem's edge is picked with the looser tolerance, which stays on for the later picks.
    document->m_bChamFilPickTolerance = 1;
    if (!sheetmetaldetail::SelectBaseEdge(*document, m_EdgePoint)) return 0;
    const std::array<double, 8> v = HostHemValues();
    const HRESULT status = host->InsertSheetMetalHem(static_cast<LONG>(v[0]), static_cast<LONG>(v[1]),
                                                     static_cast<SHORT>(v[2]), v[3], v[4], v[5], v[6], v[7]);
    if (status != S_OK) return 0;
    document->SetCurrentFeatureName();
    return 1;
}

int CIfrSheetMetalHemFlange::GetFeatureFaces(MODENT_LIST& faces) {
    for (int i = 0; i < m_Faces.num_ents(); ++i) faces.push(m_Faces[i]);
    return 1;
}

int CIfrSheetMetalHemFlange::AddFeatureFaces(MODENT_LIST& faces) {
    for (int i = 0; i < faces.num_ents(); ++i) m_Faces.push(faces[i]);
    return 1;
}
