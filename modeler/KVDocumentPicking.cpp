// KVDocument: zooming the host part's view, and picking a face at a point by turning the view
// until the host picks that face through it.
#include "document/KVDocument.h"

#include "modeler/CViewRotator.h"
#include "modeler/CViewStateSaver.h"
#include "modeler/HostSelectionHelpers.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MOD_FACE.h"

#include <cmath>
#include <exception>

namespace {

/// The view turns this far between two tries of a pick.
constexpr double kPickTurnDegrees = 15.0;
/// Turns about the world y axis before each turn about the world x axis, and turns about x.
constexpr int kPickTurnsPerAxis = 24;

/// The host's three-value answer about a face: a point strictly inside it.
bool FaceSignature(IFace* face, double values[3]) { return face != nullptr && SUCCEEDED(face->GetInteriorPoint(values)); }

/// Each value of a within 1e-4 of b's (strict).
bool SameSignature(IFace* a, IFace* b) {
    double first[3] = {};
    double second[3] = {};
    if (!FaceSignature(a, first) || !FaceSignature(b, second)) return false;
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(first[i] - second[i]) < 1e-4)) return false;
    return true;
}

/// 1 when the face's surface says it is a plane; 0 when it says otherwise or gives no answer;
/// -1 when the face yields no surface.
int IsPlanarFace(IFace* face) {
    CComPtr<ISurface> surface;
    if (FAILED(face->GetSurface(&surface)) || !surface) return -1;
    SHORT plane = 0;
    if (FAILED(surface->IsPlane(&plane))) return 0;
    return plane != 0 ? 1 : 0;
}

} // namespace

// ---- view and picking of the host part ----------------------------------------------------------

int KVDocument::ViewZoomToFit() {
    if (!m_pModelDoc) return 0;
    if (m_bChange_ViewSettings) m_pModelDoc->ViewZoomToFit();
    return 1;
}

int KVDocument::PickFace(FRPosition& position, int flag) {
    IModelDoc2* model = GetModelDoc2();
    if (model == nullptr) return 0;
    CViewStateSaver saver(this);
    CViewRotator rotator(this);
    const CComBSTR anyName(L"");
    const CComBSTR faceType(L"FACE");
    const double x = position.x();
    const double y = position.y();
    const double z = position.z();
    for (int attempt = 1; attempt <= kPickTurnsPerAxis * kPickTurnsPerAxis; ++attempt) {
        if (flag == 1) model->ClearSelection(hostapi::kClearWholeSelection);
        VARIANT_BOOL selected = VARIANT_FALSE;
        model->SelectByID(anyName, faceType, x, y, z, VARIANT_TRUE, 0, &selected);
        if (selected != VARIANT_FALSE) {
            CComPtr<IFace> face;
            face.Attach(GetSelectedFace(model));
            bool found = false;
            double nearest[3] = {};
            if (face && SUCCEEDED(face->GetClosestPoint(x, y, z, nearest)))
                found = FRPosition(nearest) == position;
            if (found && flag == 1) found = IsPlanarFace(face) == 1;
            if (found) return 1;
            VARIANT_BOOL deselected = VARIANT_FALSE;
            model->DeselectByID(anyName, faceType, x, y, z, &deselected);
        }
        rotator.RotateAboutY(kPickTurnDegrees);
        if (attempt % kPickTurnsPerAxis == 0) rotator.RotateAboutX(kPickTurnDegrees);
    }
    return 0;
}

// ---- picked-face checks --------------------------------------------------------------------------

namespace {

/// Clears the selection, picks the face at point and hands it out (referenced), clearing the
/// selection again; null when nothing was picked.
IFace* PickFaceAt(KVDocument& document, const FRPosition& point) {
    document.ClearSelection2();
    FRPosition where = point;
    document.PickFace(where, 0);
    IFace* picked = GetSelectedFace(document.GetModelDoc2());
    document.ClearSelection2();
    return picked;
}

} // namespace

bool KVDocument::PickedFaceMatches(const FRPosition& point, IFace* face) {
    try {
        CComPtr<IFace> picked;
        picked.Attach(PickFaceAt(*this, point));
        if (!picked) return false;
        return SameSignature(picked, face);
    } catch (std::exception&) {
        return false;
    }
}

int KVDocument::PickedPlanarFaceMatches(const FRPosition& point, IFace* face) {
    try {
        CComPtr<IFace> picked;
        picked.Attach(PickFaceAt(*this, point));
        if (!picked) return 0;
        if (IsPlanarFace(picked) == 0) return 2;
        return SameSignature(picked, face) ? 1 : 0;
    } catch (std::exception&) {
        return 0;
    }
}

bool KVDocument::FindPickablePointOnFace(IFace* face, FRPosition& point) {
    if (face == nullptr) return false;
    FRPosition candidates[3];
    int count = 0;
    FRVector normal;
    if (GetFaceMidPointOnHost(face, candidates[count], normal)) ++count;
    try {
        const MOD_FACE modelerFace(face);
        candidates[count++] = modelerFace.get_point_on_face();
        candidates[count++] = modelerFace.getPointOnFace();
    } catch (std::exception&) {
    }
    for (int i = 0; i < count; ++i) {
        if (PickedFaceMatches(candidates[i], face)) {
            point = candidates[i];
            return true;
        }
    }
    return false;
}

bool KVDocument::GetPickablePointOnFace(MOD_FACE face, FRPosition& point) {
    auto* host = static_cast<IFace*>(face.data());
    if (host == nullptr) return false;
    if (PickedFaceMatches(point, host)) return true;
    return FindPickablePointOnFace(host, point);
}
