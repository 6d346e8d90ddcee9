// FRHoleFeature: one hole feature the engine found: a wall of revolution (a cylinder or a cone,
// in one or several faces) with the faces that support it at its two ends. It knows the chain
// it was put in, and its dimensions as seen from that chain's entry.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FRHoleParam.h"
#include "platform/host/IFace.h"

#include <memory>

class FRHoleChain;

namespace enginestandin::detail {
class HoleModel;
struct HoleFeatureRecord;
}  // namespace enginestandin::detail

/// FRHoleFeature::GetFeatureType.
enum FRHoleFeatureType {
    FR_HOLE_FEATURE_CYLINDER = 1,
    FR_HOLE_FEATURE_CONE = 2,
};

class AFR_API FRHoleFeature {
public:
    FRHoleFeature(std::shared_ptr<enginestandin::detail::HoleModel> model, int record);
    ~FRHoleFeature();
    FRHoleFeature(const FRHoleFeature&) = delete;
    FRHoleFeature& operator=(const FRHoleFeature&) = delete;

    /// The chain the last chaining put the feature in; null before, or when it was not chained.
    FRHoleChain* GetChain() const { return m_chain; }
    const FRHoleParam& GetParam() const { return m_param; }
    /// 1 when the wall does not go all round its axis.
    int IsPartial() const;
    /// FRHoleFeatureType.
    int GetFeatureType() const;
    /// 1 for a hole (material removed), 2 for a boss.
    int GetVolumeType() const;
    /// The faces of the wall.
    const AFRList<IFace*>& GetShellFaces() const { return m_shellFaces; }
    /// The faces next to the wall at its end towards the entry, and at the other end.
    const AFRList<IFace*>& GetSupportEndFaces1() const { return m_supportEnd1; }
    const AFRList<IFace*>& GetSupportEndFaces2() const { return m_supportEnd2; }
    /// How far round its axis the wall goes, in degrees.
    double GetWrapAngle() const;

    // ---- the engine's own ----
    const std::shared_ptr<enginestandin::detail::HoleModel>& Model() const { return m_model; }
    int Record() const { return m_record; }
    const enginestandin::detail::HoleFeatureRecord& Data() const;
    /// Puts the feature in chain, seen from the chain's entry: reversed when the entry lies at
    /// the feature's upper end.
    void SetChain(FRHoleChain* chain, bool reversed);
    bool IsReversed() const { return m_reversed; }

private:
    void Describe();

    std::shared_ptr<enginestandin::detail::HoleModel> m_model;
    int m_record;
    FRHoleChain* m_chain = nullptr;
    bool m_reversed = false;
    FRHoleParam m_param;
    AFRList<IFace*> m_shellFaces;
    AFRList<IFace*> m_supportEnd1;
    AFRList<IFace*> m_supportEnd2;
};
