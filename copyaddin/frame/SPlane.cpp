// The reference plane record: its frame, capture from a host plane, the XML form and
// re-creation in the paste target.
#include "copyaddin/frame/SPlane.h"

#include "copyaddin/frame/PlaneFrame.h"
#include "copyaddin/frame/StoredPoints.h"
#include "copyaddin/frame/XmlFeatureFile.h"
#include "geometry/FRConstants.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IRefPlane.h"
#include "platform/host/ISurface.h"
#include "platform/windows/MessageBox.h"

#include <cmath>
#include <cstdio>

namespace {

FrameVector ToFrame(const FRPosition& p) { return FrameVector{p.x(), p.y(), p.z()}; }
FrameVector ToFrame(const FRUnitVector& v) { return FrameVector{v.x(), v.y(), v.z()}; }
FRPosition FromFrame(const FrameVector& v) { return FRPosition(v.x, v.y, v.z); }

/// The nine parameters of a plane feature: its origin, its x direction and its normal.
bool PlaneParameters(IFeature* feature, double values[9]) {
    CComPtr<IDispatch> object;
    if (feature->GetFeatureObject(&object) != S_OK || !object) return false;
    CComQIPtr<IRefPlane> plane(object);
    return plane && plane->GetParameters(values) == S_OK;
}

}  // namespace

int UpdatePlaneFrame(const FRPosition& root, const FRUnitVector& normal, FRPosition& origin, FRPosition& xPoint,
                     FRPosition& yPoint) {
    FrameVector o;
    FrameVector x;
    FrameVector y;
    const int result = ComputePlaneFrame(ToFrame(root), ToFrame(normal), o, x, y);
    origin = FromFrame(o);
    xPoint = FromFrame(x);
    yPoint = FromFrame(y);
    return result;
}

int ArePointsCollinear(const FRPosition& p, const FRPosition& q, const FRPosition& r) {
    const double dot = normalise(p - r) % normalise(p - q);
    return std::fabs(dot) > 1.0 - FR_RESABS ? 1 : 0;
}

CString FindReferencePlaneName(IModelDoc* document, const FRPosition& point, const FRUnitVector& normal) {
    if (document == nullptr) return CString();
    CComPtr<IFeature> feature;
    document->GetFirstFeature(&feature);
    while (feature) {
        CComBSTR typeName;
        feature->GetTypeName(&typeName);
        double values[9] = {};
        if (typeName.ToWString() == hostapi::kTypeReferencePlane && PlaneParameters(feature, values)) {
            const FRUnitVector candidateNormal(values[6], values[7], values[8]);
            const FRPosition candidatePoint(values[0], values[1], values[2]);
            FRPosition stored = point;
            if (candidateNormal % normal == 1.0 && stored.is_on_plane(candidatePoint, candidateNormal)) {
                SHORT rolledBack = 0;
                feature->IsRolledBack(&rolledBack);
                if (rolledBack != 0) return CString();
                CComBSTR name;
                if (FAILED(feature->GetName(&name))) return CString();
                return CString(name.ToWString());
            }
        }
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    return CString();
}

SPlane::SPlane() = default;

SPlane::SPlane(const FRPosition& root, const FRUnitVector& normal, int visibility, int pointAndNormal)
    : m_nVisibility(visibility), m_nPointAndNormal(pointAndNormal) {
    SetPointAndNormal(root, normal);
}

SPlane::SPlane(IFace2* face) { SetFromFace(face); }

SPlane::SPlane(const CString& record) {
    SetPointAndNormal(ParsePosition(GetElementValue(record, L"m_rootPoint")),
                      ParseUnitVector(GetElementValue(record, L"m_normal")));
}

SPlane& SPlane::operator=(const SPlane& source) {
    if (this == &source) return *this;
    m_nVisibility = source.m_nVisibility;
    m_nPointAndNormal = source.m_nPointAndNormal;
    if (m_nPointAndNormal == 1) SetPointAndNormal(source.m_root, source.m_normal);
    return *this;
}

SPlane::~SPlane() = default;

int SPlane::SetPointAndNormal(const FRPosition& root, const FRUnitVector& normal) {
    m_root = root;
    m_normal = normal;
    if (normal == FRVector()) {
        // A null normal has no frame; the frame points stay at the origin and Create refuses.
        m_frameOrigin = m_frameX = m_frameY = FRPosition();
        return 1;
    }
    return UpdatePlaneFrame(m_root, m_normal, m_frameOrigin, m_frameX, m_frameY);
}

int SPlane::SetFromFace(IFace2* face) {
    if (face == nullptr) return 0;
    int error = 0;
    FRPosition root = GetPointOnFace(face, error);
    if (error != 0) {
        CComPtr<ISurface> surface;
        if (face->GetSurface(&surface) != S_OK || !surface) return 0;
        double values[6] = {};
        surface->GetPlaneParameters(values);
        root = FRPosition(values[3], values[4], values[5]);
    }
    double normal[3] = {};
    face->GetNormal(normal);
    return SetPointAndNormal(root, FRUnitVector(normal[0], normal[1], normal[2]));
}

int SPlane::SetFromThreePoints(const FRPosition& p1, const FRPosition& p2, const FRPosition& p3) {
    if (ArePointsCollinear(p1, p2, p3)) return 0;
    m_root = m_frameOrigin = p1;
    m_frameX = p2;
    m_frameY = p3;
    m_normal = normalise((p3 - p1) * (p2 - p1));
    return 1;
}

SPlane* SPlane::Capture(IFeature* feature) {
    if (feature == nullptr) return nullptr;
    CComBSTR typeName;
    if (FAILED(feature->GetTypeName(&typeName)) || typeName.ToWString() != hostapi::kTypeReferencePlane)
        return nullptr;
    // The host gives the plane's geometry, not the references it was made from: the record
    // keeps the plane itself, its origin and normal.
    double values[9] = {};
    if (!PlaneParameters(feature, values)) return nullptr;
    const FRUnitVector normal(values[6], values[7], values[8]);
    if (normal == FRVector()) return nullptr;
    return new SPlane(FRPosition(values[0], values[1], values[2]), normal, 3, 1);
}

int SPlane::ShowInfo() {
    wchar_t text[512];
    std::swprintf(text, sizeof text / sizeof text[0],
                  L"Root Point :  { %lf %lf %lf } \nPlane Normal : { %lf %lf %lf }\n Plane Name : %ls", m_root.x(),
                  m_root.y(), m_root.z(), m_normal.x(), m_normal.y(), m_normal.z(),
                  static_cast<LPCTSTR>(m_strName));
    MessageBoxW(nullptr, text, L"Traxel", MB_OK);
    return 1;
}

int SPlane::Create() {
    if (m_nCreated == 1) return 1;
    IModelDoc* model = GetTargetModelDoc();
    if (model == nullptr) return 0;
    if (m_nPointAndNormal != 1) {
        // A plane by references needs the host's plane definitions, which it does not offer.
        return 0;
    }
    if (ArePointsCollinear(m_frameOrigin, m_frameX, m_frameY)) {
        if (m_normal == FRVector()) return 0;
        UpdatePlaneFrame(m_root, m_normal, m_frameOrigin, m_frameX, m_frameY);
        if (ArePointsCollinear(m_frameOrigin, m_frameX, m_frameY)) return 0;
    }
    const CString existing = FindReferencePlaneName(model, m_frameOrigin, m_normal);
    if (!existing.IsEmpty()) {
        m_strName = existing;
    } else {
        const double origin[3] = {m_frameOrigin.x(), m_frameOrigin.y(), m_frameOrigin.z()};
        const double xPoint[3] = {m_frameX.x(), m_frameX.y(), m_frameX.z()};
        const double yPoint[3] = {m_frameY.x(), m_frameY.y(), m_frameY.z()};
        CComPtr<IFeature> plane;
        if (model->CreatePlaneThroughPoints(origin, xPoint, yPoint, 1, &plane) != S_OK || !plane) return 0;
        if (SetName(CString()) == 0) return 0;
    }
    m_nCreated = 1;
    // The plane keeps the state it was captured in; a plane known only by its point and normal
    // (code 3) keeps the host's default.
    if (Select(false) == 1 && m_nVisibility == 1) model->HideSelection();
    return 1;
}
