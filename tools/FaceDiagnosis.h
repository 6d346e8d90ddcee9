// The diagnosis of korvath recognize --diagnose: of each face of the imported solid that the
// rebuilt part leaves in its imported body, what the engine's own recognisers make of it with
// their face diagnosis on. The faces are asked of the engine's local fillet, chamfer and hole
// recognition, as a user would select them, at the engine's own limits. A face the engine finds
// to be a fillet, a chamfer or a hole stayed in the body for a later reason: where the run's
// chamfer and fillet suppression had a blend on it, what the suppression did (why it left the
// blend in the body, or that it took it out and the blend was not made again); a face it finds
// none of comes with the keys of why not ("CFL_FILLET_PLANE_FACE", "ZPK_SPLINE_FACE", ...),
// where the recogniser gives one. The suppression's word is kept only while the run keeps an
// enginestandin::BlendSuppressionRecord.
#pragma once

#include "platform/host/HostController.h"

#include <optional>
#include <string>
#include <vector>

namespace korvathtools {

/// What the engine makes of one face left in the imported body.
struct FaceDiagnosis {
    int index = 0;           ///< in the face map's order, from 1
    std::string surface;     ///< "plane", "cylinder", "cone", "sphere", "torus" or "freeform"
    std::string feature;     ///< the Imported feature that keeps it
    /// What the engine finds the face to be ("fillet", "chamfer", "hole"); empty when none.
    std::vector<std::string> foundAs;
    /// Per recogniser that found nothing, its name and key (empty when it gave none), in the
    /// order fillet, chamfer, hole.
    std::vector<std::pair<std::string, std::string>> refused;
    /// What the run's chamfer and fillet suppression did with a blend on the face: why it left
    /// it in the body, or empty where it took it out; none where it had no blend there.
    std::optional<std::string> suppression;
};

/// The faces of the imported part that the face map puts on an Imported feature of the rebuilt
/// part, each with what the engine makes of it, in the face map's order; false, with the
/// reason in why, when the imported body cannot be asked. The face map must be in the host.
bool DiagnoseImportedFaces(const hoststandin::HostController& host, const std::wstring& importedTitle,
                           const std::wstring& rebuiltTitle, std::vector<FaceDiagnosis>& faces, std::string& why);

/// The diagnosis as korvath prints it: a heading with how many faces stayed of how many, then
/// a line a face.
std::string DescribeDiagnosis(const std::vector<FaceDiagnosis>& faces, int importedFaces);

}  // namespace korvathtools
