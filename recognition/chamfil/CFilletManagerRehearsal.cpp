// CFilletManager: the check, before the suppressed body is handed on, that every chamfer and
// fillet entry can be made again on it, in a scratch part; the control radius of a variable
// fillet found again when the one read does not give the part back; and the chains left in the
// body when an entry cannot be made.
#include "recognition/chamfil/CFilletManager.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CVRFilletEdgeData.h"
#include "features/CflFilletFeatureVR.h"
#include "features/KVFeature.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IZanthec.h"
#include "recognition/automatic/detail/DocumentAccess.h"
#include "recognition/automatic/detail/ScratchCreation.h"
#include "recognition/interactive/CInteractiveFeature.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace automaticdetail;

namespace {

constexpr double kRehearsalTolerance = 1e-7;
/// The search for a control radius: its first step (relative to the radius read), the volume
/// it settles for (relative), its steps, and how far from the radius read it may go (relative).
constexpr double kFitFirstStep = 1e-3;
constexpr double kFitTolerance = 1e-10;
constexpr int kFitSteps = 6;
constexpr double kFitRange = 0.01;
/// How far the mass properties of a part rebuilt with a fitted radius may lie from the
/// original's (relative to its size, its volume, area and mass, and its largest moment).
constexpr double kShapeTolerance = 1e-8;

bool VolumeComesBack(double rebuilt, double volume) {
    return std::fabs(rebuilt - volume) <= kRehearsalTolerance * std::fabs(volume);
}

/// The entries made again, in creation order, in a scratch part that holds the suppressed body.
struct Rehearsal {
    KVDocument& document;
    IZanthec& host;
    const MOD_BODY& suppressed;
    const std::vector<KVFeature*>& entries;

    /// Appends to failed the entries the host refused; rebuilt is the scratch part's volume, and
    /// made (when asked) a copy of its body. False when no scratch part could be made.
    bool Run(std::vector<KVFeature*>& failed, double& rebuilt, MOD_BODY* made = nullptr) const {
        return CreateInScratchPart(document, host, suppressed, entries, failed, rebuilt, made);
    }
};

/// The one edge record among the entries whose radius runs through a control point, or null
/// when there is none or more than one: a single radius is what one volume can settle.
CVRFilletEdgeData* OnlyControlRecord(const std::vector<KVFeature*>& entries) {
    CVRFilletEdgeData* found = nullptr;
    int count = 0;
    for (KVFeature* entry : entries) {
        auto* interactive = dynamic_cast<CInteractiveFeature*>(entry);
        if (interactive == nullptr) continue;
        CObList& objects = interactive->GetFeatureList();
        for (POSITION at = objects.GetHeadPosition(); at != nullptr;) {
            auto* fillet = dynamic_cast<CflFilletFeatureVR*>(static_cast<CObject*>(objects.GetNext(at)));
            if (fillet == nullptr) continue;
            AFR_Lin_List& records = fillet->GetEdgeRecords();
            std::vector<const CVRFilletEdgeData*> all;
            for (int i = 0; i < records.num_entry(); ++i) all.push_back(static_cast<CVRFilletEdgeData*>(records[i]));
            if (CflFilletFeatureVR::ControlRadii(all).empty()) continue;
            count += records.num_entry();
            if (records.num_entry() > 0) found = static_cast<CVRFilletEdgeData*>(records[0]);
        }
    }
    return count == 1 ? found : nullptr;
}

/// Whether the rebuilt body is the original as far as its mass properties tell: the same area,
/// centre of mass and moments as well as the same volume, which a radius law of another shape
/// could match alone.
bool SameShape(const MOD_BODY& rebuilt, const MOD_BODY& original) {
    double mine[12] = {};
    double theirs[12] = {};
    if (rebuilt.isNULL() || original.isNULL() || FAILED(rebuilt.data()->GetMassProperties(1.0, mine)) ||
        FAILED(original.data()->GetMassProperties(1.0, theirs)))
        return false;
    const auto close = [](double a, double b, double scale) { return std::fabs(a - b) <= kShapeTolerance * scale; };
    const double size = std::cbrt(std::fabs(theirs[3]));
    const double moment = std::max({std::fabs(theirs[6]), std::fabs(theirs[7]), std::fabs(theirs[8])});
    for (int i = 0; i < 3; ++i)
        if (!close(mine[i], theirs[i], size)) return false;
    for (int i = 3; i < 6; ++i)
        if (!close(mine[i], theirs[i], std::fabs(theirs[i]))) return false;
    for (int i = 6; i < 12; ++i)
        if (!close(mine[i], theirs[i], moment)) return false;
    return true;
}

/// The host makes a radius law through a control point as a surface that runs a few
/// micrometres off the control radius there, so the radius read off the part's cross-section
/// is that much off the one the part was made with, and a fillet made with it does not give
/// the part back. The one control radius is found again from the volume it gives (a secant
/// search from the radius read), and kept when the rebuilt part then has the original's faces.
bool FitControlRadius(const Rehearsal& rehearsal, const MOD_BODY& original, double volume, double firstVolume) {
    CVRFilletEdgeData* record = OnlyControlRecord(rehearsal.entries);
    if (record == nullptr) return false;
    const double read = record->m_Radii[1];
    double previous = read;
    double previousError = firstVolume - volume;
    double radius = read * (1.0 + kFitFirstStep);
    // The nearest the search came, for a volume that stops short of the tolerance it aims at
    // but within the one the check asks.
    double best = read;
    double bestError = previousError;
    MOD_BODY bestMade;
    for (int step = 0; step < kFitSteps; ++step) {
        record->m_Radii[1] = radius;
        std::vector<KVFeature*> failed;
        double rebuilt = 0.0;
        MOD_BODY made;
        if (!rehearsal.Run(failed, rebuilt, &made) || !failed.empty()) break;
        const double error = rebuilt - volume;
        if (std::fabs(error) < std::fabs(bestError)) {
            best = radius;
            bestError = error;
            bestMade = made;
        }
        if (std::fabs(error) <= kFitTolerance * std::fabs(volume) || error == previousError) break;
        const double next = radius - error * (radius - previous) / (error - previousError);
        previous = radius;
        previousError = error;
        radius = next;
        if (!(std::fabs(radius - read) <= kFitRange * read)) break;
    }
    if (best != read && VolumeComesBack(volume + bestError, volume) && SameShape(bestMade, original)) {
        record->m_Radii[1] = best;
        return true;
    }
    record->m_Radii[1] = read;
    return false;
}

}  // namespace

std::vector<KVFeature*> CFilletManager::GetConstructedEntries() const {
    std::vector<KVFeature*> entries;
    KVDocument* document = m_pDocument != nullptr ? m_pDocument : GetActiveKVDocument();
    if (document == nullptr) return entries;
    CObList& list = CommonFeatureList(*document);
    for (POSITION at = list.GetHeadPosition(); at != nullptr;) {
        auto* feature = static_cast<KVFeature*>(list.GetNext(at));
        for (const auto& constructed : m_Constructed)
            if (constructed.first == feature) {
                entries.push_back(feature);
                break;
            }
    }
    return entries;
}

bool RehearseChamfilEntries(const MOD_BODY& suppressed, const std::vector<KVFeature*>& entries, double& rebuilt) {
    rebuilt = 0.0;
    KVDocument* document = GetActiveKVDocument();
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (document == nullptr || host == nullptr || suppressed.isNULL()) return false;
    Rehearsal rehearsal{*document, *host, suppressed, entries};
    std::vector<KVFeature*> failed;
    return rehearsal.Run(failed, rebuilt) && failed.empty();
}

int CFilletManager::RehearseCreation(const MOD_BODY& suppressed, double volume, std::vector<KVFeature*>& failed,
                                     const MOD_BODY& original) {
    KVDocument* document = m_pDocument != nullptr ? m_pDocument : GetActiveKVDocument();
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (document == nullptr || host == nullptr || suppressed.isNULL()) return 0;
    const std::vector<KVFeature*> entries = GetConstructedEntries();
    if (entries.empty()) return 1;

    Rehearsal rehearsal{*document, *host, suppressed, entries};
    double rebuilt = 0.0;
    if (!rehearsal.Run(failed, rebuilt)) return 0;
    if (!failed.empty() || VolumeComesBack(rebuilt, volume)) return 1;
    if (original.notNULL() && FitControlRadius(rehearsal, original, volume, rebuilt)) return 1;
    failed = entries;
    return 1;
}
