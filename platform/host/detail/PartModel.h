// The inside of a host document: its history of features, each keeping its definition, the
// solids that replaying the history in order gives, the selection, the attributes and the
// sketch being edited. Feature kinds derive from FeatureDefinition; a kind that builds
// geometry changes the part's solids in Apply (or ApplyTracked), through platform/kernel.
// The history is a CAD host's: definitions are read and changed through data objects (Clone
// and DefinitionObject), features are suppressed, rolled back, frozen and deleted with their
// children, and each rebuild works out every feature's parents from the features and entities
// its definition uses.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/host/IEntity.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/HostRecords.h"
#include "platform/host/IFeature.h"
#include "platform/host/ISketch.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/HostObject.h"
#include "platform/kernel/KernelTypes.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/Shape.h"
#include "platform/kernel/ShapeHistory.h"
#include "platform/kernel/StepIO.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace hoststandin::detail {

class HostAttribute;
class HostFeature;
class PartModel;

/// What a feature adds to the part or takes from it, for the patterns that repeat it.
struct FeatureTool {
    enum class Effect { Add, Remove };
    kernel::Shape solid;
    Effect effect = Effect::Add;
};

/// What a feature is; one class per kind of feature.
class FeatureDefinition {
public:
    virtual ~FeatureDefinition() = default;
    /// The host's type name ("Imported", "RefPlane", ...).
    virtual std::wstring TypeName() const = 0;
    /// Changes the part's solids as the feature does; the features before it have run.
    virtual kernel::Status Apply(std::vector<kernel::Shape>& solids) const;
    /// Apply, recording in history what became of the faces it changed (so that they keep
    /// their owner); kinds without a history to tell leave it empty.
    virtual kernel::Status ApplyTracked(std::vector<kernel::Shape>& solids, kernel::ShapeHistory& history) const;
    /// What default names start with ("Plane" makes "Plane1", ...).
    virtual std::wstring DefaultBaseName() const { return TypeName(); }
    /// The sketch a feature is built on, handed out as its first sub-feature; null for none.
    virtual HostFeature* ProfileSketch() const { return nullptr; }
    /// System features (the origin and the three system planes) cannot be deleted.
    virtual bool IsSystem() const { return false; }
    /// The selection type of the feature as an entity, and its name in SelectByID.
    virtual LONG SelectionType() const;
    virtual std::wstring SelectionTypeName() const;
    /// The object GetFeatureObject hands out; null when there is none.
    virtual CComPtr<IDispatch> FeatureObject(const std::shared_ptr<HostState>& state) const;

    // ---- the editable history ----------------------------------------------------------------

    /// An independent copy; null for a kind whose definition cannot be read or changed.
    virtual std::unique_ptr<FeatureDefinition> Clone() const { return nullptr; }
    /// The data object GetDefinition hands out for feature (whose definition this is): a copy
    /// of the definition behind the kind's data interface; null for a kind without one.
    virtual CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const;
    /// The features the definition names: its sketch, the planes it runs up to.
    virtual std::vector<HostFeature*> ReferencedFeatures() const;
    /// The faces, edges and vertices of the part that the last Apply worked on.
    virtual std::vector<kernel::Shape> ReferencedEntities() const { return {}; }
    /// The faces of the part a feature that makes none stands for (a bend of a conversion: its
    /// two sides), found now among solids; IFeature::GetFaces gives them when the feature owns
    /// no face of its own.
    virtual std::vector<kernel::Shape> DescribedFaces(const std::vector<kernel::Shape>&) const { return {}; }
    /// The features the feature consumes, which go when it is deleted with its absorbed
    /// features: the sketch it is built on.
    virtual std::vector<HostFeature*> AbsorbedFeatures() const;
    /// The feature adds material (a body, a boss): when the part then has more solids than
    /// before, the feature starts a body.
    virtual bool AddsMaterial() const { return false; }

    // Hooks of the kinds that own several sketches or that patterns repeat.
    /// The features handed out as sub-features, in order: the profile sketch by default.
    virtual std::vector<HostFeature*> SubFeatureList() const;
    /// What the feature adds or takes away, computed on the solids before it; an error for
    /// kinds a pattern cannot repeat.
    virtual kernel::Result<FeatureTool> PatternTool(const std::vector<kernel::Shape>& solids) const;
    /// Features that go when this one is deleted, whatever the options (the features a
    /// conversion to sheet metal makes beside its "SheetMetal").
    virtual std::vector<HostFeature*> CompanionFeatures() const { return {}; }
    /// Whether other makes exactly what this definition makes, so that taking it changes
    /// nothing; false unless a kind of definition can tell.
    virtual bool SameAs(const FeatureDefinition&) const { return false; }
};

/// An imported base feature: it adds its solid to the part.
class ImportedBodyDefinition : public FeatureDefinition {
public:
    explicit ImportedBodyDefinition(kernel::Shape solid) : m_solid(std::move(solid)) {}
    std::wstring TypeName() const override { return hostapi::kTypeImported; }
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    bool AddsMaterial() const override { return true; }
    const kernel::Shape& Solid() const { return m_solid; }
    void SetSolid(kernel::Shape solid) { m_solid = std::move(solid); }

private:
    kernel::Shape m_solid;
};

/// What the part's features could not make, kept as imported body at the end of the history:
/// it adds the imported material the features left out and takes away what they left over.
class ImportedPieceDefinition : public FeatureDefinition {
public:
    ImportedPieceDefinition(kernel::Shape added, kernel::Shape removed)
        : m_added(std::move(added)), m_removed(std::move(removed)) {}
    std::wstring TypeName() const override { return hostapi::kTypeImported; }
    kernel::Status Apply(std::vector<kernel::Shape>& solids) const override;
    const kernel::Shape& Added() const { return m_added; }
    const kernel::Shape& Removed() const { return m_removed; }

private:
    kernel::Shape m_added;
    kernel::Shape m_removed;
};

struct PlaneReference;

class ReferencePlaneDefinition : public FeatureDefinition {
public:
    /// references: the entities the plane was made on with their constraints, none for a plane
    /// given by a point and a normal or by three points.
    ReferencePlaneDefinition(kernel::Point origin, kernel::Vector xDirection, kernel::Vector normal, bool system,
                             std::vector<PlaneReference> references = {});
    ReferencePlaneDefinition(const ReferencePlaneDefinition&);
    ~ReferencePlaneDefinition() override;
    std::wstring TypeName() const override { return hostapi::kTypeReferencePlane; }
    std::wstring DefaultBaseName() const override { return L"Plane"; }
    const kernel::Point& Origin() const { return m_origin; }
    const kernel::Vector& XDirection() const { return m_xDirection; }
    const kernel::Vector& Normal() const { return m_normal; }
    bool IsSystem() const override { return m_system; }
    LONG SelectionType() const override;
    std::wstring SelectionTypeName() const override { return hostapi::kSelectNamePlane; }
    CComPtr<IDispatch> FeatureObject(const std::shared_ptr<HostState>& state) const override;
    std::unique_ptr<FeatureDefinition> Clone() const override;
    CComPtr<IDispatch> DefinitionObject(HostFeature& feature) const override;
    std::vector<HostFeature*> ReferencedFeatures() const override;
    std::vector<kernel::Shape> ReferencedEntities() const override;
    const std::vector<PlaneReference>& References() const { return m_references; }

private:
    kernel::Point m_origin;
    kernel::Vector m_xDirection;
    kernel::Vector m_normal;
    bool m_system;
    std::vector<PlaneReference> m_references;
};

class OriginDefinition : public FeatureDefinition {
public:
    std::wstring TypeName() const override { return hostapi::kTypeOrigin; }
    bool IsSystem() const override { return true; }
    LONG SelectionType() const override;
    std::wstring SelectionTypeName() const override { return L"EXTSKETCHPOINT"; }
};

/// A feature without geometry of its own, known by its type name (a cosmetic thread, ...).
class MarkerDefinition : public FeatureDefinition {
public:
    explicit MarkerDefinition(std::wstring typeName) : m_typeName(std::move(typeName)) {}
    std::wstring TypeName() const override { return m_typeName; }
    /// Reference geometry, sketches and attributes select under their own selection types;
    /// every other kind as a body feature.
    LONG SelectionType() const override;
    std::wstring SelectionTypeName() const override;

private:
    std::wstring m_typeName;
};

class SketchDefinition;

/// One feature of a history. A sketch feature is also its own ISketch.
class HostFeature : public HostObject<IFeature, IEntity, ISketch> {
public:
    HostFeature(std::shared_ptr<HostState> state, std::weak_ptr<PartModel> part,
                std::unique_ptr<FeatureDefinition> definition, std::wstring name);

    /// Only a sketch answers ISketch.
    HRESULT QueryInterface(REFIID iid, void** object) override;

    // IFeature
    HRESULT GetName(BSTR* name) override;
    HRESULT SetName(BSTR name, VARIANT_BOOL* renamed) override;
    HRESULT GetTypeName(BSTR* typeName) override;
    HRESULT GetNextFeature(IFeature** next) override;
    HRESULT GetFirstSubFeature(IFeature** sub) override;
    HRESULT GetNextSubFeature(IFeature** next) override;
    HRESULT IsSuppressed(SHORT* suppressed) override;
    HRESULT IsRolledBack(SHORT* rolledBack) override;
    HRESULT GetVisibility(LONG* visibility) override;
    HRESULT GetErrorCode(LONG* error) override;
    HRESULT GetFeatureObject(IDispatch** object) override;
    HRESULT GetFaces(VARIANT* faces) override;
    HRESULT GetFaceCount(LONG* count) override;
    HRESULT SetBody(IBody2* body, SHORT* result) override;
    HRESULT SetBody2(IBody2* body, VARIANT_BOOL asItStands, SHORT* result) override;
    HRESULT GetDefinition(IDispatch** definition) override;
    HRESULT ModifyDefinition(IDispatch* definition, IModelDoc* document, IDispatch* component,
                             VARIANT_BOOL* modified) override;
    HRESULT SetSuppression(LONG action, SHORT* done) override;
    HRESULT IsFrozen(SHORT* frozen) override;
    HRESULT IsBodyStart(SHORT* bodyStart) override;
    HRESULT GetParentCount(LONG* count) override;
    HRESULT GetParents(VARIANT* parents) override;
    HRESULT GetChildCount(LONG* count) override;
    HRESULT GetChildren(VARIANT* children) override;
    // IEntity
    HRESULT FindAttribute(IAttributeDef* definition, LONG instance, IAttribute** attribute) override;
    HRESULT Select(VARIANT_BOOL append, LONG mark, VARIANT_BOOL* selected) override;
    HRESULT GetSelectionType(LONG* type) override;
    // ISketch (GetName is shared with IFeature)
    HRESULT Is3D(SHORT* spatial) override;
    HRESULT GetTransform(double* values) override;
    HRESULT GetSegments(VARIANT* segments) override;
    HRESULT GetSegmentCount(LONG* count) override;
    HRESULT GetPoints(VARIANT* points) override;
    HRESULT GetPointCount(LONG* count) override;
    HRESULT GetReferenceEntity(LONG* type, IDispatch** entity) override;
    HRESULT CheckForFeature(LONG featureKind, LONG* closedContours, LONG* openEnds, LONG* status) override;
    HRESULT SetAutomaticRepair(VARIANT_BOOL on) override;
    HRESULT MergeNearbyPoints(double distance, LONG* merged) override;
    HRESULT ConstrainAll(LONG* fixed) override;
    HRESULT GetConstraintStatus(LONG* status) override;
    HRESULT GetLineCount(SHORT includeConstruction, LONG* count) override;
    HRESULT GetLines(SHORT includeConstruction, VARIANT* lines) override;
    HRESULT AutoDimension(LONG entities, LONG horizontalScheme, LONG horizontalPlacement, LONG verticalScheme,
                          LONG verticalPlacement, LONG* added) override;
    HRESULT GetDimensionCount(LONG* count) override;
    HRESULT GetDimensionValue(LONG index, double* value) override;

    FeatureDefinition& Definition() const { return *m_definition; }
    /// Puts definition in place of the feature's own, which it hands back.
    std::unique_ptr<FeatureDefinition> ReplaceDefinition(std::unique_ptr<FeatureDefinition> definition);
    /// The sketch behind this feature; null for a feature of another kind.
    SketchDefinition* Sketch() const;
    /// The part while the feature belongs to an open document; null otherwise.
    std::shared_ptr<PartModel> LivePart() const;
    const std::wstring& Name() const { return m_name; }
    void SetNameDirect(std::wstring name) { m_name = std::move(name); }
    bool suppressed = false;
    bool hidden = false;
    LONG errorCode = 0;
    /// Why the last rebuild failed on the feature; empty when it did not.
    std::string rebuildFailure;
    bool deleted = false;
    /// The feature that owns this one as a sub-feature; null for a feature of the history.
    HostFeature* owner = nullptr;
    std::vector<CComPtr<HostFeature>> subFeatures;
    /// What the feature was built on at its last rebuild, in the order found (see GetParents).
    std::vector<CComPtr<HostFeature>> parents;
    /// The feature made a solid body of its own at its last rebuild.
    bool bodyStart = false;

private:
    std::vector<CComPtr<IDispatch>> FaceWrappers(PartModel& part) const;
    /// The sketch of a live sketch feature, for the ISketch calls.
    SketchDefinition* LiveSketch() const;
    /// The work of both SetBody calls, after their entry.
    HRESULT ReplaceBody(IBody2* body, SHORT* result);

    std::weak_ptr<PartModel> m_part;
    std::unique_ptr<FeatureDefinition> m_definition;
    std::wstring m_name;
};

/// An entity a reference plane or axis is made on, by its selection type (hostapi::kSelect...):
/// a face, edge or vertex of the part (shape, and a point of it to find it again by), a
/// reference plane or axis (feature), or a point or segment of a sketch (feature, item).
struct GeometryReference {
    LONG type = 0;
    kernel::Shape shape;
    kernel::Point point;
    CComPtr<HostFeature> feature;
    int item = -1;
};

/// A reference of a reference plane, with its constraint (hostapi::kPlane...) and the distance
/// or angle the constraint takes.
struct PlaneReference {
    GeometryReference entity;
    LONG constraint = -1;
    double value = 0.0;
};

struct SelectedObject {
    CComPtr<IDispatch> object;
    LONG type = 0;
    LONG mark = 0;
    kernel::Point point;
};

struct SketchState {
    std::wstring name;
    std::array<double, 13> transform{};
};

struct AssemblyModel;

class PartModel : public std::enable_shared_from_this<PartModel> {
public:
    /// A document with the system features of its type (part and assembly: three planes and
    /// the origin; drawing: none).
    static std::shared_ptr<PartModel> Create(std::shared_ptr<HostState> state, LONG type, std::wstring title);

    PartModel(std::shared_ptr<HostState> state, LONG type, std::wstring title);

    const std::shared_ptr<HostState>& State() const { return m_state; }
    const std::shared_ptr<EntityContext>& Context() const { return m_context; }

    LONG type;
    std::wstring title;
    std::wstring path;
    /// The components of an assembly document (Assembly.h); null for other documents.
    std::shared_ptr<AssemblyModel> assembly;
    bool viewOnly = false;
    bool closed = false;
    std::map<LONG, SHORT> toggles;
    /// The part's material values: a light grey-blue, then ambient, diffuse, specular,
    /// shininess, transparency and emission.
    std::array<double, 9> material{0.792, 0.82, 0.933, 1.0, 1.0, 0.5, 0.3125, 0.0, 0.0};
    /// How many times the undo history was cleared.
    int undoListClears = 0;
    /// The holds of add-ins' modeless windows not yet given back, by the mode each was taken
    /// with, oldest first.
    std::vector<long> holds;
    /// The document's integer settings that were set.
    std::map<LONG, LONG> documentSettings;
    /// The tabs add-ins added to the feature-manager pane, oldest first, with the view
    /// object (the add-in's window object) each shows.
    std::vector<std::pair<void*, FeatureMgrTabRecord>> featureMgrTabs;
    /// The faces whose highlight is on.
    std::vector<kernel::Shape> highlightedFaces;
    /// The pairs of matching faces of the last face map the part received.
    int faceMapPairs = 0;
    /// The solids as the part's file gave them, and the names the file gave their faces.
    std::vector<kernel::Shape> importedSolids;
    std::unordered_map<kernel::Shape, std::wstring> stepFaceNames;
    /// One pair of the last face map: the face of the original body, and the feature (its name
    /// and type name) that made the matching face of this part when the map came.
    struct FaceMapPair {
        kernel::Shape original;
        std::wstring feature;
        std::wstring type;
    };
    std::vector<FaceMapPair> faceMap;
    /// The feature whose definition is open for editing; empty when none is.
    std::wstring definitionBeingEdited;
    /// An undo record is open, and the names of the records ended, oldest first.
    bool undoRecordOpen = false;
    std::vector<std::wstring> undoRecords;
    /// The add-ins' undo handlers registered as steps, oldest first, with their names.
    struct UndoHandlerStep {
        std::wstring name;
        CComPtr<IUnknown> handler;
    };
    std::vector<UndoHandlerStep> undoHandlers;
    /// What the controller set as the active sketch (a frame only).
    std::optional<SketchState> activeSketch;
    /// The sketch feature being edited; null when none is.
    HostFeature* openSketch = nullptr;
    /// Why the last feature creation failed.
    std::string lastFailure;
    /// Each feature creation that failed at the end of the history, oldest first: the kind of
    /// feature asked for and why it failed.
    std::vector<std::string> creationFailures;
    /// Why the last SaveAs wrote nothing.
    std::string lastSaveFailure;
    /// The STEP text the last SaveAs that wrote put in its file; empty when none wrote.
    std::string lastSavedText;
    /// The length unit SaveAs records: that of the part file it was opened from, else that of
    /// the part that was active when it was made.
    kernel::StepUnit fileUnit = kernel::StepUnit::Metre;

    // The history.
    std::vector<CComPtr<HostFeature>> features;
    /// Features at and after this position are rolled back; -1 when none are.
    int rollbackPosition = -1;
    /// Adds a feature at the end of the history, or before the features rolled back (a unique
    /// name made from its default base name and a counter when name is empty).
    HostFeature* AddFeature(std::unique_ptr<FeatureDefinition> definition, std::wstring name = {});
    /// Adds a feature that changes the solids and applies it; when it fails the feature goes
    /// again, the part is as it was, lastFailure tells why and the result is null.
    HostFeature* AddGeometryFeature(std::unique_ptr<FeatureDefinition> definition, std::wstring name = {});
    /// baseName followed by the first counter from 1 that no feature uses.
    std::wstring UniqueName(const std::wstring& baseName) const;
    HostFeature* FindFeature(const std::wstring& name) const;
    int PositionOf(const HostFeature* feature) const;
    /// Removes the features (system and frozen features are kept), with their sub-features and,
    /// by options (hostapi::kDelete...), their absorbed features and their children, and
    /// rebuilds; the number of features of the history removed.
    int DeleteFeatures(const std::vector<HostFeature*>& doomed, LONG options = 0);
    /// Replays the history in order from the freeze position; fails when a feature failed (its
    /// error code tells which).
    kernel::Status Rebuild();
    /// Rebuild after an edit of the sketch feature alone (the sketch being edited): replays the
    /// history from the first feature the sketch can change on, keeping what the features
    /// before it made at the last build, when no host call since that build can have changed
    /// them; else replays the whole history as Rebuild does. The part comes out as Rebuild
    /// would make it.
    kernel::Status RebuildAfterSketchEdit(const HostFeature* sketch);

    // The editable history.
    /// Features before this position are frozen: rebuilds keep what they made. 0: none is.
    int freezePosition = 0;
    /// Freezes the features before position (0 thaws them all) and rebuilds; false for a
    /// position out of range or one that would freeze a rolled-back feature.
    bool SetFreezePosition(int position);
    bool IsFrozen(const HostFeature* feature) const;
    /// Moves the rollback (-1: to the end) and rebuilds, keeping the position it left for
    /// hostapi::kRollToPrevious; false for a position in the frozen features or out of range.
    bool RollBackTo(int position);
    /// The position the rollback stood at before its last move.
    int previousRollbackPosition = -1;
    /// Applies a suppression action (hostapi::kSuppress...) and rebuilds; false when it does not apply.
    bool ApplySuppression(HostFeature* feature, LONG action);
    /// Tries definition as the feature's own: kept when the feature builds with it (features
    /// after it may still fail), else the old one comes back, lastFailure tells why and the
    /// result is false.
    bool ModifyDefinition(HostFeature* feature, std::unique_ptr<FeatureDefinition> definition);
    /// Whether the part stands as a rebuild would make it again, with no host call since it
    /// was last built but the one asking: a rebuild would change nothing.
    bool BuiltBeforeThisCall() const;
    /// BuiltBeforeThisCall, where that build was a rebuild of the whole history in which every
    /// feature was made: a forced rebuild would make the same solids again.
    bool RebuiltWholeBeforeThisCall() const;
    /// The features built on feature, directly or through others when recursive, in history order.
    std::vector<HostFeature*> ChildrenOf(const HostFeature* feature, bool recursive = false) const;
    /// Every feature of the history and their sub-features, in order.
    std::vector<HostFeature*> AllFeatures() const;
    /// The solids as they were just before the feature ran at the last rebuild (or when it was
    /// added); empty when it did not run.
    std::vector<kernel::Shape> SolidsBefore(const HostFeature* feature) const;
    /// The feature that made a face of the part; null when none did.
    HostFeature* OwnerOf(const kernel::Shape& face) const;
    /// The faces a feature made, in the part's order.
    std::vector<kernel::Shape> FacesMadeBy(const HostFeature* feature) const;

    // The selection.
    std::vector<SelectedObject> selection;
    /// Adds the object (kept once) or, without append, makes it the whole selection.
    bool Select(CComPtr<IDispatch> object, LONG type, LONG mark, const kernel::Point& point, bool append);

    // The attributes.
    std::vector<CComPtr<HostAttribute>> attributes;
    /// The instance-th attribute of the definition on the owner (an entity or a feature).
    HostAttribute* FindAttribute(IUnknown* definition, IUnknown* owner, LONG instance) const;

    /// Closes the document: drops selection and attributes and retires every wrapper.
    void Close();

private:
    /// The owners of the faces of solids: the owner before when a face was kept or changed
    /// (by history), else feature.
    std::unordered_map<kernel::Shape, HostFeature*> OwnersAfter(const std::unordered_map<kernel::Shape, HostFeature*>& before,
                                                               const std::vector<kernel::Shape>& solids,
                                                               const kernel::ShapeHistory& history,
                                                               HostFeature* feature) const;
    /// Takes a feature out of the history (the feature answers E_FAIL from then on).
    void Remove(HostFeature* feature);
    /// What feature is built on when it runs on solids whose faces owners made.
    std::vector<CComPtr<HostFeature>> ParentsFound(const HostFeature& feature, const std::vector<kernel::Shape>& solids,
                                                   const std::unordered_map<kernel::Shape, HostFeature*>& owners) const;
    /// Runs one feature on solids (owners of their faces in owners): its history of faces,
    /// its parents, its body-start flag.
    kernel::Status ApplyFeature(HostFeature& feature, std::vector<kernel::Shape>& solids,
                                std::unordered_map<kernel::Shape, HostFeature*>& owners);
    /// What the frozen features made: the solids and face owners after them.
    struct FrozenState {
        int position = 0;
        std::vector<kernel::Shape> solids;
        std::unordered_map<kernel::Shape, HostFeature*> owners;
    };
    std::optional<FrozenState> m_frozen;

    std::shared_ptr<HostState> m_state;
    std::shared_ptr<EntityContext> m_context;
    std::unordered_map<kernel::Shape, HostFeature*> m_faceOwners;
    std::unordered_map<const HostFeature*, std::vector<kernel::Shape>> m_solidsBefore;
    std::string m_lastRebuildFailure;
    /// What the part was built from when it was last built, and the number of host calls then.
    struct BuiltState {
        std::size_t calls = 0;
        std::vector<std::pair<const HostFeature*, const FeatureDefinition*>> features;
        std::vector<bool> suppressed;
        int rollbackPosition = -1;
        int freezePosition = 0;
        bool operator==(const BuiltState&) const = default;
    };
    BuiltState CurrentState() const;
    void MarkBuilt();
    std::optional<BuiltState> m_built;
    /// What the last build had before each feature of the history ran (by position): the
    /// solids, the owners of their faces and the outcome of the features before; they stand
    /// for the build m_snapshotsOf tells.
    struct Snapshot {
        const HostFeature* feature = nullptr;
        std::vector<kernel::Shape> solids;
        std::unordered_map<kernel::Shape, HostFeature*> owners;
        kernel::Status outcome;
    };
    std::vector<Snapshot> m_snapshots;
    std::optional<BuiltState> m_snapshotsOf;
    /// The outcome of the features of the last build, in order: the first failure, if any.
    kernel::Status m_builtOutcome;
    /// Replays the features from position start on solids and owners (what those before made),
    /// outcome being that of the features before; the rebuild's outcome.
    kernel::Status Replay(std::size_t start, std::vector<kernel::Shape> solids,
                          std::unordered_map<kernel::Shape, HostFeature*> owners, kernel::Status outcome);
    /// The snapshot before the feature at position, when it stands for the part as it was
    /// last built and no host call since may have changed a feature before it; else null.
    const Snapshot* SnapshotBefore(std::size_t position) const;
    /// The last build replayed the whole history and made every feature.
    bool m_builtWhole = false;
};

/// True when both interfaces stand for the same entity or feature.
bool SameEntity(IUnknown* a, IUnknown* b);

/// Sets the function the host calls each time an entity joins a document's selection with a
/// mark other than 0, after it joined, with the document's open part and that mark; null for
/// none. A property-manager page learns so of what goes into its selection boxes, whoever
/// selects it.
void SetMarkedSelectionHook(void (*hook)(const PartModel& part, LONG mark));

}  // namespace hoststandin::detail
