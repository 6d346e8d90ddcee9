// KVDocument: the part's base body rebuilt from a modeler body, and the box test body.
#include "document/KVDocument.h"

#include "core/KVAPP.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModeler.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IZanthec.h"

namespace {

// The box is the six planes z = 0 and 100, x = 0 and 100, y = 0 and 100, each bounded by the
// parameter range 0 to 100.
constexpr double kBoxSize = 100.0;

}  // namespace

int KVDocument::CreateFinalBaseBodyInPlace(MOD_BODY& body) {
    // The creation's answer travels as a 16-bit value.
    return static_cast<SHORT>(CreateImportedBaseFeature(body.data()));
}

int KVDocument::CreateBoxImportedBody() {
    IPartDoc* part = GetPartDoc();
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (part == nullptr || host == nullptr) return 0;
    // The host builds the six bounded planes as one closed box body.
    CComPtr<IModeler> modeler;
    host->GetModeler(&modeler);
    CComPtr<IBody2> box;
    if (modeler) modeler->CreateBox(0.0, 0.0, 0.0, kBoxSize, kBoxSize, kBoxSize, &box);
    if (!box) return 0;
    CComPtr<IFeature> feature;
    const SHORT made = part->CreateFeatureFromBody(box, &feature) == S_OK && feature ? 1 : 0;
    return made;
}
