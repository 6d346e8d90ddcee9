// The rules that find atomic form features on a face graph, and the feature solids they
// build. A rule claims the faces a feature made (its walls and its floor or top) and names
// the faces its open sides lie on; the solid is a prism of the feature's profile over its
// depth (its walls drafted when the feature's lean by one angle), whose faces are told apart
// by where they lie. A cut whose open side runs along a side of the stock that leans (the
// cone of a frustum) took off other than that prism: what it took off is kept beside it,
// and the prism is the one of its wider end.
#pragma once

#include "platform/engine/AFRDefs.h"
#include "platform/engine/detail/FaceGraph.h"

#include <optional>
#include <vector>

namespace enginestandin::detail {

/// One feature a rule found: a profile loop of one face swept along a direction.
struct Candidate {
    VOLUME_TYPE volume = VOLUME_DEPRESSION;
    FEA_TYPE type = FEA_POCKET;
    int subType = FEA_BLIND;
    int identity = 0;  ///< 2 for a circular profile
    double radius = 0.0;

    int profileFace = -1;  ///< the face whose loop is the profile
    int profileLoop = 0;
    /// Corners of a profile that no loop holds whole, in order, on the profile face's plane:
    /// a groove's, closed across its opening. Empty for a profile loop.
    std::vector<kernel::Point> profileCorners;
    /// A notch cut into the stock's side across its run: its corners reach past the part, the
    /// prism holds no material of the body, and what the cut took off is the piece of the
    /// prism inside the open sides carried on.
    bool acrossSide = false;
    kernel::Vector direction;  ///< unit; the profile is swept this way
    double length = 0.0;

    std::vector<int> walls;
    /// The angle every planar wall leans by from the direction (0 for square walls), and
    /// whether the walls spread from the profile as they run (else they close in).
    double draft = 0.0;
    bool draftOutward = false;
    /// Where the two caps of the prism lie: the face and whether the feature made it (a
    /// floor, a boss top) or only lies on it (an opening). The start cap is the profile's.
    std::vector<int> startFaces;
    bool startCreated = false;
    std::vector<int> endFaces;
    bool endCreated = false;
    /// A groove right across the stock, seen along its run from a plane beyond the part: the
    /// start cap lies on the plane through startPoint square to the direction (not on the
    /// profile face, a wall of the groove).
    bool startBeyond = false;
    kernel::Point startPoint;
    /// The faces whose surfaces the open sides continue.
    std::vector<int> sideFaces;
    /// The first end of the record is the end cap (a floor seen from its opening).
    bool firstIsEnd = false;

    /// A wall of revolution about the direction: the solid is a cone cut square to its axis
    /// at the start centre (startRadius) and length further on (endRadius; 0 at an apex,
    /// where the solid has no end cap). Else the prism of the profile loop.
    bool revolved = false;
    kernel::Point startCentre;
    double startRadius = 0.0;
    double endRadius = 0.0;
    /// Faces an opening lies across that no planar face of the body holds: a countersink
    /// opens into the bore below it, a drill point into the hole above it.
    std::vector<int> openingFaces;
    /// The far end of the walls lies across faces that slant or curve away from the end cap
    /// (a hole drilled into the round of a shaft or into a slanted face): the prism runs to
    /// the walls' highest point, and what the feature took off stops at those faces, which
    /// openingFaces lists.
    bool openingTrimmed = false;
    /// The profile is the whole profile face, inner loops and all: a cut round islands that
    /// stand on its floor and rise to the faces it opens through (a ring round a pin).
    bool wholeFace = false;
    /// Faces the feature made beside its walls and caps: the underside of a boss where it
    /// overhangs the faces it stands on.
    std::vector<int> madeFaces;
    /// What the cut took off, where the rule that found the feature told it itself (a groove of
    /// one round wall across the part); null otherwise. The solid is then the cone (or the
    /// cylinder, its radii equal) of a revolved candidate.
    kernel::Shape takenOff;
};

/// The surface of the face side, the very surface the body has, carried on through all of
/// the body's box (a plane, or a cylinder or a cone all round its axis) as a face; null for a
/// face of another kind.
std::optional<kernel::Shape> ExtendedSideSurface(const FaceGraph& graph, int side);

/// The pieces the tools split layer into, less body (which the cut leaves as it is): what lies
/// between the body and the tools, and outside them. nullopt where the split or the cut fails.
std::optional<kernel::Shape> LayerPiecesOutside(const kernel::Shape& layer, const std::vector<kernel::Shape>& tools,
                                                const kernel::Shape& body);

/// The features of the graph, each face claimed by one feature at most.
std::vector<Candidate> FindCandidates(const FaceGraph& graph);

/// One face of a feature solid and its role.
struct SolidFace {
    kernel::Shape face;
    bool created = false;  ///< lies on a face the feature made; else on an open side
    int role = 0;
    int model = -1;  ///< the graph face it lies on; -1 for none
};

struct FeatureSolid {
    kernel::Shape solid;
    double volume = 0.0;
    /// What the feature took out of the stock (or added to it), and its volume: the solid,
    /// but for a cut across sides of the stock that lean (the cone of a frustum), where the
    /// solid overhangs those sides and this stops at them.
    kernel::Shape fill;
    double fillVolume = 0.0;
    std::vector<SolidFace> faces;
    int firstEnd = -1;  ///< positions in faces
    int secondEnd = -1;
    kernel::Point centroid1;
    kernel::Point centroid2;
    kernel::Vector axis;  ///< from the first end to the second
    double depth = 0.0;
};

// Face roles of the records.
inline constexpr int kRoleWall = 1;        ///< created: a wall
inline constexpr int kRoleEndFace = 11;    ///< created: a floor or a boss top
inline constexpr int kRoleOpening = 2;     ///< shared: the opening at an end
inline constexpr int kRoleOpenSide = 3;    ///< shared: an open side
inline constexpr int kEndKindOpening = 2;  ///< end node over an opening
inline constexpr int kEndKindFace = 1;     ///< end node over a face of the part

/// The prism of the candidate, checked; false when it cannot be built or fails the check.
bool BuildFeatureSolid(const FaceGraph& graph, const Candidate& candidate, FeatureSolid& out);

}  // namespace enginestandin::detail
