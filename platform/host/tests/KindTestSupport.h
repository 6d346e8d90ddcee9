// Helpers of the tests of ribs, sweeps, lofts, patterns and reference geometry: selection by
// name with a mark, offset planes, sketches in model coordinates, the facts of the part's
// body, and the walk of a feature's sub-features.
#pragma once

#include "platform/host/tests/FeatureTestSupport.h"

#include "tests/support/ReferenceSolids.h"

#include <string>
#include <vector>

namespace hosttest {

/// The part's single body as the host measures it.
inline testsupport::SolidFacts BodyFacts(IModelDoc* document) {
    testsupport::SolidFacts facts;
    CComPtr<IBody2> body = BodyOf(document);
    if (!body) return facts;
    double values[12] = {};
    if (body->GetMassProperties(1.0, values) == S_OK) facts.volume = values[3];
    LONG faces = 0;
    body->GetFaceCount(&faces);
    facts.faces = faces;
    LONG faults = 1;
    facts.valid = body->Check(&faults) == S_OK && faults == 0;
    return facts;
}

inline LONG BodyCount(IModelDoc* document) {
    CComQIPtr<IPartDoc> part(document);
    LONG count = 0;
    if (part) part->GetBodyCount(&count);
    return count;
}

inline bool SelectNamed(IModelDoc* document, const std::wstring& name, const wchar_t* type, LONG mark,
                        bool append = true) {
    VARIANT_BOOL selected = VARIANT_FALSE;
    document->SelectByID(CComBSTR(name.c_str()), CComBSTR(type), 0, 0, 0, append ? VARIANT_TRUE : VARIANT_FALSE, mark,
                         &selected);
    return selected != VARIANT_FALSE;
}

/// A plane distance along the normal of the named plane, selected alone afterwards.
inline std::wstring OffsetPlane(IModelDoc* document, const wchar_t* base, double distance) {
    document->ClearSelection(hostapi::kClearWholeSelection);
    if (!SelectNamed(document, base, hostapi::kSelectNamePlane, 0, false)) return {};
    CComPtr<IFeature> plane;
    if (document->CreatePlaneAtOffset(distance, 0, &plane) != S_OK || !plane) return {};
    return FeatureName(plane);
}

inline CComPtr<IFeature> FeatureNamed(IModelDoc* document, const std::wstring& name) {
    CComPtr<IFeature> feature;
    document->GetFeatureByName(CComBSTR(name.c_str()), &feature);
    return feature;
}

/// The names of a feature's sub-features, walked as the add-in walks them.
inline std::vector<std::wstring> SubFeatureNames(IFeature* feature) {
    std::vector<std::wstring> names;
    CComPtr<IFeature> sub;
    if (feature->GetFirstSubFeature(&sub) != S_OK) return names;
    while (sub) {
        names.push_back(FeatureName(sub));
        CComPtr<IFeature> next;
        sub->GetNextSubFeature(&next);
        sub = next;
    }
    return names;
}

/// The definition of a feature, queried for the data interface of its kind.
template <class Data>
CComPtr<Data> DefinitionOf(IFeature* feature) {
    CComPtr<IDispatch> definition;
    if (feature == nullptr || feature->GetDefinition(&definition) != S_OK) return nullptr;
    return CComQIPtr<Data>(definition.p);
}

inline bool Modify(IFeature* feature, IDispatch* definition, IModelDoc* document) {
    VARIANT_BOOL modified = VARIANT_FALSE;
    return feature->ModifyDefinition(definition, document, nullptr, &modified) == S_OK && modified != VARIANT_FALSE;
}

}  // namespace hosttest
