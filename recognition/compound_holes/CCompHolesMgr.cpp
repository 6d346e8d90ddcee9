// The hole builders of matched compound holes, and the holes of standard sizes they try first.
#include "recognition/compound_holes/CCompHolesMgr.h"

#include "core/KVAPP.h"
#include "geometry/AFR_Lin_List.h"
#include "geometry/FRConstants.h"
#include "platform/engine/AFRCompoundHoles.h"
#include "platform/engine/AFS.h"
#include "platform/modeler/MOD_BODY.h"
#include "recognition/compound_holes/CHoleWizardDb.h"
#include "recognition/compound_holes/CompoundHoleChecks.h"
#include "recognition/compound_holes/HoleEntryFlags.h"
#include "recognition/holes/AFSHoleParams.h"
#include "recognition/holes/CHoleProfile.h"
#include "recognition/holes/HoleParams.h"
#include "recognition/holes/CIfrCBoredDrilledHole.h"
#include "recognition/holes/CIfrCDrilledDrilledHole.h"
#include "recognition/holes/CIfrCounterBoredHole.h"
#include "recognition/holes/CIfrCounterDrilledHole.h"
#include "recognition/holes/CIfrCounterSunkDrillHole.h"
#include "recognition/holes/CIfrCounterSunkHole.h"
#include "recognition/holes/CIfrHWCBore.h"
#include "recognition/holes/CIfrHWCSink.h"
#include "recognition/holes/CIfrHWHole.h"
#include "recognition/holes/CIfrHWPipeTap.h"
#include "recognition/holes/CIfrHWTap.h"
#include "recognition/holes/CIfrSimpleDrilledHole.h"
#include "recognition/holes/CIfrSimpleHole.h"
#include "recognition/holes/CIfrTaperDrilledHole.h"
#include "recognition/holes/CIfrTaperedHole.h"

#include <array>
#include <memory>
#include <cstring>
#include <map>
#include <vector>

namespace {

/// The named values of compound hole index; a name the template did not store reads 0.
class NamedValues {
public:
    // Reads all values once, so later look-ups by name do not call the engine. The hole index
    // counts from 0, which is why builders pass number - 1, while the parameter index k counts
    // from 1.
    NamedValues(void* list, int index, int bufferLength) {
        const int count = afr_get_comphole_param_count(list, index);
        std::vector<char> name(static_cast<std::size_t>(bufferLength));
        for (int k = 1; k <= count; ++k) {
            // The buffer is shared by all names. Clearing it keeps the tail of a longer earlier
            // name from showing behind a shorter one.
            std::fill(name.begin(), name.end(), '\0');
            double value = 0.0;
            afr_get_comphole_parameter(list, index, k, name.data(), bufferLength, value);
            // Forces an end on a name that fills the whole buffer, since the string built next
            // reads up to the first zero.
            name.back() = '\0';
            // emplace keeps the value already there, so if a name is stored twice the first one
            // counts.
            m_values.emplace(std::string(name.data()), value);
        }
    }
    // Reading 0 for an absent name lets the builders add up depths without asking which steps a
    // template has: HT 0.02 with no ST stored gives 0.02.
    double operator[](const char* name) const {
        const auto found = m_values.find(name);
        return found == m_values.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> m_values;
};

// Buffer lengths include the closing zero, so names of up to 9 characters fit here and up to 4 in
// the shorter one. The longest name looked up through the shorter one has 3, such as NSD; a longer
// name would need a longer buffer.
constexpr int kPlainBuffer = 10;
constexpr int kHoleWizardBuffer = 5;

// Gives null when there is no application object. The standard-size builders test for that and
// then report no match, so the plain builders fall back to their measured values.
CHoleWizardDb* Database() { return g_pKVApp != nullptr ? g_pKVApp->GetKVDbMgr() : nullptr; }

// The templates for which a standard tap is tried before a standard counterbore.
// CreateSinkCBoreHole tells them from the next list by name.
const std::wstring kSinkCBoreTapOrBore[] = {L"HW_Near_Sink_CboreHole", L"HW_Near_Sink_CbdrilledHole",
                                            L"HW_Near_Sink_CbpdrilledHole", L"HW_Far_Sink_CboreHole",
                                            L"HW_Near_Far_Sink_CboreHole"};
// The templates that also carry the USD and USA values. These are matched to a counterbore only,
// never to a tap.
const std::wstring kSinkCBoreUnderSink[] = {
    L"HW_Under_Sink_CboreHole",          L"HW_Under_Sink_CbdrilledHole",      L"HW_Under_Sink_CbpdrilledHole",
    L"HW_Near_Under_Sink_CboreHole",     L"HW_Near_Under_Sink_CbdrilledHole", L"HW_Near_Under_Sink_CbpdrilledHole",
    L"HW_Under_Far_Sink_CboreHole",      L"HW_Near_Under_Far_Sink_CboreHole"};
// The spelling of the sink part differs between entries, and the comparison is exact. An entry
// tidied up here would no longer match its template.
const std::wstring kPipeTaps[] = {L"HW_PipeTapHole",
                                  L"HW_PipeTapdrilledHole",
                                  L"HW_PipeTappdrilledHole",
                                  L"HW_Near_Sink_PipeTapHole",
                                  L"HW_NearSink_PipeTapdrilledHole",
                                  L"HW_NearSink_PipeTappdrilledHole",
                                  L"HW_FarSink_PipeTapHole",
                                  L"HW_NearSink_FarSink_PipeTapHole"};

// The array length is deduced from the argument, so a list can grow without a count to keep in
// step. The comparison is case-sensitive.
template <std::size_t N>
bool OneOf(const std::wstring& name, const std::wstring (&names)[N]) {
    for (const std::wstring& candidate : names)
        if (candidate == name) return true;
    return false;
}

// Widens byte by byte without any decoding, which is enough for comparison with the plain template
// names. The cast to unsigned char keeps bytes above 127 from turning into negative values. The
// input must end in a zero.
std::wstring Wide(const char* narrow) {
    std::wstring wide;
    for (const char* c = narrow; *c != '\0'; ++c) wide.push_back(static_cast<unsigned char>(*c));
    return wide;
}

}  // namespace

// Covers both lists, since one builder serves them and makes the finer choice itself.
int CCompHolesMgr::IsSinkCBoreTemplate(const std::wstring& name) {
    return OneOf(name, kSinkCBoreTapOrBore) || OneOf(name, kSinkCBoreUnderSink) ? 1 : 0;
}

int CCompHolesMgr::IsPipeTapTemplate(const std::wstring& name) { return OneOf(name, kPipeTaps) ? 1 : 0; }

// One switch for all builders: when it is off, the plain families build from measured values and
// the hole-wizard families build nothing.
int CCompHolesMgr::IsStandardSizeMatchingOn() { return IsStrictTemplateRegime(); }

// Picks a builder by the stored template name and then fills in what all holes share: extents,
// template name and entry flags. The number counts from 1. The hole is made with new and handed
// over as a raw pointer; null means a null argument, an unknown name, or a hole-wizard template
// without a standard size.
CIfrWizardHole* CCompHolesMgr::CreateHoleFeatureFromCompoundHole(void** compoundHoles, int* number,
                                                                 FRPosition position, FRUnitVector direction,
                                                                 int endCondition) {
    if (compoundHoles == nullptr || number == nullptr) return nullptr;
    void* list = *compoundHoles;
    const int n = *number;
    // Holds names of up to 49 characters. The last byte is set to zero after the call so that
    // widening the name stops inside the buffer.
    std::array<char, 50> buffer{};
    afr_get_comphole_name(list, n - 1, buffer.data(), static_cast<int>(buffer.size()));
    buffer.back() = '\0';
    const std::wstring name = Wide(buffer.data());

    const FRPosition& p = position;
    const FRUnitVector& d = direction;
    const int e = endCondition;
    CIfrWizardHole* hole = nullptr;
    // The plain families set a kind from 0 to 9, and the value -1 marks the hole-wizard templates,
    // for which SetKind is not called. The numbers are the same as in the switch of
    // CreateHoleFromAFSByKind and must be changed together with it.
    int kind = -1;
    // The comma sets the kind in the same branch as the hole. A plain template keeps its kind even
    // when its builder returned a hole of a standard size.
    if (name == L"Simple Hole") hole = CreateSimpleHole(list, n, p, d, e), kind = 0;
    else if (name == L"Simple Drilled Hole" || name == L"Simple Partial Drilled Hole")
        hole = CreateSimpleDrilledHole(list, n, p, d, e), kind = 5;
    else if (name == L"Taper Hole") hole = CreateTaperedHole(list, n, p, d, e), kind = 1;
    else if (name == L"Taper Drilled Hole" || name == L"Taper Partial Drilled Hole")
        hole = CreateTaperDrilledHole(list, n, p, d, e), kind = 6;
    else if (name == L"CounterSunk Hole") hole = CreateCounterSunkHole(list, n, p, d, e), kind = 3;
    else if (name == L"CounterSunk Drilled Hole" || name == L"CounterSunk Partial Drilled Hole")
        hole = CreateCounterSunkDrillHole(list, n, p, d, e), kind = 8;
    else if (name == L"CounterBore Hole") hole = CreateCounterBoredHole(list, n, p, d, e), kind = 2;
    else if (name == L"CounterBore Drilled Hole" || name == L"CounterBore Partial Drilled Hole")
        hole = CreateCBoredDrilledHole(list, n, p, d, e), kind = 7;
    else if (name == L"CounterDrilled Hole") hole = CreateCounterDrilledHole(list, n, p, d, e), kind = 4;
    else if (name == L"CounterDrilled Drilled Hole" || name == L"CounterDrilled Partial Drilled Hole")
        hole = CreateCDrilledDrilledHole(list, n, p, d, e), kind = 9;
    else if (name == L"HW_Far_Sink_Hole" || name == L"HW_NF_Sink_Hole") hole = CreateFarSinkHole(list, n, name, p, d, e);
    else if (IsSinkCBoreTemplate(name)) hole = CreateSinkCBoreHole(list, n, name, p, d, e);
    else if (name == L"HW_CboreHead_FarSink_CSinkHole") hole = CreateCBoreHeadFarSinkCSinkHole(list, n, p, d, e);
    else if (IsPipeTapTemplate(name)) hole = CreatePipeTapHole(list, n, p, d, e);
    // Must come before the shared settings below, which use the hole without a further test.
    if (hole == nullptr) return nullptr;
    if (kind >= 0) hole->SetKind(kind);

    // Both extents stay at the origin when the compound hole has no first feature or that feature
    // has no chain.
    double lower[3] = {0, 0, 0};
    double upper[3] = {0, 0, 0};
    FRHoleFeature* first = nullptr;
    auto* holes = static_cast<AFR_Lin_List*>(list);
    // The list itself counts from 0, hence n - 1. The range is tested first because the number
    // comes from the caller. Only the first feature of the compound hole supplies the extents.
    if (holes != nullptr && n >= 1 && n <= holes->num_entry()) afr_get_comphole_feature((*holes)[n - 1], 0, first);
    if (first != nullptr && first->GetChain() != nullptr) {
        first->GetChain()->GetChainLowerMaxExtent(lower);
        first->GetChain()->GetChainUpperMaxExtent(upper);
    }
    hole->SetLowerExtent({FRPosition(lower[0], lower[1], lower[2])});
    hole->SetUpperExtent({FRPosition(upper[0], upper[1], upper[2])});
    hole->SetTemplateName(name);
    // The entry flags are kept outside this function and read as they stand now, so they must
    // already describe this hole. A value other than 1 counts as not set.
    hole->m_bNonPlanarEntry = HoleEntryNonPlanarFlag() == 1 ? 1 : 0;
    hole->m_bSlantedEntry = HoleEntrySlantedFlag() == 1 ? 1 : 0;
    return hole;
}

// ---- the plain families ----

CIfrWizardHole* CCompHolesMgr::CreateSimpleHole(void* list, int number, const FRPosition& p, const FRUnitVector& d,
                                                int end) {
    const NamedValues v(list, number - 1, kPlainBuffer);
    // A hole without a drilled tip has no AA value, but the look-up takes one by reference, so a
    // zero stands in its place.
    double HD = v["HD"], T = v["HT"], AA = 0.0;
    if (IsStandardSizeMatchingOn()) {
        std::wstring size;
        int type = 0, fit = 0;
        // A hit returns at once. On a miss the same locals go on to the plain hole below, so the
        // hole is still built, just without a size name.
        if (CIfrWizardHole* hole = CreateHWHoleFromStandard(p, d, end, HD, T, AA, size, type, fit)) return hole;
    }
    return new CIfrSimpleHole(p, d, end, HD, T);
}

CIfrWizardHole* CCompHolesMgr::CreateSimpleDrilledHole(void* list, int number, const FRPosition& p,
                                                       const FRUnitVector& d, int end) {
    const NamedValues v(list, number - 1, kPlainBuffer);
    double HD = v["HD"], T = v["HT"], AA = v["AA"];
    // As for the simple hole, except that AA is read from the template and reaches both the
    // standard and the plain hole. The drill size itself is looked up by HD alone.
    if (IsStandardSizeMatchingOn()) {
        std::wstring size;
        int type = 0, fit = 0;
        if (CIfrWizardHole* hole = CreateHWHoleFromStandard(p, d, end, HD, T, AA, size, type, fit)) return hole;
    }
    return new CIfrSimpleDrilledHole(p, d, end, HD, T, AA);
}

CIfrWizardHole* CCompHolesMgr::CreateTaperedHole(void* list, int number, const FRPosition& p, const FRUnitVector& d,
                                                 int end) {
    // Tapered holes have no standard size look-up, so the values go straight to the constructor.
    // All of them are doubles, so a swapped pair would compile unnoticed.
    const NamedValues v(list, number - 1, kPlainBuffer);
    return new CIfrTaperedHole(p, d, end, v["CD"], v["HD"], v["CT"]);
}

CIfrWizardHole* CCompHolesMgr::CreateTaperDrilledHole(void* list, int number, const FRPosition& p,
                                                      const FRUnitVector& d, int end) {
    const NamedValues v(list, number - 1, kPlainBuffer);
    return new CIfrTaperDrilledHole(p, d, end, v["CD"], v["HD"], v["CT"], v["AA"]);
}

CIfrWizardHole* CCompHolesMgr::CreateCounterSunkHole(void* list, int number, const FRPosition& p,
                                                     const FRUnitVector& d, int end) {
    const NamedValues v(list, number - 1, kPlainBuffer);
    // T is the depth of the whole hole, sink included, while the template stores the steps apart:
    // HT 0.02 and ST 0.003 give T 0.023.
    double SD = v["SD"], SA = v["SA"], HD = v["HD"], T = v["HT"] + v["ST"];
    if (IsStandardSizeMatchingOn()) {
        std::wstring size;
        int type = 0, fit = 0;
        // These values have no counterpart in the template and stay zero; the look-ups need
        // variables for them because they take references.
        double F = 0.0, none = 0.0, FSD = 0.0, FSA = 0.0, AA = 0.0;
        // A standard countersink is tried first since it has to match the sink as well. If there
        // is none, a standard drill size with the measured sink attached is the next best, and the
        // plain countersunk hole comes last.
        if (CIfrWizardHole* hole = CreateHWCSinkFromStandard(p, d, end, F, SD, SA, HD, T, FSD, FSA, AA, size, type, fit))
            return hole;
        if (CIfrWizardHole* hole =
                CreateHWHoleWithSinksFromStandard(p, d, end, SD, SA, HD, T, none, FSD, FSA, size, type, fit))
            return hole;
    }
    return new CIfrCounterSunkHole(p, d, end, HD, T, SD, SA);
}

CIfrWizardHole* CCompHolesMgr::CreateCounterSunkDrillHole(void* list, int number, const FRPosition& p,
                                                          const FRUnitVector& d, int end) {
    const NamedValues v(list, number - 1, kPlainBuffer);
    // The same depth sum as for the countersunk hole, with the AA value added. It is passed on to
    // whichever of the three holes is built.
    double SD = v["SD"], SA = v["SA"], HD = v["HD"], T = v["HT"] + v["ST"], AA = v["AA"];
    if (IsStandardSizeMatchingOn()) {
        std::wstring size;
        int type = 0, fit = 0;
        double F = 0.0, FSD = 0.0, FSA = 0.0;
        // The order matters: the second look-up matches on HD alone and would also catch holes
        // that are standard countersinks.
        if (CIfrWizardHole* hole = CreateHWCSinkFromStandard(p, d, end, F, SD, SA, HD, T, FSD, FSA, AA, size, type, fit))
            return hole;
        if (CIfrWizardHole* hole =
                CreateHWHoleWithSinksFromStandard(p, d, end, SD, SA, HD, T, AA, FSD, FSA, size, type, fit))
            return hole;
    }
    return new CIfrCounterSunkDrillHole(p, d, end, HD, T, SD, SA, AA);
}

CIfrWizardHole* CCompHolesMgr::CreateCounterBoredHole(void* list, int number, const FRPosition& p,
                                                      const FRUnitVector& d, int end) {
    const NamedValues v(list, number - 1, kPlainBuffer);
    // T runs from the entry, so it includes the bore: HT 0.02 and BT 0.005 give T 0.025, while BT
    // is also passed on by itself.
    double BD = v["BD"], BT = v["BT"], HD = v["HD"], T = v["HT"] + v["BT"], AA = 0.0;
    if (IsStandardSizeMatchingOn()) {
        std::wstring size;
        int type = 0, fit = 0;
        // The callee settles between a tap and a counterbore; null means that neither has a
        // standard size.
        if (CIfrWizardHole* hole = CreateHWTapOrCBoreFromStandard(p, d, end, BD, BT, HD, T, AA, size, type, fit))
            return hole;
    }
    return new CIfrCounterBoredHole(p, d, end, HD, T, BD, BT);
}

CIfrWizardHole* CCompHolesMgr::CreateCBoredDrilledHole(void* list, int number, const FRPosition& p,
                                                       const FRUnitVector& d, int end) {
    const NamedValues v(list, number - 1, kPlainBuffer);
    // Differs from the counterbored hole only in AA, which is measured here instead of zero.
    double BD = v["BD"], BT = v["BT"], HD = v["HD"], T = v["HT"] + v["BT"], AA = v["AA"];
    if (IsStandardSizeMatchingOn()) {
        std::wstring size;
        int type = 0, fit = 0;
        if (CIfrWizardHole* hole = CreateHWTapOrCBoreFromStandard(p, d, end, BD, BT, HD, T, AA, size, type, fit))
            return hole;
    }
    return new CIfrCBoredDrilledHole(p, d, end, HD, T, BD, BT, AA);
}

CIfrWizardHole* CCompHolesMgr::CreateCounterDrilledHole(void* list, int number, const FRPosition& p,
                                                        const FRUnitVector& d, int end) {
    const NamedValues v(list, number - 1, kPlainBuffer);
    // USD serves only the standard look-up and BD only the plain hole.
    double BD = v["BD"], BT = v["BT"], USD = v["USD"], USA = v["USA"], HD = v["HD"];
    // Three steps make up the depth: HT 0.02, BT 0.005 and UST 0.001 give T 0.026.
    double T = v["HT"] + v["BT"] + v["UST"];
    if (IsStandardSizeMatchingOn()) {
        std::wstring size;
        int type = 0, fit = 0;
        double FSD = 0.0, FSA = 0.0, AA = 0.0;
        // The hole is looked up as a countersink of USD and USA, with BT passed in the place of F.
        // BD takes no part in the match and is not carried into a standard hole.
        if (CIfrWizardHole* hole =
                CreateHWCSinkFromStandard(p, d, end, BT, USD, USA, HD, T, FSD, FSA, AA, size, type, fit))
            return hole;
    }
    return new CIfrCounterDrilledHole(p, d, end, HD, T, BD, BT, USA);
}

CIfrWizardHole* CCompHolesMgr::CreateCDrilledDrilledHole(void* list, int number, const FRPosition& p,
                                                         const FRUnitVector& d, int end) {
    const NamedValues v(list, number - 1, kPlainBuffer);
    double BD = v["BD"], BT = v["BT"], USD = v["USD"], USA = v["USA"], HD = v["HD"], AA = v["AA"];
    // The same three-step depth as for the hole without AA.
    double T = v["HT"] + v["BT"] + v["UST"];
    if (IsStandardSizeMatchingOn()) {
        std::wstring size;
        int type = 0, fit = 0;
        double FSD = 0.0, FSA = 0.0;
        // BT again takes the place of F, and AA goes along unmatched.
        if (CIfrWizardHole* hole =
                CreateHWCSinkFromStandard(p, d, end, BT, USD, USA, HD, T, FSD, FSA, AA, size, type, fit))
            return hole;
    }
    return new CIfrCDrilledDrilledHole(p, d, end, HD, T, BD, BT, USA, AA);
}

// ---- the hole-wizard families: a hole only of a standard size ----

CIfrWizardHole* CCompHolesMgr::CreateFarSinkHole(void* list, int number, const std::wstring& name,
                                                 const FRPosition& p, const FRUnitVector& d, int end) {
    // These templates have no plain counterpart to fall back on, so with matching off there is
    // nothing to build.
    if (!IsStandardSizeMatchingOn()) return nullptr;
    const NamedValues v(list, number - 1, kPlainBuffer);
    double NSD = v["NSD"], NSA = v["NSA"], HD = v["HD"], AA = v["AA"], FSD = v["FSD"], FSA = v["FSA"];
    // Sinks at both ends count towards the depth: HT 0.02, NST 0.002 and FST 0.001 give T 0.023. A
    // sink the template lacks reads 0 and adds nothing.
    double T = v["HT"] + v["NST"] + v["FST"];
    std::wstring size;
    int type = 0, fit = 0;
    // Only this template is tried as a standard countersink, on its near sink. The other one goes
    // directly to the drill size look-up, which also serves as second choice here.
    if (name == L"HW_NF_Sink_Hole") {
        double F = 0.0;
        if (CIfrWizardHole* hole = CreateHWCSinkFromStandard(p, d, end, F, NSD, NSA, HD, T, FSD, FSA, AA, size, type, fit))
            return hole;
    }
    return CreateHWHoleWithSinksFromStandard(p, d, end, NSD, NSA, HD, T, AA, FSD, FSA, size, type, fit);
}

CIfrWizardHole* CCompHolesMgr::CreateSinkCBoreHole(void* list, int number, const std::wstring& name,
                                                   const FRPosition& p, const FRUnitVector& d, int end) {
    if (!IsStandardSizeMatchingOn()) return nullptr;
    const NamedValues v(list, number - 1, kHoleWizardBuffer);
    double NSD = v["NSD"], NSA = v["NSA"], BD = v["BD"], USD = v["USD"], USA = v["USA"], HD = v["HD"];
    double FSD = v["FSD"], FSA = v["FSA"], AA = v["AA"];
    // The bore depth is counted from the entry and so includes the near sink. B is then used in
    // the sum for T, so NST must not be added there again: HT 0.02, BT 0.005, NST 0.001 and FST
    // 0.001 give B 0.006 and T 0.027.
    double B = v["BT"] + v["NST"];
    double T = v["HT"] + B + v["UST"] + v["FST"];
    std::wstring size;
    int type = 0, fit = 0;
    // The dispatcher lets only names from the two lists through, so what is not in this one
    // belongs to the other. USD and USA are passed on only in that second case.
    if (OneOf(name, kSinkCBoreTapOrBore))
        return CreateHWTapOrCBoreWithSinksFromStandard(p, d, end, NSD, NSA, BD, B, HD, T, FSD, FSA, AA, size, type,
                                                       fit);
    return CreateHWCBoreWithSinksFromStandard(p, d, end, NSD, NSA, BD, B, USD, USA, HD, T, FSD, FSA, AA, size, type,
                                              fit);
}

CIfrWizardHole* CCompHolesMgr::CreateCBoreHeadFarSinkCSinkHole(void* list, int number, const FRPosition& p,
                                                               const FRUnitVector& d, int end) {
    // As with the other hole-wizard builders, no hole is made without standard sizes.
    if (!IsStandardSizeMatchingOn()) return nullptr;
    const NamedValues v(list, number - 1, kHoleWizardBuffer);
    double BT = v["BT"], USD = v["USD"], USA = v["USA"], HD = v["HD"], FSD = v["FSD"], FSA = v["FSA"], AA = v["AA"];
    // The bore, the step below it and the far sink all count towards the depth. BT is also passed
    // by itself as F in the countersink look-up below.
    double T = v["HT"] + v["BT"] + v["UST"] + v["FST"];
    std::wstring size;
    int type = 0, fit = 0;
    return CreateHWCSinkFromStandard(p, d, end, BT, USD, USA, HD, T, FSD, FSA, AA, size, type, fit);
}

CIfrWizardHole* CCompHolesMgr::CreatePipeTapHole(void* list, int number, const FRPosition& p, const FRUnitVector& d,
                                                 int end) {
    if (!IsStandardSizeMatchingOn()) return nullptr;
    const NamedValues v(list, number - 1, kHoleWizardBuffer);
    double NSD = v["NSD"], NSA = v["NSA"], SD = v["SD"], HD = v["HD"], FSD = v["FSD"], FSA = v["FSA"], AA = v["AA"];
    // S reaches from the entry through the near sink, and T builds on it: HT 0.02, ST 0.01, NST
    // 0.001 and no FST give S 0.011 and T 0.031.
    double S = v["ST"] + v["NST"];
    double T = v["HT"] + S + v["FST"];
    std::wstring size;
    int type = 0;
    // Pipe taps are looked up without a fit class, so none is declared here.
    return CreateHWPipeTapFromStandard(p, d, end, NSD, NSA, SD, S, HD, T, FSD, FSA, AA, size, type);
}

// ---- holes from atomic form features ----

CIfrWizardHole* CCompHolesMgr::CreateHoleFromAFSByKind(AFR_Lin_List& members, int kind) {
    // The numbers are those the dispatcher by template name gives to SetKind. An unknown kind
    // gives null, as does a builder whose measurements fail.
    switch (kind) {
    case 0: return CreateSimpleHoleFromAFS(members);
    case 1: return CreateTaperedHoleFromAFS(members);
    case 2: return CreateCounterBoredHoleFromAFS(members);
    case 3: return CreateCounterSunkHoleFromAFS(members);
    case 4: return CreateCounterDrilledHoleFromAFS(members);
    case 5: return CreateSimpleDrilledHoleFromAFS(members);
    case 6: return CreateTaperDrilledHoleFromAFS(members);
    case 7: return CreateCBoredDrilledHoleFromAFS(members);
    case 8: return CreateCounterSunkDrillHoleFromAFS(members);
    case 9: return CreateCDrilledDrilledHoleFromAFS(members);
    default: return nullptr;
    }
}

namespace {

// These arrays have to live at namespace scope, because the FaceKinds constants below keep only
// pointers to them.
const int kCylinderFaces[] = {2};
const int kConeFaces[] = {3};
const int kHoleFaces[] = {2, 3};

// A view of one of the arrays above that owns nothing. The count is written by hand and must equal
// the array's length.
struct FaceKinds {
    const int* kinds;
    int count;
};
// A builder picks two of these: one for the faces that shape the profile and one for the faces
// among which the entry is sought.
constexpr FaceKinds kCylinders{kCylinderFaces, 1};
constexpr FaceKinds kCones{kConeFaces, 1};
constexpr FaceKinds kBoth{kHoleFaces, 2};

/// What the profile-based builders measure: the hole volume, the entry, and the reader's values.
struct MeasuredHole {
    // The revolved volume, which ends up as the hole's tool body.
    MOD_BODY body;
    FRPosition entry;
    FRUnitVector direction;
    // The two axis points written by the reader. They are the input for the entry search, so they
    // are meaningless until the reader has succeeded.
    FRPosition p1, p2;
};

/// Steps 1 to 4 and 6 of a profile-based builder: the profile of the members' faces, its
/// revolved volume, the kind's reader (which gets the profile and the two axis points), the
/// entry and the blind-end check. The profile never outlives the call.
template <typename ReadKind>
bool MeasureFromProfile(AFR_Lin_List& members, FaceKinds profileKinds, ReadKind read, FaceKinds entryKinds,
                        MeasuredHole& out) {
    // Guards the cast below; only the first member is tested here, the rest are left to the
    // profile builder.
    if (members.num_entry() == 0 || members[0] == nullptr) return false;
    // The first member's axis stands for all of them, so the members are expected to share one
    // axis.
    const FRUnitVector axis = static_cast<AFS*>(members[0])->get_axis();
    CHoleProfile* built = nullptr;
    MOD_BODY sheet;
    // Both tests are needed: the status has to report success and a profile has to be there before
    // it is used.
    if (BuildHoleProfileFromAFSList(members, axis, profileKinds.kinds, profileKinds.count, built, sheet) != 1 ||
        built == nullptr)
        return false;
    // Ownership is taken before the next step that can fail, so each later return releases the
    // profile.
    const std::unique_ptr<CHoleProfile> profile(built);
    if (RevolveHoleProfile(built, sheet, out.body) != 1) return false;
    // The reader has to run before the entry search, which works on the two points it writes. On
    // failure, out may be partly filled and must not be used.
    if (!read(profile.get(), out.p1, out.p2)) return false;
    return FindHoleEntryFromAFSList(members, entryKinds.kinds, entryKinds.count, out.p1, out.p2, out.entry,
                                    out.direction) == 1;
}

// Kept apart from the measuring because a caller may have to adjust its values in between. It
// needs the entry and direction, so it is valid only after these have been found.
bool EndsAllowed(AFR_Lin_List& members, const MeasuredHole& hole) {
    return CheckBlindHoleEndFaces(members, hole.direction, hole.entry) == 1;
}

// Passes null through, so a builder can wrap its result without a test of its own.
CIfrWizardHole* WithToolBody(CIfrWizardHole* hole, const MOD_BODY& body) {
    if (hole != nullptr) hole->m_ToolBody = body;
    return hole;
}

}  // namespace

CIfrWizardHole* CCompHolesMgr::CreateSimpleHoleFromAFS(AFR_Lin_List& members) {
    if (members.num_entry() == 0 || members[0] == nullptr) return nullptr;
    // Only the first member is measured; further members of the list are not looked at.
    AFS* first = static_cast<AFS*>(members[0]);
    double HD = 0.0, T = 0.0;
    FRPosition entry;
    FRUnitVector direction;
    MOD_BODY body;
    if (GetSimpleHoleParamsFromAFS(first, first->get_axis(), HD, T, entry, direction, body) != 1) return nullptr;
    // The end face matters only for a blind feature. The check runs before a hole is allocated, so
    // a refusal has nothing to release.
    if (first->is_blind() == 1 && CheckBlindAFSEndFace(first, direction) != 1) return nullptr;
    CIfrWizardHole* hole = nullptr;
    if (IsStandardSizeMatchingOn()) {
        std::wstring size;
        int type = 0, fit = 0;
        double AA = 0.0;
        // The end condition is 0 here and in the other builders from form features, as they have
        // no caller's value to pass on.
        hole = CreateHWHoleFromStandard(entry, direction, 0, HD, T, AA, size, type, fit);
    }
    // Covers both matching switched off and no standard size found.
    if (hole == nullptr) hole = new CIfrSimpleHole(entry, direction, 0, HD, T);
    FinishHoleFromAFS(hole, first, body);
    return hole;
}

CIfrWizardHole* CCompHolesMgr::CreateTaperedHoleFromAFS(AFR_Lin_List& members) {
    if (members.num_entry() == 0 || members[0] == nullptr) return nullptr;
    // The reader gives the far diameter first but the constructor takes the entry diameter first,
    // so the order is turned round in the call below.
    double farDiameter = 0.0, entryDiameter = 0.0, depth = 0.0;
    FRPosition entry;
    FRUnitVector direction;
    MOD_BODY body;
    if (GetTaperedHoleParamsFromAFSList(members, static_cast<AFS*>(members[0])->get_axis(), farDiameter,
                                        entryDiameter, depth, entry, direction, body) != 1)
        return nullptr;
    return WithToolBody(new CIfrTaperedHole(entry, direction, 0, entryDiameter, farDiameter, depth), body);
}

CIfrWizardHole* CCompHolesMgr::CreateCounterBoredHoleFromAFS(AFR_Lin_List& members) {
    if (members.num_entry() == 0 || members[0] == nullptr) return nullptr;
    double HD = 0.0, T = 0.0, BT = 0.0, BD = 0.0;
    // This kind has a reader that works on the member list and also supplies entry and body, so no
    // profile is built. The structure is used to share the end check, and p1 and p2 keep their
    // initial state.
    MeasuredHole m;
    // The end check comes second in the condition because it uses the direction and entry that a
    // successful reader has just written.
    if (GetCounterboreHoleParamsFromAFSList(members, static_cast<AFS*>(members[0])->get_axis(), HD, T, BT, BD, m.entry,
                                            m.direction, m.body) != 1 ||
        !EndsAllowed(members, m))
        return nullptr;
    CIfrWizardHole* hole = nullptr;
    if (IsStandardSizeMatchingOn()) {
        std::wstring size;
        int type = 0, fit = 0;
        double AA = 0.0;
        hole = CreateHWTapOrCBoreFromStandard(m.entry, m.direction, 0, BD, BT, HD, T, AA, size, type, fit);
    }
    if (hole == nullptr) hole = new CIfrCounterBoredHole(m.entry, m.direction, 0, HD, T, BD, BT);
    return WithToolBody(hole, m.body);
}

CIfrWizardHole* CCompHolesMgr::CreateCounterSunkHoleFromAFS(AFR_Lin_List& members) {
    double T = 0.0, HD = 0.0, SA = 0.0, SD = 0.0;
    MeasuredHole m;
    // The lambda writes its results into the locals above by reference. It is called only during
    // MeasureFromProfile, while they are alive.
    const auto read = [&](CHoleProfile* profile, FRPosition& p1, FRPosition& p2) {
        return GetCounterSunkHoleParamsFromProfile(profile, T, HD, SA, SD, p1, p2) == 1;
    };
    // Cylinders and cones both shape the profile, but the entry is sought on cones alone, since
    // the sink is what opens at the surface.
    if (!MeasureFromProfile(members, kBoth, read, kCones, m) || !EndsAllowed(members, m)) return nullptr;
    CIfrWizardHole* hole = nullptr;
    if (IsStandardSizeMatchingOn()) {
        std::wstring size;
        int type = 0, fit = 0;
        double F = 0.0, FSD = 0.0, FSA = 0.0, AA = 0.0;
        // The same order as in the builder from templates: the countersink first, then the drill
        // size, which matches on less. The zero values are steps this kind does not measure.
        hole = CreateHWCSinkFromStandard(m.entry, m.direction, 0, F, SD, SA, HD, T, FSD, FSA, AA, size, type, fit);
        if (hole == nullptr)
            hole = CreateHWHoleWithSinksFromStandard(m.entry, m.direction, 0, SD, SA, HD, T, AA, FSD, FSA, size, type,
                                                     fit);
    }
    if (hole == nullptr) hole = new CIfrCounterSunkHole(m.entry, m.direction, 0, HD, T, SD, SA);
    return WithToolBody(hole, m.body);
}

CIfrWizardHole* CCompHolesMgr::CreateCounterDrilledHoleFromAFS(AFR_Lin_List& members) {
    double T = 0.0, HD = 0.0, BT = 0.0, BD = 0.0, USA = 0.0;
    MeasuredHole m;
    const auto read = [&](CHoleProfile* profile, FRPosition& p1, FRPosition& p2) {
        return GetCounterDrilledHoleParamsFromProfile(profile, T, HD, BT, BD, USA, p1, p2) == 1;
    };
    if (!MeasureFromProfile(members, kBoth, read, kCylinders, m)) return nullptr;
    // The orientation depends on where the entry lies relative to the two axis points, so it
    // follows the measuring. It must precede the constructor, which takes the values as they then
    // are.
    OrientCounterDrilledParams(m.p1, m.p2, m.entry, HD, BD, T, BT, USA);
    if (!EndsAllowed(members, m)) return nullptr;
    // No standard size is tried for this kind from form features, so the measured values are used
    // directly.
    return WithToolBody(new CIfrCounterDrilledHole(m.entry, m.direction, 0, HD, T, BD, BT, USA), m.body);
}

CIfrWizardHole* CCompHolesMgr::CreateSimpleDrilledHoleFromAFS(AFR_Lin_List& members) {
    double T = 0.0, HD = 0.0, AA = 0.0;
    MeasuredHole m;
    const auto read = [&](CHoleProfile* profile, FRPosition& p1, FRPosition& p2) {
        return GetSimpleDrilledHoleParamsFromProfile(profile, T, HD, AA, p1, p2) == 1;
    };
    // Here the entry is sought on cylinders only: the cone of this kind is the drilled tip at the
    // bottom, not the opening.
    if (!MeasureFromProfile(members, kBoth, read, kCylinders, m) || !EndsAllowed(members, m)) return nullptr;
    CIfrWizardHole* hole = nullptr;
    if (IsStandardSizeMatchingOn()) {
        std::wstring size;
        int type = 0, fit = 0;
        // AA is measured and carried into the hole, while the look-up goes by HD.
        hole = CreateHWHoleFromStandard(m.entry, m.direction, 0, HD, T, AA, size, type, fit);
    }
    if (hole == nullptr) hole = new CIfrSimpleDrilledHole(m.entry, m.direction, 0, HD, T, AA);
    return WithToolBody(hole, m.body);
}

CIfrWizardHole* CCompHolesMgr::CreateTaperDrilledHoleFromAFS(AFR_Lin_List& members) {
    double CT = 0.0, CD = 0.0, HD = 0.0, AA = 0.0;
    MeasuredHole m;
    const auto read = [&](CHoleProfile* profile, FRPosition& p1, FRPosition& p2) {
        return GetTaperedDrilledHoleParamsFromProfile(profile, CT, CD, HD, AA, p1, p2) == 1;
    };
    // This kind has cones only, both in its wall and at its tip, so cylinders are left out of the
    // profile and of the entry search.
    if (!MeasureFromProfile(members, kCones, read, kCones, m) || !EndsAllowed(members, m)) return nullptr;
    // The reader fills CT first, the constructor wants CD, HD, CT. The compiler cannot catch a
    // mix-up between doubles.
    return WithToolBody(new CIfrTaperDrilledHole(m.entry, m.direction, 0, CD, HD, CT, AA), m.body);
}

CIfrWizardHole* CCompHolesMgr::CreateCBoredDrilledHoleFromAFS(AFR_Lin_List& members) {
    double T = 0.0, HD = 0.0, BT = 0.0, BD = 0.0, AA = 0.0;
    MeasuredHole m;
    const auto read = [&](CHoleProfile* profile, FRPosition& p1, FRPosition& p2) {
        return GetCounterBoredDrilledHoleParamsFromProfile(profile, T, HD, BT, BD, AA, p1, p2) == 1;
    };
    // The tip's cone belongs to the profile but must not be taken for the entry, so the entry
    // search is limited to cylinders.
    if (!MeasureFromProfile(members, kBoth, read, kCylinders, m) || !EndsAllowed(members, m)) return nullptr;
    CIfrWizardHole* hole = nullptr;
    if (IsStandardSizeMatchingOn()) {
        std::wstring size;
        int type = 0, fit = 0;
        // Receives the measured AA, unlike the counterbored hole without a drilled tip, which
        // passes zero.
        hole = CreateHWTapOrCBoreFromStandard(m.entry, m.direction, 0, BD, BT, HD, T, AA, size, type, fit);
    }
    if (hole == nullptr) hole = new CIfrCBoredDrilledHole(m.entry, m.direction, 0, HD, T, BD, BT, AA);
    return WithToolBody(hole, m.body);
}

CIfrWizardHole* CCompHolesMgr::CreateCounterSunkDrillHoleFromAFS(AFR_Lin_List& members) {
    double T = 0.0, HD = 0.0, SA = 0.0, SD = 0.0, AA = 0.0;
    MeasuredHole m;
    const auto read = [&](CHoleProfile* profile, FRPosition& p1, FRPosition& p2) {
        return GetCounterSunkDrilledHoleParamsFromProfile(profile, T, HD, SA, SD, AA, p1, p2) == 1;
    };
    // The entry search goes through cones, as for the countersunk hole. The tip is a cone too, so
    // the two axis points are what the search has to tell them apart.
    if (!MeasureFromProfile(members, kBoth, read, kCones, m) || !EndsAllowed(members, m)) return nullptr;
    CIfrWizardHole* hole = nullptr;
    if (IsStandardSizeMatchingOn()) {
        std::wstring size;
        int type = 0, fit = 0;
        double F = 0.0, FSD = 0.0, FSA = 0.0;
        // F, FSD and FSA stay zero because the reader does not measure them; AA is measured and
        // passed on.
        hole = CreateHWCSinkFromStandard(m.entry, m.direction, 0, F, SD, SA, HD, T, FSD, FSA, AA, size, type, fit);
        if (hole == nullptr)
            hole = CreateHWHoleWithSinksFromStandard(m.entry, m.direction, 0, SD, SA, HD, T, AA, FSD, FSA, size, type,
                                                     fit);
    }
    if (hole == nullptr) hole = new CIfrCounterSunkDrillHole(m.entry, m.direction, 0, HD, T, SD, SA, AA);
    return WithToolBody(hole, m.body);
}

CIfrWizardHole* CCompHolesMgr::CreateCDrilledDrilledHoleFromAFS(AFR_Lin_List& members) {
    double T = 0.0, HD = 0.0, BT = 0.0, BD = 0.0, AA = 0.0, USA = 0.0;
    MeasuredHole m;
    const auto read = [&](CHoleProfile* profile, FRPosition& p1, FRPosition& p2) {
        return GetCounterDrilledDrilledHoleParamsFromProfile(profile, T, HD, BT, BD, AA, USA, p1, p2) == 1;
    };
    if (!MeasureFromProfile(members, kBoth, read, kCylinders, m) || !EndsAllowed(members, m)) return nullptr;
    // The reader ends with AA, USA and the constructor with USA, AA. Keep the two orders apart
    // when changing either call.
    return WithToolBody(new CIfrCDrilledDrilledHole(m.entry, m.direction, 0, HD, T, BD, BT, USA, AA), m.body);
}

// The last step of the simple hole builder, which has one feature to take the extents from.
// Without that feature the extents stay as they are, but body and origin mark are still set.
void CCompHolesMgr::FinishHoleFromAFS(CIfrWizardHole* hole, AFS* first, const MOD_BODY& holeBody) {
    if (hole == nullptr) return;
    if (first != nullptr) {
        // The feature's two centroids serve as the extents, one point each.
        hole->SetLowerExtent({first->get_centroid1()});
        hole->SetUpperExtent({first->get_centroid2()});
    }
    hole->m_ToolBody = holeBody;
    hole->SetFromAtomicFeature(1);
}

// ---- standard sizes ----

namespace {

/// Runs a look-up that writes a size name; 1 when it found one with a name.
template <typename LookUp>
bool Found(LookUp lookUp, std::wstring& sizeName) {
    // The database writes a CString while the holes keep a wide string, so the name is converted
    // here in one place.
    CString size;
    // A hit without a name counts as a miss, since a standard hole is identified by its size name.
    // On a miss sizeName is left as it was.
    if (lookUp(size) != 1 || size.IsEmpty()) return false;
    sizeName = size.str();
    return true;
}

/// Whether a tapped hole of tap drill D with a thread of diameter BD over depth B cuts the
/// measured hole. The host cuts a tapped hole's drill alone and marks its thread cosmetic, so a
/// bore wider than the drill is material the tap would leave in the part.
bool TapCutsMeasuredHole(double BD, double B, double D) { return !(B > FR_RESABS && BD > D + FR_RESABS); }

}  // namespace

CIfrWizardHole* CCompHolesMgr::CreateHWHoleFromStandard(const FRPosition& p, const FRUnitVector& d, int end, double& D,
                                                        double& T, double& AA, std::wstring& sizeName,
                                                        int& typeConstant, int& fitClass) {
    // The null test stands first in the condition, so the look-up never runs without a database.
    CHoleWizardDb* db = Database();
    if (db == nullptr ||
        !Found([&](CString& size) { return db->FindStandardDrillSize(D, size, fitClass, typeConstant); }, sizeName))
        return nullptr;
    // The look-up takes fit class before type, the constructor type before fit class. Both are
    // integers, so a swap would go unnoticed.
    return new CIfrHWHole(p, d, end, sizeName, typeConstant, fitClass, D, T, AA);
}

CIfrWizardHole* CCompHolesMgr::CreateHWHoleWithSinksFromStandard(const FRPosition& p, const FRUnitVector& d, int end,
                                                                 double& NSD, double& NSA, double& D, double& T,
                                                                 double& AA, double& FSD, double& FSA,
                                                                 std::wstring& sizeName, int& typeConstant,
                                                                 int& fitClass) {
    // Only the drill diameter is matched. The sinks are carried over as measured, so a hit says
    // nothing about whether they are of a standard size.
    CHoleWizardDb* db = Database();
    if (db == nullptr ||
        !Found([&](CString& size) { return db->FindStandardDrillSize(D, size, fitClass, typeConstant); }, sizeName))
        return nullptr;
    return new CIfrHWHole(p, d, end, sizeName, typeConstant, fitClass, NSD, NSA, D, T, AA, FSD, FSA);
}

CIfrWizardHole* CCompHolesMgr::CreateHWCBoreFromStandard(const FRPosition& p, const FRUnitVector& d, int end,
                                                         double& BD, double& B, double& D, double& T, double& AA,
                                                         std::wstring& sizeName, int& typeConstant, int& fitClass) {
    // Hole diameter, bore diameter and bore depth are handed to the look-up together; T and AA are
    // not and go into the hole as measured.
    CHoleWizardDb* db = Database();
    if (db == nullptr ||
        !Found([&](CString& size) { return db->FindStandardCounterbore(D, BD, B, size, fitClass, typeConstant); },
               sizeName))
        return nullptr;
    return new CIfrHWCBore(p, d, end, sizeName, typeConstant, fitClass, BD, B, D, T, AA);
}

CIfrWizardHole* CCompHolesMgr::CreateHWCBoreWithSinksFromStandard(const FRPosition& p, const FRUnitVector& d, int end,
                                                                  double& NSD, double& NSA, double& BD, double& B,
                                                                  double& USD, double& USA, double& D, double& T,
                                                                  double& FSD, double& FSA, double& AA,
                                                                  std::wstring& sizeName, int& typeConstant,
                                                                  int& fitClass) {
    // Matches the same three values as the bore without sinks. The near, under and far sinks have
    // no part in the match.
    CHoleWizardDb* db = Database();
    if (db == nullptr ||
        !Found([&](CString& size) { return db->FindStandardCounterbore(D, BD, B, size, fitClass, typeConstant); },
               sizeName))
        return nullptr;
    return new CIfrHWCBore(p, d, end, sizeName, typeConstant, fitClass, NSD, NSA, BD, B, USD, USA, D, T, FSD, FSA, AA);
}

// Looks up a countersink by D, SD and SA. F, the depth and the far sink are passed on unmatched,
// which is why callers may leave them zero or put a bore depth in F.
CIfrWizardHole* CCompHolesMgr::CreateHWCSinkFromStandard(const FRPosition& p, const FRUnitVector& d, int end,
                                                         double& F, double& SD, double& SA, double& D, double& T,
                                                         double& FSD, double& FSA, double& AA, std::wstring& sizeName,
                                                         int& typeConstant, int& fitClass) {
    CHoleWizardDb* db = Database();
    if (db == nullptr ||
        !Found([&](CString& size) { return db->FindStandardCountersink(D, SD, SA, size, fitClass, typeConstant); },
               sizeName))
        return nullptr;
    return new CIfrHWCSink(p, d, end, sizeName, typeConstant, fitClass, F, SD, SA, D, T, FSD, FSA, AA);
}

CIfrWizardHole* CCompHolesMgr::CreateHWTapOrCBoreFromStandard(const FRPosition& p, const FRUnitVector& d, int end,
                                                              double& BD, double& B, double& D, double& T, double& AA,
                                                              std::wstring& sizeName, int& typeConstant,
                                                              int& fitClass) {
    // Order of choice: an exact tap, then a counterbore if the tap matched on the thread diameter
    // only, then that looser tap. Without a tap, only the counterbore remains.
    CHoleWizardDb* db = Database();
    int pitchFlag = 0;
    // The geometric test comes before the look-up, so a bore wider than the drill goes to the
    // counterbore even if a tap of that size exists. A missing database takes the same path and
    // ends in null there.
    if (db == nullptr || !TapCutsMeasuredHole(BD, B, D) ||
        !Found([&](CString& size) { return db->FindStandardTap(D, BD, size, typeConstant, pitchFlag); }, sizeName))
        return CreateHWCBoreFromStandard(p, d, end, BD, B, D, T, AA, sizeName, typeConstant, fitClass);
    // A zero flag needs no comparison with counterbores. The tap look-up gives no fit class, and
    // the tap hole does not take one.
    if (pitchFlag == 0) return new CIfrHWTap(p, d, end, sizeName, typeConstant, BD, B, D, T, AA, 0, 0, 0);
    // Only the thread diameter matched: a standard counterbore of the same dimensions wins.
    const std::wstring tapSize = sizeName;
    // Saved because the counterbore look-up is handed the same variable and may write to it.
    const int tapType = typeConstant;
    // Keeps the tap's name from being mistaken for the result of the counterbore look-up.
    sizeName.clear();
    if (CIfrWizardHole* bore = CreateHWCBoreFromStandard(p, d, end, BD, B, D, T, AA, sizeName, typeConstant, fitClass))
        return bore;
    // The caller gets name and type back by reference, so they have to describe the tap that is
    // returned after all.
    sizeName = tapSize;
    typeConstant = tapType;
    return new CIfrHWTap(p, d, end, tapSize, tapType, BD, B, D, T, AA, 0, 0, 0);
}

CIfrWizardHole* CCompHolesMgr::CreateHWTapOrCBoreWithSinksFromStandard(const FRPosition& p, const FRUnitVector& d,
                                                                       int end, double& NSD, double& NSA, double& BD,
                                                                       double& B, double& D, double& T, double& FSD,
                                                                       double& FSA, double& AA, std::wstring& sizeName,
                                                                       int& typeConstant, int& fitClass) {
    CHoleWizardDb* db = Database();
    // The templates served here have no under sink, but the counterbore builder expects these
    // values, so zeros are passed.
    double USD = 0.0, USA = 0.0;
    int pitchFlag = 0;
    // The same test and order of choice as for holes without sinks; keep the two methods in step.
    if (db == nullptr || !TapCutsMeasuredHole(BD, B, D) ||
        !Found([&](CString& size) { return db->FindStandardTap(D, BD, size, typeConstant, pitchFlag); }, sizeName))
        return CreateHWCBoreWithSinksFromStandard(p, d, end, NSD, NSA, BD, B, USD, USA, D, T, FSD, FSA, AA, sizeName,
                                                  typeConstant, fitClass);
    if (pitchFlag == 0)
        return new CIfrHWTap(p, d, end, sizeName, typeConstant, BD, NSD, NSA, B, D, T, FSD, FSA, AA, 0, 0, 0);
    const std::wstring tapSize = sizeName;
    const int tapType = typeConstant;
    // Name and type are saved, cleared and, if no counterbore fits, put back, so that the caller's
    // variables agree with the returned hole.
    sizeName.clear();
    if (CIfrWizardHole* bore = CreateHWCBoreWithSinksFromStandard(p, d, end, NSD, NSA, BD, B, USD, USA, D, T, FSD, FSA,
                                                                  AA, sizeName, typeConstant, fitClass))
        return bore;
    sizeName = tapSize;
    typeConstant = tapType;
    return new CIfrHWTap(p, d, end, tapSize, tapType, BD, NSD, NSA, B, D, T, FSD, FSA, AA, 0, 0, 0);
}

CIfrWizardHole* CCompHolesMgr::CreateHWPipeTapFromStandard(const FRPosition& p, const FRUnitVector& d, int end,
                                                           double& NSD, double& NSA, double& SD, double& S, double& D,
                                                           double& T, double& FSD, double& FSA, double& AA,
                                                           std::wstring& sizeName, int& typeConstant) {
    // The drill diameter D and the diameter SD are matched together. SD serves the look-up only;
    // the hole is built from the size name, the depths and the remaining measured values.
    CHoleWizardDb* db = Database();
    if (db == nullptr ||
        !Found([&](CString& size) { return db->FindStandardPipeTap(D, SD, size, typeConstant); }, sizeName))
        return nullptr;
    return new CIfrHWPipeTap(p, d, end, sizeName, typeConstant, NSD, NSA, S, D, T, FSD, FSA, AA, 0);
}
