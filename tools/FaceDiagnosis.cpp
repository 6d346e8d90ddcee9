// The diagnosis of the faces left in the imported body: the engine's local recognisers asked
// of them with their face diagnosis on.
#include "tools/FaceDiagnosis.h"

#include "tools/FaceMapWriter.h"

#include "modeler/AFRList.h"
#include "platform/com/CComPtr.h"
#include "platform/engine/BlendDiagnosis.h"
#include "platform/engine/CflEngine.h"
#include "platform/engine/FRFaceDiagnosisInfo.h"
#include "platform/engine/FRHoleControls.h"
#include "platform/engine/FRHoleFeature.h"
#include "platform/engine/FRHoleRecognition.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/windows/TextConversion.h"

#include <cstddef>
#include <sstream>

namespace korvathtools {

namespace {

// Asks the engine's local fillet, chamfer and hole recognition about the faces still carried by
// Imported features, and words the answers as text. DiagnoseImportedFaces picks those faces from
// the host's face map rows and fills out and left in step, so position i means the same face in
// both. Ask then runs one recogniser and leaves its answers in found and keys, which note copies
// into the results before the next recogniser overwrites them. DescribeDiagnosis formats the
// finished list. The face map has to be in the host beforehand, since its rows choose the faces.
std::string SurfaceOf(IFace* face) {
    CComPtr<ISurface> surface;
    if (face->GetSurface(&surface) != S_OK || !surface) return "freeform";
    const auto is = [&](HRESULT (ISurface::*query)(SHORT*)) {
        SHORT answer = 0;
        return (surface.p->*query)(&answer) == S_OK && answer != 0;
    };
    if (is(&ISurface::IsPlane)) return "plane";
    if (is(&ISurface::IsCylinder)) return "cylinder";
    if (is(&ISurface::IsCone)) return "cone";
    if (is(&ISurface::IsSphere)) return "sphere";
    if (is(&ISurface::IsTorus)) return "torus";
    return "freeform";
}

/// The face's place among the faces asked; -1 when it is none of them.
int PlaceOf(const std::vector<CComPtr<IFace>>& asked, IFace* face) {
    // Equality is that of MOD_FACE, not of the interface pointers, and the first match wins.
    const MOD_FACE wanted(face);
    for (std::size_t i = 0; i < asked.size(); ++i)
        if (MOD_FACE(asked[i].p) == wanted) return static_cast<int>(i);
    return -1;
}

// The list carries plain pointers, so the CComPtr vector it is made from must outlive its use; Ask
// keeps its subset alive across the recogniser call.
AFRList<IFace*> ListOf(const std::vector<CComPtr<IFace>>& faces) {
    AFRList<IFace*> list;
    for (const CComPtr<IFace>& face : faces) list.push(face.p);
    return list;
}

/// The key the diagnosis gives each of the faces asked (empty where it gives none).
void ReadKeys(const FROutcome& outcome, const std::vector<CComPtr<IFace>>& asked, std::vector<std::string>& keys) {
    const FRErrorInfo* info = outcome.GetErrorInfo();
    // The cast below rests on this test: only kind 0 is read as FRFaceDiagnosisInfo, and any other
    // outcome leaves the keys empty.
    if (info == nullptr || info->GetKind() != 0) return;
    for (const FRFaceDiagnosisInfo::Entry& entry : static_cast<const FRFaceDiagnosisInfo*>(info)->GetFaceListDiagnosisMessMap())
        for (const MOD_FACE& face : entry.faces) {
            const int place = PlaceOf(asked, face.data());
            // The first message for a face is kept; a later entry for the same face, or one for a
            // face that was not asked, changes nothing.
            if (place >= 0 && keys[static_cast<std::size_t>(place)].empty()) keys[static_cast<std::size_t>(place)] = entry.message;
        }
}

/// One recogniser asked of the faces: found[i] when the face lies on what it found, else the
/// key of why not. The recogniser says why only when it finds nothing at all, so the faces it
/// found nothing on are asked again without the others; where it still finds something (a
/// hole found again from its floor, which is not one of its walls), each is asked on its own.
template <class Recognise>
void Ask(const std::vector<CComPtr<IFace>>& faces, Recognise&& recognise, std::vector<bool>& found,
         std::vector<std::string>& keys) {
    // Both results are resized and reset here, because the caller passes the same two vectors for
    // each recogniser.
    found.assign(faces.size(), false);
    keys.assign(faces.size(), std::string());
    // Runs the recogniser on the faces at the given places and tells whether it reported any face,
    // even one outside the subset. Positions are translated back: with places {2, 5}, a hit on the
    // second face of the subset has place 1 and sets found[5]. Keys are written only when nothing
    // was reported.
    const auto asked = [&](const std::vector<std::size_t>& places) {
        std::vector<CComPtr<IFace>> subset;
        for (std::size_t i : places) subset.push_back(faces[i]);
        bool any = false;
        const FROutcome outcome = recognise(ListOf(subset), [&](IFace* face) {
            any = true;
            const int place = PlaceOf(subset, face);
            if (place >= 0) found[places[static_cast<std::size_t>(place)]] = true;
        });
        if (any) return true;
        std::vector<std::string> subsetKeys(subset.size());
        ReadKeys(outcome, subset, subsetKeys);
        for (std::size_t k = 0; k < places.size(); ++k) keys[places[k]] = subsetKeys[k];
        return false;
    };
    std::vector<std::size_t> all(faces.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    // When the first pass reports nothing, it has already stored the keys for all the faces, so no
    // second pass is needed.
    if (all.empty() || !asked(all)) return;
    std::vector<std::size_t> rest;
    for (std::size_t i : all)
        if (!found[i]) rest.push_back(i);
    if (rest.empty() || !asked(rest)) return;
    // Faces the second pass has just found are skipped. For the others the return value counts,
    // not the reported face: a floor that brings back only the walls of its hole is still marked
    // as found. A call that reports nothing has stored this face's own key.
    for (std::size_t i : rest)
        if (!found[i] && asked({i})) found[i] = true;
}

}  // namespace

bool DiagnoseImportedFaces(const hoststandin::HostController& host, const std::wstring& importedTitle,
                           const std::wstring& rebuiltTitle, std::vector<FaceDiagnosis>& out, std::string& why) {
    // Cleared first, so each failure below returns an empty list.
    out.clear();
    const std::vector<hoststandin::FaceMapRow> rows = host.FaceMapRows(importedTitle, rebuiltTitle);
    CComPtr<IBody2> body = host.ImportedBody(importedTitle);
    if (!body || rows.empty()) {
        why = "the imported body or the face map is missing";
        return false;
    }
    const std::vector<CComPtr<IFace>> all = FacesOf(body);
    // Rows and faces are joined by position alone, so row.index - 1 is used as an index into all
    // only once both counts agree.
    if (all.size() != rows.size()) {
        why = "the imported body has " + std::to_string(all.size()) + " faces where the face map has " +
              std::to_string(rows.size());
        return false;
    }
    const std::vector<std::optional<std::string>> suppressed = enginestandin::WhyBlendsStayed(body);
    std::vector<CComPtr<IFace>> left;
    for (const hoststandin::FaceMapRow& row : rows)
        if (row.type == L"Imported") {
            left.push_back(all[static_cast<std::size_t>(row.index - 1)]);
            FaceDiagnosis face;
            face.index = row.index;
            // A list of another size cannot be matched by index; suppression then stays unset,
            // which is not the same as an empty string.
            if (suppressed.size() == rows.size()) face.suppression = suppressed[static_cast<std::size_t>(row.index - 1)];
            face.feature = winplatform::WideToUtf8(row.feature);
            face.surface = SurfaceOf(left.back().p);
            out.push_back(std::move(face));
        }

    std::vector<bool> found;
    std::vector<std::string> keys;
    // Each call adds one entry per face, to foundAs or to refused, so a face with an empty foundAs
    // ends up with three refusals.
    const auto note = [&](const char* kind) {
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (found[i]) out[i].foundAs.emplace_back(kind);
            else out[i].refused.emplace_back(kind, keys[i]);
        }
    };
    const CflInteractiveControls selectedOnly(0);
    // The fillets' and the chamfers' local recognition, each with its own controls.
    const auto blends = [&](auto controls, auto recogniseLocal) {
        controls.SetGenerateFaceDiagMessMapFlag(1);
        // The controls are copied into the returned closure because the parameter is gone by the
        // time Ask calls it; selectedOnly outlives the calls and can stay a reference.
        return [&selectedOnly, controls, recogniseLocal](const AFRList<IFace*>& faces, const auto& onFace) {
            AFRList<CflFeature*> features;
            const FROutcome outcome = recogniseLocal(faces, features, &controls, &selectedOnly);
            // A blend reports the single face in its feature data, read before the features are
            // deleted.
            for (int i = 0; i < features.num_entry(); ++i) onFace(features[i]->GetFeatureData()->GetFace().data());
            CflDeleteFeatures(features);
            return outcome;
        };
    };
    Ask(left, blends(CflFilletControls(), CflRecognizeFilletsLocal), found, keys);
    note("fillet");
    Ask(left, blends(CflChamferControls(), CflRecognizeChamfersLocal), found, keys);
    note("chamfer");
    Ask(left, [&](const AFRList<IFace*>& faces, const auto& onFace) {
        FRHoleRecognizerControls controls;
        controls.SetGenerateFaceDiagMessMapFlag(1);
        FRHoleInteractiveControls interactive;
        interactive.SetLocalPropagation(ZPK_NO_PROPAGATION);
        AFRList<FRHoleFeature*> features;
        const FROutcome outcome = FRHoleRecognizeLocalFeatures(faces, features, controls, interactive);
        for (int i = 0; i < features.num_entry(); ++i) {
            // A hole reports each of its shell faces, so one feature can account for several of
            // the faces asked.
            const AFRList<IFace*>& shell = features[i]->GetShellFaces();
            for (int k = 0; k < shell.num_entry(); ++k) onFace(shell[k]);
        }
        FRHoleDeleteFeatures(features);
        return outcome;
    }, found, keys);
    note("hole");
    return true;
}

std::string DescribeDiagnosis(const std::vector<FaceDiagnosis>& faces, int importedFaces) {
    std::ostringstream text;
    text << "Faces left in the imported body: " << faces.size() << " of " << importedFaces;
    if (!faces.empty()) text << " (what the engine's recognisers make of each, at their own limits)";
    text << '\n';
    for (const FaceDiagnosis& face : faces) {
        text << "  face " << face.index << " (" << face.surface << ", " << face.feature << "): ";
        if (!face.foundAs.empty()) {
            text << "the engine finds a";
            for (std::size_t i = 0; i < face.foundAs.size(); ++i)
                text << (i == 0 ? " " : " and a ") << face.foundAs[i];
            // Three cases follow: no value means no word from the suppression, an empty string
            // means the blend was taken out, and a filled one is the reason it stayed. Refusals by
            // the other recognisers are left out once one has found the face.
            text << " here: ";
            if (!face.suppression)
                text << "it stayed as it was not taken out of the body or not made again";
            else if (face.suppression->empty())
                text << "it was taken out of the body but not made again";
            else
                text << "it was not taken out of the body: " << *face.suppression;
        } else {
            // Reached only when no recogniser found the face. With a key for the fillet alone the
            // line ends "no fillet (CFL_FILLET_PLANE_FACE); no chamfer; no hole".
            for (std::size_t i = 0; i < face.refused.size(); ++i) {
                text << (i == 0 ? "" : "; ") << "no " << face.refused[i].first;
                if (!face.refused[i].second.empty()) text << " (" << face.refused[i].second << ")";
            }
        }
        text << '\n';
    }
    return text.str();
}

}  // namespace korvathtools
