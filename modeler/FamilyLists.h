// The keyed list instances in which the family managers (shells, ribs and rib networks, lofts,
// sweeps, holes and the revolve manager that reuses the hole engine, user-defined face sets,
// fillet chains) exchange their results with the recognition engine. Every instance is
// AFRList<T, R, 1, voidkey<T>>: the key of an element is its pointer. Lists of engine records
// (R = 0) own only their nodes: the records are freed by handing the list to the engine's delete
// or clean-up call for the type, before the list is cleared or destroyed (EngineResultList).
// Lists of host entities (R = 1) hold one reference per element, taken on every copy and
// released on every clear. Each instance is compiled once, in the main library.
#pragma once

#include "modeler/AFRList.h"

// The engine's result records, as the engine's interface names them.
class FRShellFeature;
class FRRibFeature;
class FRRibNetworkFeature;
class FRThinWalledFeature;
class FRRibProfileEdge;
class QLMLoftFeature;
class QLMLoftProfileData;
class QLMSweepSketch;
class FRHoleFeature;
class FRHoleLayer;
class FRHoleChain;
class UdfFacesetTemplate;
class UdfFacesetFeature;
class CflChain;

/// The shells found for the selected faces (interactive shell recognition).
using FRShellFeatureList = AFRList<FRShellFeature*, 0, 1, voidkey<FRShellFeature*>>;
/// Engine ribs (the rib manager's two member lists).
using FRRibFeatureList = AFRList<FRRibFeature*, 0, 1, voidkey<FRRibFeature*>>;
/// The rib networks of the interactive rib-network recognition.
using FRRibNetworkFeatureList = AFRList<FRRibNetworkFeature*, 0, 1, voidkey<FRRibNetworkFeature*>>;
/// The thin walls of a rib network, one per wall, in order.
using FRThinWalledFeatureList = AFRList<FRThinWalledFeature*, 0, 1, voidkey<FRThinWalledFeature*>>;
/// The open edges of a rib profile.
using FRRibProfileEdgeList = AFRList<FRRibProfileEdge*, 0, 1, voidkey<FRRibProfileEdge*>>;
/// The lofts found between the selected end faces.
using QLMLoftFeatureList = AFRList<QLMLoftFeature*, 0, 1, voidkey<QLMLoftFeature*>>;
/// The profiles of the recognised loft.
using QLMLoftProfileDataList = AFRList<QLMLoftProfileData*, 0, 1, voidkey<QLMLoftProfileData*>>;
/// The profile and path sketches of a recognised sweep, in engine order.
using QLMSweepSketchList = AFRList<QLMSweepSketch*, 0, 1, voidkey<QLMSweepSketch*>>;
/// Atomic holes, hole layers and hole chains of the hole and revolve managers.
using FRHoleFeatureList = AFRList<FRHoleFeature*, 0, 1, voidkey<FRHoleFeature*>>;
using FRHoleLayerList = AFRList<FRHoleLayer*, 0, 1, voidkey<FRHoleLayer*>>;
using FRHoleChainList = AFRList<FRHoleChain*, 0, 1, voidkey<FRHoleChain*>>;
/// Face-set templates and their matches of the user-defined feature recognition.
using UdfFacesetTemplateList = AFRList<UdfFacesetTemplate*, 0, 1, voidkey<UdfFacesetTemplate*>>;
using UdfFacesetFeatureList = AFRList<UdfFacesetFeature*, 0, 1, voidkey<UdfFacesetFeature*>>;
/// Fillet chains, copied to be passed on by value.
using CflChainList = AFRList<CflChain*, 0, 1, voidkey<CflChain*>>;
/// The host curve entities of a loft profile, one reference each.
using IEntityList = AFRList<IEntity*, 1, 1, voidkey<IEntity*>>;
/// Host edges of the interactive fillet recognition, one reference each.
using IEdgeList = AFRList<IEdge*, 1, 1, voidkey<IEdge*>>;

extern template class AFRList<FRShellFeature*, 0, 1, voidkey<FRShellFeature*>>;
extern template class AFRList<FRRibFeature*, 0, 1, voidkey<FRRibFeature*>>;
extern template class AFRList<FRRibNetworkFeature*, 0, 1, voidkey<FRRibNetworkFeature*>>;
extern template class AFRList<FRThinWalledFeature*, 0, 1, voidkey<FRThinWalledFeature*>>;
extern template class AFRList<FRRibProfileEdge*, 0, 1, voidkey<FRRibProfileEdge*>>;
extern template class AFRList<QLMLoftFeature*, 0, 1, voidkey<QLMLoftFeature*>>;
extern template class AFRList<QLMLoftProfileData*, 0, 1, voidkey<QLMLoftProfileData*>>;
extern template class AFRList<QLMSweepSketch*, 0, 1, voidkey<QLMSweepSketch*>>;
extern template class AFRList<FRHoleFeature*, 0, 1, voidkey<FRHoleFeature*>>;
extern template class AFRList<FRHoleLayer*, 0, 1, voidkey<FRHoleLayer*>>;
extern template class AFRList<FRHoleChain*, 0, 1, voidkey<FRHoleChain*>>;
extern template class AFRList<UdfFacesetTemplate*, 0, 1, voidkey<UdfFacesetTemplate*>>;
extern template class AFRList<UdfFacesetFeature*, 0, 1, voidkey<UdfFacesetFeature*>>;
extern template class AFRList<CflChain*, 0, 1, voidkey<CflChain*>>;
extern template class AFRList<IEntity*, 1, 1, voidkey<IEntity*>>;
extern template class AFRList<IEdge*, 1, 1, voidkey<IEdge*>>;
