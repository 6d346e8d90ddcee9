// The extrude face queries of the combination: start faces, end faces, tool bodies, profile
// count and up-to-vertex flag of a recognised boss or cut extrude, whether the engine's volume
// feature or an interactive feature holding an extrude description, with one profile or several.
#include "recognition/combination/ExtrudeCombination.h"
#include "recognition/combination/detail/ExtrudeRecords.h"

#include "features/CExtrudeFeature.h"
#include "features/CIfrExtrudeFeature.h"
#include "recognition/interactive/CInteractiveFeature.h"

namespace combinationdetail {

// Each query sorts the feature by cast and type code into an engine extrude or an interactive
// feature with an extrude description, trying EngineExtrudeOf first and ExtrudeDescriptionOf
// second. A feature that is neither makes the queries return 0. MultiProfileCount then separates
// several profiles from one. Apart from the counts, the return value only tells whether the
// question could be answered and the answer goes into the reference arguments, so a flag of 0
// beside a return of 1 is a real answer.
bool IsExtrudeType(int type) { return type == KVFeatureBossExtrude || type == KVFeatureCutExtrude; }

// The class alone does not settle it, so the type code is checked as well. A null feature casts to
// null, which lets callers pass one without a test of their own.
CExtrudeVolumeFeature* EngineExtrudeOf(KVFeature* feature) {
    auto* engine = dynamic_cast<CExtrudeVolumeFeature*>(feature);
    return engine != nullptr && IsExtrudeType(engine->GetType()) ? engine : nullptr;
}

// The type code is read from the interactive feature, while the extrude data lies in its first
// feature. Both must fit, or the result is null.
CIfrFaceExtrudeFeature* ExtrudeDescriptionOf(KVFeature* feature) {
    auto* interactive = dynamic_cast<CInteractiveFeature*>(feature);
    if (interactive == nullptr || !IsExtrudeType(interactive->GetType())) return nullptr;
    return dynamic_cast<CIfrFaceExtrudeFeature*>(interactive->GetFirstFeature());
}

bool IsRecognisedFeatureObject(KVFeature* feature) {
    return dynamic_cast<CFeature*>(feature) != nullptr || dynamic_cast<CInteractiveFeature*>(feature) != nullptr;
}

// Gives the number of profiles only when there are at least two, and 0 otherwise: a combined
// extrude of 3 faces gives 3, one of a single face gives 0. The result is therefore never 1.
int MultiProfileCount(KVFeature* feature) {
    if (CExtrudeVolumeFeature* engine = EngineExtrudeOf(feature))
        return engine->m_bCombined != 0 && engine->m_nProfileFaces > 1 ? engine->m_nProfileFaces : 0;
    if (CIfrFaceExtrudeFeature* description = ExtrudeDescriptionOf(feature))
        return description->m_bMultiProfile != 0 && description->m_nProfileCount > 1 ? description->m_nProfileCount : 0;
    return 0;
}

int ReadExtrudeDraft(KVFeature* feature, int& draftFlag, double& angle) {
    draftFlag = 0;
    angle = 0.0;
    if (CExtrudeVolumeFeature* engine = EngineExtrudeOf(feature)) {
        // A combined extrude carries its own draft values; a single one has its draft measured on
        // the start face.
        if (MultiProfileCount(feature) > 0) {
            draftFlag = engine->m_bCombinedDraft;
            angle = engine->m_dCombinedDraftAngle;
            return 1;
        }
        MOD_FACE start;
        engine->GetStartFace(start);
        // A null start face or a failed measurement counts as no draft, not as a failed query.
        if (start.isNULL() || GetFaceDraftAngle(start, draftFlag, angle) == 0) draftFlag = 0;
        return 1;
    }
    CIfrFaceExtrudeFeature* description = ExtrudeDescriptionOf(feature);
    if (description == nullptr) return 0;
    description->GetDraftFlag(draftFlag);
    if (draftFlag != 0) description->GetFaceAngle(angle);
    return 1;
}

int ReadExtrudeDepth(KVFeature* feature, double& depth) {
    depth = 0.0;
    if (CExtrudeVolumeFeature* engine = EngineExtrudeOf(feature)) {
        if (MultiProfileCount(feature) > 0) depth = engine->m_dCombinedDepth;
        else engine->GetDepth(depth);
        return 1;
    }
    CIfrFaceExtrudeFeature* description = ExtrudeDescriptionOf(feature);
    if (description == nullptr) return 0;
    description->GetDepth(depth);
    return 1;
}

}  // namespace combinationdetail

using namespace combinationdetail;

int GetExtrudeProfileCount(KVFeature* feature) {
    // MultiProfileCount gives 0 both for a single profile and for a feature that is no extrude, so
    // the second case has to be ruled out before 0 can be read as one profile.
    if (EngineExtrudeOf(feature) == nullptr && ExtrudeDescriptionOf(feature) == nullptr) return 0;
    const int multi = MultiProfileCount(feature);
    return multi > 0 ? multi : 1;
}

int GetExtrudeStartFaces(KVFeature* feature, MODENT_LIST& faces) {
    faces.clear();
    if (CExtrudeVolumeFeature* engine = EngineExtrudeOf(feature)) {
        // The flag is tested here and not MultiProfileCount, so a combined extrude with fewer than
        // two listed faces gives 0 and does not fall back to the single start face.
        if (engine->m_bCombined != 0) {
            if (engine->m_ProfileFaces.num_ents() <= 1) return 0;
            faces = engine->m_ProfileFaces;
            return 1;
        }
        MOD_FACE start;
        engine->GetStartFace(start);
        faces.push(start);
        return 1;
    }
    CIfrFaceExtrudeFeature* description = ExtrudeDescriptionOf(feature);
    if (description == nullptr) return 0;
    const int count = MultiProfileCount(feature);
    MOD_FACE* array = nullptr;
    // The array is read up to the profile count. If it cannot be had, the single start face below
    // answers instead.
    if (count > 0 && description->GetProfileFaces(array) == 1) {
        for (int i = 0; i < count; ++i) faces.push(array[i]);
        return 1;
    }
    MOD_FACE start;
    description->GetStartFace(start);
    faces.push(start);
    return 1;
}

int GetExtrudeEndFaces(KVFeature* feature, MODENT_LIST& faces) {
    faces.clear();
    if (CExtrudeVolumeFeature* engine = EngineExtrudeOf(feature)) {
        if (engine->m_bCombined != 0) {
            if (engine->m_CombinedEndFaces.num_ents() <= 1) return 0;
            faces = engine->m_CombinedEndFaces;
            return 1;
        }
        MOD_FACE end;
        engine->GetEndFace(end);
        // Unlike the start face, a null end face is refused, so a single-profile success always
        // brings a usable face.
        if (end.isNULL()) return 0;
        faces.push(end);
        return 1;
    }
    CIfrFaceExtrudeFeature* description = ExtrudeDescriptionOf(feature);
    if (description == nullptr) return 0;
    const int count = MultiProfileCount(feature);
    if (count > 0) {
        MOD_FACE* array = nullptr;
        if (description->GetEndFaces(array) == 0) return 0;
        for (int i = 0; i < count; ++i) faces.push(array[i]);
        return faces.num_ents() > 1 ? 1 : 0;
    }
    MOD_FACE end;
    description->GetEndFace(end);
    int upToVertex = 0;
    description->GetUpToVertex(upToVertex);
    // The search through the solid is only for extrudes without an up-to-vertex flag; with the
    // flag set, a null end face leads straight to 0.
    if (end.isNULL() && upToVertex <= 0) {
        // The basic stage keeps no end face for a blind extrude: its far cap is the face of the
        // tool solid opposed to the profile.
        MOD_FACE start;
        MOD_BODY solid;
        description->GetStartFace(start);
        if (feature->GetFeatureSolid(solid) == 1) FindOpposedPlanarFace(solid, start, end);
    }
    if (end.isNULL()) return 0;
    faces.push(end);
    return 1;
}

int IsNonBlindExtrude(KVFeature* feature, int& flag) {
    flag = 0;
    if (CExtrudeVolumeFeature* engine = EngineExtrudeOf(feature)) {
        int endCondition = 0;
        engine->GetEndCondition(endCondition);
        // The end condition that counts as non-blind depends on the type: 2 for a boss, 1 for a
        // cut. A combined end kind of 1 sets the flag for both.
        if (engine->GetType() == KVFeatureBossExtrude) flag = endCondition == 2 || engine->m_iCombinedEndKind == 1 ? 1 : 0;
        else flag = endCondition == 1 || engine->m_iCombinedEndKind == 1 ? 1 : 0;
        return 1;
    }
    CIfrFaceExtrudeFeature* description = ExtrudeDescriptionOf(feature);
    if (description == nullptr) return 0;
    int upToVertex = 0;
    description->GetUpToVertex(upToVertex);
    flag = upToVertex > 0 ? 1 : 0;
    return 1;
}

// Bodies are appended and the list is not emptied first, unlike in the face queries. For several
// profiles there must be exactly one body for each profile.
int GetExtrudeToolBodies(KVFeature* feature, MODENT_LIST& bodies) {
    const int count = MultiProfileCount(feature);
    if (count > 0) {
        if (CExtrudeVolumeFeature* engine = EngineExtrudeOf(feature)) {
            if (engine->m_CombinedBodies.num_ents() != count) return 0;
            bodies.add(engine->m_CombinedBodies);
            return 1;
        }
        auto* interactive = dynamic_cast<CInteractiveFeature*>(feature);
        if (interactive == nullptr || interactive->GetToolCount() != count) return 0;
        for (int i = 0; i < count; ++i) {
            // The bodies before a null one are already in the list when 0 is returned, so the list
            // counts only after a return of 1.
            if (interactive->GetToolBodyArray()[i].isNULL()) return 0;
            bodies.push(interactive->GetToolBodyArray()[i]);
        }
        return 1;
    }
    // This also stops a null feature before the call on it below.
    if (GetExtrudeProfileCount(feature) == 0) return 0;
    MOD_BODY solid;
    if (feature->GetFeatureSolid(solid) == 0 || solid.isNULL()) return 0;
    bodies.push(solid);
    return 1;
}
