// CReferencePlaneFeature: the plane's geometry, its selection by name and its host name.
#include "recognition/interactive/CReferencePlaneFeature.h"

#include "document/KVDocument.h"
#include "platform/com/CComBSTR.h"

CReferencePlaneFeature::CReferencePlaneFeature(FRPosition rootPoint, FRUnitVector normal, KVDocument* document)
    : m_RootPoint(rootPoint), m_Normal(normal), m_pDocument(document) {
    m_strName = CString();
}

CReferencePlaneFeature::~CReferencePlaneFeature() = default;

void CReferencePlaneFeature::GetRootPoint(FRPosition& point) const { point = m_RootPoint; }

void CReferencePlaneFeature::GetNormal(FRUnitVector& normal) const { normal = m_Normal; }

int CReferencePlaneFeature::SelectInHost() {
    if (m_pDocument == nullptr || m_pDocument->GetModelDoc() == nullptr || m_strName.IsEmpty()) return 0;
    m_pDocument->ClearSelection();
    VARIANT_BOOL selected = VARIANT_FALSE;
    m_pDocument->GetModelDoc()->SelectByID(CComBSTR(m_strName.GetString()), CComBSTR(L"PLANE"), 0.0, 0.0, 0.0,
                                          VARIANT_FALSE, 0, &selected);
    return selected != VARIANT_FALSE ? 1 : 0;
}

int CReferencePlaneFeature::ReadNameFromLastFeature() {
    if (m_pDocument == nullptr) return 0;
    CString name;
    CString typeName;
    if (m_pDocument->GetLastFeatureName(name, typeName) == 0) return 0;
    m_strName = name;
    return 1;
}
