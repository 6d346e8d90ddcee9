// The engine's recognisers and its scripting interface. A recogniser answers, for a body,
// the atomic form features it finds (as descriptions the engine turns into its records) and
// the body left without them. enginestandin::Script is the recogniser that tests drive: it
// answers what a test has stated for a body; for other bodies the engine's own recogniser
// answers. The engine's state (controls, session, templates) can be read back here, and a
// notification sent through the registered callback.
#pragma once

#include "platform/engine/AFRDefs.h"
#include "platform/engine/AFS.h"
#include "platform/modeler/MOD_BODY.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace enginestandin {

/// One face of a feature: its role, the face of the feature's solid and the face of the
/// body it lies on (either may be null).
struct FoundFace {
    int role = 0;
    MOD_FACE solidFace;
    MOD_FACE modelFace;
};

/// Another direction a feature can be turned to (AFS::orient_to_setup).
struct FoundSetup {
    FRUnitVector direction;
    FRUnitVector axis;
    double depth = 0.0;
    FoundFace firstEnd;
    FoundFace secondEnd;
    MOD_FACE topFace;
    MOD_FACE bottomFace;
};

/// What is found of one atomic form feature.
struct FoundFeature {
    int id = 0;  ///< 0: the position in the body's list, from 1
    FEA_TYPE type = FEA_POCKET;
    int subType = FEA_BLIND;
    VOLUME_TYPE volumeType = VOLUME_DEPRESSION;
    int breakChainId = 0;
    int apexCone = 0;
    int swept = 0;  ///< drafted walls, at sweepAngle
    double sweepAngle = 0.0;
    int identity = 0;  ///< 2: circular profile of radius
    double radius = 0.0;
    FRUnitVector axis;
    double depth = -1.0;  ///< below 0: the distance of the two centroids
    bool centroidsGiven = false;  ///< else the centres of the end faces' boxes
    FRPosition centroid1;
    FRPosition centroid2;
    MOD_BODY solid;
    bool hasFirstEnd = false;
    FoundFace firstEnd;
    bool hasSecondEnd = false;
    FoundFace secondEnd;
    std::vector<FoundFace> created;
    std::vector<FoundFace> shared;
    MOD_FACE topFace;     ///< null: the first end's solid face
    MOD_FACE bottomFace;  ///< null: the second end's solid face
    std::vector<MOD_FACE> openSide;
    std::vector<int> parents;  ///< positions (from 0) in the same list
    std::vector<FoundSetup> setups;
};

class Recogniser {
public:
    virtual ~Recogniser() = default;
    /// The features found in body, and remaining (null: the engine removes the features'
    /// volumes itself). false when the recogniser has nothing to say about the body.
    virtual bool Recognise(const MOD_BODY& body, std::vector<FoundFeature>& features, MOD_BODY& remaining) = 0;
};

/// The recogniser the engine asks. Unless one was set, the script answers for a body a test
/// stated something for, and the FeatureRecogniser (FeatureRecogniser.h) for any other body;
/// setting null restores that.
void SetRecogniser(std::unique_ptr<Recogniser> recogniser);
Recogniser& ActiveRecogniser();

class Script : public Recogniser {
public:
    static Script& Instance();

    /// From now on, a body like body (the body itself, or one with the same number of faces,
    /// volume and box, such as a copy) has these features. Faces given on body stand for the
    /// matching faces of the body recognised. remaining null: the engine removes the volumes.
    void Add(const MOD_BODY& body, std::vector<FoundFeature> features, const MOD_BODY& remaining = {});
    /// Forgets everything stated.
    void Clear();

    bool Recognise(const MOD_BODY& body, std::vector<FoundFeature>& features, MOD_BODY& remaining) override;

private:
    struct Entry {
        MOD_BODY body;
        std::vector<FoundFeature> features;
        MOD_BODY remaining;
    };
    std::vector<Entry> m_entries;
};

/// What the mirror fit (RecogniseMirrorPattern) answers instead of fitting, for outcomes its
/// own fit never gives: the outcome code and, with an object, a mirror of that plane without
/// pairs.
struct StatedMirror {
    int outcome = 0;
    bool withObject = false;
    double normal[3] = {0.0, 0.0, 0.0};
    double point[3] = {0.0, 0.0, 0.0};
};
/// Every later mirror fit answers the statement; none (or ResetEngine) restores the fit.
void StateMirrorAnswer(std::optional<StatedMirror> answer);

// ---- the engine's state, read back ----

int ControlState(int control);  ///< -1 when never set
double ControlValue(int control);  ///< 0 when never set
bool SessionReady();
const std::string& SessionTag();
bool ChamferFilletSessionEnded();
/// The names of the templates in a compound-hole template list, in order.
std::vector<std::string> TemplateNames(void* list);
/// Calls the registered notification callback as the engine does: with the code alone, or
/// with the code and one argument. 1 when no callback is registered.
unsigned char Notify(int code);
unsigned char Notify(int code, void* argument);
/// Forgets the callbacks, controls and session (between tests).
void ResetEngine();
/// Forgets the callbacks and controls but keeps the session, which lives as long as the
/// process, as it does for a library that starts the engine once.
void ResetEngineKeepingSession();

}  // namespace enginestandin
