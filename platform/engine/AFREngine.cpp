// The engine's entry points and its process-wide state: callbacks, controls, session, and
// atomic form feature recognition, which turns a recogniser's descriptions into records.
#include "platform/kernel/OperationBounds.h"
#include "platform/engine/AFREngine.h"

#include "platform/engine/EngineScript.h"
#include "platform/modeler/MODENT_LIST.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kVersion = "AFR 4.2.0";

// State shared by all entry points and reached through State(). The default member values are the
// state after a reset, because ResetEngine simply assigns a new object; a new field needs a
// default that is right for that.
struct EngineState {
    AFRNotificationCallback notification = nullptr;
    AFRMessageCallback message = nullptr;
    std::map<int, int> controlStates;
    std::map<int, double> controlValues;
    bool sessionReady = false;
    std::string sessionTag;
    bool chamferFilletSessionEnded = false;
};

EngineState& State() {
    // Built on the first call, so it is ready even when an entry point runs during the static
    // initialisation of another source file.
    static EngineState state;
    return state;
}

unsigned char Send(int code) {
    AFRNotificationCallback callback = State().notification;
    // Without a registered callback the answer is 1, which means go on, so a run that nobody
    // listens to is not stopped here.
    return callback != nullptr ? callback(code) : 1;
}

unsigned char Send(int code, void* argument) {
    AFRNotificationCallback callback = State().notification;
    // The argument travels through C varargs without type information. The callback has to take it
    // out as a pointer and know from the code what it points to.
    return callback != nullptr ? callback(code, argument) : 1;
}

bool SameBox(const FRBox& a, const FRBox& b) {
    // An empty box matches nothing, not even another empty one. Otherwise both corners must lie
    // within ten times FR_KERN_RESABS of each other.
    return !a.empty() && !b.empty() && a.low().distance(b.low()) < FR_KERN_RESABS * 10 &&
           a.high().distance(b.high()) < FR_KERN_RESABS * 10;
}

// The face of body that stands for face (given on the body the description was made for).
MOD_FACE FaceOfBody(const MOD_FACE& face, const MOD_BODY& body) {
    // A null face, or one already on the body, is returned as it is. Otherwise the body's faces
    // are searched for one with the same area, box and geometry; the first match wins, and a null
    // face means there is none, which callers must allow for.
    if (face.isNULL() || face.body() == body) return face;
    const double area = face.area();
    const FRBox box = face.get_box();
    MODENT_LIST faces;
    body.all_faces(faces);
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE candidate(faces[i]);
        // The area tolerance is relative above 1 and absolute below: an area of 500 may differ by
        // 5e-7, an area of 0.01 by 1e-9. The geometry is compared last, only for faces that passed
        // the area and box tests.
        if (std::fabs(candidate.area() - area) <= 1e-9 * std::max(1.0, area) && SameBox(candidate.get_box(), box) &&
            candidate.geometry_is_same(face))
            return candidate;
    }
    return {};
}

ATOMIC_FORM_FEATURE::Faces Faces(const enginestandin::FoundFace& found, const MOD_BODY& body) {
    return {found.role, found.solidFace, FaceOfBody(found.modelFace, body)};
}

FRPosition CentreOf(const enginestandin::FoundFace& found) {
    // The face on the feature's solid is preferred and the model face is the fallback. With
    // neither, the answer is a default position.
    const MOD_FACE& face = found.solidFace.notNULL() ? found.solidFace : found.modelFace;
    return face.notNULL() ? face.get_box().mid() : FRPosition();
}

AFS::Setup SetupOf(const enginestandin::FoundFeature& found, const MOD_BODY& body) {
    AFS::Setup setup;
    setup.direction = found.axis;
    setup.axis = found.axis;
    // Role -1 with two null faces marks an end the feature does not have.
    setup.firstEnd = found.hasFirstEnd ? Faces(found.firstEnd, body) : ATOMIC_FORM_FEATURE::Faces{-1, {}, {}};
    setup.secondEnd = found.hasSecondEnd ? Faces(found.secondEnd, body) : ATOMIC_FORM_FEATURE::Faces{-1, {}, {}};
    setup.centroid1 = found.centroidsGiven ? found.centroid1 : CentreOf(found.firstEnd);
    setup.centroid2 = found.centroidsGiven ? found.centroid2 : CentreOf(found.secondEnd);
    // A negative depth means the recogniser gave none, so the distance between the two centroids
    // is used: centroids at (0, 0, 0) and (0, 0, 5) give 5. The centroids must therefore be set
    // before this line.
    setup.depth = found.depth >= 0.0 ? found.depth : setup.centroid1.distance(setup.centroid2);
    setup.topFace = found.topFace.notNULL() ? found.topFace : found.firstEnd.solidFace;
    setup.bottomFace = found.bottomFace.notNULL() ? found.bottomFace : found.secondEnd.solidFace;
    return setup;
}

AFS* RecordOf(const enginestandin::FoundFeature& found, int id, const MOD_BODY& body) {
    auto* feature = new ATOMIC_FORM_FEATURE(id, found.type, found.subType, found.volumeType, found.solid);
    feature->set_break_chain(found.breakChainId, found.apexCone);
    feature->set_sweep(found.swept, found.sweepAngle);
    std::vector<ATOMIC_FORM_FEATURE::Faces> created;
    std::vector<ATOMIC_FORM_FEATURE::Faces> shared;
    for (const auto& face : found.created) created.push_back(Faces(face, body));
    for (const auto& face : found.shared) shared.push_back(Faces(face, body));
    feature->set_face_chains(created, shared);

    // The first setup is the feature's own, followed by the alternatives in the recogniser's
    // order. An alternative's depth is taken as given, without the fallback of SetupOf, and its
    // centroids come from its end faces.
    std::vector<AFS::Setup> setups{SetupOf(found, body)};
    for (const enginestandin::FoundSetup& other : found.setups) {
        AFS::Setup setup;
        setup.direction = other.direction;
        setup.axis = other.axis;
        setup.depth = other.depth;
        setup.firstEnd = Faces(other.firstEnd, body);
        setup.secondEnd = Faces(other.secondEnd, body);
        setup.centroid1 = CentreOf(other.firstEnd);
        setup.centroid2 = CentreOf(other.secondEnd);
        setup.topFace = other.topFace.notNULL() ? other.topFace : other.firstEnd.solidFace;
        setup.bottomFace = other.bottomFace.notNULL() ? other.bottomFace : other.secondEnd.solidFace;
        setups.push_back(setup);
    }
    // Identity 2 selects the circular record, the one that also takes the radius.
    if (found.identity == 2) return new CIRCULAR_SHP_AFS(feature, found.radius, std::move(setups), found.openSide);
    return new AFS(feature, found.identity, std::move(setups), found.openSide);
}

// The body without the features: depressions filled, protrusions taken off.
MOD_BODY RemainingBody(const MOD_BODY& body, const std::vector<enginestandin::FoundFeature>& features) {
    // The features are applied to a copy, so the body passed in keeps its shape. A feature without
    // a solid is skipped and its volume stays as it was.
    MOD_BODY remaining = body.copy();
    for (const auto& feature : features) {
        if (feature.solid.isNULL()) continue;
        if (feature.volumeType == VOLUME_DEPRESSION) remaining.unite(feature.solid);
        else remaining.subtract(feature.solid);
    }
    return remaining;
}

}  // namespace

int afr_get_afr_version(char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    // strncpy writes no terminator when the text is longer than the limit, so the last byte is set
    // by hand. A size of 4 yields "AFR" and the terminator.
    std::strncpy(buffer, kVersion, static_cast<std::size_t>(size) - 1);
    buffer[size - 1] = '\0';
    return 1;
}

int afr_register_notifications(AFRNotificationCallback notification, AFRMessageCallback message) {
    State().notification = notification;
    State().message = message;
    return 1;
}

int afr_set_control_state(AFR_CONTROL_TYPE control, int state) {
    State().controlStates[control] = state;
    return 1;
}

int afr_set_control_value(int control, double value) {
    State().controlValues[control] = value;
    return 1;
}

int afr_initialize(IBody* body, const char* tag) {
    if (body == nullptr || tag == nullptr) return 0;
    // Only the fact of a session and its tag are kept. The body is checked for null but not
    // stored; each recognition call brings its own.
    State().sessionReady = true;
    State().sessionTag = tag;
    return 1;
}

int FRInitialize(const char* tag) {
    if (tag == nullptr) return 0;
    State().sessionReady = true;
    State().sessionTag = tag;
    return 1;
}

FROutcome CflTerminateSession() {
    // Only this flag changes: sessionReady stays as it was, so recognition can still run
    // afterwards.
    State().chamferFilletSessionEnded = true;
    return FROutcome(0);
}

namespace {

// Whether the feature has a face that lies on one of faces (given on body).
bool TouchesAny(const enginestandin::FoundFeature& feature, const MOD_BODY& body, const std::vector<MOD_FACE>& faces) {
    // These pointers refer into feature, so nothing is copied. The ends count only when their
    // flags say they exist; created and shared faces are all included.
    std::vector<const enginestandin::FoundFace*> own;
    if (feature.hasFirstEnd) own.push_back(&feature.firstEnd);
    if (feature.hasSecondEnd) own.push_back(&feature.secondEnd);
    for (const auto& face : feature.created) own.push_back(&face);
    for (const auto& face : feature.shared) own.push_back(&face);
    for (const enginestandin::FoundFace* face : own) {
        // The feature's faces may belong to another body, while the listed ones are compared on
        // this body, so each is first mapped across. A face without a counterpart cannot match.
        const MOD_FACE onBody = FaceOfBody(face->modelFace, body);
        if (onBody.isNULL()) continue;
        for (const MOD_FACE& listed : faces)
            if (listed == onBody) return true;
    }
    return false;
}

// Recognition of the whole body, or (with a face filter) of the features on those faces.
int Recognise(IBody* hostBody, const std::vector<MOD_FACE>* filter, MOD_BODY& result, FEAT_SET*& set) {
    // Both outputs are cleared before the first check, so every early return below leaves a null
    // result and a null set.
    result = MOD_BODY();
    set = nullptr;
    const MOD_BODY body(hostBody);
    if (!State().sessionReady || body.isNULL()) return 0;
    // Past the run's time budget nothing more is found: the body stays as it is.
    if (kernel::OperationBudget::spent()) return 0;

    if (!Send(FRAFRCallBack.MessageCode(0))) return 0;
    std::vector<enginestandin::FoundFeature> all;
    MOD_BODY remaining;
    if (!enginestandin::ActiveRecogniser().Recognise(body, all, remaining)) return 0;

    // Ids and parents stay those of the whole body's list.
    std::vector<enginestandin::FoundFeature> features;
    // Maps an index in the filtered list to the index in the whole body's list. If the filter
    // keeps entries 1 and 3, positions is {1, 3}, and features without an id of their own get 2
    // and 4, as in an unfiltered run.
    std::vector<int> positions;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (filter != nullptr && !TouchesAny(all[i], body, *filter)) continue;
        features.push_back(all[i]);
        positions.push_back(static_cast<int>(i));
    }
    if (features.empty()) return 0;
    int count = static_cast<int>(features.size());
    if (!Send(FRAFRCallBack.MessageCode(4), &count)) return 0;

    // Held by a unique_ptr so that a notification that stops the run also deletes the partly
    // filled set. Ownership passes to the caller by release() at the very end.
    auto found = std::make_unique<FEAT_SET>();
    std::map<int, AFS*> records;
    for (std::size_t i = 0; i < features.size(); ++i) {
        const int id = features[i].id != 0 ? features[i].id : positions[i] + 1;
        AFS* record = RecordOf(features[i], id, body);
        found->add(record);
        records[positions[i]] = record;
        // The callback gets the address of a local handle, valid only during the call.
        MOD_BODY solid = features[i].solid;
        if (!Send(FRCommonCallBack.MessageCode(2), &solid)) return 0;
    }
    // Parents are linked in a second pass because a parent may stand later in the list than its
    // child, so all records have to exist first. Parent numbers are positions in the whole list,
    // not ids, and a parent the filter dropped is passed over.
    for (std::size_t i = 0; i < features.size(); ++i)
        for (int parent : features[i].parents) {
            const auto known = records.find(parent);
            if (known != records.end()) found->add_parent(records[positions[i]], known->second);
        }

    // The recogniser's remaining body lacks the volumes of all features, so it fits only when the
    // filter dropped none. In other cases the body is rebuilt from the kept features alone.
    const bool whole = features.size() == all.size();
    MOD_BODY left = whole && remaining.notNULL() ? remaining.copy() : RemainingBody(body, features);
    if (!Send(FRCommonCallBack.MessageCode(3), &left)) return 0;
    result = left;
    set = found.release();
    return count;
}

}  // namespace

int afr_recog_atomic_features(IBody* hostBody, MOD_BODY& result, FEAT_SET*& set) {
    return Recognise(hostBody, nullptr, result, set);
}

int afr_recog_local_atomic_features(IBody* hostBody, const AFRList<IFace*>& faces, MOD_BODY& result, FEAT_SET*& set,
                                    int, int) {
    // An empty list still goes on as a filter, which no feature passes. That differs from the null
    // filter of afr_recog_atomic_features, which keeps every feature.
    std::vector<MOD_FACE> listed;
    for (int i = 0; i < faces.num_entry(); ++i)
        if (faces[i] != nullptr) listed.emplace_back(faces[i]);
    return Recognise(hostBody, &listed, result, set);
}

int afr_get_atomic_feattype(FEAT_SET* set, int id, FEA_TYPE& type, int& subType, VOLUME_TYPE& volumeType) {
    AFS* afs = set != nullptr ? set->afs_from_id(id) : nullptr;
    // The output arguments are written only after this check, so for an unknown id they keep the
    // caller's values.
    if (afs == nullptr || afs->get_feature() == nullptr) return 0;
    type = afs->get_feature()->get_feature_type();
    subType = afs->get_feature()->get_feature_sub_type();
    volumeType = afs->get_feature()->get_volume_type();
    return 1;
}

IBody2* afr_get_atomic_featsolid(FEAT_SET* set, int id) {
    AFS* afs = set != nullptr ? set->afs_from_id(id) : nullptr;
    if (afs == nullptr || afs->get_feature() == nullptr) return nullptr;
    return afs->get_feature()->get_solid().data();
}

namespace enginestandin {

int ControlState(int control) {
    const auto found = State().controlStates.find(control);
    // A control that was never set reads as -1, just like one set to -1; ControlValue has the same
    // overlap at 0.0.
    return found == State().controlStates.end() ? -1 : found->second;
}

double ControlValue(int control) {
    const auto found = State().controlValues.find(control);
    return found == State().controlValues.end() ? 0.0 : found->second;
}

bool SessionReady() { return State().sessionReady; }
const std::string& SessionTag() { return State().sessionTag; }
bool ChamferFilletSessionEnded() { return State().chamferFilletSessionEnded; }

unsigned char Notify(int code) { return Send(code); }
unsigned char Notify(int code, void* argument) { return Send(code, argument); }

void ResetEngine() {
    State() = EngineState();
    StateMirrorAnswer(std::nullopt);
}

void ResetEngineKeepingSession() {
    // This is a reference to the live state, so the session fields must be copied into fresh
    // before the assignment below overwrites them. Callbacks, controls and the chamfer and fillet
    // flag return to their defaults.
    const EngineState& state = State();
    EngineState fresh;
    fresh.sessionReady = state.sessionReady;
    fresh.sessionTag = state.sessionTag;
    State() = fresh;
}

}  // namespace enginestandin
