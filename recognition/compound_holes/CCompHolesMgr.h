// CCompHolesMgr: the builders of hole objects from compound holes the engine matched against
// the template set: the family of the template's name, its named dimensions, and a hole of a
// standard size when standard-size matching is on and one fits, else one of the plain kinds.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"

#include <string>

class AFR_Lin_List;
class AFS;
class CIfrWizardHole;
class MOD_BODY;

class KORVAXFUNC_API CCompHolesMgr {
public:
    CCompHolesMgr() = default;
    virtual ~CCompHolesMgr() = default;

    /// The hole of compound hole number (from 1) of the engine's list: a new object the
    /// caller owns, with its kind code (plain kinds), extents, template name and entry flags;
    /// null for a name of no family, or a hole-wizard form without a standard size.
    CIfrWizardHole* CreateHoleFeatureFromCompoundHole(void** compoundHoles, int* number, FRPosition position,
                                                      FRUnitVector direction, int endCondition);

    /// 1 when the name is one of the thirteen sink-counterbore templates (the eight pipe-tap ones).
    static int IsSinkCBoreTemplate(const std::wstring& name);
    static int IsPipeTapTemplate(const std::wstring& name);
    /// Standard-size matching: the database was found and hole-wizard recognition is allowed
    /// or a feature is being edited.
    static int IsStandardSizeMatchingOn();

    // ---- the family builders: (list, number from 1, position, direction, end condition) ----

    CIfrWizardHole* CreateSimpleHole(void* list, int number, const FRPosition& p, const FRUnitVector& d, int end);
    CIfrWizardHole* CreateSimpleDrilledHole(void* list, int number, const FRPosition& p, const FRUnitVector& d,
                                            int end);
    CIfrWizardHole* CreateTaperedHole(void* list, int number, const FRPosition& p, const FRUnitVector& d, int end);
    CIfrWizardHole* CreateTaperDrilledHole(void* list, int number, const FRPosition& p, const FRUnitVector& d,
                                           int end);
    CIfrWizardHole* CreateCounterSunkHole(void* list, int number, const FRPosition& p, const FRUnitVector& d, int end);
    CIfrWizardHole* CreateCounterSunkDrillHole(void* list, int number, const FRPosition& p, const FRUnitVector& d,
                                               int end);
    CIfrWizardHole* CreateCounterBoredHole(void* list, int number, const FRPosition& p, const FRUnitVector& d,
                                           int end);
    CIfrWizardHole* CreateCBoredDrilledHole(void* list, int number, const FRPosition& p, const FRUnitVector& d,
                                            int end);
    CIfrWizardHole* CreateCounterDrilledHole(void* list, int number, const FRPosition& p, const FRUnitVector& d,
                                             int end);
    CIfrWizardHole* CreateCDrilledDrilledHole(void* list, int number, const FRPosition& p, const FRUnitVector& d,
                                              int end);
    CIfrWizardHole* CreateFarSinkHole(void* list, int number, const std::wstring& name, const FRPosition& p,
                                      const FRUnitVector& d, int end);
    CIfrWizardHole* CreateSinkCBoreHole(void* list, int number, const std::wstring& name, const FRPosition& p,
                                        const FRUnitVector& d, int end);
    CIfrWizardHole* CreateCBoreHeadFarSinkCSinkHole(void* list, int number, const FRPosition& p,
                                                    const FRUnitVector& d, int end);
    CIfrWizardHole* CreatePipeTapHole(void* list, int number, const FRPosition& p, const FRUnitVector& d, int end);

    // ---- holes from the engine's atomic form features, by hole kind code (0-9) ----

    /// The builder of the kind for the members (AFS*) of one hole; null for another kind.
    CIfrWizardHole* CreateHoleFromAFSByKind(AFR_Lin_List& members, int kind);
    /// Each measures the hole from its members' geometry. They answer null (no hole) until the
    /// hole profile, the readers of hole parameters and the entry search of the hole
    /// recognition are there to measure with.
    CIfrWizardHole* CreateSimpleHoleFromAFS(AFR_Lin_List& members);
    CIfrWizardHole* CreateTaperedHoleFromAFS(AFR_Lin_List& members);
    CIfrWizardHole* CreateCounterBoredHoleFromAFS(AFR_Lin_List& members);
    CIfrWizardHole* CreateCounterSunkHoleFromAFS(AFR_Lin_List& members);
    CIfrWizardHole* CreateCounterDrilledHoleFromAFS(AFR_Lin_List& members);
    CIfrWizardHole* CreateSimpleDrilledHoleFromAFS(AFR_Lin_List& members);
    CIfrWizardHole* CreateTaperDrilledHoleFromAFS(AFR_Lin_List& members);
    CIfrWizardHole* CreateCBoredDrilledHoleFromAFS(AFR_Lin_List& members);
    CIfrWizardHole* CreateCounterSunkDrillHoleFromAFS(AFR_Lin_List& members);
    CIfrWizardHole* CreateCDrilledDrilledHoleFromAFS(AFR_Lin_List& members);
    /// Extents from the feature's two centroids, the hole body as tool body, and the
    /// built-from-atomic-feature flag; nothing for a null hole.
    void FinishHoleFromAFS(CIfrWizardHole* hole, AFS* first, const MOD_BODY& holeBody);

    // ---- holes of standard sizes (lengths in metres, angles in radians) ----

    CIfrWizardHole* CreateHWHoleFromStandard(const FRPosition& p, const FRUnitVector& d, int end, double& D, double& T,
                                             double& AA, std::wstring& sizeName, int& typeConstant, int& fitClass);
    CIfrWizardHole* CreateHWHoleWithSinksFromStandard(const FRPosition& p, const FRUnitVector& d, int end, double& NSD,
                                                      double& NSA, double& D, double& T, double& AA, double& FSD,
                                                      double& FSA, std::wstring& sizeName, int& typeConstant,
                                                      int& fitClass);
    CIfrWizardHole* CreateHWCBoreFromStandard(const FRPosition& p, const FRUnitVector& d, int end, double& BD,
                                              double& B, double& D, double& T, double& AA, std::wstring& sizeName,
                                              int& typeConstant, int& fitClass);
    CIfrWizardHole* CreateHWCBoreWithSinksFromStandard(const FRPosition& p, const FRUnitVector& d, int end,
                                                       double& NSD, double& NSA, double& BD, double& B, double& USD,
                                                       double& USA, double& D, double& T, double& FSD, double& FSA,
                                                       double& AA, std::wstring& sizeName, int& typeConstant,
                                                       int& fitClass);
    CIfrWizardHole* CreateHWCSinkFromStandard(const FRPosition& p, const FRUnitVector& d, int end, double& F,
                                              double& SD, double& SA, double& D, double& T, double& FSD, double& FSA,
                                              double& AA, std::wstring& sizeName, int& typeConstant, int& fitClass);
    CIfrWizardHole* CreateHWTapOrCBoreFromStandard(const FRPosition& p, const FRUnitVector& d, int end, double& BD,
                                                   double& B, double& D, double& T, double& AA,
                                                   std::wstring& sizeName, int& typeConstant, int& fitClass);
    CIfrWizardHole* CreateHWTapOrCBoreWithSinksFromStandard(const FRPosition& p, const FRUnitVector& d, int end,
                                                            double& NSD, double& NSA, double& BD, double& B, double& D,
                                                            double& T, double& FSD, double& FSA, double& AA,
                                                            std::wstring& sizeName, int& typeConstant, int& fitClass);
    CIfrWizardHole* CreateHWPipeTapFromStandard(const FRPosition& p, const FRUnitVector& d, int end, double& NSD,
                                                double& NSA, double& SD, double& S, double& D, double& T, double& FSD,
                                                double& FSA, double& AA, std::wstring& sizeName, int& typeConstant);
};
