// The merge of extrudes whose profiles lie in the seed's start plane: their tool bodies, profile
// and end faces and feature faces gathered seed first, under one depth and one draft.
#include "recognition/combination/ExtrudeCombination.h"
#include "recognition/combination/detail/ExtrudeRecords.h"

#include "features/CFeature.h"
#include "recognition/combination/CombinedFeatureData.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <cmath>

using namespace combinationdetail;

namespace {

// Reads each extrude into a common record, with start and end exchanged where it is taken
// reversed, and joins the records into one multi-profile extrude. ReadRecord fills a record
// according to the start-plane code of the feature. MergeCoplanarExtrudes reads the seed first,
// compares each member's depth and draft with it and appends the member's profiles. The codes must
// come from the classification of the same seed and member list and must have passed the
// consistency check.
struct ExtrudeRecord {
    MODENT_LIST bodies;
    MODENT_LIST starts;
    // Stays empty for extrudes up to a vertex, which take part without end faces.
    MODENT_LIST ends;
    MODENT_LIST featureFaces;
    // Read only for codes other than 3 and 4, and otherwise left at 0.
    double depth = 0.0;
    int draftFlag = 0;
    double draftAngle = 0.0;
    int count = 0;
};

// The merge later reads entry i of each list for profile i, so a missing or surplus entry refuses
// the feature just as a null one does.
bool AllUsable(const MODENT_LIST& list, int count) {
    if (list.num_ents() != count) return false;
    for (int i = 0; i < count; ++i)
        if (list[i] == nullptr) return false;
    return true;
}

/// The measured draft of a face, flag 0 when the measurement fails.
void MeasureDraft(const MOD_FACE& face, int& flag, double& angle) {
    flag = 0;
    angle = 0.0;
    if (face.isNULL() || GetFaceDraftAngle(face, flag, angle) == 0) {
        flag = 0;
        angle = 0.0;
    }
}

/// The record of one feature as its start-plane code has it take part. For code 4 the opposite
/// faces must carry exactly the reference draft (the seed's), when one is given.
bool ReadRecord(KVFeature* feature, int code, int upToVertex, ExtrudeRecord& record,
                const ExtrudeRecord* reference) {
    // A count of 0 means the feature is no extrude, and nothing else is read from it.
    record.count = GetExtrudeProfileCount(feature);
    if (record.count == 0) return false;
    if (GetExtrudeToolBodies(feature, record.bodies) == 0 || !AllUsable(record.bodies, record.count)) return false;
    MODENT_LIST starts;
    MODENT_LIST ends;
    switch (code) {
    case 0:
    case 3:
        if (GetExtrudeStartFaces(feature, starts) == 0) return false;
        if (upToVertex == 0 && GetExtrudeEndFaces(feature, ends) == 0) return false;
        break;
    case 1:
        // The two queries are exchanged: for an extrude from z = 10 to z = 0 with the seed's plane
        // at z = 0, the end face becomes the profile and the start face becomes the end.
        if (GetExtrudeEndFaces(feature, starts) == 0 || GetExtrudeStartFaces(feature, ends) == 0) return false;
        break;
    case 4:
        if (GetExtrudeOppositeFaces(feature, starts) == 0) return false;
        break;
    default:
        return false;
    }
    if (!AllUsable(starts, record.count)) return false;
    // End faces are demanded only where the merged extrude will have them.
    if (upToVertex == 0 && code != 3 && code != 4 && !AllUsable(ends, record.count)) return false;
    record.starts = starts;
    if (upToVertex == 0) record.ends = ends;
    feature->GetFeatureFaces(record.featureFaces);
    // Codes 3 and 4 have no depth of their own to read; the merge sets one for the comparison.
    if (code != 3 && code != 4 && ReadExtrudeDepth(feature, record.depth) == 0) return false;
    if (ReadExtrudeDraft(feature, record.draftFlag, record.draftAngle) == 0) return false;
    const bool engine = EngineExtrudeOf(feature) != nullptr;
    const bool multi = MultiProfileCount(feature) > 0;
    if (code == 4) {
        // Each opposite face is measured; they must all carry the reference draft exactly.
        for (int i = 0; i < record.count; ++i) {
            int flag = 0;
            double angle = 0.0;
            MeasureDraft(MOD_FACE(starts[i]), flag, angle);
            // The comparison is exact, without the 1e-6 allowed in the merge. The seed is read
            // without a reference and skips it.
            if (reference != nullptr && (flag != reference->draftFlag || angle != reference->draftAngle)) return false;
            // For these features the measured draft replaces the one read above. For the others
            // the flag that was read is kept and only the angle is settled after the loop.
            if (engine) {
                record.draftFlag = flag;
                record.draftAngle = angle;
            }
        }
        if (!engine && record.draftFlag == 0) record.draftAngle = 0.0;
        else if (!engine) {
            int ignored = 0;
            MeasureDraft(MOD_FACE(starts[0]), ignored, record.draftAngle);
        }
    } else if (code == 1) {
        // Taken reversed, the draft is that of the face now serving as start face.
        if (engine) {
            MeasureDraft(MOD_FACE(starts[0]), record.draftFlag, record.draftAngle);
        } else if (record.draftFlag != 0) {
            // The flag read from the feature stands, so the measured one is dropped and only the
            // angle is taken over.
            int ignored = 0;
            const MOD_FACE measured = multi ? MOD_FACE(ends[0]) : MOD_FACE(starts[0]);
            MeasureDraft(measured, ignored, record.draftAngle);
        }
    }
    return true;
}

}  // namespace

// Builds the whole result in local lists and creates the record last, so a member that does not
// fit leaves data unchanged. It expects one code for the seed and one for each member.
int MergeCoplanarExtrudes(KVFeature* seed, CObList& members, CCombinedCoplanarExtrFeatData*& data, const int* codes) {
    if (seed == nullptr || members.IsEmpty() || codes == nullptr) return 0;
    // The seed's code decides for the whole merge whether end faces and depth count, which is why
    // codes of the two groups must not be mixed.
    const int upToVertex = codes[0] == 3 || codes[0] == 4 ? 1 : 0;
    if (!IsRecognisedFeatureObject(seed) || !IsExtrudeType(seed->GetType())) return 0;
    ExtrudeRecord seedRecord;
    if (!ReadRecord(seed, codes[0], upToVertex, seedRecord, nullptr)) return 0;
    if (upToVertex != 0) seedRecord.depth = 0.0;

    MODENT_LIST bodies = seedRecord.bodies;
    MODENT_LIST starts = seedRecord.starts;
    MODENT_LIST ends = seedRecord.ends;
    MODENT_LIST featureFaces = seedRecord.featureFaces;
    int total = seedRecord.count;
    int k = 1;
    for (POSITION position = members.GetHeadPosition(); position != nullptr; ++k) {
        auto* member = static_cast<KVFeature*>(members.GetNext(position));
        if (member == nullptr) return 0;
        const bool engine = dynamic_cast<CFeature*>(member) != nullptr;
        const bool interactive = dynamic_cast<CInteractiveFeature*>(member) != nullptr;
        // A CFeature member must have exactly the seed's type, while an interactive one may be of
        // any extrude type.
        if (!(engine && member->GetType() == seed->GetType()) && !(interactive && IsExtrudeType(member->GetType())))
            return 0;
        ExtrudeRecord record;
        if (!ReadRecord(member, codes[k], upToVertex, record, &seedRecord)) return 0;
        // Gives members without a readable depth the value the seed has, so that the depth
        // comparison below does not refuse them.
        if (codes[k] == 3 || codes[k] == 4) record.depth = upToVertex != 0 ? 0.0 : seedRecord.depth;
        // Depths 10 and 10.0000005 merge, 10 and 10.000002 do not. Written as a negated less-than,
        // the test also refuses a value that is not a number.
        if (record.draftFlag != seedRecord.draftFlag || !(std::fabs(seedRecord.draftAngle - record.draftAngle) < 1e-6) ||
            !(std::fabs(seedRecord.depth - record.depth) < 1e-6))
            return 0;
        // The lists grow in step, so one index keeps meaning the same profile in each of them.
        for (int i = 0; i < record.count; ++i) {
            bodies.push(record.bodies[i]);
            starts.push(record.starts[i]);
            if (upToVertex == 0 && codes[k] != 3 && codes[k] != 4) ends.push(record.ends[i]);
        }
        // Counts profiles, not features: a seed with 2 profiles and a member with 1 give 3, the
        // number of entries the record takes from each list.
        total += record.count;
        featureFaces.add(record.featureFaces);
    }
    // The seed's depth and draft stand for the whole merge. The last argument tells the record to
    // leave its end faces empty for extrudes up to a vertex.
    data = new CCombinedCoplanarExtrFeatData(bodies, starts, ends, seedRecord.depth, seedRecord.draftFlag,
                                             seedRecord.draftAngle, total, featureFaces, upToVertex);
    return 1;
}
