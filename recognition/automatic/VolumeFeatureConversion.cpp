// The conversion of a recognised volume feature to an extrude or a revolve of the other kind.
#include "recognition/automatic/VolumeFeatureConversion.h"

#include "core/KVAPP.h"
#include "features/CExtrudeFeature.h"
#include "features/CFeature.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/CRevolveVolumeFeature.h"
#include "platform/classlib/CObList.h"
#include "recognition/families/RevolveGeometry.h"
#include "recognition/interactive/CFeatureRecognizer.h"

#include <memory>

namespace {

// RemoveHead unlinks each object before it is deleted, so the list never holds a pointer to a
// freed one.
void DeleteResults(CObList& results) {
    while (!results.IsEmpty()) delete results.RemoveHead();
}

// What every converted object receives after it is made: the old feature's atomic-feature
// data, its kind, the self-create flag and the solid.
void FinishConverted(CVolumeFeature& converted, CVolumeFeature& old, int type, const MOD_BODY& solid) {
    CFeature::CopyAtomicFeatureData(&converted, &old);
    converted.SetType(type);
    converted.SetSelfCreate(1);
    converted.SetFeatureSolid(solid);
}

// Has the recogniser look for this one kind in a copy of the solid, then builds a new extrude from
// the faces, angle and depth of the first result. converted is written only at the end, so a
// return of 0 leaves it as the caller set it.
int ConvertToExtrude(CVolumeFeature& old, int type, CVolumeFeature*& converted) {
    AFS* afs = nullptr;
    old.GetAtomicFeature(afs);
    MOD_BODY original;
    if (old.GetFeatureSolid(original) == 0 || original.isNULL()) return 0;
    // The recogniser works on a copy, which later becomes the new feature's solid; the old feature
    // keeps its own.
    MOD_BODY solid = original.copy();
    CFeatureRecognizer recognizer;
    recognizer.SetBody(solid);
    CObList results;
    const int codes[1] = {type};
    const int recognised = recognizer.Recognize(results, 1, codes);
    CObject* first = results.IsEmpty() ? nullptr : results.GetHead();
    // Only the cast that matches type is tried. For type 2 boss stays null, and a first result
    // that is not a cut leaves found null too; an empty list ends the same way.
    auto* boss = type == KVFeatureBossExtrude ? dynamic_cast<CIfrBossExtrudeFeature*>(first) : nullptr;
    auto* cut = type == KVFeatureCutExtrude ? dynamic_cast<CIfrCutExtrudeFeature*>(first) : nullptr;
    CIfrFaceExtrudeFeature* found = boss != nullptr ? static_cast<CIfrFaceExtrudeFeature*>(boss) : cut;
    if (recognised == 0 || found == nullptr) {
        DeleteResults(results);
        return 0;
    }
    MOD_FACE start;
    MOD_FACE end;
    found->GetStartFace(start);
    found->GetEndFace(end);
    double faceAngle = 0.0;
    double depth = 0.0;
    found->GetFaceAngle(faceAngle);
    found->GetDepth(depth);
    // The faces, angle and depth are held in locals by now, because found points into results and
    // dangles after this call.
    DeleteResults(results);

    std::unique_ptr<CExtrudeVolumeFeature> made;
    if (type == KVFeatureBossExtrude) {
        made = std::make_unique<CBossExtrudeFeature>(afs);
    } else {
        // The angle and end condition are set while the pointer still has the cut's own type; made
        // only knows the base class.
        auto cutExtrude = std::make_unique<CCutExtrudeFeature>(afs, GetActiveKVDocument());
        cutExtrude->SetFaceAngle(faceAngle);
        cutExtrude->SetEndCondition(0);
        made = std::move(cutExtrude);
    }
    CFeature::CopyAtomicFeatureData(made.get(), &old);
    made->SetType(type);
    made->SetSelfCreate(1);
    made->SetStartFace(start);
    made->SetEndFace(end);
    made->SetDepth(depth);
    made->SetFeatureSolid(solid);
    // Ownership passes to the caller only here; until then the unique_ptr frees the object if a
    // step throws.
    converted = made.release();
    return 1;
}

// Needs no recogniser: the axis, angle and profile are computed from the copied solid, and any
// answer but 1 ends the conversion before an object is made.
int ConvertToRevolve(CVolumeFeature& old, int type, CVolumeFeature*& converted) {
    MOD_BODY original;
    if (old.GetFeatureSolid(original) == 0 || original.isNULL()) return 0;
    MOD_BODY solid = original.copy();
    MOD_FACE profileFace;
    MOD_BODY profileBody;
    double angle = 0.0;
    FRPosition axisPoint;
    FRUnitVector axis;
    if (ComputeRevolveAxisAndAngle(solid, profileFace, profileBody, angle, axisPoint, axis) != 1) return 0;
    AFS* afs = nullptr;
    old.GetAtomicFeature(afs);
    std::unique_ptr<CVolumeFeature> made;
    // The switch in ConvertVolumeFeatureKind lets only the two revolve kinds through, so the else
    // branch is the cut. The two constructors take the profile face and body in opposite order.
    if (type == KVFeatureBossRevolve)
        made = std::make_unique<CBossRevolveFeature>(afs, profileBody, profileFace, axis, angle, axisPoint);
    else
        made = std::make_unique<CGenHolesChainFeature>(solid, profileFace, profileBody, axis, angle, axisPoint, afs);
    FinishConverted(*made, old, type, solid);
    converted = made.release();
    return 1;
}

}  // namespace

int ConvertVolumeFeatureKind(CVolumeFeature* feature, int type, CVolumeFeature*& converted) {
    // Cleared before the null check, so every return of 0 hands back a null pointer.
    converted = nullptr;
    if (feature == nullptr) return 0;
    switch (type) {
        case KVFeatureBossExtrude:
        case KVFeatureCutExtrude:
            return ConvertToExtrude(*feature, type, converted);
        case KVFeatureBossRevolve:
        case KVFeatureCutRevolve:
            return ConvertToRevolve(*feature, type, converted);
        default:
            // Holes need the analysis of their candidate kinds, which is not part of this
            // library: no replacement is made.
            return 0;
    }
}
