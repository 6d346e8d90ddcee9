// CBaseExtrudeStack: the base feature of what recognition leaves of a part when that is no
// single extrusion. The engine finds the stack of extrudes it is built from along one
// direction, with an imported piece for the faces the stack cannot hold; the stack becomes
// boss extrudes on profile sketches of its prisms' caps, made after the piece, so that only
// the piece stays imported. CImportedBasePiece is that piece as the first entry of the history.
#pragma once

#include "features/KVFeature.h"
#include "platform/classlib/CObList.h"
#include "platform/engine/FEAT_SET.h"
#include "platform/modeler/MOD_BODY.h"

class KORVAXFUNC_API CBaseExtrudeStack {
public:
    /// Appends the stack of body to baseFeatures in the reverse of the order of creation (the
    /// document creates its base features from the last entry to the first): the extrudes,
    /// the base last, and after them the imported pieces when some stay. The edges that the
    /// chamfers and fillets among features (made on the base later) select stay whole; with a
    /// draft among them there is no stack. 1 when a stack was found, else 0 with the list
    /// unchanged.
    static int Recognize(const MOD_BODY& body, const CObList& features, CObList& baseFeatures);
    /// 1 when the engine's features of body make of it a block that is mostly air (their
    /// fills, all open at a side, at least half the body's volume: a bracket or a stack of
    /// extrudes read as a block with steps cut) and body is, as it stands, one extrusion or a
    /// stack of extrudes that needs no imported piece: its base is then that, not the block.
    static int IsStackRatherThanFills(const MOD_BODY& body, FEAT_SET* features);
    /// Whether the features found hold a draft: a part with drafts keeps the base it had, since
    /// the host's draft of a face takes the faces about it along.
    static bool HasDrafts(const CObList& features);
};

/// A piece of the part kept as its imported body, made first of the base features.
class KORVAXFUNC_API CImportedBasePiece : public KVFeature {
public:
    explicit CImportedBasePiece(const MOD_BODY& piece);
    /// The piece as the part's imported base body.
    int CreateInModeller() override;
    int GetFeatureSolid(MOD_BODY& solid) override;

private:
    MOD_BODY m_Piece;
};
