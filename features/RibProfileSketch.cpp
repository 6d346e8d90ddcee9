// The rib profile sketch: drawing, selecting and deleting it in the host.
#include "features/RibProfileSketch.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CSketch.h"
#include "geometry/FRTransf.h"
#include "geometry/FRVector.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostConstants.h"
#include "platform/host/IModelDoc.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_FACE.h"

namespace {

// Looked up afresh on each call, so the functions below act on whichever document is current then.
// Null when the application, document or model is absent, which callers must test.
IModelDoc* CurrentModel() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    return document != nullptr ? document->GetModelDoc() : nullptr;
}

}  // namespace

int CreateSketchForRibs(const MOD_FACE& face, const MODENT_LIST& coedges, FRUnitVector& sketchNormal,
                        CString& sketchName) {
    if (face.isNULL() || coedges.num_ents() == 0 || CurrentModel() == nullptr) return 0;
    CSketch sketch;
    sketch.SetPlaneFromFace(face);
    for (int i = 0; i < coedges.num_ents(); ++i) {
        const MOD_COEDGE coedge(coedges[i]);
        // One rejected coedge abandons the whole profile, before CreateInModeller is reached.
        if (coedge.isNULL() || sketch.AddCoedge(coedge) == 0) return 0;
    }
    if (sketch.CreateInModeller() != 1) {
        // A sketch begun and not finished is taken out again.
        if (sketch.IsCreated() != 0) DeleteRibSketch(sketch.GetSketchName());
        return 0;
    }
    // The outputs are written only after creation succeeds: HostSketchAxis needs a created sketch,
    // and a failed call leaves the caller's values as they were.
    sketchNormal = HostSketchAxis(sketch);
    sketchName = sketch.GetSketchName();
    return 1;
}

FRUnitVector HostSketchAxis(const CSketch& sketch) {
    if (sketch.IsCreated() == 0) return {};
    // A model point p becomes p · M in sketch coordinates: the sketch's z is M's third column.
    const FRTransf transform = sketch.GetSketchTransform();
    // Each model axis is transformed and its sketch z kept, which reads the third column one entry
    // at a time. If model x maps to sketch z, the three values are 1, 0, 0 and the result is model
    // x.
    const double x = (FRVector(1, 0, 0) * transform).z();
    const double y = (FRVector(0, 1, 0) * transform).z();
    const double z = (FRVector(0, 0, 1) * transform).z();
    return FRVector(x, y, z).normalize();
}

int SelectRibSketch(const CString& sketchName) {
    IModelDoc* model = CurrentModel();
    if (model == nullptr || sketchName.IsEmpty()) return 0;
    model->ClearSelection(0);
    VARIANT_BOOL selected = VARIANT_FALSE;
    model->SelectByID(CComBSTR(sketchName.GetString()), CComBSTR(L"SKETCH"), 0.0, 0.0, 0.0, VARIANT_FALSE, 0, &selected);
    return selected != VARIANT_FALSE ? 1 : 0;
}

int DeleteRibSketch(const CString& sketchName) {
    IModelDoc* model = CurrentModel();
    // DeleteSelection acts on whatever is selected, so the sketch must be selected first. If that
    // fails, the function stops before deleting.
    if (model == nullptr || SelectRibSketch(sketchName) == 0) return 0;
    VARIANT_BOOL deleted = VARIANT_FALSE;
    model->DeleteSelection(hostapi::kDeleteChildren, &deleted);
    return deleted != VARIANT_FALSE ? 1 : 0;
}
