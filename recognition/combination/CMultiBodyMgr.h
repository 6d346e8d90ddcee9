// CMultiBodyMgr: the document's inspection of its host part before recognition: the solid
// bodies of the part (collected once, at construction), the checks that refuse a part whose
// history the system cannot rebuild, and the choice of the body to recognise.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "environment/KVObject.h"
#include "platform/classlib/CString.h"
#include "platform/com/CComPtr.h"

class CObList;
class CStringList;
class KVDocument;
struct IBody;
struct IBody2;
struct IExtrudeFeatureData;
struct IFeature;
struct IModelDoc;

class KORVAXFUNC_API CMultiBodyMgr : public KVObject {
public:
    /// Collects the part's solid bodies when it has two or more.
    explicit CMultiBodyMgr(KVDocument* document);
    /// Releases the collected bodies.
    ~CMultiBodyMgr() override;
    CMultiBodyMgr(const CMultiBodyMgr&) = delete;
    CMultiBodyMgr& operator=(const CMultiBodyMgr&) = delete;

    /// The number of collected solid bodies: 0 when the part has fewer than two.
    int GetNumSolidBodies() const;

    // ---- document checks ---------------------------------------------------------------------

    /// The document checks in order (error, sheet-metal, suppressed, rolled-back and frozen
    /// features, body-start features against bodies, supported kinds); 0 after the first
    /// refusal, whose message it has shown, else 1.
    int ValidateMultiBodies();
    /// 1 when a feature after the origin reports an error code.
    int CheckErrorFeatures(IModelDoc*& document);
    /// 1 when the folder's name ends with "___EndTag___".
    int CheckFolderFeature(IFeature*& folder);
    /// The host features after the origin sketch named by the unsupported-feature entries, in
    /// the entries' order, referenced into features (one slot per entry); 0 when any is missing.
    int GetSuppressableFeatures(CObList& entries, IFeature** features);
    /// The suppression action (0 suppress, 2 unsuppress with the features built on them) on each
    /// of the count features that is not in that state already; 1.
    int SuppressFeatures(IFeature** features, int& count, int action);
    /// 1 when the hole feature can be re-created. wizard becomes 0 for an older hole, 1 for a
    /// hole-wizard hole; code takes the hole's family (5 to 9) or why it is refused (4: no
    /// placement, 10: a far-side countersink through several bodies).
    int CheckSupportedHoleFeature(IFeature*& feature, int& code, int& wizard);
    /// 1 when the reference surface has children and each uses it as the surface an extrude
    /// ends at or a thicken thickens.
    int DoChildWithRefAsSurfImportedExist(IFeature*& surface);
    /// 1 when the sheet-metal feature's definition gives its fixed face.
    int IsValidSheetMetalFeature(IFeature*& feature);
    /// 1 when some feature other than sketches and reference geometry depends on the feature,
    /// directly or through sketches and reference geometry: a reference curve is kept then.
    int DoChildrenFeatExist(IFeature* feature);
    /// The text of the message that tells why a hole is refused (the code of
    /// CheckSupportedHoleFeature); empty for a code without one.
    void GetHoleWizardErrorMsg(int code, CString& text);
    /// 1 when the part holds a sheet body.
    int DoesSurfaceBodyExist();

    // ---- body validity and overlap -----------------------------------------------------------

    /// 1 when two of the collected bodies share volume; computed once.
    int areSolidsOverlapping();
    /// The body checks: the collected bodies valid (multibody part, body null), no refused
    /// body operation, no feature with several body-start parents. 0 after the refusal's
    /// message, else 1.
    int DoInvalidBodyRMultiParentRBodyOpExist(IBody* body);
    /// 1 when a feature after the origin is "DeleteBody", "Split", "MoveCopyBody" or
    /// "CombineBodies".
    int CheckUnSupportedBodyOperations(IModelDoc*& document);
    /// 1 when a feature after the origin has more than one body-start parent.
    int DoMultipleParentFeatExist(IModelDoc*& document);

    // ---- body inventory and choice -----------------------------------------------------------

    /// The first "Imported" or "BaseBody" feature of the part (referenced for the caller), or
    /// null. 1.
    int GetSingleImportedFeature(IFeature*& feature);
    /// New arrays of count names, bodies and features (owned by the caller, the bodies and
    /// features referenced) filled from the imported and base-body features that are neither
    /// suppressed nor rolled back; the number filled. 0, nothing allocated, when the
    /// body-start features are not count.
    int GetMultiBodyNamesAndFeats(int count, CString*& names, IBody2**& bodies, IFeature**& features);
    /// The body and feature (not counted) that the host's selection points to, and the
    /// active body index; 0 when the selection cannot be traced to a named body, 1 otherwise,
    /// also when nothing was chosen.
    int GetSelectedBodyAndFeature(CString*& names, IFeature** features, IBody2*& body, IFeature*& feature);

private:
    /// The part's solid bodies into count and bodies when there are two or more; 1 then.
    int DoMultipleBodiesExist(int& count, IBody2**& bodies);
    int DoValidSolidBodiesExist();
    int CheckSheetMetalFeatures(IModelDoc*& document);
    int CheckSuppressedFeatures(IModelDoc*& document);
    int CheckRolledBackFeatures(IModelDoc*& document);
    int CheckFrozenFeatures(IModelDoc*& document);
    int CheckBaseAndImportedBodies(IModelDoc*& document);
    /// 1 when every feature kind of the history is one the system rebuilds; the others' names
    /// go to names in history order.
    int CheckSupportedFeatures(IModelDoc*& document, CStringList& names);
    /// The imported or base-body feature owning a face of the body (referenced), or null.
    IFeature* GetSolidBodyImportedFeature(IBody2* body);
    /// Chooses the named body of an imported or base-body feature.
    int GetImportedBodyAndFeature(IFeature* candidate, CString*& names, IFeature** features, IBody2*& body,
                                  IFeature*& feature);
    /// 1 when the child uses the surface as an extrude's end or a thicken's surface.
    int CheckChildFeatEndCondnRefType(IFeature* child, IFeature* surface);
    /// 1 when an end of the extrude runs up to (or offset from) the surface.
    int CheckExtrudeEndCondnRefType(IFeature* extrude, IFeature* surface);
    /// The surface features the extrude's two ends run to; 1 when it has either.
    int GetExtrudeEndCondnRefSurfaceInfo(IFeature* extrude, CComPtr<IFeature>& first, CComPtr<IFeature>& second);
    /// The surface feature one end (direction 1 forward, 0 back) runs to; 1 with it.
    int GetEndCondnRefSurfFeat(IExtrudeFeatureData* data, int direction, CComPtr<IFeature>& feature);
    /// 1 when the thicken's definition thickens the surface.
    int CheckThickenRefType(IFeature* thicken, IFeature* surface);
    /// 1 unless the pattern's definition tells of instances taken out of it.
    int CheckSupportedPatternFeature(IFeature*& pattern);
    /// Moves the host's rollback to just after the named feature, or to the end for an empty
    /// name; 1 when the host did.
    int EditRollback(const CString& name);
    /// Re-finds the faces carried into an edit on the chosen body.
    void RemapEditFaces(IBody2* body);
    /// 1 when the hole's first sub-feature is not a sketch (the hole is then refused).
    int CheckMultiSketchOrPlaneHoleFeat(IFeature* feature);
    /// Shows a refusal (not for API callers).
    void ShowRefusal(unsigned messageId, int severity) const;

    KVDocument* m_pDocument = nullptr;
    int m_bErrorFeatures = 0;
    int m_bSuppressedFeatures = 0;
    int m_bRolledBackFeatures = 0;
    int m_bSheetMetalFeatures = 0;
    int m_bSupportedFeatures = 1;
    int m_bBaseAndImportedBodies = 1;
    int m_bValidSolidBodies = 1;
    int m_nNumSolidBodies = 0;
    IBody2** m_ppSolidBodies = nullptr;
    int m_bSolidsOverlapping = 0;
    int m_bOverlapChecked = 0;
    /// The named bodies last handed out by GetMultiBodyNamesAndFeats (the document's array).
    IBody2** m_ppNamedBodies = nullptr;
    int m_nNamedBodies = 0;
};
