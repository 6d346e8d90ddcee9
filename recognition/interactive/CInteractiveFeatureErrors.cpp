// CInteractiveFeature: the turning of a recogniser's failure key (or the engine's face
// diagnosis) into the message that the document keeps for the failure notice.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "platform/engine/FRFaceDiagnosisInfo.h"
#include "platform/engine/FROutcome.h"

#include <string_view>

namespace {

// Turns a failed recognition into a message id and text on the active document. The failure key is
// looked up first, together with the feature type code, and only a key without a row lets the
// engine's face diagnosis decide. Both tables share this row type and one lookup, where id 0 means
// no message. Whichever path finds an id ends in the same loader, which fills the recognition
// fields and then the last-error fields.
struct KeyMessage {
    int code;  ///< feature type code; 0 for the codes 1 and 2 together, 56 for 5 and 6
    std::string_view key;
    int id;
};

// Stands for a group and is no code a caller can pass: a lookup with code 0 matches no row.
constexpr int kExtrudes = 0;
constexpr int kRevolves = 56;

// The key alone does not fix the id: KV_SELECTION_ERROR gives 49008 for code 3, 49009 for 4 and
// 49010 for 7.
constexpr KeyMessage kOutcomeKeys[] = {
    {kExtrudes, "KV_BOSSCUT_EXTRUDE_INVALID_FACE_ERROR", 41001},
    {kExtrudes, "KV_BOSSCUT_EXTRUDE_INVALID_EDGE_ERROR", 41009},
    {kExtrudes, "KV_BOSSCUT_EXTRUDE_INVALID_EXTR_ERROR", 41002},
    {kExtrudes, "KV_BOSSCUT_EXTRUDE_NON_PLANAR_FACE_ERROR", 41003},
    {kExtrudes, "KV_BOSSCUT_EXTRUDE_NON_PARALLEL_FACES_ERROR", 41004},
    {kExtrudes, "KV_BOSSCUT_EXTRUDE_NON_COPLANAR_FACES_ERROR", 41005},
    {kExtrudes, "KV_BOSSCUT_EXTRUDE_NESTING_FACE_ERROR", 41006},
    {kExtrudes, "KV_BOSSCUT_EXTRUDE_SKETCH_INTERSECTING_ERROR", 41007},
    {kExtrudes, "KV_BOSSCUT_EXTRUDE_UPTOFACE_INTERNAL_LOOP_ERROR", 41008},
    {3, "KV_SELECTION_ERROR", 49008},
    {3, "KV_FILLET_TRIPLE_METER_ERROR", 49012},
    {3, "KV_VERTEX_ERROR", 49011},
    {4, "KV_SELECTION_ERROR", 49009},
    {4, "KV_MORE_THAN_ONE_ERROR", 49014},
    {4, "KV_VERTEX_ERROR", 49013},
    {kRevolves, "KV_BOSSCUT_REVOLVE_ALL_PLANE_FACE_ERROR", 41101},
    {kRevolves, "KV_BOSSCUT_REVOLVE_NOT_VALID_FACE_ERROR", 41102},
    {kRevolves, "KV_BOSSCUT_REVOLVE_FACES_DONOT_FORM_REVOLVE_ERROR", 41103},
    {kRevolves, "KV_BOSSCUT_REVOLVE_FACES_COAXIAL_ERROR", 41104},
    {5, "KV_BOSSCUT_REVOLVE_CUTBOSS_REV_DUALITY", 41105},
    {6, "KV_BOSSCUT_REVOLVE_CUTBOSS_REV_DUALITY", 41107},
    {kRevolves, "KV_BOSS_REVOLVE_FACES_SKETCH_ERROR", 41106},
    {7, "KV_SELECTION_ERROR", 49010},
    {7, "KV_CHAINING_ERROR", 49002},
    {7, "KV_MORE_THAN_ONE_ERROR", 49003},
    {7, "KV_TEMPLATE_ERROR", 49015},
    {7, "KV_HOLE_POSITION_ERROR", 49016},
};

// Holds rows for codes 3, 4 and 7 only, the same three that the caller lets through to this table.
constexpr KeyMessage kDiagnosisKeys[] = {
    {3, "CFL_FILLET_PLANE_FACE", 40101},
    {3, "CFL_FILLET_NO_SMOOTH_EDGE", 40102},
    {3, "CFL_FILLET_ANGLE_MORE", 40103},
    {3, "CFL_FILLET_RADIUS_MORE", 40104},
    {3, "CFL_FILLET_SUPPORT_AND_FILLET_FACE_SAME_RADIUS", 40105},
    {3, "CFL_FILLET_ACROSS_CURV_MORE_THAN_ALONG_CURV", 40106},
    {3, "CFL_FILLET_NO_SPRING_EDGE", 40107},
    {4, "CFL_CHAMFER_WIDTH_MORE", 40001},
    {4, "CFL_CHAMFER_NON_PARALLEL_SPRING_COEDGES", 49013},
    {4, "CFL_CHAMFER_WIDTHRATIO_MORE", 40002},
    {4, "CFL_CHAMFER_SUPPORT_ANGLE_OUT_OF_RANGE", 40003},
    {4, "CFL_CHAMFER_EDGE_ANGLE_OUT_OF_RANGE", 40004},
    {4, "CFL_CHAMFER_VARIABLE_ANGLE", 40005},
    {4, "CFL_CHAMFER_CLIFF_CHAMFER", 40006},
    {7, "ZPK_PLANE_FACE", 40201},
    {7, "ZPK_PROTRUSION_IN_HOLE", 40202},
    {7, "ZPK_PARTIAL_HOLE_INTERACTION", 40203},
    {7, "ZPK_SPLINE_FACE", 40204},
    {7, "ZPK_HOLE_DIAMETER_IS_MORE", 40205},
    {7, "ZPK_SPHERICAL_HOLE", 40206},
    {7, "ZPK_PARTIAL_HOLE", 40207},
    {7, "ZPK_MIXED_VOLUME_HOLE", 40208},
    {7, "ZPK_VOLUME_TYPE_UNKOWN", 40209},
};

// A row marked 56 serves codes 5 and 6, while a row marked 5 serves 5 alone, so one table can mix
// shared and separate messages.
bool RowServes(const KeyMessage& row, int code) {
    if (row.code == kExtrudes) return code == 1 || code == 2;
    if (row.code == kRevolves) return code == 5 || code == 6;
    return row.code == code;
}

/// The id of the first row of the table for the code and key; 0 when there is none.
template <std::size_t N>
int FindMessage(const KeyMessage (&table)[N], int code, std::string_view key) {
    for (const KeyMessage& row : table)
        if (RowServes(row, code) && row.key == key) return row.id;
    return 0;
}

// Appends to the recognition text, so the caller must have emptied it first or two messages would
// run together.
void LoadMessage(KVDocument& document, int id) {
    CString text;
    {
        // The inner block ends the switch's life as soon as the string is loaded, before the
        // document is written.
        CResourceSwitch resources;
        text.LoadString(static_cast<UINT>(id));
    }
    document.m_nRecognitionMessageId = id;
    document.m_strRecognitionMessage += text;
    // The failure notice of the interactive driver shows this text and links to this topic.
    document.m_nLastRecognitionErrorId = id;
    document.m_strLastRecognitionError = document.m_strRecognitionMessage;
}

}  // namespace

// Returns 0 on every path, with or without a message, so a recogniser can report and fail in one
// return statement.
int CInteractiveFeature::ReportRecognitionError(int featureTypeCode, const FROutcome& outcome) {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) return 0;
    document->m_strRecognitionMessage = CString(L"");
    const std::string& key = outcome.GetErrorData();
    int id = 0;
    // These two keys give the same id for every feature type, so they are tested before the table.
    if (key == "KV_UNKNOWN_ERROR") {
        id = 49007;
    } else if (key == "KV_SUPPRESSION_ERROR") {
        id = 49001;
    } else {
        id = FindMessage(kOutcomeKeys, featureTypeCode, key);
    }
    if (id != 0) {
        LoadMessage(*document, id);
        return 0;
    }
    // An unmatched key: the engine may have told which faces it refused, and why.
    const FRErrorInfo* info = outcome.GetErrorInfo();
    // The kind must be 0 before the cast below, which checks nothing itself.
    if (info == nullptr || info->GetKind() != 0) return 0;
    const auto& entries = static_cast<const FRFaceDiagnosisInfo*>(info)->GetFaceListDiagnosisMessMap();
    // Only the first entry's message is looked up; later ones are ignored. If it has no row, the
    // id stays 0 and no text is loaded.
    if (!entries.empty()) {
        if (featureTypeCode == 3 || featureTypeCode == 4 || featureTypeCode == 7)
            id = FindMessage(kDiagnosisKeys, featureTypeCode, entries.front().message);
    } else {
        // With no entries the type alone decides: code 3 gives 49005, but code 1 gives 0 and
        // leaves the text empty.
        id = featureTypeCode == 3 ? 49005 : featureTypeCode == 4 ? 49004 : featureTypeCode == 7 ? 49006 : 0;
    }
    if (id != 0) LoadMessage(*document, id);
    return 0;
}

// Lets a check made outside the engine report through the same lookup:
// KV_BOSSCUT_EXTRUDE_INVALID_EDGE_ERROR with code 1 or 2 ends as 41009.
FROutcome KeyOutcome(const char* key) {
    FROutcome outcome(1);
    outcome.SetErrorData(key);
    return outcome;
}
