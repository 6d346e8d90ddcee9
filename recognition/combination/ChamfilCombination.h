// Whether recognised fillets (chamfers) picked in the parallel feature tree may become one
// combined fillet (chamfer): equal sizes, and faces that, wherever they touch, the engine chains
// into exactly one chain.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "modeler/AFRList.h"
#include "platform/classlib/CObList.h"
#include "platform/host/IFace.h"
#include "platform/modeler/MOD_BODY.h"

class KVFeature;

/// 1 when the fillets of the list share the first one's radius and chain pick, the reference
/// carries a fillet with chains, and their faces re-chain.
KORVAXFUNC_API int ValidateFilletCombination(CObList& features, KVFeature* reference);
/// 1 when every chamfer of the list has the reference's type and distances (its last chamfer's,
/// else 0, a quarter turn and type 0) and their faces re-chain; a first entry that is no
/// interactive feature is accepted unchecked.
KORVAXFUNC_API int ValidateChamferCombination(CObList& features, KVFeature* reference);
/// 1 when a group of touching faces of the listed features does not make exactly one chain on
/// the tree's body.
KORVAXFUNC_API int HasUnchainableFaceGroup(CObList& features);
/// 1 when some face of the list and the listed faces next to it do not make one chain.
KORVAXFUNC_API int FindUnchainableFaceGroup(AFRList<IFace*> faces, MOD_BODY body);
/// The number of chains the engine makes of the faces, found on a copy of the body.
KORVAXFUNC_API int CountChainsOfFaces(AFRList<IFace*> group, MOD_BODY body);
