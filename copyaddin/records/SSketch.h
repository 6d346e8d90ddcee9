// SSketch: the clipboard record of a planar sketch ("ProfileFeature"): its plane, its entities in
// model coordinates and the model-to-sketch transform of the host sketch it was last read from
// or opened in. Create finds the plane in the paste target (a planar face at the plane's root
// point with the same normal) or makes a reference plane for it, opens a sketch there and draws
// every entity in the new sketch's coordinates.
#pragma once

#include "copyaddin/frame/SPlane.h"
#include "copyaddin/records/SFeature.h"
#include "geometry/FRTransf.h"
#include "platform/classlib/CObList.h"

#include <vector>

struct IFace2;
struct IFeature;
struct ISketch;
struct ISketchSegment;
struct IModelDoc;
class SSketchEntity;

/// The creation error a refused segment leaves in its sketch record.
inline constexpr int kSketchEntityRefused = 1003;

class SSketch : public SFeature {
public:
    SSketch();
    /// The loops of a planar face, its plane taken from the face.
    explicit SSketch(IFace2* face);
    /// The XML form: the plane of "m_sketchPlane", then one entity per "<SSketch..." piece after it.
    explicit SSketch(const CString& record);
    SSketch(const SSketch&) = delete;
    /// Appends deep copies of the source's entities and takes its plane, transform and options.
    SSketch& operator=(const SSketch& source);
    ~SSketch() override;

    /// Appends the entity and becomes its owner.
    void AddEntity(SSketchEntity* entity);
    CObList& GetEntityList() { return m_entities; }
    const CObList& GetEntityList() const { return m_entities; }

    /// The record of a sketch feature on which nothing else depends; null (hasDependent 1) for
    /// a sketch another feature uses, null for another feature or a sketch that cannot be read
    /// whole.
    static SSketch* Capture(IFeature* feature, int& hasDependent);
    /// Fills the record from a host sketch: its plane and segments (or points when it has no
    /// segments). 0 when the plane cannot be had or a segment cannot be recorded.
    int ReadHostSketch(ISketch* sketch);
    /// The model-to-sketch transform of the sketch, or of the target's open sketch for null.
    int ReadTransform(ISketch* sketch);
    int SetPlaneFromReference(ISketch* sketch);
    /// A point in sketch coordinates taken to the model.
    FRPosition ToModelCoordinates(const FRPosition& position) const;

    int ShowInfo() override;
    int Create() override;
    /// Also forgets the plane the sketch made for itself.
    void ForgetCreation() override;
    int GetType() const override { return 3; }
    CString GetSelectionType() const override { return CString(L"SKETCH"); }
    int OpenHostSketch();
    int CreateEntities();
    int CloseHostSketch();
    int SelectOrCreatePlane();

    FRUnitVector GetPlaneNormal() const { return m_plane.GetNormal(); }
    const SPlane& GetPlane() const { return m_plane; }
    FRTransf GetTransform() const { return m_transform; }
    int GetPointOption() const { return m_nPointOption; }
    void SetError(int code) { m_nError = code; }
    int GetError() const { return m_nError; }
    IModelDoc* GetModelDoc() const { return GetTargetModelDoc(); }

    /// 1 when every end of the lines, arcs and splines meets exactly one other end (a sketch
    /// without such entities answers 1).
    int IsClosedChain() const;
    /// The start and end of the entity; its kind, or -1 for an entity without ends of its own.
    int GetEntityEndPoints(const SSketchEntity* entity, FRPosition& start, FRPosition& end) const;

private:
    /// The entity of one host segment, appended; 0 when the segment cannot be recorded.
    int AddSegmentEntity(ISketchSegment* segment);

    CObList m_entities;
    SPlane m_plane;
    int m_nPointOption = 0;
    unsigned char m_fixOption = 0;
    unsigned char m_statusOption = 0;
    int m_nError = 0;
    FRTransf m_transform;
};
