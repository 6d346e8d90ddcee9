// CIfrWizardHole: one recognised hole until it is created in the host as a hole-wizard feature:
// where it is (placement point, axis, extent points, further placement points), what it is
// (kind, template name, the hole wizard's generic type, standard, fastener type, size text, end
// condition and fourteen wizard values) and how it was found (profile, bodies, entry flags).
// Its creation puts the placement into the host selection (the entered face, or a reference
// plane made for a slanted hole) and makes the hole-wizard call; before it, the end condition
// may be decided by rays fired past the hole's far end.
#pragma once

#include "features/CIfrFeature.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/modeler/MOD_BODY.h"

#include <string>
#include <vector>

class CHoleProfile;
struct IFeature;
struct IModelDoc;

/// The hole wizard's generic type kept by a hole object.
enum GenericHoleType {
    GenericHoleCounterbore = 0,
    GenericHoleCountersink = 1,
    GenericHoleHole = 2,
    GenericHolePipeTap = 3,
    GenericHoleTap = 4,
    GenericHoleLegacy = 5,  ///< the ten plain kinds
};

class KORVAXFUNC_API CIfrWizardHole : public CIfrFeature {
public:
    static constexpr int kWizardParameterCount = 14;

    /// Kept, not used: the host's active document at construction. Generic type legacy, every
    /// wizard value -1.0, standard and fastener type -1.
    explicit CIfrWizardHole(IModelDoc* hostDocument);
    /// The same placed at position along direction, with the end condition.
    CIfrWizardHole(const FRPosition& position, const FRUnitVector& direction, int endCondition);
    /// A hole of a standard size: every wizard value 0.0, the standard index 0 in inch units
    /// (length unit 3), else 1; the kind sets its generic type.
    CIfrWizardHole(const FRPosition& position, const FRUnitVector& direction, int endCondition,
                   const std::wstring& sizeText, int fastenerType);
    ~CIfrWizardHole() override;
    CIfrWizardHole(const CIfrWizardHole&) = delete;
    CIfrWizardHole& operator=(const CIfrWizardHole&) = delete;

    /// Creates the hole as one hole-wizard feature of the current document. 1 on success (or
    /// on a failure the document allows); 0 without a host document or its interfaces
    /// (nothing reported), and 0 with document error 1004 when the host makes no feature or
    /// one that reports an error, which is then taken out of the part again.
    int CreateInModeller() override;
    /// A new object of the same class with every value, flag, point, list, body and a copy
    /// of the profile.
    int Clone(CIfrFeature*& clone) override;

    // ---- the kinds' values ----
    /// Half of wizard value 0.
    virtual double GetRadius();
    virtual int IsTaperedHole();
    virtual int GetDepth(double& depth);
    int SetDepth(double depth) override;
    // The getters below leave their output as it was and answer 1 unless the kind has the value.
    virtual int GetCSinkDiameter(double& value);
    virtual int GetCSinkAngle(double& value);
    virtual int GetCBoreDiameter(double& value);
    virtual int GetCBoreDepth(double& value);
    virtual int GetTaperEntryDiameter(double& value);
    virtual int SetTaperHoleDiameter(double value);
    virtual int GetTaperHoleDiameter(double& value);
    virtual int GetDrillAngle(double& value);

    // ---- plain accessors ----
    int GetHoleProfile(CHoleProfile*& profile);
    /// Takes ownership of profile; an earlier one is not deleted.
    int SetHoleProfile(CHoleProfile* profile);
    int GetHoleBody(MOD_BODY& body);
    int SetHoleBody(MOD_BODY body);
    int GetDirection(FRUnitVector& direction);
    int SetDirection(FRUnitVector direction);
    void GetPosition(FRPosition& position);
    /// 0 for a null destination; else the fourteen values and count 14.
    int GetWizardParameters(double* destination, int& count);
    /// 0 for a null source.
    int SetWizardParameters(const double* source);
    void SetLowerExtent(const std::vector<FRPosition>& points);
    void SetUpperExtent(const std::vector<FRPosition>& points);
    FRPosition GetFirstPoint() const { return m_FirstPoint; }
    FRPosition GetSecondPoint() const { return m_SecondPoint; }
    int SetPositions(const std::vector<FRPosition>& positions);
    const std::vector<FRPosition>& GetPositions() const { return m_Positions; }
    int GetKind() const { return m_iHoleKind; }
    int SetKind(int kind);
    int GetEndCondition() const { return m_iEndCondition; }
    int SetEndCondition(int endCondition);
    int GetGenericType() const { return m_iGenericType; }
    int GetStandard() const { return m_iStandard; }
    int GetFastenerType() const { return m_iFastenerType; }
    const std::wstring& GetSizeText() const { return m_SizeText; }
    void SetTemplateName(const std::wstring& name) { m_TemplateName = name; }
    const std::wstring& GetTemplateName() const { return m_TemplateName; }
    void SetFromAtomicFeature(int flag) { m_bFromAtomicFeature = flag; }
    int IsFromAtomicFeature() const { return m_bFromAtomicFeature; }

    // ---- the steps of the creation ----
    /// Selects the face the hole enters; 1 when one was selected.
    int SelectPlacementFace();
    /// Makes and selects a reference plane through the placement point normal to the axis.
    int CreatePlacementPlane();
    /// 1 when the part's body lies both ahead of and behind the placement point on the axis.
    int IsBodyOnBothSides();
    /// Adds the further placement points to the new feature's placement sketch.
    void AddInstancePointsToSketch(IFeature* feature, int count, IModelDoc* model);

    // ---- the end-condition probe ----
    /// Fires rays just past the hole's far end at the part. probeOnly 0: writes the end
    /// condition (1 nothing met, 2 met, 0 for a blind end of a hole from an atomic feature);
    /// 1, or 0 when the part has no body. probeOnly 1: 2 when met, 1 when not, 0 without a
    /// body; writes nothing, and radius is the ring's.
    int ComputeEndCondition(double radius, int probeOnly);
    /// 1 when the ray meets the body and every hit is one where it leaves, both along the
    /// direction and (the array reversed in place) against it.
    int CheckBlindEndHits(double start[3], double direction[3], IUnknown* body);
    /// 1 when the template name is one of those with a far-side sink.
    int IsFarSinkTemplate() const;

    // Written directly by the builders and the hole manager.
    MOD_BODY m_ToolBody;
    int m_bFlatBottom = 0;
    int m_bMultiplePlacement = 0;
    int m_bCombined = 0;
    int m_bNonPlanarEntry = 0;
    int m_bSlantedEntry = 0;

protected:
    /// The base's own depth member, apart from the kinds' virtual SetDepth.
    int SetBaseDepth(double depth);
    /// Every member of this object into target, a new object of the same class.
    void CopyWizardHoleTo(CIfrWizardHole& target) const;
    /// A new object of the same class holding the kind's own values, for Clone.
    virtual CIfrWizardHole* NewOfSameKind() const;

    std::vector<FRPosition> m_Positions;
    FRPosition m_Position;
    int m_iEndCondition = 0;
    int m_iHoleKind = 0;
    CHoleProfile* m_pHoleProfile = nullptr;
    IModelDoc* m_pHostDocument = nullptr;
    MOD_BODY m_ProfileSheet;
    FRUnitVector m_Direction;
    double m_WizardParameters[kWizardParameterCount];
    int m_iGenericType = GenericHoleLegacy;
    int m_iStandard = -1;
    int m_iFastenerType = -1;
    std::wstring m_SizeText;
    double m_dDepth = 0.0;
    std::vector<FRPosition> m_LowerExtent;
    std::vector<FRPosition> m_UpperExtent;
    FRPosition m_FirstPoint;
    FRPosition m_SecondPoint;
    std::wstring m_TemplateName;
    int m_bFromAtomicFeature = 0;
};

/// n points on the circle of radius about centre in the plane normal to axis; n.
KORVAXFUNC_API int ComputeRingPoints(int n, double radius, const FRVector& axis, const FRPosition& centre,
                                     FRPosition* points);
