// Hole objects of the ten plain kinds (0 simple to 9 counterdrilled drilled) from the faces of
// one hole: the hole profile of the faces gives the kind and its values measured from the first
// axis point; the entry, found by deleting the faces from a copy of the body in the host, tells
// at which end the hole is entered, and the values are re-expressed from there.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"

class CHoleProfile;
class CIfrWizardHole;
class MOD_BODY;
class MODENT_LIST;

/// The entry of the hole whose axis runs from p1 to p2: of the faces whose surface code (2
/// cylinder, 3 cone, else the face classifier's) is in codes, the circles about the axis
/// centred on p1 and p2 name the faces across them; with the hole's faces deleted from a copy
/// of body, the end whose face across is then a plane through its axis point is the entry, p1
/// tried first. 1 with entry (exactly p1 or p2) and the plane's normal as direction; 0 with both
/// untouched. body keeps no mark.
KORVAXFUNC_API int FindHoleEntryByFaceDeletion(const FRPosition& p1, const FRPosition& p2, MODENT_LIST& faces,
                                               MOD_BODY& body, const int* codes, int count, FRPosition& entry,
                                               FRUnitVector& direction);

// One builder per kind: 1 with a new hole object of the kind (the caller's), the profile's copy
// kept by the object, placed at the entry along its direction; 0 with hole null when the faces
// are empty, the profile has another shape, or the hole has no entry.
KORVAXFUNC_API int BuildIfrSimpleHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile, CIfrWizardHole*& hole);
KORVAXFUNC_API int BuildIfrTaperedHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile,
                                       CIfrWizardHole*& hole);
KORVAXFUNC_API int BuildIfrCounterBoredHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile,
                                            CIfrWizardHole*& hole);
/// Also 0 when the cone narrows towards the end taken for its rim (SD below HD): no countersink.
KORVAXFUNC_API int BuildIfrCounterSunkHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile,
                                           CIfrWizardHole*& hole);
/// The counterdrilled hole with its values as measured from the first axis point.
KORVAXFUNC_API int BuildIfrCounterDrilledHoleFromFirstEnd(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile,
                                                          CIfrWizardHole*& hole);
KORVAXFUNC_API int BuildIfrCounterDrilledHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile,
                                              CIfrWizardHole*& hole);
KORVAXFUNC_API int BuildIfrSimpleDrilledHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile,
                                             CIfrWizardHole*& hole);
KORVAXFUNC_API int BuildIfrTaperedDrilledHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile,
                                              CIfrWizardHole*& hole);
KORVAXFUNC_API int BuildIfrCBoredDrilledHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile,
                                             CIfrWizardHole*& hole);
/// Also 0 for a cone that narrows towards its rim, as for the countersunk hole.
KORVAXFUNC_API int BuildIfrCSunkDrilledHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile,
                                            CIfrWizardHole*& hole);
KORVAXFUNC_API int BuildIfrCDrilledDrilledHole(MOD_BODY& body, MODENT_LIST& faces, CHoleProfile* profile,
                                               CIfrWizardHole*& hole);

/// The hole object of the faces' profile by the first builder that takes it, the most complex
/// kind first, with the profile's sheet as its hole body. kind is not read: the profile decides.
KORVAXFUNC_API int BuildIfrHoleOfFirstMatchingKind(MOD_BODY& body, MODENT_LIST& faces, CIfrWizardHole*& hole,
                                                   int kind);
/// The hole-wizard hole of the selected faces of body; the requested kind does not change the
/// result. 1 with the caller's new object, 0 without.
KORVAXFUNC_API int BuildWizardHoleFromFaces(MOD_BODY& body, MODENT_LIST& faces, CIfrWizardHole*& hole, int kind);
