// Queries of the feature trees and geometry of host documents.
#include "copyaddin/frame/FeatureQueries.h"

#include "copyaddin/frame/HostArrays.h"
#include "copyaddin/frame/SDocument.h"
#include "copyaddin/frame/TRXApp.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/ISketch.h"
#include "platform/host/ISketchSegment.h"
#include "platform/host/ISurface.h"
#include "platform/host/IZanthec.h"

#include <string>

namespace {

// Answers questions about a host document by walking its feature history or a feature's children
// and comparing the host's type names. CollectTopLevelFeatures joins most of these helpers: it
// starts behind the origin, filters by type and children, and compares COM identity to find the
// edited feature. The other functions test geometry, roll the model back or change the selection.
// Nothing is cached here, so each call asks the host again, and host failures come back as 0, -1,
// null or empty results rather than as errors.
bool IsReferenceType(const std::wstring& type) {
    return type == hostapi::kTypeReferencePlane || type == hostapi::kTypeReferenceAxis ||
           type == hostapi::kTypeSketch || type == hostapi::kType3DSketch;
}

// A failed host call and a feature without children both give an empty list. Elements that do not
// answer IFeature stay in the list as null, so callers test each one.
std::vector<CComPtr<IFeature>> ChildrenOf(IFeature* feature) {
    LONG count = 0;
    if (feature == nullptr || feature->GetChildCount(&count) != S_OK || count <= 0) return {};
    CComVariant children;
    if (feature->GetChildren(&children) != S_OK) return {};
    return traxel::DispatchArray<IFeature>(children);
}

// COM promises equal pointers for one object only when IUnknown is queried, so the interface
// pointers themselves are not compared. Null matches nothing, not even another null.
bool SameObject(IUnknown* a, IUnknown* b) {
    if (a == nullptr || b == nullptr) return false;
    CComPtr<IUnknown> identityA;
    CComPtr<IUnknown> identityB;
    a->QueryInterface(&identityA);
    b->QueryInterface(&identityB);
    return identityA == identityB;
}

}  // namespace

std::wstring FeatureTypeName(IFeature* feature) {
    CComBSTR name;
    if (feature == nullptr || FAILED(feature->GetTypeName(&name))) return {};
    return name.ToWString();
}

std::wstring FeatureName(IFeature* feature) {
    CComBSTR name;
    if (feature == nullptr || FAILED(feature->GetName(&name))) return {};
    return name.ToWString();
}

int GetFirstTreeFeature(IModelDoc* document, CComPtr<IFeature>& feature) {
    // Released first, so that every return of -1 leaves the caller with null.
    feature.Release();
    if (document == nullptr) return -1;
    // The model starts after the origin; the system planes and the origin come before it.
    CComPtr<IFeature> current;
    document->GetFirstFeature(&current);
    int position = 1;
    bool afterOrigin = false;
    while (current) {
        // Tested before the type check below, so the origin itself is not returned. With three
        // planes and the origin at positions 1 to 4, the feature behind them is returned with
        // position 5.
        if (afterOrigin) {
            feature = current;
            return position;
        }
        if (FeatureTypeName(current) == hostapi::kTypeOrigin) afterOrigin = true;
        CComPtr<IFeature> next;
        current->GetNextFeature(&next);
        current = next;
        ++position;
    }
    return -1;
}

// Looks at direct children only. A null child counts as something other than reference geometry
// and gives 0.
int HasOnlyReferenceChildren(IFeature* feature) {
    for (const CComPtr<IFeature>& child : ChildrenOf(feature))
        if (!child || !IsReferenceType(FeatureTypeName(child))) return 0;
    return 1;
}

int CollectTopLevelFeatures(IModelDoc* document, IFeature* edited, std::vector<CComPtr<IFeature>>& features,
                            int& index) {
    features.clear();
    if (document == nullptr) return 0;
    const SDocument* clipboard = TRXApp::GetDocument();
    const int editFlag = clipboard != nullptr ? clipboard->GetEditFlag() : 0;
    // Features are gathered from the start unless an edited feature is given and the edit flag is
    // set; then gathering waits until that feature is met.
    bool collecting = edited == nullptr || editFlag == 0;
    int keptBefore = 0;
    CComPtr<IFeature> feature;
    GetFirstTreeFeature(document, feature);
    while (feature) {
        // A sketch that carries an extrusion is dropped here, while a sketch with no children, or
        // with only a plane built on it, is kept as a feature of its own.
        const bool kept = !IsReferenceType(FeatureTypeName(feature)) || HasOnlyReferenceChildren(feature) == 1;
        if (kept) {
            // The edited feature is never added to the list. For kept features A, B, C, D with C
            // edited, a clear edit flag gives A, B, D and a set one gives D; index is 2 either
            // way. Index is written only when the edited feature is met, so the caller must give
            // it a starting value.
            const bool isEdited = SameObject(feature, edited);
            if (!collecting) {
                if (isEdited) {
                    collecting = true;
                    index = keptBefore;
                } else {
                    ++keptBefore;
                }
            } else if (isEdited) {
                index = static_cast<int>(features.size());
            } else {
                features.push_back(feature);
            }
        }
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    return static_cast<int>(features.size());
}

std::vector<int> GetSuppressedFeatureIndexes(const std::vector<CComPtr<IFeature>>& features) {
    std::vector<int> indexes;
    for (std::size_t j = 0; j < features.size(); ++j) {
        SHORT suppressed = 0;
        // A feature whose state cannot be read counts as not suppressed. The indexes are positions
        // in the given vector, so they hold only while its order is unchanged.
        if (features[j] && features[j]->IsSuppressed(&suppressed) == S_OK && suppressed != 0)
            indexes.push_back(static_cast<int>(j));
    }
    return indexes;
}

int HasDependentFeature(IFeature* feature) {
    for (const CComPtr<IFeature>& child : ChildrenOf(feature)) {
        if (!child) continue;
        const std::wstring type = FeatureTypeName(child);
        // Reference curves and surfaces are passed through here as well, although IsReferenceType
        // does not count them.
        if (!IsReferenceType(type) && type != L"ReferenceCurve" && type != hostapi::kTypeReferenceSurface) return 1;
        // Goes down through reference children: for a plane that carries a sketch that carries an
        // extrusion, the plane and the sketch both give 1.
        if (HasDependentFeature(child) == 1) return 1;
    }
    return 0;
}

CComPtr<IFeature> GetLastFeature(IModelDoc2* document) {
    if (document == nullptr) return {};
    CComPtr<IFeature> feature;
    if (document->GetFeatureFromEnd(0, &feature) != S_OK || !feature) return {};
    CComBSTR type;
    if (FAILED(feature->GetTypeName(&type))) return {};
    if (type.ToWString() == hostapi::kTypeFlatPattern) {
        // The flat pattern's reference is released before the pointer's address is passed again,
        // since the call would overwrite it.
        feature.Release();
        if (document->GetFeatureFromEnd(1, &feature) != S_OK) return {};
    }
    return feature;
}

int HasSheetMetalFeature(IModelDoc* document) {
    if (document == nullptr) return 0;
    CComPtr<IFeature> feature;
    // Starts at the very first feature, not behind the origin, and stops at the first match.
    document->GetFirstFeature(&feature);
    while (feature) {
        if (FeatureTypeName(feature) == hostapi::kTypeSheetMetal) return 1;
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    return 0;
}

int IsFacePlanar(IFace* face) {
    if (face == nullptr) return 0;
    CComPtr<ISurface> surface;
    SHORT plane = 0;
    if (face->GetSurface(&surface) != S_OK || !surface || surface->IsPlane(&plane) != S_OK) return 0;
    return plane == 1 ? 1 : 0;
}

int RollBackToFeature(const wchar_t* name) {
    IZanthec* host = TRXApp::GetZanthec();
    CComPtr<IModelDoc> active;
    if (host == nullptr || host->GetActiveDocument(&active) != S_OK || !active) return 0;
    CComPtr<IFeatureManager> manager;
    if (active->GetFeatureManager(&manager) != S_OK || !manager) return 0;
    // A null name and an empty one both mean the end of the model.
    const bool toEnd = name == nullptr || *name == L'\0';
    SHORT done = 0;
    const HRESULT status = manager->EditRollback(toEnd ? hostapi::kRollToEnd : hostapi::kRollAfterFeature,
                                                 CComBSTR(toEnd ? L"" : name), &done);
    // The call's status and the host's own answer must both report success.
    return status == S_OK && done == 1 ? 1 : 0;
}

int SelectFeature(IFeature* feature) {
    // The query gives null for a null feature or one that does not answer IEntity, and the result
    // is then 0.
    CComQIPtr<IEntity> entity(feature);
    VARIANT_BOOL selected = VARIANT_FALSE;
    return entity && entity->Select(VARIANT_FALSE, 0, &selected) == S_OK && selected == VARIANT_TRUE ? 1 : 0;
}

int DeselectFeature(IFeature* feature) {
    // The host has no deselect of one entity: the selection it belongs to is cleared.
    IZanthec* host = TRXApp::GetZanthec();
    CComPtr<IModelDoc> active;
    if (feature == nullptr || host == nullptr || host->GetActiveDocument(&active) != S_OK || !active) return 0;
    return active->ClearSelection(hostapi::kClearWholeSelection) == S_OK ? 1 : 0;
}

int SketchSegmentsSupported(ISketch* sketch) {
    if (sketch == nullptr) return 0;
    CComVariant segments;
    if (sketch->GetSegments(&segments) != S_OK) return 0;
    // Stays 0 for a sketch without segments, so an empty sketch is not supported.
    int result = 0;
    for (const CComPtr<ISketchSegment>& segment : traxel::DispatchArray<ISketchSegment>(segments)) {
        LONG type = -1;
        if (!segment || segment->GetType(&type) != S_OK) return 0;
        // One segment of type 4 or 5 refuses the whole sketch, whatever the others are.
        if (type == 4 || type == 5) return 0;
        result = 1;
    }
    return result;
}
