// The record of recognised features a creation run did not make.
#include "document/KVUnmadeFeatures.h"

#include "document/KVDocument.h"
#include "features/KVFeature.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/windows/TextConversion.h"

namespace {

// Notes the recognised features for which a creation left no usable host feature. A caller reads
// the host's feature count before creating, then hands that count and the creation's result to the
// noting function. That function reads the count again, looks at the newest history entry, and
// appends a kind and name to one process-wide list. Nothing here empties the list, so entries of
// separate runs add up unless the holder of the reference clears it.
const char* KindOf(int type) {
    switch (type) {
        case KVFeatureBossExtrude: return "boss extrude";
        case KVFeatureCutExtrude: return "cut extrude";
        case KVFeatureFillet: return "fillet";
        case KVFeatureChamfer: return "chamfer";
        case KVFeatureBossRevolve: return "boss revolve";
        case KVFeatureCutRevolve: return "cut revolve";
        case KVFeatureHole: return "hole";
        case KVFeatureCutThicken: return "cut thicken";
        case KVFeatureBossThicken: return "boss thicken";
        case KVFeatureBaseRevolve: return "base revolve";
        case KVFeatureBaseExtrude: return "base extrude";
        case KVFeatureImportedBody: return "imported body";
        case KVFeatureDraft: return "draft";
        case KVFeatureRib: return "rib";
        case KVFeatureDeleteFaces: return "face deletion";
        case KVFeatureLinearPattern: return "linear pattern";
        case KVFeatureCircularPattern: return "circular pattern";
        case KVFeatureShell: return "shell";
        case KVFeatureSketchPattern: return "sketch pattern";
        case KVFeatureBaseFlange: return "base flange";
        case KVFeatureVariableFillet: return "variable fillet";
        case KVFeatureSketchedBend: return "sketched bend";
        case KVFeatureEdgeFlange: return "edge flange";
        case KVFeatureHemFlange: return "hem";
        case KVFeatureSweep: return "sweep";
        case KVFeatureCutSweep: return "cut sweep";
        case KVFeatureLoft: return "loft";
        case KVFeatureMiterFlange: return "miter flange";
        case KVFeatureMirrorPattern: return "mirror pattern";
        default: return "feature";
    }
}

/// Whether the newest feature of the history is one that makes no solid.
bool EndsInConstruction(IModelDoc* model) {
    // Index 0 counts from the end of the history, so it is the newest feature. When the host gives
    // no feature or no type name the answer is true, which makes the caller note the feature
    // rather than take it as made.
    CComPtr<IFeature> newest;
    if (model->GetFeatureFromEnd(0, &newest) != S_OK || !newest) return true;
    CComBSTR type;
    if (newest->GetTypeName(&type) != S_OK) return true;
    const std::wstring name = type.ToWString();
    return name == hostapi::kTypeSketch || name == hostapi::kType3DSketch || name == hostapi::kTypeReferencePlane ||
           name == hostapi::kTypeReferenceAxis;
}

}  // namespace

std::vector<std::string>& KVUnmadeFeatures() {
    // Built on the first call and shared by all callers; the reference lets them clear it as well
    // as read it.
    static std::vector<std::string> unmade;
    return unmade;
}

long KVHostFeatureCount(KVDocument& document) {
    IModelDoc* model = document.GetModelDoc();
    LONG count = 0;
    // Without a model document the count stays 0.
    if (model != nullptr) model->GetFeatureCount(&count);
    return count;
}

void KVNoteIfUnmade(KVDocument& document, KVFeature& feature, int result, long featuresBefore) {
    IModelDoc* model = document.GetModelDoc();
    if (model == nullptr) return;
    // All three signs of success must hold. With featuresBefore 12, a result of 1 and a count of
    // 13 ending in a sketch is still noted, while the same count ending in a cut returns here. A
    // result of 0 is noted without asking the host.
    if (result != 0 && KVHostFeatureCount(document) > featuresBefore && !EndsInConstruction(model)) return;
    const std::string name = winplatform::WideToUtf8(feature.GetName().GetString());
    // A feature that was not made has no host name yet: its kind is all there is to tell.
    const bool named = !name.empty() && name != "Untitled";
    // A fillet named Fillet1 gives "fillet Fillet1"; an empty or "Untitled" name gives just
    // "fillet", with no trailing space.
    KVUnmadeFeatures().push_back(std::string(KindOf(feature.GetType())) + (named ? " " + name : ""));
}
