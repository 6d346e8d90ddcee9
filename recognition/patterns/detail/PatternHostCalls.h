// The host calls that the pattern features share: selection by name and at a point, reference
// axes through two points, the straight body edge along a direction, and the rewrite of a new
// pattern's definition with its skipped instances.
#pragma once

#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/classlib/CString.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/IModelDoc.h"
#include "platform/modeler/MOD_EDGE.h"

#include <vector>

class KVDocument;
struct IFeature;

namespace patterndetail {

/// Selects the named host entity of the selection type (appending), with the mark; true when
/// the host added it to the selection.
bool SelectByName(IModelDoc* document, const CString& name, const wchar_t* type, const FRPosition& point, int mark,
                  bool append = true);

/// A reference axis from first to second (the host's direction of the axis), through the two
/// points of a new 3-D sketch; its host name, empty when the host made none. The sketch and
/// the axis stay in the part.
CString CreateReferenceAxis(KVDocument& document, const FRPosition& first, const FRPosition& second);

/// The straight edge of the part body along direction (either sense) whose start point lies
/// nearest the body's centroid, selected at a quarter of its length past its middle with the
/// mark and verified through the selection manager. False when there is none or the
/// selection does not take it.
bool SelectDirectionEdge(KVDocument& document, const FRUnitVector& direction, int mark, MOD_EDGE& edge);

/// Selects the stored edge again at its pick point with the mark.
bool SelectEdge(KVDocument& document, const MOD_EDGE& edge, const FRUnitVector& direction, int mark);

/// 0 when the edge's own direction (the host's direction of a pattern along it) runs along
/// direction, 1 when it runs against it.
int ReverseFlagOfEdge(const MOD_EDGE& edge, const FRUnitVector& direction);

/// The centroid of the part body; the origin when it has none.
FRPosition PartCentroid(KVDocument& document);

/// The newest host feature (referenced) and its definition object (referenced); false when
/// either is missing.
bool LastFeatureDefinition(KVDocument& document, IFeature*& feature, IDispatch*& definition);

/// Removes from the host the features made after the first `keep` features of the part (the
/// axes, sketches and planes a failed creation left behind), newest first. Clears the selection.
void RemoveFeaturesAfter(KVDocument& document, int keep);

/// The number of features of the host part.
int HostFeatureCount(KVDocument& document);

/// Rewrites the new pattern's definition (of interface Data): the skipped instances, the
/// geometry flag when the host reports error code 1 and geometryOnError is set, then the
/// modified definition is given back and the part rebuilt. False when any step fails.
template <class Data>
bool RewritePatternDefinition(IModelDoc* model, IFeature* feature, const std::vector<int>& skipped,
                              bool geometryOnError) {
    if (model == nullptr || feature == nullptr) return false;
    CComPtr<IDispatch> definition;
    if (feature->GetDefinition(&definition) != S_OK || !definition) return false;
    CComQIPtr<Data> data(definition.p);
    if (!data) return false;
    std::vector<LONG> items(skipped.begin(), skipped.end());
    if (data->SetSkippedItems(static_cast<LONG>(items.size()), items.empty() ? nullptr : items.data()) != S_OK)
        return false;
    LONG error = 0;
    if (geometryOnError && feature->GetErrorCode(&error) == S_OK && error == 1 &&
        data->SetGeometryPattern(VARIANT_TRUE) != S_OK)
        return false;
    VARIANT_BOOL modified = VARIANT_FALSE;
    if (feature->ModifyDefinition(definition, model, nullptr, &modified) != S_OK || modified == VARIANT_FALSE)
        return false;
    CComQIPtr<IModelDoc2> rebuild(model);
    VARIANT_BOOL rebuilt = VARIANT_FALSE;
    if (rebuild) rebuild->EditRebuild(&rebuilt);
    return true;
}

}  // namespace patterndetail
