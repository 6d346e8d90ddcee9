// The operation-in-progress record: construction, reset and the intermediate bodies.
#include "core/CKVKorvathModelDocOperationControls.h"

#include "core/KVAPP.h"
#include "core/KVDebugVariables.h"
#include "modeler/DebugDumpSolid.h"
#include "platform/host/IModelDoc.h"
#include "platform/modeler/MOD_BODY.h"

namespace {
// Keeps the state of long operations as integers and, for debugging, a list of body copies.
// AddIntermediateBody fills the list while the switch is on, and DumpIntermediateBodies empties it
// once no document is active.
int* g_pIntermediateDumpSolid = RegisterDebugVariable(L"INTERMEDIATE_DUMP_SOLID");
} // namespace

CKVKorvathModelDocOperationControls::CKVKorvathModelDocOperationControls() = default;

CKVKorvathModelDocOperationControls::~CKVKorvathModelDocOperationControls() = default;

// The values repeat the member initialisers in the class, so a changed initial value must be
// changed in both places.
void CKVKorvathModelDocOperationControls::Reset() {
    m_bResizeUndoNamePending = 0;
    m_bDoingEditFeature = 0;
    m_bLocalEditRecognition = 0;
    m_bPageRecognitionRunning = 0;
    m_bFeatureTreeDeletedForEdit = 0;
    m_bCancelRequested = 0;
    m_bNoResultMessageSuppressed = 0;
    m_bBaseRebuildInPlace = 0;
    m_bHostDeleteFaces = 1;
    m_bCutRevolveFromLoopRunning = 0;
    m_bLoftProfileRunning = 0;
    m_bRecognizeOtherRunning = 0;
    m_bInteractivePatternRunning = 0;
    m_bTreeClickRunning = 0;
    m_bChildFeatureCheckDone = 0;
    m_nEditedFeatureType = 21;
}

void CKVKorvathModelDocOperationControls::AddIntermediateBody(MOD_BODY& body) {
    if (g_pIntermediateDumpSolid == nullptr || *g_pIntermediateDumpSolid == 0) return;
    const MOD_BODY copy = body.copy();
    // A copy that came out null is not kept, so the dump loop meets no null entries.
    if (copy.notNULL()) m_IntermediateBodies.push(static_cast<IUnknown*>(copy.data()));
}

int CKVKorvathModelDocOperationControls::DumpIntermediateBodies() {
    IModelDoc* active = GetHostActiveDoc(g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr);
    // Only the document's presence matters, so its reference is given back at once.
    if (active != nullptr) {
        active->Release();
        return 0;
    }
    for (int i = 0; i < m_IntermediateBodies.num_ents(); ++i) {
        const MOD_BODY body(static_cast<IUnknown*>(m_IntermediateBodies[i]));
        DebugDumpSolid(body, 0);
    }
    m_IntermediateBodies.clear();
    // Also the answer when the list was empty, so 1 does not prove that a body was dumped.
    return 1;
}
