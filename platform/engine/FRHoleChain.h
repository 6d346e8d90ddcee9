// FRHoleChain: coaxial hole features that make one hole, in order from its entry, with the
// planar steps between them and the floor that closes a blind one; its type, axis and extent,
// the faces at its two ends, and the feature solid (the volume the hole takes out, or a boss
// adds) once profiles were generated.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/host/IBody.h"
#include "platform/host/IFace.h"
#include "platform/kernel/Shape.h"
#include "platform/modeler/MOD_BODY.h"

#include <memory>
#include <vector>

class FRHoleFeature;

namespace enginestandin::detail {
class HoleModel;
}

/// How a chain ends (FRHoleChain::GetChainType).
enum FRChainType {
    FR_CHAIN_UNKNOWN = 0,        ///< an end that neither opens nor closes cleanly
    FR_CHAIN_BLIND = 1,          ///< open at the entry, closed by its own floor or drill point
    FR_CHAIN_GROOVE = 2,         ///< wider inside than at the opening it is reached from
    FR_CHAIN_THROUGH = 3,        ///< open at both ends
    FR_CHAIN_BLIND_ON_FACE = 4,  ///< open at the entry, closed by a face that is not its own floor
    FR_CHAIN_BOSS = 5,           ///< a protrusion
    FR_CHAIN_CLOSED = 6,         ///< open at neither end
};

class AFR_API FRHoleChain {
public:
    FRHoleChain(std::shared_ptr<enginestandin::detail::HoleModel> model, std::vector<FRHoleFeature*> features,
                std::vector<int> steps);
    ~FRHoleChain();
    FRHoleChain(const FRHoleChain&) = delete;
    FRHoleChain& operator=(const FRHoleChain&) = delete;

    /// The features from the entry on.
    const AFRList<FRHoleFeature*>& GetFeatures() const { return m_features; }
    /// The faces of the hole itself: walls, steps and floor, from the entry on; with flag 1 the
    /// walls only. Appended to faces; their number.
    int GetFeatureFaces(AFRList<IFace*>& faces, int flag) const;
    /// The unit axis, from the entry into the hole (into the boss from its base).
    int GetFeatureChainAxis(double axis[3]) const;
    /// The points of the axis at the entry end and at the far end of the walls.
    int GetChainLowerMaxExtent(double point[3]) const;
    int GetChainUpperMaxExtent(double point[3]) const;
    /// The faces at the entry end (the faces the hole opens from) and at the far end (the faces
    /// it opens into, or its floor); appended; their number.
    int GetChainEndFaces1(AFRList<IFace*>& faces) const;
    int GetChainEndFaces2(AFRList<IFace*>& faces) const;
    FRChainType GetChainType() const { return m_type; }
    /// 1 for a hole, 2 for a boss.
    int GetVolumeType() const;
    /// The feature solid (not counted: the chain keeps it); null before FRHoleChainGenerateProfiles
    /// or when it cannot be built.
    IBody* GetChainFeatureSolid() const;
    /// 1 when the last suppression filled the hole (took the boss off).
    int GetSuppressedFlag() const { return m_suppressed ? 1 : 0; }
    /// The volume the last suppression added to the body for this chain (taken off, for a
    /// boss), as the suppression measured it: 1 with the figure, 0 when the chain was not
    /// suppressed or its share of a step with other chains is not known.
    int GetFilledVolume(double& volume) const {
        volume = m_filledVolume;
        return m_suppressed && m_filledVolume >= 0.0 ? 1 : 0;
    }

    // ---- the engine's own ----
    const std::shared_ptr<enginestandin::detail::HoleModel>& Model() const { return m_model; }
    /// Graph faces of the hole: walls, steps and floor.
    const std::vector<int>& HoleFaces() const { return m_holeFaces; }
    /// Of feature k (from the entry): its walls, and the steps or floor at its far end (and,
    /// for the first, a floor at the entry).
    const std::vector<int>& MemberWalls(std::size_t k) const { return m_memberWalls[k]; }
    const std::vector<int>& MemberCaps(std::size_t k) const { return m_memberCaps[k]; }
    const std::vector<int>& EndFaces1() const { return m_endFaces1; }
    const std::vector<int>& EndFaces2() const { return m_endFaces2; }
    /// Along the axis from the entry: where each feature starts and ends, and its radii there.
    struct Station {
        double t;
        double radius;
    };
    /// The profile from the entry to the far end: radius over distance along the axis.
    const std::vector<Station>& Profile() const { return m_profile; }
    /// The axis point at the entry and the unit axis.
    const double* EntryPoint() const { return m_entry; }
    const double* Axis() const { return m_axis; }
    double Length() const { return m_length; }
    /// Whether the ends are square planes through the rims and every wall goes all round, so
    /// that the feature solid is the profile turned about the axis.
    bool IsPlainRevolution() const { return m_plain; }
    /// Whether the chain's faces meet those of another chain (holes that run into each other).
    bool IsInteracting() const { return m_interacting; }
    void SetInteracting(bool interacting) { m_interacting = interacting; }
    void SetFeatureSolid(const MOD_BODY& solid, const kernel::Shape& shape, double volume) {
        m_solid = solid;
        m_solidShape = shape;
        m_solidVolume = volume;
    }
    const MOD_BODY& FeatureSolid() const { return m_solid; }
    const kernel::Shape& FeatureShape() const { return m_solidShape; }
    double FeatureVolume() const { return m_solidVolume; }
    void SetSuppressed(bool suppressed) { m_suppressed = suppressed; }
    /// Negative when not known.
    void SetFilledVolume(double volume) { m_filledVolume = volume; }

private:
    void Classify(const std::vector<int>& steps);
    int AppendFaces(const std::vector<int>& faces, AFRList<IFace*>& list) const;

    std::shared_ptr<enginestandin::detail::HoleModel> m_model;
    AFRList<FRHoleFeature*> m_features;
    std::vector<int> m_holeFaces;
    std::vector<int> m_wallFaces;
    std::vector<std::vector<int>> m_memberWalls;
    std::vector<std::vector<int>> m_memberCaps;
    std::vector<int> m_endFaces1;
    std::vector<int> m_endFaces2;
    std::vector<Station> m_profile;
    FRChainType m_type = FR_CHAIN_UNKNOWN;
    double m_entry[3] = {0, 0, 0};
    double m_axis[3] = {0, 0, 0};
    double m_length = 0.0;
    bool m_plain = false;
    bool m_boss = false;
    bool m_interacting = false;
    MOD_BODY m_solid;
    kernel::Shape m_solidShape;
    double m_solidVolume = 0.0;
    bool m_suppressed = false;
    double m_filledVolume = -1.0;
};
