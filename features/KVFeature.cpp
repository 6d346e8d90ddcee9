// KVFeature: construction, the stage-tag setter and the defaults of the fixed order of
// operations.
#include "features/KVFeature.h"

#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

// Holds the small state that a feature carries, namely its name, type, stage tag and a few marks,
// and answers the other operations with fixed defaults. Those defaults neither read their
// arguments nor write to their output parameters, so a caller has to test the result before using
// what it passed in. Most answer 0, while CreateInModeller and AddFeatureFaces answer 1 although
// they do nothing. A derived class supplies real behaviour for the operations it supports.
KVFeature::KVFeature() { SetName(CString(L"Untitled")); }

KVFeature::~KVFeature() = default;

// Tags the feature passed in, which need not be the object the call is made on. A null feature is
// ignored and still gives 1, so the result does not tell whether a tag was set.
int KVFeature::SetStageTag(KVFeature* feature, int tag) {
    if (feature != nullptr) feature->m_iStageTag = tag;
    return 1;
}

int KVFeature::IsGenericHoleChain() { return 0; }
int KVFeature::ReservedQuery() { return 0; }
CString KVFeature::GetName() { return m_strName; }
// Accepts every name, the empty one included. The constructor also sets its initial name through
// this method, and during construction the call resolves to this version even if a derived class
// has its own.
int KVFeature::SetName(CString name) {
    m_strName = name;
    return 1;
}
// Answers 1 with nothing made, so a class that has something to create must supply its own
// version; otherwise the caller sees a success without a feature in the host.
int KVFeature::CreateInModeller() { return 1; }
// The body is left as the caller passed it, so after a 0 it still holds its earlier content and
// must not be taken for this feature's solid.
int KVFeature::GetFeatureSolid(MOD_BODY& solid) { return 0; }
int KVFeature::GetFeatureSolids(MODENT_LIST& solids) { return 0; }
int KVFeature::GetFeatureFaces(MODENT_LIST& faces) { return 0; }
// Unlike GetFeatureFaces this gives 1 with the list unchanged, so a success here does not mean
// that faces were added.
int KVFeature::AddFeatureFaces(MODENT_LIST& faces) { return 1; }
int KVFeature::SetSelfCreate(int selfCreate) {
    m_bSelfCreate = selfCreate;
    return 1;
}
// The result reports success and the mark comes back through the parameter: with a stored 0 the
// method returns 1 and sets selfCreate to 0.
int KVFeature::GetSelfCreate(int& selfCreate) {
    selfCreate = m_bSelfCreate;
    return 1;
}
int KVFeature::SetType(int type) {
    m_iType = type;
    return 1;
}
int KVFeature::GetType() { return m_iType; }
// Here the result is the mark itself, exactly as it was stored; SetSuperseded(5) would be read
// back as 5, so test it against the value that was set.
int KVFeature::IsSuperseded() { return m_bSuperseded; }
void KVFeature::SetSuperseded(int superseded) { m_bSuperseded = superseded; }
int KVFeature::Reserved16() { return 0; }
void KVFeature::SetPatternInstance(int patternInstance) { m_bPatternInstance = patternInstance; }
int KVFeature::IsPatternInstance() { return m_bPatternInstance; }
int KVFeature::GetState() { return 0; }
int KVFeature::Reserved20() { return 0; }
// The pointer is not set to null, so one that the caller left uninitialised stays that way after
// the 0.
int KVFeature::GetAtomicFeature(AFS*& afs) { return 0; }
int KVFeature::GetSketchPlane(FRPosition& point, FRUnitVector& normal) { return 0; }
int KVFeature::GetStartFace(MOD_FACE& face) { return 0; }
int KVFeature::GetEndFace(MOD_FACE& face) { return 0; }
int KVFeature::SwapStartAndEndFaces() { return 0; }
int KVFeature::CreateModifiedInModeller() { return 0; }
// The depth is discarded, and the 0 is the only sign that nothing was stored.
int KVFeature::SetDepth(double depth) { return 0; }
int KVFeature::Reserved28() { return 0; }
int KVFeature::HasAtomicFeatureList() { return 0; }
int KVFeature::GetAtomicFeatureList(AFR_Lin_List& list) { return 0; }
int KVFeature::SetFeatureSolid(const MOD_BODY& solid) { return 0; }
int KVFeature::SetInteractiveType(int interactiveType) { return 0; }
int KVFeature::RecognizeDeleteFaces() { return 0; }
int KVFeature::RecognizeExtrudeFromSingleFace() { return 0; }
int KVFeature::Reserved35() { return 0; }
int KVFeature::RecognizeWithFeatureRecognizer(int count, int* types) { return 0; }
int KVFeature::Reserved37() { return 0; }
int KVFeature::RecognizeExtrudeBetweenEndFaces() { return 0; }
int KVFeature::RecognizeExtrudeFromEdges() { return 0; }
int KVFeature::RecognizeExtrudeFromEdgesAndEndFace() { return 0; }
int KVFeature::Reserved41() { return 0; }
int KVFeature::UpdateImportedBody(MOD_BODY& body) { return 0; }
int KVFeature::SetWorkingBody(MOD_BODY& body) { return 0; }
int KVFeature::GetOriginalBody(MOD_BODY& body) { return 0; }
int KVFeature::DumpFeatureSolid() { return 0; }
int KVFeature::Reserved46() { return 0; }
int KVFeature::Reserved47() { return 0; }
int KVFeature::RecognizeDraft() { return 0; }
// No draft feature is allocated and the draft pointer keeps its earlier value, so the caller may
// use it only after a non-zero result.
int KVFeature::RecognizeDraftFromFaces(MOD_BODY& body, MODENT_LIST& neutralFaces, MODENT_LIST& draftFaces, KVFeature*& draft) { return 0; }
// Angle and direction keep what the caller had in them; a preset angle must not be mistaken for a
// computed one.
int KVFeature::ComputeDraftParameters(MODENT_LIST& neutralFaces, MODENT_LIST& draftFaces, double& angle, double& direction) { return 0; }
int KVFeature::ValidateDraftFaces(MODENT_LIST& neutralFaces, MODENT_LIST& draftFaces) { return 0; }
int KVFeature::GetPointNearFaceEdge(FRPosition& point, MOD_FACE& face) { return 0; }
int KVFeature::Reserved53() { return 0; }
int KVFeature::Reserved54() { return 0; }
int KVFeature::Reserved55() { return 0; }
int KVFeature::Reserved56() { return 0; }
int KVFeature::Reserved57() { return 0; }
int KVFeature::Reserved58() { return 0; }
int KVFeature::RevolveProfileFaces(MOD_BODY& body, MODENT_LIST& faces, int flag) { return 0; }
int KVFeature::BuildRevolvedToolBody(MOD_BODY& body, MODENT_LIST& faces, int boss, MOD_BODY& tool) { return 0; }
int KVFeature::RecognizeCutRevolve() { return 0; }
int KVFeature::RecognizeBossRevolve() { return 0; }
int KVFeature::RecognizeRevolveAroundHole() { return 0; }
int KVFeature::RecognizeSweep() { return 0; }
int KVFeature::RecognizeCutSweep() { return 0; }
int KVFeature::ApplyToolBody(MOD_BODY& body, MOD_BODY& tool, int flag) { return 0; }
// Neither the host body nor the result body is changed, so after a 0 the caller goes on with the
// body it had.
int KVFeature::DeleteFacesFromHostBody(IBody2* body, MODENT_LIST& faces, MOD_BODY& result) { return 0; }
int KVFeature::DeleteFacesFromBody(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& result) { return 0; }
int KVFeature::BuildBodyFromFacesInHost(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& result) { return 0; }
int KVFeature::BuildToolBodyByFaceDeletion(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& tool) { return 0; }
int KVFeature::Reserved71() { return 0; }
// The tool body stays untouched and the axis and angle are not looked at; 0 says that no check
// took place as much as that one did not pass.
int KVFeature::CheckRevolvedBodyInHost(MOD_BODY& body, MOD_FACE& profileFace, FRVector& axisDirection, double angle,
                                       FRPosition& axisPoint, MOD_BODY& tool, int boss, int directionCheck) {
    return 0;
}
int KVFeature::RecognizeBossRevolveFromAxis(MOD_BODY& body) { return 0; }
int KVFeature::RecognizeThicken() { return 0; }
int KVFeature::RecognizeRib() { return 0; }
int KVFeature::RecognizeExtrudeFromSelectedFaces() { return 0; }
int KVFeature::GetExtrudeDirectionFromFaces(MOD_FACE& face, MODENT_LIST& faces, FRVector& direction, FRPosition& point) { return 0; }
int KVFeature::CreateExtrudeFromProfileInHost() { return 0; }
int KVFeature::Reserved79() { return 0; }
int KVFeature::Reserved80() { return 0; }
int KVFeature::Reserved81() { return 0; }
int KVFeature::Reserved82() { return 0; }
int KVFeature::Reserved83() { return 0; }
int KVFeature::ValidateExtrudeSideFaces(MOD_FACE& face, MODENT_LIST& sideFaces) { return 0; }
int KVFeature::SetExtrudeDepth(double depth) { return 0; }
int KVFeature::GetRevolveProfileSheet(MOD_BODY& sheet) { return 0; }
int KVFeature::GetRevolveAxis(FRPosition& point, FRUnitVector& direction) { return 0; }
int KVFeature::GetRevolveAngle(double& angle) { return 0; }
int KVFeature::SetRevolveProfileSheet(MOD_BODY& sheet) { return 0; }
int KVFeature::Reserved90() { return 0; }
int KVFeature::Reserved91() { return 0; }
int KVFeature::Reserved92() { return 0; }
int KVFeature::Reserved93() { return 0; }
int KVFeature::Reserved94() { return 0; }
int KVFeature::Reserved95() { return 0; }
int KVFeature::Reserved96() { return 0; }
int KVFeature::Reserved97() { return 0; }
int KVFeature::Reserved98() { return 0; }
int KVFeature::Reserved99() { return 0; }
int KVFeature::Reserved100() { return 0; }
int KVFeature::Reserved101() { return 0; }
int KVFeature::Reserved102() { return 0; }
int KVFeature::Reserved103() { return 0; }
int KVFeature::Reserved104() { return 0; }
int KVFeature::Reserved105() { return 0; }
// The face list comes by value, unlike in the neighbouring methods, so an implementation with this
// signature works on its own list object.
int KVFeature::ValidateExtrudeProfileFaces(MODENT_LIST faces) { return 0; }
int KVFeature::DeleteFacesFromBodyCopy(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& result) { return 0; }
int KVFeature::Reserved108() { return 0; }
int KVFeature::Reserved109() { return 0; }
int KVFeature::GetMultiBodyFlag(int flag) { return 0; }
// The 0 is a status and not the number of bodies: count is not written, so a caller's preset 3 is
// still 3 afterwards.
int KVFeature::GetBodyCount(int& count) { return 0; }
int KVFeature::GetStartFaces(int count, MODENT_LIST& faces) { return 0; }
int KVFeature::GetToolBodies(int count, MODENT_LIST& bodies) { return 0; }
int KVFeature::GetEndFaces(int count, MODENT_LIST& faces) { return 0; }
// Here 0 means that nothing was recognised, and the feature's stored state stays as it was.
int KVFeature::RecognizeFillet() { return 0; }
int KVFeature::RecognizeChamfer() { return 0; }
