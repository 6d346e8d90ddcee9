// CInteractiveFeature: the walls and thickness of a hem through the engine's rib recogniser,
// which reads the folded-back flange as a sheet wall: its two faces the rib's ends, the faces
// closing its edge the rib's shell.
#include "recognition/interactive/CInteractiveFeature.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "geometry/FRConstants.h"
#include "platform/engine/RfrRibs.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MILDefs.h"
#include "recognition/families/CRibsManager.h"

#include <vector>

namespace {

constexpr double kMaxHemRibThickness = 100.0;
constexpr double kMaxHemRibDraft = 0.5235987755983;

/// The rib controls of a hem wall: any sheet, walls drafted by up to pi/6, holed ends allowed,
/// walls that need not come off whole, read as sheet walls.
FRRibControls HemRibControls() {
    FRRibControls controls;
    controls.SetMaxAllowedRibThickness(kMaxHemRibThickness);
    controls.SetMaxAllowedDraftAngle(kMaxHemRibDraft);
    controls.SetConsiderEndFacesWithInternalLoops(1);
    controls.SetAllowAsymmetricSides(0);
    controls.SetComputeMaxThicknessFlag(0);
    controls.SetSuppressibleOnly(0);
    controls.SetSheetWallRibs(1);
    return controls;
}

/// The faces of the engine list as a face list, empty entries left out.
void CopyFaces(AFRList<IFace*>& from, MODENT_LIST& to) {
    // Null entries are dropped, so the copy can be shorter than the engine's list.
    to.clear();
    for (int i = 0; i < from.num_entry(); ++i)
        if (from[i] != nullptr) to.push(MOD_FACE(from[i]));
}

/// Releases the engine's ribs when the recognition ends, whichever way.
struct RibsReleased {
    AFRList<FRRibFeature*> ribs;
    ~RibsReleased() { RfrCleanupList(ribs); }
};

/// 0 plane, 1 cylinder, -1 neither: the host's surface questions, else the layer's type.
int SurfaceKindOf(const MOD_FACE& face) {
    // The host is asked first. The layer's type decides when the host gives no surface or says yes
    // to neither question, and there the whole cone family counts as a cylinder.
    CComPtr<ISurface> surface;
    if (SUCCEEDED(face.data()->GetSurface(&surface)) && surface) {
        SHORT answer = 0;
        if (SUCCEEDED(surface->IsPlane(&answer)) && answer != 0) return 0;
        answer = 0;
        if (SUCCEEDED(surface->IsCylinder(&answer)) && answer != 0) return 1;
    }
    switch (face.surf_type()) {
    case MIL_PLANE: return 0;
    case MIL_CONE_FAMILY: return 1;
    default: return -1;
    }
}

// A null face leaves the list empty instead of adding a null entry, so callers can tell by the
// count whether the face exists.
void SetSingle(MODENT_LIST& list, const MOD_FACE& face) {
    list.clear();
    if (face.notNULL()) list.push(face);
}

}  // namespace

// Finds the single rib that the hem faces form, takes its two ends as the hem's walls, and finds
// the bend or plane next to each. hemFaces[0] must be the selected wall, as it decides which end
// is selected and which is other. The face lists are written only on success, but thickness is
// already set once the rib has been read.
int CInteractiveFeature::RecognizeHemWallsAndThickness(MOD_BODY& body, MODENT_LIST& hemFaces, int wallFlag,
                                                       MODENT_LIST& selectedWall, MODENT_LIST& selectedCylindrical,
                                                       MODENT_LIST& selectedPlanar, MODENT_LIST& otherWall,
                                                       MODENT_LIST& otherCylindrical, MODENT_LIST& otherPlanar,
                                                       MODENT_LIST& shellFaces, double& thickness) {
    if (body.isNULL() || hemFaces.num_ents() == 0) return 0;
    AFRList<IFace*> faces;
    for (int i = 0; i < hemFaces.num_ents(); ++i) {
        const MOD_FACE face(hemFaces[i]);
        if (face.notNULL()) faces.add(static_cast<IFace*>(face.data()));
    }
    // The ribs are released on every return, so what is needed later has to be copied out of the
    // rib before then.
    RibsReleased found;
    RfrRecognizeRibsLocal(body.data(), faces, found.ribs, HemRibControls());
    // No rib, or more than one, leaves the hem's walls undecided and is refused.
    if (found.ribs.num_entry() != 1) return 0;
    FRRibFeature* rib = found.ribs[0];
    KVDocument* document = GetActiveKVDocument();
    CRibsManager* ribs = document != nullptr ? document->GetRibsManager() : nullptr;
    if (ribs == nullptr || ribs->ValidateRibFeature(rib, faces) == 0) return 0;
    MODENT_LIST ends;
    MODENT_LIST shell;
    // Read into a local because ReadHemRibFeature may write the thickness and still refuse the
    // rib.
    double read = 0.0;
    if (ReadHemRibFeature(rib, read, ends, shell) == 0) return 0;
    thickness = read;

    const MOD_FACE first(hemFaces[0]);
    MOD_FACE selected;
    MOD_FACE other;
    for (int i = 0; i < ends.num_ents(); ++i) {
        const MOD_FACE end(ends[i]);
        if (end.isNULL()) return 0;
        // With two ends A and B and A picked first, selected becomes A and other B. If neither end
        // is the picked face, selected stays null and the request fails below.
        if (end == first) selected = end;
        else other = end;
    }
    if (selected.isNULL() || other.isNULL()) return 0;

    MOD_FACE cylindrical[2];
    MOD_FACE planar[2];
    // Index 0 is the selected side and index 1 the other; the result lists below rely on this
    // order.
    const MOD_FACE walls[2] = {selected, other};
    for (int side = 0; side < 2; ++side) {
        const int classified = ClassifyHemWallNeighbours(walls[side], shell, cylindrical[side], planar[side]);
        // A rolled hem's wall is its own bend.
        if (wallFlag != 0) cylindrical[side] = walls[side];
        // A rolled hem still needs a successful classification, even though its cylindrical face
        // has just been replaced by the wall.
        if (classified == 0 || (cylindrical[side].isNULL() && planar[side].isNULL())) return 0;
    }
    SetSingle(selectedWall, selected);
    SetSingle(selectedCylindrical, cylindrical[0]);
    SetSingle(selectedPlanar, planar[0]);
    SetSingle(otherWall, other);
    SetSingle(otherCylindrical, cylindrical[1]);
    SetSingle(otherPlanar, planar[1]);
    shellFaces = shell;
    return 1;
}

// Checks that the rib has the shape of a hem wall and copies its faces out: two ends, three shell
// faces and at least one support face.
int CInteractiveFeature::ReadHemRibFeature(FRRibFeature* rib, double& thickness, MODENT_LIST& endFaces,
                                           MODENT_LIST& shellFaces) {
    if (rib == nullptr) return 0;
    AFRList<IFace*>& shell = rib->GetRibShellFaces();
    AFRList<IFace*>& ends = rib->GetRibEndFaces();
    AFRList<IFace*>& support = rib->GetRibSupportFaces();
    const FRRibParam parameters = rib->GetRibParam();
    // The recogniser admits drafted walls, but a hem's walls must be parallel within tolerance, so
    // a larger draft is refused here.
    if (parameters.GetRibDraftAngle() > FR_RESABS) return 0;
    thickness = parameters.GetRibThickness(nullptr, nullptr);
    // The tolerance lets a thickness that is zero but for rounding pass; only a clearly negative
    // one is refused.
    if (thickness < -FR_RESABS) return 0;
    if (ends.num_entry() != 2 || support.num_entry() < 1 || shell.num_entry() != 3) return 0;
    CopyFaces(shell, shellFaces);
    CopyFaces(ends, endFaces);
    return 1;
}

// Leaving out the shell faces, the wall must have exactly one planar or cylindrical neighbour,
// which goes into the matching output while the other stays null. A null neighbour refuses the
// wall.
int CInteractiveFeature::ClassifyHemWallNeighbours(MOD_FACE wall, const MODENT_LIST& shellFaces,
                                                   MOD_FACE& cylindrical, MOD_FACE& planar) {
    if (wall.isNULL()) return 0;
    cylindrical = MOD_FACE();
    planar = MOD_FACE();
    MODENT_LIST adjacent;
    wall.get_adjacent_faces(adjacent, nullptr, nullptr);
    std::vector<MOD_FACE> planes;
    std::vector<MOD_FACE> cylinders;
    for (int i = 0; i < adjacent.num_ents(); ++i) {
        const MOD_FACE neighbour(adjacent[i]);
        if (neighbour.isNULL()) return 0;
        // The shell faces close the wall's own edge, so they say nothing about where the hem
        // continues.
        if (shellFaces.find(neighbour) != 0) continue;
        const int kind = SurfaceKindOf(neighbour);
        if (kind == 0) planes.push_back(neighbour);
        else if (kind == 1) cylinders.push_back(neighbour);
    }
    // One cylinder and no plane passes, as does one plane and no cylinder; one of each makes 2 and
    // is refused. Neighbours of other kinds are not counted.
    if (cylinders.size() + planes.size() != 1) return 0;
    if (!cylinders.empty()) cylindrical = cylinders.front();
    else planar = planes.front();
    return 1;
}
