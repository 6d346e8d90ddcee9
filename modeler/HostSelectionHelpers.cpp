// The selected face and a face's middle point.
#include "modeler/HostSelectionHelpers.h"

#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/modeler/MOD_FACE.h"

#include <exception>

// Fetches the most recently listed selected object when it is a face, and finds a representative
// point with its normal on a face. The selection count doubles as the index of the last object,
// and the face returned carries a reference that the caller must release. The two functions share
// no state.
IFace* GetSelectedFace(IModelDoc2* document) {
    if (document == nullptr) return nullptr;
    CComPtr<ISelectionMgr> selection;
    if (FAILED(document->GetSelectionManager(&selection)) || !selection) return nullptr;
    LONG count = 0;
    if (FAILED(selection->GetSelectedObjectCount(&count)) || count <= 0) return nullptr;
    LONG type = hostapi::kSelectNothing;
    if (FAILED(selection->GetSelectedObjectType(count, &type)) || type != hostapi::kSelectFace) return nullptr;
    CComPtr<IDispatch> object;
    if (FAILED(selection->GetSelectedObject(count, &object)) || !object) return nullptr;
    IFace* face = nullptr;
    if (FAILED(object->QueryInterface(korvath::com::uuidof<IFace>(), reinterpret_cast<void**>(&face)))) {
        if (face != nullptr) face->Release();
        return nullptr;
    }
    return face;
}

bool GetFaceMidPointOnHost(IFace* face, FRPosition& point, FRVector& normal) {
    try {
        FRPosition middle;
        FRUnitVector direction;
        // The middle of the parameter range may fall outside the trimmed face, so the host is
        // asked for the nearest point on it. The normal remains the one evaluated at the
        // parametric middle.
        if (face != nullptr && MOD_FACE(face).EvalparametricMidPos(middle, direction) == 1) {
            normal = direction;
            double nearest[3] = {};
            if (SUCCEEDED(face->GetClosestPoint(middle.x(), middle.y(), middle.z(), nearest))) {
                point = FRPosition(nearest);
                return true;
            }
        }
    } catch (std::exception&) {
    }
    // Reached by a null face, a failed step or an exception; normal may already have been set, so
    // both results are zeroed.
    normal = FRVector(0.0, 0.0, 0.0);
    point = FRPosition(0.0, 0.0, 0.0);
    return false;
}
