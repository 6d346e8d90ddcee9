// CSketchedBendsManager: the sketched bends of a part, found by letting the host convert the part
// to sheet metal with the user's fixed face and reading the bends it reports; their creation
// pass; and the helpers of the stage that uses it.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/FRPosition.h"
#include "geometry/FRTransf.h"
#include "platform/classlib/CObList.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

#include <vector>

class KVDocument;
struct IFeature;
struct ISketch;

class KORVAXFUNC_API CSketchedBendsManager {
public:
    explicit CSketchedBendsManager(KVDocument* document);
    ~CSketchedBendsManager();
    CSketchedBendsManager(const CSketchedBendsManager&) = delete;
    CSketchedBendsManager& operator=(const CSketchedBendsManager&) = delete;

    /// 1.
    int SetCopyBody(int copyBody);
    /// Keeps a copy of the body (or the body itself with the copy flag 0); 0 for a null body,
    /// else 1 when what it keeps is not null.
    int SetBody(MOD_BODY& body);
    /// The kept body; 1.
    int GetBody(MOD_BODY& body);
    void SetResultBody(const MOD_BODY& body) { m_ResultBody = body; }
    const MOD_BODY& GetResultBody() const { return m_ResultBody; }

    /// Converts the part with the face at the point fixed, suppresses the host's bend
    /// processing and reads one record (CSketchBendData) per host bend into records, the
    /// part's body as it now stands into result and the bend sketch's line count into
    /// lineCount. 5 on success; the failed test's 2 or 3; 2 when the part has no bend (unless
    /// acceptNoBends), the host gives no lines or a bend without definition. Every failure
    /// takes the conversion back.
    int RecognizeSketchedBends(KVDocument* document, CObList& records, MOD_BODY& result, int& lineCount,
                               FRPosition facePoint, unsigned char acceptNoBends);
    /// Appends the records of source to target, largest order first; 1.
    int SortBendRecords(CObList& source, CObList& target);
    /// Creates the sheet-metal entries of the common feature list from the saved position
    /// backwards; the last creation's result, 1 when there was none.
    int CreateInModeller();
    /// Deletes the "SheetMetal" features of the host's active document; 1, 0 without one.
    int ClearSheetMetalFeatures();

    /// For each base face, the face of body linked to the same part face, appended in order.
    static int MapBaseFaces(const MOD_BODY& body, const MODENT_LIST& baseFaces, MODENT_LIST& mapped);

    // The reading of the host's bends.
    /// Suppresses every "ProcessBends" of the host's active document; 0 when one refuses.
    int SuppressProcessBends();
    /// The walk over the host features: the sheet's thickness, fixed face and a point on it,
    /// the bend lines of the first "FlattenBends" that has sub-features, one record per
    /// "OneBend". 1 when the walk was completed.
    int ReadHostBends(CObList& records, int& lineCount, FRPosition facePoint, FRTransf& transform, double& thickness);
    /// The sketch line (index into the start-end pairs of sketchPoints) that runs over one of
    /// the bend's faces; 1 when none does.
    int MatchBendToSketchLine(IFeature* bend, std::vector<FRPosition> sketchPoints, const FRTransf& transform);
    /// The sketch points in model coordinates, through the inverse of the sketch's transform; 1.
    int MapSketchPointsToModel(ISketch* sketch, std::vector<FRPosition> sketchPoints,
                               std::vector<FRPosition>& modelPoints);

private:
    MOD_BODY m_Body;
    int m_bCopyBody = 1;
    KVDocument* m_pDocument = nullptr;
    MOD_BODY m_ResultBody;
};
