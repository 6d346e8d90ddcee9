// The test pickers and selection helpers.
#include "diagnostics/TestPickers.h"

#include "core/KVAPP.h"
#include "modeler/DebugDumpSolid.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComVariant.h"
#include "platform/com/CComPtr.h"
#include "platform/com/SafeArray.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IBody2.h"
#include "platform/host/ISurface.h"
#include "platform/windows/MessageBox.h"

#include <cmath>
#include <vector>

namespace {

// Turns the host's current selection into typed interfaces for the developer commands, and paints,
// renames or dumps what was picked. The single-object pickers get the document's selection
// manager, check the type code of the first object and query it for the wanted interface; a wrong
// type brings up a message and gives null. Interfaces handed out carry a reference that the caller
// has to release. The two body commands end alike: they copy a body, dump the copy and let their
// own references go.
constexpr double kPi = 3.1415926535898;

void Say(const wchar_t* text) { MessageBoxW(nullptr, text, nullptr, MB_OK); }

// Gives 0 for a missing manager or a failed call, so callers need only compare the code with the
// one they want. The host counts selected objects from 1.
LONG TypeOfFirst(ISelectionMgr* selection) {
    LONG type = 0;
    if (selection == nullptr || selection->GetSelectedObjectType(1, &type) != S_OK) return 0;
    return type;
}

template <class Interface>
Interface* FirstAs(ISelectionMgr* selection) {
    // The dispatch pointer is let go on return, while the reference that QueryInterface adds to
    // result passes to the caller. An object without the interface gives null.
    CComPtr<IDispatch> object;
    if (selection->GetSelectedObject(1, &object) != S_OK || !object) return nullptr;
    Interface* result = nullptr;
    object->QueryInterface(IID_PPV_ARGS(&result));
    return result;
}

/// The pick by point of the face and edge pickers.
template <class Interface>
Interface* PickByType(IModelDoc* document, LONG wanted, const wchar_t* typeName, const wchar_t* message) {
    if (document == nullptr) return nullptr;
    CComPtr<ISelectionMgr> selection;
    if (document->GetSelectionManager(&selection) != S_OK || !selection) return nullptr;
    // A fitting selection is used as it stands, and the pick by point is tried only otherwise. Its
    // own outcome is not looked at, because the type is read again afterwards and decides.
    if (TypeOfFirst(selection) != wanted) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        CComBSTR empty(L"");
        CComBSTR type(typeName);
        document->SelectByID(empty, type, -0.02, 0.02, 0.0, VARIANT_FALSE, 0, &selected);
    }
    if (TypeOfFirst(selection) != wanted) {
        Say(message);
        return nullptr;
    }
    return FirstAs<Interface>(selection);
}

bool IsFeatureCode(LONG code) {
    for (LONG accepted : {4, 5, 8, 9, 21, 22, 23, 26, 27})
        if (code == accepted) return true;
    return false;
}

bool IsPlanar(IFace* face) {
    CComPtr<ISurface> surface;
    SHORT plane = 0;
    return face != nullptr && face->GetSurface(&surface) == S_OK && surface && surface->IsPlane(&plane) == S_OK &&
           plane != 0;
}

// The elements are VT_DISPATCH whichever tag is given, so SafeArrayPutElement adds a reference to
// each interface and destroying the array drops it again. The caller keeps its own references and
// has to destroy the result. A negative n gives an array without elements, and an array that
// cannot be created leaves parray null.
VARIANT MakeArray(IDispatch* const* interfaces, long n, VARTYPE tag) {
    VARIANT variant;
    VariantInit(&variant);
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(n < 0 ? 0 : n));
    for (LONG i = 0; i < n && array != nullptr; ++i) SafeArrayPutElement(array, &i, interfaces[i]);
    variant.vt = tag;
    variant.parray = array;
    return variant;
}

}  // namespace

IFace* PickSelectedFace(IModelDoc* document) {
    return PickByType<IFace>(document, hostapi::kSelectFace, L"FACE", L"No Face Selected");
}

IEdge* PickSelectedEdge(IModelDoc* document) {
    return PickByType<IEdge>(document, hostapi::kSelectEdge, L"EDGE", L"No Edge Selected");
}

IVertex* PickSelectedVertex(IModelDoc* document) {
    CComPtr<ISelectionMgr> selection;
    if (document == nullptr || document->GetSelectionManager(&selection) != S_OK || !selection) return nullptr;
    if (TypeOfFirst(selection) != hostapi::kSelectVertex) {
        Say(L"No Vertex Selected");
        return nullptr;
    }
    return FirstAs<IVertex>(selection);
}

IFeature* PickSelectedFeature(IModelDoc* document, LONG& code) {
    CComPtr<ISelectionMgr> selection;
    if (document == nullptr || document->GetSelectionManager(&selection) != S_OK || !selection) return nullptr;
    // Written before the check, so the caller learns the type even when the pick is refused.
    code = TypeOfFirst(selection);
    if (!IsFeatureCode(code)) {
        Say(L"No Feature is currently Selected");
        return nullptr;
    }
    return FirstAs<IFeature>(selection);
}

int PickTwoSelectedFaces(IModelDoc* document, IFace*& first, IFace*& second) {
    CComPtr<ISelectionMgr> selection;
    if (document == nullptr || document->GetSelectionManager(&selection) != S_OK || !selection) return 0;
    LONG count = 0;
    if (selection->GetSelectedObjectCount(&count) != S_OK || count != 2) return 0;
    // Both faces are gathered here and handed out only when complete, so a failure leaves first
    // and second untouched. If the second object is an edge, the reference already taken on the
    // first face is released.
    IFace* faces[2] = {nullptr, nullptr};
    for (LONG i = 1; i <= 2; ++i) {
        LONG type = 0;
        CComPtr<IDispatch> object;
        if (selection->GetSelectedObjectType(i, &type) != S_OK || type != hostapi::kSelectFace ||
            selection->GetSelectedObject(i, &object) != S_OK || !object ||
            object->QueryInterface(IID_PPV_ARGS(&faces[i - 1])) != S_OK) {
            if (faces[0] != nullptr) faces[0]->Release();
            return 0;
        }
    }
    first = faces[0];
    second = faces[1];
    return 1;
}

int GetAngleBetweenPlanarFaces(IFace* first, IFace* second, double& angle) {
    if (!IsPlanar(first) || !IsPlanar(second)) return 0;
    double a[3] = {};
    double b[3] = {};
    if (first->GetNormal(a) != S_OK || second->GetNormal(b) != S_OK) return 0;
    const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    if (la == 0.0 || lb == 0.0) return 0;
    double dot = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
    // Rounding can push the quotient just past 1 or -1, where acos gives no number.
    dot = dot > 1.0 ? 1.0 : (dot < -1.0 ? -1.0 : dot);
    // Normals pointing opposite ways have dot = -1 and give 0, perpendicular ones give pi/2, and
    // equal ones give pi.
    angle = kPi - std::acos(dot);
    return 1;
}

int SetEntityColor(IPartDoc* part, IFace* face, double red, double green, double blue) {
    if (part == nullptr || face == nullptr) return 0;
    double values[9] = {};
    if (part->GetMaterialPropertyValues(values) != S_OK) return 0;
    // The face's values are read into a buffer of their own, so a failed read keeps the part's.
    // Only the first three are then replaced; the other six go back as they were read.
    double own[9] = {};
    if (face->GetMaterialPropertyValues(own) == S_OK)
        for (int i = 0; i < 9; ++i) values[i] = own[i];
    values[0] = red;
    values[1] = green;
    values[2] = blue;
    return face->SetMaterialPropertyValues(values) == S_OK ? 1 : 0;
}

int PaintEntityRed(IModelDoc* document, IFace* face) {
    CComQIPtr<IPartDoc> part(document);
    if (!part) return 0;
    SetEntityColor(part, face, 1.0, 0.0, 0.0);
    document->GraphicsRedraw();
    return 1;
}

int SetFeatureName(IFeature* feature, CString name) {
    if (feature == nullptr) return 0;
    CComBSTR text(name.GetString());
    VARIANT_BOOL renamed = VARIANT_FALSE;
    feature->SetName(text, &renamed);
    return 1;
}

long GetSelectedHostFaces(IModelDoc* document, long& count, IFace**& faces) {
    count = 0;
    faces = nullptr;
    CComPtr<ISelectionMgr> selection;
    LONG n = 0;
    if (document == nullptr || document->GetSelectionManager(&selection) != S_OK || !selection ||
        selection->GetSelectedObjectCount(&n) != S_OK || n <= 0)
        return 0;
    // There is room for every selected object, though count may end lower: with a face, an edge
    // and a face selected, n is 3, count is 2 and the last slot stays null. An object that cannot
    // be fetched ends the walk, and the faces found so far are kept.
    faces = new IFace*[n]();
    for (LONG i = 1; i <= n; ++i) {
        CComPtr<IDispatch> object;
        if (selection->GetSelectedObject(i, &object) != S_OK || !object) break;
        IFace* face = nullptr;
        if (object->QueryInterface(IID_PPV_ARGS(&face)) == S_OK && face != nullptr)
            faces[count++] = face;
    }
    return count;
}

VARIANT MakeDispatchArrayVariant(IDispatch* const* interfaces, long n) { return MakeArray(interfaces, n, VT_ARRAY); }

VARIANT MakeTypedDispatchArrayVariant(IDispatch* const* interfaces, long n) {
    return MakeArray(interfaces, n, VT_ARRAY | VT_DISPATCH);
}

int DestroyVariantArray(VARIANT variant) {
    // Destroying the array also releases its elements. The variant came by value, so the caller's
    // copy still holds the old pointer and must not be used again.
    const HRESULT first = SafeArrayDestroy(variant.parray);
    if (first != DISP_E_ARRAYISLOCKED) return 1;
    SafeArrayUnlock(variant.parray);
    return SafeArrayDestroy(variant.parray) == S_OK ? 1 : 0;
}

int GetSelectedFeatureBody() {
    if (g_pKVApp == nullptr) return 0;
    CComPtr<IModelDoc> document;
    document.Attach(GetHostActiveDoc(g_pKVApp->GetZanthec()));
    if (!document) return 0;
    LONG code = 0;
    CComPtr<IFeature> feature;
    feature.Attach(PickSelectedFeature(document, code));
    document.Release();
    if (!feature) return 0;
    // A feature gives its body through its faces: the body of its first face.
    CComVariant faces;
    if (feature->GetFaces(&faces) != S_OK || faces.parray == nullptr) return 0;
    LONG first = 0;
    IDispatch* element = nullptr;
    if (SafeArrayGetElement(faces.parray, &first, &element) != S_OK || element == nullptr) return 0;
    // SafeArrayGetElement has already added a reference for its caller, so Attach takes that one
    // over instead of adding another.
    CComPtr<IDispatch> held;
    held.Attach(element);
    CComQIPtr<IFace> face(held);
    CComPtr<IBody2> body;
    if (!face || face->GetBody(&body) != S_OK || !body) return 0;
    CComPtr<IBody2> copy;
    if (body->Copy(&copy) != S_OK || !copy) return 0;
    DebugDumpSolid(MOD_BODY(copy.p), 1);
    return 1;
}

int CreateBodyFromSelectedFaces(IModelDoc* document) {
    CComPtr<ISelectionMgr> selection;
    LONG n = 0;
    if (document == nullptr || document->GetSelectionManager(&selection) != S_OK || !selection ||
        selection->GetSelectedObjectCount(&n) != S_OK || n <= 0)
        return 0;
    std::vector<CComPtr<IFace>> kept;
    for (LONG i = 1; i <= n; ++i) {
        CComPtr<IDispatch> object;
        // An object that cannot be fetched ends the command, while one that is no face is merely
        // skipped.
        if (selection->GetSelectedObject(i, &object) != S_OK || !object) return 0;
        CComQIPtr<IFace> face(object);
        if (face) kept.push_back(face);
    }
    if (kept.empty()) return 0;
    // These are bare pointers; kept holds the references while they are in use.
    std::vector<IDispatch*> pointers;
    for (auto& face : kept) pointers.push_back(face.p);
    // The host takes the faces as a typed array of dispatch pointers.
    VARIANT packed = MakeTypedDispatchArrayVariant(pointers.data(), static_cast<long>(pointers.size()));
    CComPtr<IBody2> body;
    CComPtr<IBody2> made;
    if (kept.front()->GetBody(&body) == S_OK && body)
        body->CreateBodyFromFaces(static_cast<LONG>(pointers.size()), packed, &made);
    // Destroyed ahead of the test of made, so that the array is freed on both ways out.
    DestroyVariantArray(packed);
    if (!made) return 0;
    CComPtr<IBody2> copy;
    if (made->Copy(&copy) != S_OK || !copy) return 0;
    DebugDumpSolid(MOD_BODY(copy.p), 1);
    return 1;
}
