// Set-up of the layer: the registered application and modeler, callbacks and controls.
#include "platform/modeler/MILSetup.h"

#include "platform/com/CComPtr.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/detail/BodyOps.h"

#include <map>

namespace {

// Held from registration to release; a reference outliving the host would be a fault of
// the caller, so nothing here is released at exit.
struct LayerState {
    IZanthec* application = nullptr;
    IModeler* modeler = nullptr;
    MILNotificationCallback notification = nullptr;
    MILMessageCallback message = nullptr;
    std::map<int, int> controls;
};

LayerState& State() {
    // Built on first use, so it is ready even when called while other static objects are being
    // initialised.
    static LayerState state;
    return state;
}

}  // namespace

int MIL_APPLICATION::regesterApplication(IZanthec* application) {
    // Only the pointer is stored, without a reference, so the caller must keep the application
    // alive while it is registered.
    State().application = application;
    return 1;
}

IZanthec* MIL_APPLICATION::application() { return State().application; }

int MIL_MODELER::init(IModeler* modeler) {
    if (modeler == nullptr) return 0;
    // The new reference is taken before the old one is released, so passing the modeler already
    // held cannot drop its count to zero in between.
    modeler->AddRef();
    if (IModeler* old = State().modeler) old->Release();
    State().modeler = modeler;
    return 1;
}

int MIL_MODELER::releaseModeler() {
    if (IModeler* old = State().modeler) old->Release();
    // Clearing the pointer makes a second release harmless and lets create_body_from_box answer a
    // null body.
    State().modeler = nullptr;
    return 1;
}

IModeler* MIL_MODELER::modeler() { return State().modeler; }

MOD_BODY MIL_MODELER::create_body_from_box(const FRPosition& low, const FRPosition& high, const FRUnitVector&) {
    IModeler* modeler = State().modeler;
    if (modeler == nullptr) return {};
    CComPtr<IBody2> body;
    if (FAILED(modeler->CreateBox(low.x(), low.y(), low.z(), high.x(), high.y(), high.z(), &body))) return {};
    return MOD_BODY(body.p);
}

MOD_BODY MIL_MODELER::CreateProfileSheetBody(const MODENT_LIST& edges, const FRPosition*, int count,
                                             const FRUnitVector&, int) {
    std::vector<CComPtr<IEdge>> held;
    std::vector<IEdge*> chosen;
    // Stops at whichever is smaller, count or the list's length; with count 3 and five edges, the
    // last two are ignored.
    for (int i = 0; i < edges.num_ents() && i < count; ++i) {
        CComQIPtr<IEdge> edge(edges[i]);
        // An entry that is not an edge refuses the whole sheet.
        if (!edge) return {};
        chosen.push_back(edge);
        // Chosen holds bare pointers, so this second list keeps the edges referenced until the
        // sheet is made.
        held.push_back(CComPtr<IEdge>(edge.p));
    }
    return MOD_BODY(mil::detail::SheetOfEdges(chosen).p);
}

int mil_register_notifications(MILNotificationCallback notification, MILMessageCallback message) {
    State().notification = notification;
    State().message = message;
    return 1;
}

int mil_set_control_state(MIL_CONTROL_TYPE control, int state) {
    if (control != MIL_RELAXED_BODY_CHECK) return 0;
    State().controls[control] = state;
    return 1;
}

int mil_get_control_state(MIL_CONTROL_TYPE control) {
    const auto found = State().controls.find(control);
    // Looks up without inserting; a control that was never set reads as 0.
    return found == State().controls.end() ? 0 : found->second;
}
