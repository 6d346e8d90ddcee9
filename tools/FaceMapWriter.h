// The face map of korvath recognize --face-map. The recognition API ends with the creation of
// the features and hands the host no face map; as the add-in does after creation, the imported
// body is compared with the rebuilt one face by face through the engine's body comparison and
// the pairs of matching faces (same, then modified) are handed to the host. The file holds the
// host's face map: a tab-separated row per face of the imported solid, in OpenCASCADE's order
// of its faces: its index (from 1), its STEP name (or "-"), and the name and type of the rebuilt
// feature that carries it (or "-" and "-" when no face of the rebuilt part matches it); a face
// left in the imported body shows its Imported feature.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace.h"
#include "tools/RebuildVerdict.h"

#include <filesystem>
#include <string>
#include <vector>

namespace korvathtools {

/// The faces of the body, in the order it gives them.
std::vector<CComPtr<IFace>> FacesOf(IBody2* body);

/// Hands the host the face map between the imported part and the rebuilt part; false, with the
/// reason in why, when a body is missing or the host refuses the map. compared, when given,
/// receives what the comparison found.
bool MapFaces(hoststandin::HostController& host, const std::wstring& importedTitle, const std::wstring& rebuiltTitle,
              std::string& why, FaceComparison* compared = nullptr);

/// Writes the host's face map between the imported part and the rebuilt one to file, through a
/// temporary file; false, with the reason in why, when it cannot be written (the file is then
/// as it was).
bool WriteFaceMap(const hoststandin::HostController& host, const std::wstring& importedTitle,
                  const std::wstring& rebuiltTitle, const std::filesystem::path& file, std::string& why);

}  // namespace korvathtools
