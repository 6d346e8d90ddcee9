// CReferencePlaneFeature: the plane's geometry, its selection by name and its host name.
#include "recognition/interactive/CReferencePlaneFeature.h"

#include "document/KVDocument.h"
#include "modeler/PlaneFrameMaths.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IFeature.h"
#include "platform/windows/MessageBox.h"

// Holds a plane's root point and normal and ties it to the host by name. CreateInModeller turns
// the point and normal into three points, has the host build the plane through them, and then
// takes the host's name for it through ReadNameFromLastFeature. SelectInHost depends on that name,
// or on one given to the constructor, and gives 0 without it. The document is a plain pointer that
// this class does not delete, so it must outlive the plane's use.
CReferencePlaneFeature::CReferencePlaneFeature(FRPosition rootPoint, FRUnitVector normal, KVDocument* document)
    : m_RootPoint(rootPoint), m_Normal(normal), m_pDocument(document) {
    m_strName = CString();
}

CReferencePlaneFeature::CReferencePlaneFeature(FRPosition rootPoint, FRUnitVector normal, CString name,
                                               KVDocument* document)
    : m_RootPoint(rootPoint), m_Normal(normal), m_pDocument(document) {
    m_strName = name;
}

CReferencePlaneFeature::~CReferencePlaneFeature() = default;

void CReferencePlaneFeature::GetRootPoint(FRPosition& point) const { point = m_RootPoint; }

void CReferencePlaneFeature::GetNormal(FRUnitVector& normal) const { normal = m_Normal; }

// The checks come before the clearing, so a plane without a document, model or name leaves the
// current selection as it was.
int CReferencePlaneFeature::SelectInHost() {
    if (m_pDocument == nullptr || m_pDocument->GetModelDoc() == nullptr || m_strName.IsEmpty()) return 0;
    m_pDocument->ClearSelection();
    // Starts false so that a call that fails without writing the result counts as not selected.
    VARIANT_BOOL selected = VARIANT_FALSE;
    m_pDocument->GetModelDoc()->SelectByID(CComBSTR(m_strName.GetString()), CComBSTR(L"PLANE"), 0.0, 0.0, 0.0,
                                          VARIANT_FALSE, 0, &selected);
    return selected != VARIANT_FALSE ? 1 : 0;
}

// The stored name is replaced only after a successful read; the type name is fetched because the
// call returns both, and is then dropped.
int CReferencePlaneFeature::ReadNameFromLastFeature() {
    if (m_pDocument == nullptr) return 0;
    CString name;
    CString typeName;
    if (m_pDocument->GetLastFeatureName(name, typeName) == 0) return 0;
    m_strName = name;
    return 1;
}

int CReferencePlaneFeature::CreateInModeller() {
    if (m_pDocument == nullptr || m_pDocument->GetModelDoc() == nullptr) return 0;
    const Point3 point{m_RootPoint.x(), m_RootPoint.y(), m_RootPoint.z()};
    const Point3 normal{m_Normal.x(), m_Normal.y(), m_Normal.z()};
    Point3 origin{};
    Point3 xPoint{};
    Point3 yPoint{};
    GetPlaneFramePoints(point, normal, origin, xPoint, yPoint);
    const double first[3] = {origin.x, origin.y, origin.z};
    const double second[3] = {xPoint.x, xPoint.y, xPoint.z};
    const double third[3] = {yPoint.x, yPoint.y, yPoint.z};
    CComPtr<IFeature> plane;
    if (m_pDocument->GetModelDoc()->CreatePlaneThroughPoints(first, second, third, 0, &plane) != S_OK || !plane)
        return 0;
    // Must follow the creation directly: the last feature is the new plane only while nothing else
    // has been added. m_bCreated is set only once the name is known.
    if (ReadNameFromLastFeature() == 0) return 0;
    m_bCreated = 1;
    return 1;
}

int CReferencePlaneFeature::ShowInfo() {
    CString text;
    text.Format(L"Root Point :  { %lf %lf %lf } \nPlane Normal : { %lf %lf %lf }\n Plane Name : %s", m_RootPoint.x(),
                m_RootPoint.y(), m_RootPoint.z(), m_Normal.x(), m_Normal.y(), m_Normal.z(), m_strName.GetString());
    MessageBoxW(nullptr, text.GetString(), L"", MB_OK);
    return 1;
}
