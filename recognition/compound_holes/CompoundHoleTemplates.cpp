// The rows of the compound-hole template set, in registration order, and the hole manager's
// loading of the whole set.
#include "recognition/compound_holes/CompoundHoleTemplates.h"

#include "geometry/AFR_Lin_List.h"
#include "platform/engine/AFREngine.h"
#include "recognition/compound_holes/CompoundHoleChecks.h"
#include "recognition/compound_holes/CompoundHoleParams.h"
#include "recognition/holes/CHolesManager.h"

#include <initializer_list>

namespace {

// The engine keeps pointers to the names and kind arrays: they are static data.
const char* const kCyl = "CYL";
// Appears at any position of a sequence: as a cone at the entry, as one between cylinders, or as
// the last member of the partial drilled forms.
const char* const kCond = "COND";
// Used only as the last kind of a sequence, in the rows whose parameter function stores the FSD,
// FST and FSA keys.
const char* const kConi = "CONI";
// Also only ever the last kind. Each sequence that ends in it has a twin ending in COND,
// registered with the same check and parameter function.
const char* const kApex = "CONAPX";

const char* kY[] = {kCyl};
const char* kYApex[] = {kCyl, kApex};
const char* kYD[] = {kCyl, kCond};
const char* kD[] = {kCond};
const char* kDApex[] = {kCond, kApex};
const char* kDD[] = {kCond, kCond};
const char* kDY[] = {kCond, kCyl};
const char* kDYApex[] = {kCond, kCyl, kApex};
const char* kDYD[] = {kCond, kCyl, kCond};
const char* kYY[] = {kCyl, kCyl};
const char* kYYApex[] = {kCyl, kCyl, kApex};
const char* kYYD[] = {kCyl, kCyl, kCond};
const char* kYDY[] = {kCyl, kCond, kCyl};
const char* kYDYApex[] = {kCyl, kCond, kCyl, kApex};
const char* kYDYD[] = {kCyl, kCond, kCyl, kCond};
const char* kYI[] = {kCyl, kConi};
const char* kDYI[] = {kCond, kCyl, kConi};
const char* kDYY[] = {kCond, kCyl, kCyl};
const char* kDYYApex[] = {kCond, kCyl, kCyl, kApex};
const char* kDYYD[] = {kCond, kCyl, kCyl, kCond};
const char* kDYDY[] = {kCond, kCyl, kCond, kCyl};
const char* kDYDYApex[] = {kCond, kCyl, kCond, kCyl, kApex};
const char* kDYDYD[] = {kCond, kCyl, kCond, kCyl, kCond};
const char* kYYI[] = {kCyl, kCyl, kConi};
const char* kDYYI[] = {kCond, kCyl, kCyl, kConi};
const char* kYDYI[] = {kCyl, kCond, kCyl, kConi};
const char* kDYDYI[] = {kCond, kCyl, kCond, kCyl, kConi};
const char* kDDY[] = {kCond, kCond, kCyl};
const char* kDDYApex[] = {kCond, kCond, kCyl, kApex};
const char* kDDYD[] = {kCond, kCond, kCyl, kCond};
const char* kDDYI[] = {kCond, kCond, kCyl, kConi};

using Callback = unsigned char (*)(void*);

// Taking the array by reference lets the compiler deduce N, so the count given to the engine
// cannot drift from the array: kYDYApex yields 4. The two callbacks share one type, so swapping
// them would still compile.
template <int N>
int Register(void*& list, const char* name, const char* (&kinds)[N], Callback check, Callback parameters) {
    return afr_make_user_comphole_templates(list, name, kinds, N, check, parameters, 0);
}

}  // namespace

// The returned value is that of the last row only. The plain holes come first, each drilled form
// being followed by its partial drilled twin.
int RegisterPlainHoleTemplates(void* list) {
    Register(list, "Simple Hole", kY, &CheckSimpleHoleChain, &SetSimpleHoleParams);
    // This row and the next differ only in name and in the kind of the tip. Both tips supply AA
    // from member 1, so one check and one parameter function are enough.
    Register(list, "Simple Drilled Hole", kYApex, &CheckSimpleDrilledHoleChain, &SetSimpleDrilledHoleParams);
    Register(list, "Simple Partial Drilled Hole", kYD, &CheckSimpleDrilledHoleChain, &SetSimpleDrilledHoleParams);
    Register(list, "Taper Hole", kD, &CheckTaperHoleChain, &SetTaperHoleParams);
    Register(list, "Taper Drilled Hole", kDApex, &CheckTaperDrilledHoleChain, &SetTaperDrilledHoleParams);
    Register(list, "Taper Partial Drilled Hole", kDD, &CheckTaperDrilledHoleChain, &SetTaperDrilledHoleParams);
    Register(list, "CounterSunk Hole", kDY, &CheckCounterSunkHoleChain, &SetCounterSunkHoleParams);
    Register(list, "CounterSunk Drilled Hole", kDYApex, &CheckCounterSunkDrilledHoleChain,
             &SetCounterSunkDrilledHoleParams);
    Register(list, "CounterSunk Partial Drilled Hole", kDYD, &CheckCounterSunkDrilledHoleChain,
             &SetCounterSunkDrilledHoleParams);
    Register(list, "CounterBore Hole", kYY, &CheckCounterBoreHoleChain, &SetCounterBoreHoleParams);
    Register(list, "CounterBore Drilled Hole", kYYApex, &CheckCounterBoreDrilledHoleChain,
             &SetCounterBoreDrilledHoleParams);
    Register(list, "CounterBore Partial Drilled Hole", kYYD, &CheckCounterBoreDrilledHoleChain,
             &SetCounterBoreDrilledHoleParams);
    // The sequence CYL, COND, CYL is registered again as HW_Under_Sink_CboreHole with the same
    // parameter function, so the kinds cannot tell the two forms apart; that is left to their
    // checks.
    Register(list, "CounterDrilled Hole", kYDY, &CheckCounterDrilledHoleChain, &SetCounterDrilledHoleParams);
    Register(list, "CounterDrilled Drilled Hole", kYDYApex, &CheckCounterDrilledDrilledHoleChain,
             &SetCounterDrilledDrilledHoleParams);
    return Register(list, "CounterDrilled Partial Drilled Hole", kYDYD, &CheckCounterDrilledDrilledHoleChain,
                    &SetCounterDrilledDrilledHoleParams);
}

// The second row is the first with a cone added at the entry, which moves every other member one
// index deeper. It therefore needs its own parameter function.
int RegisterFarSinkHoleTemplates(void* list) {
    Register(list, "HW_Far_Sink_Hole", kYI, &CheckFarSinkHoleChain, &SetFarSinkHoleParams);
    return Register(list, "HW_NF_Sink_Hole", kDYI, &CheckNearFarSinkHoleChain, &SetNearFarSinkHoleParams);
}

int RegisterCounterboreSinkTemplates(void* list) {
    // The counterdrilled parameter functions are reused for the under-sink rows, so these holes
    // carry the same keys, with the cone under the counterbore as USD, UST and USA.
    Register(list, "HW_Under_Sink_CboreHole", kYDY, &CheckUnderSinkCboreHoleChain, &SetCounterDrilledHoleParams);
    Register(list, "HW_Under_Sink_CbdrilledHole", kYDYApex, &CheckUnderSinkCbdrilledHoleChain,
             &SetCounterDrilledDrilledHoleParams);
    Register(list, "HW_Under_Sink_CbpdrilledHole", kYDYD, &CheckUnderSinkCbdrilledHoleChain,
             &SetCounterDrilledDrilledHoleParams);
    Register(list, "HW_Near_Sink_CboreHole", kDYY, &CheckNearSinkCboreHoleChain, &SetNearSinkCboreHoleParams);
    Register(list, "HW_Near_Sink_CbdrilledHole", kDYYApex, &CheckNearSinkCbdrilledHoleChain,
             &SetNearSinkCbdrilledHoleParams);
    Register(list, "HW_Near_Sink_CbpdrilledHole", kDYYD, &CheckNearSinkCbdrilledHoleChain,
             &SetNearSinkCbdrilledHoleParams);
    Register(list, "HW_Near_Under_Sink_CboreHole", kDYDY, &CheckNearUnderSinkCboreHoleChain,
             &SetNearUnderSinkCboreHoleParams);
    Register(list, "HW_Near_Under_Sink_CbdrilledHole", kDYDYApex, &CheckNearUnderSinkCbdrilledHoleChain,
             &SetNearUnderSinkCbdrilledHoleParams);
    Register(list, "HW_Near_Under_Sink_CbpdrilledHole", kDYDYD, &CheckNearUnderSinkCbdrilledHoleChain,
             &SetNearUnderSinkCbdrilledHoleParams);
    // From here on the sequences end in a far cone instead of a drill tip, and no AA is stored.
    Register(list, "HW_Far_Sink_CboreHole", kYYI, &CheckFarSinkCboreHoleChain, &SetFarSinkCboreHoleParams);
    Register(list, "HW_Near_Far_Sink_CboreHole", kDYYI, &CheckNearFarSinkCboreHoleChain,
             &SetNearFarSinkCboreHoleParams);
    Register(list, "HW_Under_Far_Sink_CboreHole", kYDYI, &CheckUnderFarSinkCboreHoleChain,
             &SetUnderFarSinkCboreHoleParams);
    return Register(list, "HW_Near_Under_Far_Sink_CboreHole", kDYDYI, &CheckNearUnderFarSinkCboreHoleChain,
                    &SetNearUnderFarSinkCboreHoleParams);
}

int RegisterCboreHeadFarSinkTemplate(void* list) {
    // Has the same kinds and parameter function as HW_Under_Far_Sink_CboreHole. Only the name and
    // the check set it apart, so the two checks must not be interchanged.
    return Register(list, "HW_CboreHead_FarSink_CSinkHole", kYDYI, &CheckCboreHeadFarSinkCSinkHoleChain,
                    &SetUnderFarSinkCboreHoleParams);
}

int RegisterPipeTapTemplates(void* list) {
    // The first three rows reuse the kinds and parameter functions of the countersunk holes, with
    // checks of their own. The taper is thus stored under SD, SA and ST like a countersink.
    Register(list, "HW_PipeTapHole", kDY, &CheckPipeTapHoleChain, &SetCounterSunkHoleParams);
    Register(list, "HW_PipeTapdrilledHole", kDYApex, &CheckPipeTapDrilledHoleChain, &SetCounterSunkDrilledHoleParams);
    Register(list, "HW_PipeTappdrilledHole", kDYD, &CheckPipeTapDrilledHoleChain, &SetCounterSunkDrilledHoleParams);
    // Two COND members in a row mark the near-sink variants: the sink at the entry, then the taper
    // that SD, SA and ST describe.
    Register(list, "HW_Near_Sink_PipeTapHole", kDDY, &CheckNearSinkPipeTapHoleChain, &SetNearSinkPipeTapHoleParams);
    Register(list, "HW_NearSink_PipeTapdrilledHole", kDDYApex, &CheckNearSinkPipeTapDrilledHoleChain,
             &SetNearSinkPipeTapDrilledHoleParams);
    Register(list, "HW_NearSink_PipeTappdrilledHole", kDDYD, &CheckNearSinkPipeTapDrilledHoleChain,
             &SetNearSinkPipeTapDrilledHoleParams);
    // Shares its kinds with HW_NF_Sink_Hole but not its keys: here the first cone is stored as SD,
    // SA and ST, there as NSD, NSA and NST.
    Register(list, "HW_FarSink_PipeTapHole", kDYI, &CheckFarSinkPipeTapHoleChain, &SetFarSinkPipeTapHoleParams);
    return Register(list, "HW_NearSink_FarSink_PipeTapHole", kDDYI, &CheckNearSinkFarSinkPipeTapHoleChain,
                    &SetNearSinkFarSinkPipeTapHoleParams);
}

// Whatever pointer the caller passes in is replaced by a newly allocated list, which the five
// groups then fill with 39 templates in total.
int CHolesManager::LoadUserDefinedCompoundHoleTemplates(AFR_Lin_List*& list) {
    list = new AFR_Lin_List(nullptr, 0, 0, 0);
    list->clear();
    // The registration functions take the list as an untyped pointer; this is the same object that
    // the caller receives through list.
    void* templates = list;
    // The order of these calls is the registration order of the groups, and the plain forms
    // precede the HW_ rows that repeat their kinds.
    RegisterPlainHoleTemplates(templates);
    RegisterFarSinkHoleTemplates(templates);
    RegisterCounterboreSinkTemplates(templates);
    RegisterCboreHeadFarSinkTemplate(templates);
    RegisterPipeTapTemplates(templates);
    // Reports 1 without looking at what the registration functions returned.
    return 1;
}
