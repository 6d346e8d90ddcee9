// The checks that come before an edit: whether later host features are tied to the selected
// faces (child features), and whether the part holds features the copy cannot carry.
#include "core/KVAPP.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVKorvathModelDocOperationControls.h"
#include "core/CResourceSwitch.h"
#include "document/KVDocument.h"
#include "document/UnsupportedFeatureEntry.h"
#include "modeler/HostObjectArrays.h"
#include "platform/classlib/CObList.h"
#include "platform/com/CComBSTR.h"
#include "platform/engine/AFREngine.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace.h"
#include "platform/host/ILoop2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IModelDoc2.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MILSetup.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/windows/MessageBox.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/families/RevolveGeometry.h"

#include <array>
#include <string>

namespace {

// String resource identifiers, loaded while a CResourceSwitch is in scope.
constexpr UINT kCaptionProduct = 26000;
constexpr UINT kParentChildTextId = 33021;
constexpr UINT kUnsupportedFeaturesTextId = 33330;
/// The passes of the region growth end when a pass adds nothing; a region never needs more
/// passes than a part has faces, and this bound keeps a list that took duplicates finite.
constexpr int kMaximumGrowthPasses = 10000;

/// Whether the engine was initialised for these checks; never reset.
int g_bEngineInitialisedForChecks = 0;
// Set by the first call of hasInnerLoops. It is separate from the flag above because that method
// runs a different initialisation.
int g_bInnerLoopCheckInitialised = 0;

// Kinds that hasZQFeatures passes over when they come after the owner of a face: finding one of
// them is no reason to look further for children.
const std::array<const wchar_t*, 6> kExemptLaterKinds = {L"Imported",     L"BaseBody",     L"SheetMetal",
                                                         L"FlattenBends", L"ProcessBends", L"FlatPattern"};
// Owners whose faces do not count as belonging to a child feature. OneBend is among them, which is
// why hasChildFeatures2 has its own step for looking past a bend.
const std::array<const wchar_t*, 3> kExemptOwnerKinds = {L"Imported", L"BaseBody", L"OneBend"};

template <std::size_t N>
bool IsOneOf(const std::wstring& type, const std::array<const wchar_t*, N>& kinds) {
    // The comparison is exact and case-sensitive, and an empty type name matches no entry.
    for (const wchar_t* kind : kinds)
        if (type == kind) return true;
    return false;
}

// A type that cannot be read comes back empty and so is in neither exempt list. The checks below
// then treat the feature as one that matters, leaning towards reporting a child.
std::wstring TypeNameOf(IFeature* feature) {
    if (feature == nullptr) return {};
    CComBSTR name;
    if (feature->GetTypeName(&name) != S_OK) return {};
    return name.ToWString();
}

CKVKorvathModelDocOperationControls* OperationControls() {
    return CKVFeatureControls::GetInstance()->GetOperationControls();
}

/// The feature that owns the face; null when the host answers with a status or no feature.
CComPtr<IFeature> OwnerOf(IFace* face) {
    CComPtr<IFeature> owner;
    if (face == nullptr || face->GetFeature(&owner) != S_OK) return nullptr;
    return owner;
}

// A face whose surface cannot be read counts as curved, which sends it down the chain branches
// below.
bool IsPlanar(IFace* face) {
    CComPtr<ISurface> surface;
    if (face == nullptr || face->GetSurface(&surface) != S_OK || !surface) return false;
    SHORT planar = 0;
    return surface->IsPlane(&planar) == S_OK && planar == 1;
}

bool IsPlanar(const MOD_FACE& face) { return IsPlanar(static_cast<IFace*>(face.data())); }

MOD_FACE FaceAt(const MODENT_LIST& list, int i) { return MOD_FACE(static_cast<IUnknown*>(list[i])); }

/// The unit vector from p to q; the null vector when they coincide.
FRUnitVector Towards(const FRPosition& p, const FRPosition& q) {
    const FRVector d = q - p;
    return FRUnitVector(d.x(), d.y(), d.z());
}

// The cosine of the angle between two unit vectors: 1 for the same direction, -1 for opposite
// ones. A null vector gives 0, so the "!= -1.0" tests in getFaces hold when no direction could be
// found.
double Dot(const FRUnitVector& a, const FRUnitVector& b) { return a % b; }

/// The direction from the pick point to the edge the face shares with the seed, taken at the
/// projection of the point onto the line of that edge.
FRUnitVector PickToSharedEdge(const MOD_FACE& face, const MOD_FACE& seed, const FRPosition& pick, bool closest) {
    const MOD_COEDGE coedge = face.find_common_coedge(seed);
    if (coedge.isNULL()) return FRUnitVector(0, 0, 0);
    const MOD_EDGE edge = coedge.edge();
    if (edge.isNULL()) return FRUnitVector(0, 0, 0);
    FRPosition on;
    // The closest point stays on the edge itself, while the projection uses the endless line
    // through its ends and may land beyond them. For a pick at (2, 3, 0) and an edge from (0, 0,
    // 0) to (10, 0, 0), both give (2, 0, 0) and the direction (0, -1, 0).
    if (closest) {
        if (edge.getClosestPointOn(pick, on) == 0) return FRUnitVector(0, 0, 0);
    } else {
        const FRPosition s = edge.start_pos();
        const FRPosition e = edge.end_pos();
        on = pick.project(e, s - e);
    }
    return Towards(pick, on);
}

}  // namespace

// One face with a non-exempt owner decides. With owners Imported, OneBend and a cut, the first two
// are passed over and the third gives 1. Null faces and faces without an owner are skipped, and an
// empty list gives 0.
int KVAPP::hasChildFeatureFace(const MODENT_LIST& faces) {
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face = FaceAt(faces, i);
        if (face.isNULL()) continue;
        const CComPtr<IFeature> owner = OwnerOf(static_cast<IFace*>(face.data()));
        if (!owner) continue;
        if (!IsOneOf(TypeNameOf(owner), kExemptOwnerKinds)) return 1;
    }
    return 0;
}

// Walks from the newest feature back to the face's owner and looks for a non-exempt one in
// between. For an Imported owner followed by SheetMetal and a hole, the hole gives 1 at once;
// without the hole, SheetMetal is exempt and the walk stops at the owner. A sub-feature of the
// owner also gives 1, whatever the walk found.
int KVAPP::hasZQFeatures(IFace* const& face) {
    const CComPtr<IFeature> owner = OwnerOf(face);
    CComPtr<IModelDoc> document;
    if (!owner || !m_pZanthec || m_pZanthec->GetActiveDocument(&document) != S_OK || !document) return 0;
    int result = 0;
    for (LONG position = 0;; ++position) {
        CComPtr<IFeature> feature;
        if (document->GetFeatureFromEnd(position, &feature) != S_OK || !feature) break;
        // Features older than the owner cannot depend on it, so the walk stops here. IsEqualObject
        // compares COM identity, since two interface pointers to the same object need not be
        // equal.
        if (feature.IsEqualObject(owner)) break;
        if (!IsOneOf(TypeNameOf(feature), kExemptLaterKinds)) {
            result = 1;
            break;
        }
    }
    IFeature* owned = owner;
    if (CheckIfSubFeaturePresent(owned) == 1) result = 1;
    return result;
}

// Ring 0 collects the faces directly next to the given ones; any other value collects those in the
// second list of get_adjacent_faces. The result is only added to, and the given faces are not
// filtered out of it.
void KVAPP::adjacentFaces(const MODENT_LIST& faces, MODENT_LIST& result, int ring) {
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE f = FaceAt(faces, i);
        if (f.isNULL()) continue;
        MODENT_LIST adjacent;
        MODENT_LIST second;
        MODENT_LIST third;
        f.get_adjacent_faces(adjacent, &second, &third);
        if (ring == 0) {
            MODENT_LIST outer;
            const MOD_LOOP external = f.external_loop();
            // Only the outer boundary is gathered, so a neighbour with holes that touches the seed
            // solely inside one of the seed's own holes does not get in.
            if (external.notNULL()) external.all_coedges(outer);
            for (int k = 0; k < adjacent.num_ents(); ++k) {
                const MOD_FACE g = FaceAt(adjacent, k);
                if (g.isNULL()) continue;
                // A neighbour without holes needs no further proof, as it already comes from the
                // adjacency list.
                if (g.num_internal_loops() < 1) {
                    result.add(g);
                    continue;
                }
                // A face with holes of its own is a neighbour only where the seed's outer
                // boundary meets one of its loops.
                MODENT_LIST loops;
                g.all_loops(loops);
                for (int l = 0; l < loops.num_ents(); ++l) {
                    const MOD_LOOP loop(static_cast<IUnknown*>(loops[l]));
                    MODENT_LIST coedges;
                    if (loop.notNULL()) loop.all_coedges(coedges);
                    for (int a = 0; a < outer.num_ents(); ++a)
                        for (int b = 0; b < coedges.num_ents(); ++b) {
                            const MOD_COEDGE mine(static_cast<IUnknown*>(outer[a]));
                            const MOD_COEDGE theirs(static_cast<IUnknown*>(coedges[b]));
                            // The two faces have different coedges along a common edge, so
                            // comparing coedges would never match; the edges beneath them are
                            // compared.
                            if (mine.notNULL() && theirs.notNULL() && mine.edge() == theirs.edge()) result.add(g);
                        }
                }
            }
        } else {
            for (int k = 0; k < second.num_ents(); ++k) {
                const MOD_FACE g = FaceAt(second, k);
                if (g.isNULL()) continue;
                CComPtr<ISurface> surface;
                if (g.data()->GetSurface(&surface) != S_OK || !surface) continue;
                // In the outer ring, faces with holes are dropped altogether instead of being
                // checked loop by loop.
                if (g.num_internal_loops() == 0) result.add(g);
            }
        }
    }
}

// Looks at two rings around the faces and stops at the first that holds a child's face. The work
// is done on a copy, so the caller's list stays as it was.
int KVAPP::hasChildFeatures4(const MODENT_LIST& faces) {
    MODENT_LIST working;
    working.add(faces);
    if (working.num_ents() == 0) return 0;
    for (int ring = 0; ring < 2; ++ring) {
        MODENT_LIST result;
        adjacentFaces(working, result, ring);
        if (hasChildFeatureFace(result) == 1) return 1;
        // The second round starts from the faces just found, not from the original ones, and so
        // reaches further out.
        working = result;
    }
    return 0;
}

// Builds the region that belongs to the seed, partly steered by where the user picked. The result
// is 0 only when the document or its selection manager is unavailable; a null seed gives 1 and
// adds nothing. New faces are added to whatever the list already holds.
int KVAPP::getFaces(IFace*& seed, MODENT_LIST& faces) {
    if (seed == nullptr) return 1;
    CComPtr<IModelDoc> document;
    CComPtr<ISelectionMgr> selection;
    if (!m_pZanthec || m_pZanthec->GetActiveDocument(&document) != S_OK || !document ||
        document->GetSelectionManager(&selection) != S_OK || !selection)
        return 0;
    double point[3] = {};
    // Reads the pick of the first selected object, so the selection must still be in place when
    // this runs: the same seed with another pick can give another region.
    selection->GetSelectionPoint(1, point);
    const FRPosition pick(point);
    const MOD_FACE seedFace(seed);
    faces.add(seedFace);
    MODENT_LIST adjacent;
    seedFace.GetAdjFaces(adjacent);
    if (IsPlanar(seed)) {
        for (int i = 0; i < adjacent.num_ents(); ++i) {
            const MOD_FACE f = FaceAt(adjacent, i);
            if (f.isNULL()) continue;
            if (IsPlanar(f)) {
                const FRUnitVector u = PickToSharedEdge(f, seedFace, pick, false);
                // Leaves out a wall whose normal points straight back at the pick. With the pick
                // at (5, 5, 0) and the shared edge along x = 10, the direction is (1, 0, 0). A
                // side face with normal (1, 0, 0) gives 1 and joins; a step rising there with
                // normal (-1, 0, 0) gives -1 and stays out.
                if (Dot(u, f.planar_normal()) != -1.0) faces.add(f);
            } else {
                MODENT_LIST seeds;
                seeds.add(f);
                GetRevolvedChainFaces(seeds, faces, faces);
                // Added explicitly so that the curved neighbour is in the region even if its chain
                // brought nothing.
                faces.add(f);
            }
        }
        return 1;
    }
    MODENT_LIST seeds;
    seeds.add(seedFace);
    GetRevolvedChainFaces(seeds, faces, faces);
    try {
        // The expansion reads from a copy because the list it adds to would otherwise be its own
        // input.
        MODENT_LIST copy;
        copy.add(faces);
        ExpandFilletSelection(copy, faces);
    } catch (...) {
        // The chains only widen the region; without them the region is the seed's own.
    }
    // The rest is for a curved seed that stayed alone between exactly two neighbours, where it
    // must be decided which of them belong with it.
    if (faces.num_ents() != 1 || adjacent.num_ents() != 2) return 1;
    const MOD_FACE f0 = FaceAt(adjacent, 0);
    const MOD_FACE f1 = FaceAt(adjacent, 1);
    if (f0.isNULL() || f1.isNULL()) return 1;
    const bool planar0 = IsPlanar(f0);
    const bool planar1 = IsPlanar(f1);
    if (!planar0) faces.add(f0);
    if (!planar1) faces.add(f1);
    // The seed and both curved neighbours are in, so there is no planar side left to choose.
    if (faces.num_ents() == 3) return 1;
    if (planar0 && planar1) {
        // Planes facing opposite ways, such as normals (0, 0, 1) and (0, 0, -1), leave the region
        // at the seed alone.
        if (Dot(f0.planar_normal(), f1.planar_normal()) == -1.0) return 1;
        const FRUnitVector u = PickToSharedEdge(f0, seedFace, pick, true);
        // Between two planar neighbours exactly one joins: the first unless its normal points
        // straight back at the pick, in which case the second.
        faces.add(Dot(u, f0.planar_normal()) != -1.0 ? f0 : f1);
    } else if (!planar0) {
        // The first neighbour is curved and already in, so only the planar second one is tested;
        // the last branch is the mirror case.
        const FRUnitVector u = PickToSharedEdge(f1, seedFace, pick, true);
        if (Dot(u, f1.planar_normal()) != -1.0) faces.add(f1);
    } else {
        const FRUnitVector u = PickToSharedEdge(f0, seedFace, pick, true);
        if (Dot(u, f0.planar_normal()) != -1.0) faces.add(f0);
    }
    return 1;
}

// Gathers the faces across the given loops into additions. It stops with 1 at the first loop that
// has a child's face next to it, and faces from earlier loops then remain in additions.
int KVAPP::processLoopList(MODENT_LIST& loops, MODENT_LIST& additions) {
    for (int i = 0; i < loops.num_ents(); ++i) {
        const MOD_LOOP loop(static_cast<IUnknown*>(loops[i]));
        if (loop.isNULL()) continue;
        MODENT_LIST neighbours;
        loop.all_adjacent_faces(neighbours);
        if (hasChildFeatureFace(neighbours) == 1) return 1;
        additions.add(neighbours);
    }
    return 0;
}

// Starts from the region getFaces builds around the first selected face and widens it pass by pass
// across loops and revolved chains, until a child's face turns up or nothing is added. The caller
// gets the region back in grown, whatever the answer.
int KVAPP::hasChildFeatures3(MODENT_LIST& selected, MODENT_LIST& grown) {
    if (selected.num_ents() == 0) return 0;
    IFace* seed = static_cast<IFace*>(FaceAt(selected, 0).data());
    getFaces(seed, grown);
    if (hasChildFeatureFace(grown) == 1) return 1;
    int n = grown.num_ents();
    // Start of the faces not yet examined. If the region begins with 3 faces, pass 1 looks at
    // indices 0 to 2; if it adds 4, pass 2 looks at 3 to 6; if that adds none, the growth ends.
    int firstNew = 0;
    bool grew = true;
    int result = 0;
    for (int pass = 1; n != 0 && grew && result == 0 && pass <= kMaximumGrowthPasses; ++pass) {
        // Finds of this pass are kept apart, so grown and n stay fixed while the loops below run
        // over them.
        MODENT_LIST additions;
        for (int i = firstNew; i < n && result == 0; ++i) {
            const MOD_FACE f2 = FaceAt(grown, i);
            if (f2.isNULL()) continue;
            const bool planar = IsPlanar(f2);
            // The faces of pass 1 were tested together before the loop, so the single test starts
            // with pass 2.
            if (pass >= 2) {
                MODENT_LIST alone;
                alone.add(f2);
                if (hasChildFeatureFace(alone) == 1) {
                    result = 1;
                    break;
                }
            }
            // On even passes a curved face is followed along its revolved chain, and its loops are
            // walked only while additions holds no more than one face. On odd passes curved faces
            // go straight to their loops.
            if (pass % 2 == 0 && !planar) {
                MODENT_LIST seeds;
                seeds.add(f2);
                GetRevolvedChainFaces(seeds, additions, additions);
                if (additions.num_ents() > 1) {
                    if (hasChildFeatureFace(additions) == 1) result = 1;
                    continue;
                }
            }
            // Decides whether the growth may cross the outer boundary. The selected face and
            // curved faces grow only through their holes. Another planar face also grows outwards,
            // but only if it touches every other planar face in the region: with planes A, B and C
            // where A meets B but not C, A is limited to its holes.
            bool innerOnly = f2 == FaceAt(selected, 0) || !planar;
            if (!innerOnly) {
                for (int k = 0; k < n; ++k) {
                    const MOD_FACE other = FaceAt(grown, k);
                    if (other.isNULL() || other == f2 || !IsPlanar(other)) continue;
                    if (other.AreConnected(f2, 0) == 0) {
                        innerOnly = true;
                        break;
                    }
                }
            }
            MODENT_LIST outer;
            MODENT_LIST inner;
            CComPtr<ILoop2> loop;
            f2.data()->GetFirstLoop(&loop);
            while (loop) {
                SHORT isOuter = 0;
                loop->IsOuter(&isOuter);
                (isOuter != 0 ? outer : inner).add(static_cast<IUnknown*>(loop.p));
                CComPtr<ILoop2> next;
                if (loop->GetNext(&next) != S_OK) break;
                loop = next;
            }
            // Holes are tried first; the outer loops are reached only if the holes showed no child
            // and the face may grow outwards.
            if (processLoopList(inner, additions) == 1 || (!innerOnly && processLoopList(outer, additions) == 1))
                result = 1;
        }
        if (result != 0) break;
        // Only faces new to the region count as growth: the next pass looks at them alone.
        firstNew = n;
        grown.add(additions);
        // Growth is judged by the count, so additions that leave the list no longer end the loop.
        grew = grown.num_ents() > n;
        n = grown.num_ents();
    }
    return result;
}

// Runs the checks from narrow to wide and returns at the first that finds a child: later features
// of the owner, the two rings, the grown region, then the reference features. Only the first face
// of the list acts as seed.
int KVAPP::hasChildFeatures(MODENT_LIST& faces, int /*unused*/) {
    CKVKorvathModelDocOperationControls* controls = OperationControls();
    if (g_bEngineInitialisedForChecks == 0 && controls->IsChildFeatureCheckDone() == 0) {
        // The engine's initialisation takes a body, so a unit cube is made just for that. If it
        // cannot be made, both flags stay unset and the next call tries again.
        const MOD_BODY cube =
            MIL_MODELER().create_body_from_box(FRPosition(0, 0, 0), FRPosition(1, 1, 1), FRUnitVector(0, 0, 1));
        if (cube.notNULL()) {
            afr_initialize(cube.data(), "ZRV_KV_");
            controls->SetChildFeatureCheckDone(1);
            g_bEngineInitialisedForChecks = 1;
        }
    }
    if (faces.num_ents() == 0) return 0;
    IFace* seed = static_cast<IFace*>(FaceAt(faces, 0).data());
    if (seed == nullptr) return 0;
    // When no relevant feature follows the seed's owner, the answer is 0 and the costlier searches
    // are skipped.
    if (hasZQFeatures(seed) == 0) return 0;
    if (hasChildFeatures4(faces) == 1) return 1;
    MODENT_LIST grown;
    if (hasChildFeatures3(faces, grown) == 1) return 1;
    if (hasChildFeatureFace(grown) == 1) return 1;
    const int result = checkReferenceFeatures(faces);
    // The reference check selects what it probes: the user's faces come back when it left
    // the selection empty.
    CComPtr<IModelDoc> document;
    CComPtr<ISelectionMgr> selection;
    if (m_pZanthec && m_pZanthec->GetActiveDocument(&document) == S_OK && document &&
        document->GetSelectionManager(&selection) == S_OK && selection) {
        LONG count = 0;
        selection->GetSelectedObjectCount(&count);
        if (count == 0)
            for (int i = 0; i < faces.num_ents(); ++i) {
                IEntity* entity = static_cast<const MDLEntList&>(faces)[i];
                if (entity == nullptr) continue;
                VARIANT_BOOL selected = VARIANT_FALSE;
                // Each face is appended, so that the whole list ends up selected and not just its
                // last face.
                entity->Select(-1, 0, &selected);
            }
    }
    return result;
}

// The result and the message follow different rules: any entry gives 1, but only named entries of
// category 2 are shown. A list with a single entry of another category gives 1 without a message.
int KVAPP::checkForUnsupportedFeatures(KVDocument* document) {
    if (document == nullptr) return 0;
    CObList entries;
    document->GetUnsupportedFeaturesList(entries);
    const INT_PTR count = entries.GetCount();
    std::wstring names;
    for (POSITION at = entries.GetHeadPosition(); at != nullptr;) {
        auto* entry = static_cast<UnsupportedFeatureEntry*>(entries.GetNext(at));
        if (entry != nullptr && entry->m_nCategory == 2 && !entry->m_strName.empty()) names += entry->m_strName + L"\r\n";
    }
    if (count != 0 && !names.empty()) {
        CString caption;
        CString text;
        {
            // The inner block ends this switch as soon as the strings are loaded, before the
            // message box opens.
            CResourceSwitch resources;
            caption.LoadString(kCaptionProduct);
            text.LoadString(kUnsupportedFeaturesTextId);
        }
        const std::wstring message = std::wstring(static_cast<LPCTSTR>(text)) + L"\r\n" + names;
        // Stays in force until the message box has closed, since it lives to the end of the
        // enclosing block.
        CHostResourceSwitch host;
        MessageBoxW(nullptr, message.c_str(), caption, MB_TASKMODAL | MB_ICONINFORMATION);
    }
    // The entries are owned here once the list is filled, and their names were copied into the
    // message before. GetNext moves the position on before the entry is deleted, so the walk stays
    // valid.
    for (POSITION at = entries.GetHeadPosition(); at != nullptr;) delete entries.GetNext(at);
    entries.RemoveAll();
    return count != 0 ? 1 : 0;
}

// Gives 1 when the owner of the face is not an exempt kind. typeName is filled for exempt owners
// too, which lets hasChildFeatures2 recognise a bend after a 0; without an owner it keeps its old
// value.
int KVAPP::showParentChildMessage(IFace*& face, std::wstring& typeName, int showMessage) {
    const CComPtr<IFeature> owner = OwnerOf(face);
    if (!owner) return 0;
    typeName = TypeNameOf(owner);
    if (IsOneOf(typeName, kExemptOwnerKinds)) return 0;
    // Asking for the message does more than show it: the edit flag is cleared and removeDoc is
    // called, so callers that merely want the answer pass 0.
    if (showMessage != 0) {
        CString text;
        {
            CResourceSwitch resources;
            text.LoadString(kParentChildTextId);
        }
        MessageBoxW(nullptr, text, L"", MB_OK);
        OperationControls()->SetDoingEditFeature(0);
        removeDoc();
    }
    return 1;
}

// Tests the owners of all faces that meet at the edges of the given faces, which includes the
// given faces themselves. The first hit returns at once, so the message appears no more than once
// per call.
int KVAPP::hasChildFeatures2(MODENT_LIST& faces, int showMessage, int followBends) {
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face = FaceAt(faces, i);
        if (face.isNULL()) return 0;
        MODENT_LIST edges;
        face.all_edges(edges);
        for (int e = 0; e < edges.num_ents(); ++e) {
            CComQIPtr<IEdge> edge(static_cast<IUnknown*>(edges[e]));
            if (!edge) continue;
            VARIANT both;
            VariantInit(&both);
            if (edge->GetFaces(&both) != S_OK) continue;
            MODENT_LIST gathered;
            for (const CComPtr<IFace2>& across : HostObjectsOf<IFace2>(both)) gathered.add(static_cast<IUnknown*>(across.p));
            // Cleared before the tests, because they can return early and would leave the array
            // behind.
            VariantClear(&both);
            for (int g = 0; g < gathered.num_ents(); ++g) {
                IFace* touching = static_cast<IFace*>(FaceAt(gathered, g).data());
                std::wstring type;
                if (showParentChildMessage(touching, type, showMessage) == 1) return 1;
                if (followBends == 1 && type == L"OneBend") {
                    MODENT_LIST bend;
                    bend.add(FaceAt(gathered, g));
                    // Passing 0 for followBends limits this to one step. The bend's own edges lead
                    // back to the bend, so following bends again from there would never end.
                    if (hasChildFeatures2(bend, showMessage, 0) == 1) return 1;
                }
            }
        }
    }
    return 0;
}

// Initialises the library on the first call, even for a null face, then looks for any loop that is
// not external. A plate with two holes has three loops and gives 1 at the first hole's loop; a
// face with only its outer boundary gives 0.
int KVAPP::hasInnerLoops(IFace* const& face) {
    if (g_bInnerLoopCheckInitialised == 0) {
        FRInitialize("ZRV_KV_");
        g_bInnerLoopCheckInitialised = 1;
    }
    if (face == nullptr) return 0;
    MODENT_LIST loops;
    MOD_FACE(face).all_loops(loops);
    for (int i = 0; i < loops.num_ents(); ++i) {
        const MOD_LOOP loop(static_cast<IUnknown*>(loops[i]));
        if (loop.notNULL() && loop.is_external() == 0) return 1;
    }
    return 0;
}
