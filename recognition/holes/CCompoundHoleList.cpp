// The built-in compound holes: the ten templates and their checks, and the hole objects of the
// compounds the engine matched. Every kind makes its object; a compound whose hole cannot be
// measured makes none, so its members go on one by one and keep their volume in the part.
#include "recognition/holes/CCompoundHoleList.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CCBoredDrilledHole.h"
#include "features/CCSunkDrilledHole.h"
#include "features/CCounterBoredHole.h"
#include "features/CCounterDrilledHole.h"
#include "features/CCounterSunkHole.h"
#include "features/CCtrDrillDrilledHole.h"
#include "features/CSimpleDrilledHole.h"
#include "features/CSimpleHole.h"
#include "features/CTaperedDrillHole.h"
#include "features/CTaperedHole.h"
#include "modeler/AFSExtrudeAnalysis.h"
#include "platform/engine/AFS.h"
#include "platform/engine/ATOMIC_FORM_FEATURE.h"
#include "platform/engine/COMPOUND_FEATURE.h"
#include "platform/engine/FEA_FACE.h"
#include "platform/modeler/MOD_BODY.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/automatic/detail/FaceLocator.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MODENT_LIST.h"
#include "recognition/holes/AFSHoleParams.h"

#include <cstring>

namespace {

using Validator = int (*)(AFR_Lin_List&, const FRUnitVector&, KVDocument*);

/// The validator of a template name, for the templates checked by one.
Validator ValidatorOf(const std::string& name) {
    // Names must match exactly, and they have to agree with the rows of kTemplates that use
    // CheckCompoundHoleTemplateMatch; a row whose name is not listed here gets no validator and so
    // never matches.
    if (name == "HOLECTRDRILLEDDRILL") return ValidateCtrDrillDrilledHoleFromAFSList;
    if (name == "HOLECTRDRILL") return ValidateCounterDrilledHoleFromAFSList;
    if (name == "HOLECTRSUNKDRILL") return ValidateCsinkDrilledHoleFromAFSList;
    if (name == "HOLECTRBOREDRILL") return ValidateCboreDrilledHoleFromAFSList;
    if (name == "HOLESIMPLEDRILLED") return ValidateSimpleDrilledHoleFromAFSList;
    if (name == "HOLECTRSUNK") return ValidateCountersunkHoleFromAFSList;
    if (name == "HOLETAPERDRILL") return ValidateTaperDrilledHoleFromAFSList;
    // HOLE, HOLETAPER and HOLECTRBORE end here, because their rows carry match checks of their
    // own.
    return nullptr;
}

// The axis handed in is ignored, since Extract passes a zero vector; the first member's own axis
// is used instead. The validators return 0 without a document, so the templates checked here match
// nothing while no document is active.
int CheckCompoundHoleTemplateMatch(QLAFRHoleInfoInterface&, AFR_Lin_List& members, const FRUnitVector&,
                                   COMPFEAT_TEMPLATE& compoundTemplate) {
    const Validator validate = ValidatorOf(compoundTemplate.get_name());
    // The first member is dereferenced for its axis below, so an empty list or a null first entry
    // has to be turned away here.
    if (validate == nullptr || members.num_entry() == 0 || members[0] == nullptr) return 0;
    return validate(members, static_cast<AFS*>(members[0])->get_axis(), GetActiveKVDocument());
}

// A trial measurement: the pair matches only if the counterbore values can really be read from it.
// The numbers and the solid are dropped, and BuildHoleFromCompoundFeature measures again when it
// makes the object.
int CheckCounterboreTemplateMatch(QLAFRHoleInfoInterface&, AFR_Lin_List& members, const FRUnitVector&,
                                  COMPFEAT_TEMPLATE&) {
    if (members.num_entry() != 2 || members[0] == nullptr) return 0;
    double hd = 0.0, depth = 0.0, bt = 0.0, bd = 0.0;
    FRPosition entry;
    FRUnitVector direction;
    MOD_BODY solid;
    return GetCounterboreHoleParamsFromAFSList(members, static_cast<AFS*>(members[0])->get_axis(), hd, depth, bt, bd,
                                               entry, direction, solid);
}

// Same trial measurement as for the counterbore, but for a single conical member.
int CheckTaperTemplateMatch(QLAFRHoleInfoInterface&, AFR_Lin_List& members, const FRUnitVector&, COMPFEAT_TEMPLATE&) {
    if (members.num_entry() != 1 || members[0] == nullptr) return 0;
    double far = 0.0, near = 0.0, depth = 0.0;
    FRPosition entry;
    FRUnitVector direction;
    MOD_BODY solid;
    return GetTaperedHoleParamsFromAFSList(members, static_cast<AFS*>(members[0])->get_axis(), far, near, depth, entry,
                                           direction, solid);
}

// Accepts without measuring, so a matched HOLE can still fail later, when
// BuildHoleFromCompoundFeature reads its diameter and depth.
int AcceptHoleTemplateMatch(QLAFRHoleInfoInterface&, AFR_Lin_List&, const FRUnitVector&, COMPFEAT_TEMPLATE&) {
    return 1;
}

int CheckCounterboreCompoundSize(QLAFRHoleInfoInterface&, COMPOUND_FEATURE& compound, COMPFEAT_TEMPLATE&) {
    return compound.get_compfeat_num() == 2 ? 1 : 0;
}

int AcceptCompoundHoleResult(QLAFRHoleInfoInterface&, COMPOUND_FEATURE&, COMPFEAT_TEMPLATE&) { return 1; }

// One row of the template table. Only the first count entries of shapes are used; the rest stay
// null, so count must agree with the shapes listed.
struct TemplateRow {
    const char* name;
    const char* shapes[4];
    int count;
    COMPFEAT_MATCH_CHECK match;
    COMPFEAT_RESULT_CHECK result;
};

// Row order is the matching order, and longer sequences stand before shorter ones. CYL, COND, CYL,
// CONAPX comes before CYL, COND, CYL, and the lone CYL of HOLE comes after every longer row, so a
// drilled hole is tried with its point before its cylinder is tried alone. This order is not the
// kind numbering, which CompoundHoleKindOfTemplate defines.
const TemplateRow kTemplates[] = {
    {"HOLECTRDRILLEDDRILL", {"CYL", "COND", "CYL", "CONAPX"}, 4, CheckCompoundHoleTemplateMatch, AcceptCompoundHoleResult},
    {"HOLECTRDRILL", {"CYL", "COND", "CYL"}, 3, CheckCompoundHoleTemplateMatch, AcceptCompoundHoleResult},
    {"HOLECTRSUNKDRILL", {"COND", "CYL", "CONAPX"}, 3, CheckCompoundHoleTemplateMatch, AcceptCompoundHoleResult},
    {"HOLECTRBOREDRILL", {"CYL", "CYL", "CONAPX"}, 3, CheckCompoundHoleTemplateMatch, AcceptCompoundHoleResult},
    {"HOLECTRBORE", {"CYL", "CYL"}, 2, CheckCounterboreTemplateMatch, CheckCounterboreCompoundSize},
    {"HOLESIMPLEDRILLED", {"CYL", "CONAPX"}, 2, CheckCompoundHoleTemplateMatch, AcceptCompoundHoleResult},
    {"HOLECTRSUNK", {"COND", "CYL"}, 2, CheckCompoundHoleTemplateMatch, AcceptCompoundHoleResult},
    {"HOLETAPERDRILL", {"COND", "CONAPX"}, 2, CheckCompoundHoleTemplateMatch, AcceptCompoundHoleResult},
    {"HOLE", {"CYL"}, 1, AcceptHoleTemplateMatch, AcceptCompoundHoleResult},
    {"HOLETAPER", {"COND"}, 1, CheckTaperTemplateMatch, AcceptCompoundHoleResult},
};

/// The compound that holds afs among its members, the first in list order; null for none.
COMPOUND_FEATURE* CompoundOf(AFR_Lin_List& compounds, AFS* afs) {
    // Members are compared by pointer, so afs must be the same object the engine grouped, not an
    // equal one.
    for (int i = 0; i < compounds.num_entry(); ++i) {
        auto* compound = static_cast<COMPOUND_FEATURE*>(compounds[i]);
        if (compound == nullptr) continue;
        for (int m = 0; m < compound->get_compfeat_num(); ++m)
            if (compound->getAtomicFeaturePtr(m) == afs) return compound;
    }
    return nullptr;
}

/// Links the object to the faces of the tree body that the members' created faces stand for.
void LinkFeatureFaces(KVDocument& document, AFR_Lin_List& members, KVFeature& hole) {
    MOD_BODY body;
    automaticdetail::TreeBody(document, body);
    // The locator is built once and reused for every member. When it has no faces, nothing is
    // linked and the hole object stays valid without links.
    const automaticdetail::FaceLocator faces(body);
    if (faces.empty()) return;
    MODENT_LIST linked;
    for (int i = 0; i < members.num_entry(); ++i) {
        auto* afs = static_cast<AFS*>(members[i]);
        ATOMIC_FORM_FEATURE* record = afs != nullptr ? afs->get_feature() : nullptr;
        if (record == nullptr) continue;
        FEA_FACE* node = record->created_face();
        // The walk stops at the recorded count or at the end of the chain, whichever comes first,
        // so a chain shorter than its count is not overrun.
        for (int k = 0; node != nullptr && k < record->num_cr_faces(); ++k, node = node->next()) {
            const MOD_FACE created = node->face();
            if (created.isNULL()) continue;
            const MOD_FACE found = faces.Find(created);
            // A created face with no counterpart in the tree body is skipped; the other faces are
            // still linked.
            if (found.notNULL()) linked.add(found);
        }
    }
    if (linked.num_ents() > 0) hole.AddFeatureFaces(linked);
}

/// The object of kind 3 to 9 from the members' measured values.
CHoleFeature* MeasuredHoleObject(AFS* first, KVDocument* document, AFR_Lin_List& members, const FRUnitVector& axis,
                                 int kind, MOD_BODY& solid) {
    // What a slot means depends on the kind, so each case below must read the values in the order
    // MeasureCompoundHoleFromAFSList writes them for that kind. Slot 2, for example, is an angle
    // for kinds 3, 5 and 8, a diameter for kind 6 and a depth for kinds 4, 7 and 9.
    double v[6];
    FRPosition entry;
    FRUnitVector direction;
    // Measuring comes before any allocation, so a failure can return null with nothing to free.
    if (MeasureCompoundHoleFromAFSList(members, axis, kind, v, entry, direction, solid) != 1) return nullptr;
    CHoleFeature* hole = nullptr;
    switch (kind) {
        case 3: {
            auto* h = new CCounterSunkHole(first, document);
            h->SetDepth(v[0]), h->SetDiameter(v[1]), h->SetCountersinkAngle(v[2]), h->SetCountersinkDiameter(v[3]);
            hole = h;
            break;
        }
        case 4: {
            auto* h = new CCounterDrilledHole(first, document);
            h->SetDepth(v[0]), h->SetDiameter(v[1]), h->SetCounterdrillDepth(v[2]), h->SetCounterdrillDiameter(v[3]);
            h->SetCounterdrillAngle(v[4]);
            hole = h;
            break;
        }
        case 5: {
            auto* h = new CSimpleDrilledHole(first, document);
            h->SetDepth(v[0]), h->SetDiameter(v[1]), h->SetDrillAngle(v[2]);
            hole = h;
            break;
        }
        case 6: {
            auto* h = new CTaperedDrillHole(first, document);
            h->SetDepth(v[0]), h->SetDiameter(v[1]), h->SetSecondDiameter(v[2]), h->SetDrillAngle(v[3]);
            hole = h;
            break;
        }
        case 7: {
            auto* h = new CCBoredDrilledHole(first, document);
            h->SetDepth(v[0]), h->SetDiameter(v[1]), h->SetCounterboreDepth(v[2]), h->SetCounterboreDiameter(v[3]);
            h->SetDrillAngle(v[4]);
            hole = h;
            break;
        }
        case 8: {
            auto* h = new CCSunkDrilledHole(first, document);
            h->SetDepth(v[0]), h->SetDiameter(v[1]), h->SetCountersinkAngle(v[2]), h->SetCountersinkDiameter(v[3]);
            h->SetDrillAngle(v[4]);
            hole = h;
            break;
        }
        // The only kind that uses all six values. The drill angle is in slot 4 and the
        // counterdrill angle in slot 5, whereas kind 4 has its counterdrill angle in slot 4.
        case 9: {
            auto* h = new CCtrDrillDrilledHole(first, document);
            h->SetDepth(v[0]), h->SetDiameter(v[1]), h->SetCounterdrillDepth(v[2]), h->SetCounterdrillDiameter(v[3]);
            h->SetDrillAngle(v[4]), h->SetCounterdrillAngle(v[5]);
            hole = h;
            break;
        }
        default: return nullptr;
    }
    // Entry and direction are set here because they are local to this function; the caller's own
    // pair is filled only for kinds 0 to 2.
    hole->SetEntryPosition(entry);
    hole->m_Direction = direction;
    return hole;
}

}  // namespace

CCompoundHoleList::CCompoundHoleList() = default;

// Compounds are owned and live as long as this object, so pointers taken from GetCompoundFeatures
// must not be used after it is gone.
CCompoundHoleList::~CCompoundHoleList() {
    DeleteTemplates();
    for (int i = 0; i < m_CompoundFeatures.num_entry(); ++i) delete static_cast<COMPOUND_FEATURE*>(m_CompoundFeatures[i]);
    m_CompoundFeatures.clear();
}

// Templates exist only for the duration of the engine call, while the compounds found stay in
// m_CompoundFeatures for the later per-feature queries.
int CCompoundHoleList::Extract(FEAT_SET* set) {
    RegisterTemplates();
    const FRUnitVector axis(0.0, 0.0, 0.0);
    QLAFRHoleInfoInterface info(set);
    const int result = extract_compound_holes(info, axis, m_Templates, m_CompoundFeatures);
    DeleteTemplates();
    return result;
}

int CCompoundHoleList::RegisterTemplates() {
    // Each call appends a full set, so it has to be paired with DeleteTemplates, as Extract does.
    for (const TemplateRow& row : kTemplates)
        m_Templates.push(new COMPFEAT_TEMPLATE(row.name, row.shapes, row.count, row.match, row.result, 0));
    return static_cast<int>(sizeof(kTemplates) / sizeof(kTemplates[0]));
}

// Clearing after the deletes makes a repeated call harmless: the destructor calls this again after
// Extract has already done so.
void CCompoundHoleList::DeleteTemplates() {
    for (int i = 0; i < m_Templates.num_entry(); ++i) delete static_cast<COMPFEAT_TEMPLATE*>(m_Templates[i]);
    m_Templates.clear();
}

int CompoundHoleKindOfTemplate(const char* name) {
    if (name == nullptr) return -1;
    // The position in this array is the kind number that the switches in
    // BuildHoleFromCompoundFeature and MeasuredHoleObject rely on: HOLECTRBORE at index 2 gives
    // kind 2 and so a CCounterBoredHole. Reordering the names would create the wrong objects, and
    // an added name also needs the loop bound raised.
    static const char* const kNames[] = {"HOLE",         "HOLETAPER",         "HOLECTRBORE",    "HOLECTRSUNK",
                                         "HOLECTRDRILL", "HOLESIMPLEDRILLED", "HOLETAPERDRILL", "HOLECTRBOREDRILL",
                                         "HOLECTRSUNKDRILL", "HOLECTRDRILLEDDRILL"};
    for (int kind = 0; kind < 10; ++kind)
        if (std::strcmp(name, kNames[kind]) == 0) return kind;
    return -1;
}

// A result of -1 has to be read together with inCompound: 0 means afs stands alone, 1 with no
// members added means it is a later member of a compound. Members are appended, so the caller
// should pass an empty list.
int GetCompoundHoleKindAndMembers(AFR_Lin_List& compounds, AFS* afs, AFR_Lin_List& members, int& inCompound) {
    inCompound = 0;
    COMPOUND_FEATURE* compound = CompoundOf(compounds, afs);
    if (compound == nullptr) return -1;
    inCompound = 1;
    if (compound->getAtomicFeaturePtr(0) != afs) return -1;
    for (int m = 0; m < compound->get_compfeat_num(); ++m) members.add(compound->getAtomicFeaturePtr(m));
    return CompoundHoleKindOfTemplate(compound->get_compfeat_name());
}

int CreateHoleFromCompoundFeature(AFR_Lin_List& compounds, AFS* afs, KVFeature*& hole, int& inCompound) {
    inCompound = 0;
    COMPOUND_FEATURE* compound = CompoundOf(compounds, afs);
    if (compound == nullptr) return 1;
    inCompound = 1;
    // Only the first member yields an object, so a counterbore of two members gives one hole, not
    // two. For the second member the call returns 1 with inCompound 1 and leaves hole as the
    // caller passed it, so it should be null beforehand.
    if (compound->getAtomicFeaturePtr(0) != afs || afs == nullptr) return 1;
    const int kind = CompoundHoleKindOfTemplate(compound->get_compfeat_name());
    if (BuildHoleFromCompoundFeature(afs, compound, afs->get_axis(), hole, kind) == 0) {
        delete hole;
        hole = nullptr;
        return 0;
    }
    return 1;
}

int BuildHoleFromCompoundFeature(AFS* first, COMPOUND_FEATURE* compound, const FRUnitVector& axis, KVFeature*& hole,
                                 int kind) {
    // Set to null first and assigned only at the very end, so on every failure the caller sees
    // null and never a half-built object.
    hole = nullptr;
    if (first == nullptr || compound == nullptr) return 0;
    AFR_Lin_List members;
    for (int m = 0; m < compound->get_compfeat_num(); ++m) members.add(compound->getAtomicFeaturePtr(m));
    KVDocument* document = GetActiveKVDocument();
    if (document == nullptr) return 0;
    MOD_BODY solid;
    FRPosition entry;
    FRUnitVector direction;
    CHoleFeature* made = nullptr;
    switch (kind) {
        case 0: {
            double diameter = 0.0, depth = 0.0;
            // A simple hole is measured from its first member alone; the other measured kinds use
            // the whole member list.
            if (GetSimpleHoleParamsFromAFS(first, axis, diameter, depth, entry, direction, solid) != 1) return 0;
            auto* h = new CSimpleHole(first, document);
            h->SetDiameter(diameter), h->SetDepth(depth);
            made = h;
            break;
        }
        case 1: {
            double far = 0.0, near = 0.0, depth = 0.0;
            if (GetTaperedHoleParamsFromAFSList(members, axis, far, near, depth, entry, direction, solid) != 1) return 0;
            auto* h = new CTaperedHole(first, document);
            // The diameter at the entry becomes the main diameter and the one at the far end the
            // second.
            h->SetDepth(depth), h->SetDiameter(near), h->SetSecondDiameter(far), h->SetAtomicFeatureList(members);
            made = h;
            break;
        }
        case 2: {
            double hd = 0.0, depth = 0.0, bt = 0.0, bd = 0.0;
            if (GetCounterboreHoleParamsFromAFSList(members, axis, hd, depth, bt, bd, entry, direction, solid) != 1)
                return 0;
            auto* h = new CCounterBoredHole(first, document);
            h->SetDiameter(hd), h->SetDepth(depth), h->SetCounterboreDepth(bt), h->SetCounterboreDiameter(bd);
            h->SetAtomicFeatureList(members);
            made = h;
            break;
        }
        default:
            // Kinds 3 to 9 measure, validate and check their blind ends in one step.
            made = MeasuredHoleObject(first, document, members, axis, kind, solid);
            // This also stops an unknown template name: its kind of -1 lands in the default
            // branch, and MeasuredHoleObject returns null for it.
            if (made == nullptr) return 0;
            break;
    }
    // Kinds 3 to 9 already carry their entry and direction; the local pair was not filled for them
    // and would overwrite the measured values.
    if (kind <= 2) {
        made->SetEntryPosition(entry);
        made->m_Direction = direction;
    }
    made->SetFeatureSolid(solid);
    bool bottomOk = true;
    // The bottom is tested along the measured direction, so this has to follow the assignment
    // above. For kinds 0 and 1 a feature that is not blind passes at once, while a blind one needs
    // a plane square to the axis. Kind 2 tests all its members and also allows a cone on the axis,
    // with the entry serving as the axis point.
    if (kind <= 1) bottomOk = AFSIsBlind(first) != 1 || CheckBlindAFSEndFace(first, made->m_Direction) == 1;
    else if (kind == 2) bottomOk = CheckBlindHoleEndFaces(members, made->m_Direction, entry) == 1;
    if (!bottomOk) {
        // The object has not been handed to the caller yet, so it must be freed here.
        delete made;
        return 0;
    }
    // Faces are linked only once the bottom test has passed, so a rejected hole never gets that
    // far.
    LinkFeatureFaces(*document, members, *made);
    hole = made;
    members.clear();
    return 1;
}
