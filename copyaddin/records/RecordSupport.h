// What the solid and sheet-metal records share when they capture and re-create: access to a
// definition's selections, the reading of face and edge lists into stored points, the feature
// count and selection of the paste target, and the checkpoint that puts the target back as it
// was when a record cannot make its feature as it was captured.
#pragma once

#include "copyaddin/frame/SSelMgr.h"
#include "geometry/FRPosition.h"
#include "platform/com/CComPtr.h"
#include "platform/windows/WinTypes.h"

#include <string>
#include <vector>

struct IBody2;
struct IFeature;
struct IFeatureManager;
struct IModelDoc;
struct IModelDoc2;
struct ISketch;
class SFeature;
class SSketch;

namespace traxel {

/// The host's active document: where a capture reads its feature's definition.
CComPtr<IModelDoc> HostActiveDocument();
/// The clipboard's allow-failed option.
int AllowFailedCreation();
/// The clipboard's selection helper.
SSelMgr RecordSelMgr();

/// Access to a definition's selections, given up when the object goes. granted is 1 when the
/// host gave it.
template <class Data>
class SelectionAccess {
public:
    SelectionAccess(Data* data, IModelDoc* document) : m_data(data) {
        SHORT granted = 0;
        if (m_data != nullptr && document != nullptr && m_data->AccessSelections(document, nullptr, &granted) == S_OK)
            m_granted = granted != 0;
    }
    ~SelectionAccess() {
        if (m_granted) m_data->ReleaseSelectionAccess();
    }
    SelectionAccess(const SelectionAccess&) = delete;
    SelectionAccess& operator=(const SelectionAccess&) = delete;
    bool Granted() const { return m_granted; }

private:
    Data* m_data;
    bool m_granted = false;
};

/// The feature's definition object; null when it gives none.
CComPtr<IDispatch> DefinitionObject(IFeature* feature);

/// One point on each face of the array (GetPointOnFace); false when a face is missing or has none.
bool FacePoints(const VARIANT& faces, std::vector<FRPosition>& points);
/// The mid-point of each edge of the array; false when an edge is missing.
bool EdgeMidPoints(const VARIANT& edges, std::vector<FRPosition>& points);
/// The profile sketch of a feature: the first sub-feature that is a planar sketch, read into
/// the record. -1 when there is none, 0 when it cannot be read, 1 when read; open is set when
/// the sketch has open contours.
int ReadProfileSketch(IFeature* feature, SSketch& sketch, bool* open = nullptr);

/// Selects, appending, the face of the paste target's bodies that holds the point (after
/// clearing the selection with clearFirst 1); 1 when selected.
int SelectFaceAt(const FRPosition& point, int clearFirst, int mark);

/// The paste target's feature count, and whether anything is selected in it.
int TargetFeatureCount();
int TargetHasSelection();
/// 1 when the paste target holds two or more bodies.
int TargetIsMultiBody();
/// The paste target's feature manager.
CComPtr<IFeatureManager> TargetFeatureManager();

/// The target's history when a record starts to create itself. Restore deletes every feature
/// made after that (the record's own sketch and planes, a failed feature the host kept) and
/// clears the selection, so that a record that fails leaves the target as it found it.
class TargetCheckpoint {
public:
    TargetCheckpoint();
    int CountBefore() const { return m_count; }
    void Restore() const;

private:
    int m_count = 0;
    std::vector<std::wstring> m_names;
};

/// The outcome of a host creation by the feature it returned: 1 when it returned a feature
/// that rebuilt without error; with the allow-failed option also when the host kept the failed
/// feature it made (one feature more than counted before the call); 0 otherwise.
int FeatureOutcome(HRESULT status, IFeature* made, int countBeforeCall, int allowFailed);
/// The outcome of a host creation that returns no feature: 1 when the call succeeded and the
/// target holds one feature more than before; with allow-failed also when that feature failed.
int CountOutcome(HRESULT status, int countBeforeCall, int allowFailed);

/// The end of a record's creation: on success the record takes the name of the newest feature
/// of the target and is flagged created; on failure (or when no name can be had) the target is
/// put back at the checkpoint. The result of the creation.
int FinishCreation(SFeature& record, int outcome, const TargetCheckpoint& checkpoint, int& createdFlag);

}  // namespace traxel
