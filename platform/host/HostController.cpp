// The plain C++ side of the host stand-in.
#include "platform/host/HostController.h"

#include "platform/kernel/Refind.h"

#include <BRep_Builder.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <unordered_map>

#include "platform/classlib/CWnd.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IZqUndoAPIHandler.h"
#include "platform/host/detail/Attributes.h"
#include "platform/host/detail/Entities.h"
#include "platform/host/detail/Extrusion.h"
#include "platform/host/detail/HostApplication.h"
#include "platform/host/detail/HostDocument.h"
#include "platform/host/detail/HostState.h"
#include "platform/host/detail/PartFile.h"
#include "platform/host/detail/Sketch.h"
#include "platform/kernel/Boolean.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/StepIO.h"
#include "platform/kernel/Topology.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/Paths.h"
#include "platform/windows/Registry.h"
#include "platform/windows/TextConversion.h"
#include "platform/windows/WinError.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <iomanip>
#include <sstream>

namespace hoststandin {

namespace {

/// The path a part opened from the file is known by.
std::wstring PartPath(const std::filesystem::path& stepFile) {
    // The names are taken as bytes: the wide conversions of std::filesystem follow the C locale
    // and throw on anything but ASCII there.
    std::error_code ignored;
    // The error_code overload makes a failure come back as an empty path instead of an exception.
    // Symbolic links are not resolved, so one file reached through two link names gets two paths,
    // and OpenPartFromSolids then treats it as two parts.
    return winplatform::FileNameToWide(std::filesystem::absolute(stepFile, ignored).string());
}

// The second loop stops at first, so a text of nothing but blanks leaves first equal to last and
// gives an empty string.
std::wstring Trimmed(const std::wstring& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::iswspace(static_cast<wint_t>(text[first]))) ++first;
    while (last > first && std::iswspace(static_cast<wint_t>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

/// The comma-separated fields of a macro line's arguments, quotes removed from quoted ones;
/// inside a quoted field a doubled quote stands for one quote, as the macro language writes it,
/// and every blank is part of the text; outside quotes white space separates only.
std::vector<std::wstring> Fields(const std::wstring& text) {
    // One pass with a single state, whether the position is inside quotes. The text "a ""b"", c",
    // 5 gives the two fields a "b", c and 5: the comma inside the quotes is text, the one after
    // the closing quote ends the field, and the blank before the 5 is dropped.
    std::vector<std::wstring> fields;
    std::wstring current;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'"') {
            // The look ahead applies inside quotes only. There a second quote right after the
            // first adds one quote and is skipped by the extra step of i; otherwise the quote
            // opens or closes the field and adds nothing to it.
            if (quoted && i + 1 < text.size() && text[i + 1] == L'"') {
                current += L'"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == L',' && !quoted) {
            fields.push_back(current);
            // Blanks outside quotes are dropped wherever they stand, not just at the ends of a
            // field, so an unquoted 1 2 is read as 12.
            current.clear();
        } else if (quoted || !std::iswspace(static_cast<wint_t>(c))) {
            current += c;
        }
    }
    // The last field has no comma behind it and is added here. The result therefore holds at least
    // one field: an empty text gives one empty field, and a trailing comma gives an empty last
    // one.
    fields.push_back(current);
    return fields;
}

// The whole text must be one number: "1.5" is read, "1.5mm" is refused because wcstod stops before
// its end. The value may be overwritten even when the answer is false, so callers must not use it
// then. The decimal sign that wcstod accepts follows the C locale.
bool ReadDouble(const std::wstring& text, double& value) {
    if (text.empty()) return false;
    wchar_t* end = nullptr;
    value = std::wcstod(text.c_str(), &end);
    return end != text.c_str() && *end == L'\0';
}

Point3 Triple(const kernel::Point& p) { return {p.x, p.y, p.z}; }
Point3 Triple(const kernel::Vector& v) { return {v.x, v.y, v.z}; }

const wchar_t* KindName(detail::SegmentKind kind) {
    switch (kind) {
        case detail::SegmentKind::Line: return L"line";
        case detail::SegmentKind::Arc: return L"arc";
        case detail::SegmentKind::Circle: return L"circle";
        case detail::SegmentKind::Ellipse: return L"ellipse";
        case detail::SegmentKind::EllipticArc: return L"elliptic arc";
        case detail::SegmentKind::Spline: return L"spline";
        case detail::SegmentKind::Parabola: return L"parabola";
    }
    // Reached only by a value outside the listed kinds. The switch has no default, so a compiler
    // that warns about unhandled enumerators can point here when a kind is added.
    return L"";
}

// Coarser than KindName: arc and circle share one type, as do ellipse and elliptic arc. A reader
// of the record who must tell these apart needs the kind text, not the type.
LONG TypeOf(detail::SegmentKind kind) {
    switch (kind) {
        case detail::SegmentKind::Line: return hostapi::kSegmentLine;
        case detail::SegmentKind::Arc:
        case detail::SegmentKind::Circle: return hostapi::kSegmentArc;
        case detail::SegmentKind::Ellipse:
        case detail::SegmentKind::EllipticArc: return hostapi::kSegmentEllipse;
        case detail::SegmentKind::Spline: return hostapi::kSegmentSpline;
        case detail::SegmentKind::Parabola: return hostapi::kSegmentParabola;
    }
    return hostapi::kSegmentLine;
}

/// "segment 2" or "point 5": the item's place in its sketch's list, from 1.
std::wstring ItemLabel(const detail::SketchDefinition& sketch, const detail::SketchItemRef& item) {
    // The flag picks the list and the id finds the place in it. Points and segments are counted
    // separately, so "point 1" and "segment 1" can both occur in one sketch. An id that its list
    // does not hold gives "?".
    if (item.point) {
        for (std::size_t i = 0; i < sketch.Points().size(); ++i)
            if (sketch.Points()[i].id == item.id) return L"point " + std::to_wstring(i + 1);
    } else {
        for (std::size_t i = 0; i < sketch.Segments().size(); ++i)
            if (sketch.Segments()[i].id == item.id) return L"segment " + std::to_wstring(i + 1);
    }
    return L"?";
}

// Joins three sources: the type and flags of the segment, the geometry of its curve in model
// space, and the same positions converted to the sketch's own frame. What a kind of curve does not
// have keeps the record's default.
SketchSegmentRecord SegmentRecord(const detail::SketchDefinition& sketch, const detail::SketchSegmentData& segment) {
    SketchSegmentRecord record;
    record.type = TypeOf(segment.kind);
    record.kind = KindName(segment.kind);
    record.construction = segment.construction;
    record.direction = segment.direction;
    // A curve for which no ends are reported leaves start and end at the record's defaults. The
    // conversion to sketch coordinates further down runs on them all the same, so sketchStart and
    // sketchEnd carry no meaning for such a curve.
    if (auto ends = kernel::sketchCurveEnds(segment.curve)) {
        record.start = Triple(ends->start);
        record.end = Triple(ends->end);
    }
    std::visit(
        [&](const auto& curve) {
            using T = std::decay_t<decltype(curve)>;
            if constexpr (std::is_same_v<T, kernel::ArcSegment>) {
                record.centre = Triple(curve.centre);
                // The radius of an arc is measured here from its centre to its start point, while
                // a circle brings its radius along. Ellipses fill the two axis radii and leave
                // radius alone, and the remaining kinds set neither centre nor radius.
                record.radius = kernel::distance(curve.centre, curve.start);
            } else if constexpr (std::is_same_v<T, kernel::CircleSegment>) {
                record.centre = Triple(curve.centre);
                record.radius = curve.radius;
            } else if constexpr (std::is_same_v<T, kernel::EllipseSegment> ||
                                 std::is_same_v<T, kernel::EllipticArcSegment>) {
                record.centre = Triple(curve.centre);
                record.majorRadius = curve.majorRadius;
                record.minorRadius = curve.minorRadius;
            }
        },
        segment.curve);
    auto local = [&](const Point3& p) { return sketch.Frame().ToSketch(kernel::Point{p[0], p[1], p[2]}); };
    record.sketchStart = local(record.start);
    record.sketchEnd = local(record.end);
    // A negative index means that the segment refers to no centre point, and then the sketch
    // centre stays unset. This test is separate from the kind of curve that filled record.centre
    // above.
    if (segment.centre >= 0) record.sketchCentre = local(record.centre);
    for (const kernel::Point& p : segment.splinePoints) record.points.push_back(Triple(p));
    return record;
}

// Pairs what was asked for, the arguments of one direction, with what the extrusion found as its
// bound, whose description goes last. The initialiser is positional, so the order must follow the
// fields of the record.
ExtrusionDirectionRecord DirectionRecord(const detail::ExtrusionDirection& direction,
                                         const detail::ExtrusionBound& bound) {
    return ExtrusionDirectionRecord{direction.endCondition, direction.depth, direction.draft, direction.draftOutward,
                                    direction.draftAngle, bound.description};
}

}  // namespace

// The application works on the same HostState as the controller, which is how settings made here
// reach it and its records come back. The application is built from m_state, and members are
// initialised in the order of their declaration, so m_state must be declared first.
HostController::HostController()
    : m_state(std::make_shared<detail::HostState>()), m_application(new detail::HostApplication(m_state)) {}

HostController::~HostController() {
    (void)Detach();
    // The order matters: the detach event goes out while the documents are still open, then the
    // documents close, and the controller's reference to the application goes last. A caller that
    // has already called Detach makes the first step do nothing.
    m_application->CloseAll();
    m_application.Release();
}

// The pointer is handed out without a reference of its own. A caller that keeps it beyond the life
// of the controller must add one.
IZanthec* HostController::Application() const { return m_application; }

kernel::Result<CComPtr<IModelDoc>> HostController::OpenPart(const std::filesystem::path& stepFile) {
    auto opened = m_application->OpenFile(stepFile);
    if (!opened) return opened.error();
    // The cast settles by which base the document is seen as an IModelDoc. The CComPtr then takes
    // its own reference, so the caller can keep the document independently of the controller.
    return CComPtr<IModelDoc>(static_cast<IModelDoc2*>(*opened));
}

kernel::Result<CComPtr<IModelDoc>> HostController::OpenPartFromSolids(std::vector<kernel::Shape> solids,
                                                                     const std::filesystem::path& stepFile,
                                                                     const kernel::StepFaceNames& names,
                                                                     kernel::StepUnit unit) {
    // Both checks run before the search for an open part and before anything is added, so a
    // refused call leaves the application as it was. One shape that is not a solid refuses the
    // whole call.
    if (solids.empty()) return kernel::makeError(kernel::ErrorCode::InvalidArgument, "no solid to open");
    for (const kernel::Shape& solid : solids)
        if (solid.type() != kernel::ShapeType::Solid)
            return kernel::makeError(kernel::ErrorCode::InvalidArgument, "a shape to open as a body is no solid");
    // The path is the identity of the part. If a document with this path is open already, it is
    // activated and returned, and the solids, names and unit of this call are not used. To load
    // changed solids under the same path, the document must be closed first.
    const std::wstring path = PartPath(stepFile);
    if (detail::HostDocument* open = m_application->FindDocumentByPath(path)) {
        m_application->Activate(open);
        return CComPtr<IModelDoc>(static_cast<IModelDoc2*>(open));
    }
    // The title is the file name without its last extension, so parts/bracket.step opens as
    // "bracket". Two files of one name in different folders differ in path but are given the same
    // title here.
    detail::HostDocument* document =
        m_application->AddPart(solids, winplatform::FileNameToWide(stepFile.stem().string()), path, names, unit);
    return CComPtr<IModelDoc>(static_cast<IModelDoc2*>(document));
}

kernel::Result<CComPtr<IModelDoc>> HostController::OpenPartFromShape(const kernel::Shape& shape,
                                                                    const std::wstring& title) {
    if (shape.isNull()) return kernel::makeError(kernel::ErrorCode::InvalidArgument, "no shape to open");
    // The solids are collected from whatever the shape is, for example a compound. Faces or shells
    // that belong to no solid are not carried into the part.
    std::vector<kernel::Shape> solids = kernel::Topology(shape).solids();
    if (solids.empty()) return kernel::makeError(kernel::ErrorCode::NoSolid, "the shape holds no solid");
    // The part gets an empty path and no search for an open one comes first, so a second call with
    // the same shape asks for a second document.
    detail::HostDocument* document = m_application->AddPart(solids, title, {});
    return CComPtr<IModelDoc>(static_cast<IModelDoc2*>(document));
}

CComPtr<IModelDoc> HostController::NewDocument(LONG type, const std::wstring& title) {
    // The cast of a null pointer stays null, so when no document could be added the caller gets an
    // empty CComPtr and must test it. The same holds for ActiveDocument and FindDocument below.
    return CComPtr<IModelDoc>(static_cast<IModelDoc2*>(m_application->AddDocument(type, title)));
}

CComPtr<IModelDoc> HostController::ActiveDocument() const {
    return CComPtr<IModelDoc>(static_cast<IModelDoc2*>(m_application->ActiveDocument()));
}

// The single lookup by title behind the methods that take one. The pointer is borrowed: it adds no
// reference, so code that runs foreign callbacks while using the document must hold it in a
// CComPtr, as the Fire methods do.
detail::HostDocument* HostController::Find(const std::wstring& title) const {
    return m_application->FindDocument(title);
}

CComPtr<IModelDoc> HostController::FindDocument(const std::wstring& title) const {
    return CComPtr<IModelDoc>(static_cast<IModelDoc2*>(Find(title)));
}

bool HostController::ActivateDocument(const std::wstring& title) {
    detail::HostDocument* document = Find(title);
    if (document == nullptr) return false;
    m_application->Activate(document);
    return true;
}

// False covers two cases, that no document has this title and that the application did not close
// it.
bool HostController::CloseDocument(const std::wstring& title) {
    detail::HostDocument* document = Find(title);
    return document != nullptr && m_application->Close(document);
}

std::size_t HostController::DocumentCount() const { return m_application->Documents().size(); }

bool HostController::SetViewOnly(const std::wstring& title, bool viewOnly) {
    detail::HostDocument* document = Find(title);
    if (document == nullptr) return false;
    document->Part()->viewOnly = viewOnly;
    return true;
}

// Both flags are written on each call, so hiding the section view also sets the lock to whatever
// is passed with it.
bool HostController::SetSectionView(const std::wstring& title, bool shown, bool locked) {
    detail::HostDocument* document = Find(title);
    if (document == nullptr) return false;
    document->View().sectionView = shown;
    document->View().sectionViewLocked = locked;
    return true;
}

bool HostController::HasSectionView(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    return document != nullptr && document->View().sectionView;
}

// An unknown title answers 0 here, and the similar queries below answer their own neutral value:
// an empty list, an empty text or false. A caller that must tell "nothing happened" from "no such
// document" has to ask FindDocument first.
int HostController::UndoListClearCount(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    return document != nullptr ? document->Part()->undoListClears : 0;
}

std::vector<long> HostController::DocumentHolds(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    return document != nullptr ? document->Part()->holds : std::vector<long>{};
}

// Zero has three causes that the caller cannot tell apart: no such document, a setting that was
// not stored, or a stored value of 0.
long HostController::DocumentSetting(const std::wstring& title, long setting) const {
    detail::HostDocument* document = Find(title);
    if (document == nullptr) return 0;
    const auto found = document->Part()->documentSettings.find(setting);
    return found != document->Part()->documentSettings.end() ? found->second : 0;
}

std::vector<FeatureMgrTabRecord> HostController::FeatureMgrTabs(const std::wstring& title) const {
    std::vector<FeatureMgrTabRecord> tabs;
    detail::HostDocument* document = Find(title);
    if (document == nullptr) return tabs;
    for (const auto& tab : document->Part()->featureMgrTabs) tabs.push_back(tab.second);
    return tabs;
}

int HostController::HighlightedFaceCount(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    return document != nullptr ? static_cast<int>(document->Part()->highlightedFaces.size()) : 0;
}

std::wstring HostController::DefinitionBeingEdited(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    return document != nullptr ? document->Part()->definitionBeingEdited : std::wstring();
}

std::vector<std::wstring> HostController::UndoRecords(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    return document != nullptr ? document->Part()->undoRecords : std::vector<std::wstring>();
}

std::vector<std::wstring> HostController::UndoHandlerSteps(const std::wstring& title) const {
    std::vector<std::wstring> names;
    if (detail::HostDocument* document = Find(title))
        for (const auto& step : document->Part()->undoHandlers) names.push_back(step.name);
    return names;
}

bool HostController::UndoHandlerStep(const std::wstring& title, const std::wstring& name) {
    detail::HostDocument* document = Find(title);
    if (document == nullptr) return false;
    const auto& steps = document->Part()->undoHandlers;
    // The search runs from the back of the list, so of two steps with one name the one added last
    // is taken.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        if (step->name != name) continue;
        // The handler is asked for the undo interface, and the smart pointer holds a reference
        // while it runs. A handler without that interface ends the search with false; older steps
        // of the same name are not tried.
        CComQIPtr<IZqUndoAPIHandler> undo(step->handler);
        if (!undo) return false;
        // The method returns straight after the call and does not touch the iterator again, so a
        // handler that changes the list of undo steps cannot upset the loop. What OnUndo answers
        // is not looked at, and this method does not take the step off the list.
        undo->OnUndo();
        return true;
    }
    return false;
}

bool HostController::IsUndoRecordOpen(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    return document != nullptr && document->Part()->undoRecordOpen;
}

int HostController::FaceMapPairCount(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    return document != nullptr ? document->Part()->faceMapPairs : 0;
}

std::vector<FaceMapRow> HostController::FaceMapRows(const std::wstring& importedTitle,
                                                   const std::wstring& rebuiltTitle) const {
    std::vector<FaceMapRow> rows;
    detail::HostDocument* imported = Find(importedTitle);
    detail::HostDocument* rebuilt = Find(rebuiltTitle);
    // The faces are numbered within one solid, so an imported part with no solid or with several
    // gives no rows, just as an unknown title does.
    if (imported == nullptr || rebuilt == nullptr || imported->Part()->importedSolids.size() != 1) return rows;
    const auto& part = *imported->Part();
    const auto& pairs = rebuilt->Part()->faceMap;
    // Maps an original face to its place in pairs. emplace keeps the first entry, so if one
    // original occurs twice the earlier pair names the feature.
    std::unordered_map<kernel::Shape, std::size_t> pairOfFace;
    TopoDS_Compound originals;
    BRep_Builder builder;
    builder.MakeCompound(originals);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // A pair without an original face has nothing to be looked up by and cannot go into the
        // compound, so it is passed over. The index i still counts it, which keeps the stored
        // places valid for pairs.
        if (pairs[i].original.isNull()) continue;
        pairOfFace.emplace(pairs[i].original, i);
        builder.Add(originals, pairs[i].original.occ());
    }
    const kernel::Shape originalFaces = kernel::Shape::fromOcc(originals);
    TopTools_IndexedMapOfShape faces;
    // The indexed map holds a face once even when it is met again during the walk, and it numbers
    // from 1 to Extent. That number becomes row.index, so changing the way the faces are walked
    // changes the numbers callers see.
    TopExp::MapShapes(part.importedSolids.front().occ(), TopAbs_FACE, faces);
    for (int i = 1; i <= faces.Extent(); ++i) {
        const kernel::Shape face = kernel::Shape::fromOcc(faces(i));
        FaceMapRow row;
        row.index = i;
        const auto named = part.stepFaceNames.find(face);
        if (named != part.stepFaceNames.end()) row.stepName = named->second;
        // The comparison may have been made with a copy of the imported body: its faces are
        // found again by where they lie.
        auto pair = pairOfFace.find(face);
        // The search by position runs only after the exact lookup has failed, and only if there is
        // an original to compare with. The face it finds comes from the compound of originals, so
        // it can be looked up in the same map.
        if (pair == pairOfFace.end() && !pairOfFace.empty())
            if (auto found = kernel::findCorrespondingEntity(face, originalFaces)) pair = pairOfFace.find(*found);
        // A face without a pair still gets a row, with feature and type left at their defaults. A
        // solid of 6 faces of which 4 are paired therefore gives 6 rows, and the 2 unfilled ones
        // show what was not matched.
        if (pair != pairOfFace.end()) {
            row.feature = pairs[pair->second].feature;
            row.type = pairs[pair->second].type;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Needs exactly one imported solid, as FaceMapRows does; with none or several there is no single
// body to hand out and the answer is null.
CComPtr<IBody2> HostController::ImportedBody(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    if (document == nullptr || document->Part()->importedSolids.size() != 1) return nullptr;
    return detail::MakeTemporaryBody(m_state, document->Part()->importedSolids.front());
}

bool HostController::SetActiveSketch(const std::wstring& title, std::optional<std::array<double, 13>> transform,
                                     const std::wstring& sketchName) {
    detail::HostDocument* document = Find(title);
    if (document == nullptr) return false;
    // A given transform replaces the whole sketch state, name included. Without one the part has
    // no active sketch, and sketchName is not used.
    if (transform)
        document->Part()->activeSketch = detail::SketchState{sketchName, *transform};
    else
        document->Part()->activeSketch.reset();
    return true;
}

bool HostController::SetFeatureSuppressed(const std::wstring& title, const std::wstring& feature, bool suppressed) {
    detail::HostDocument* document = Find(title);
    detail::HostFeature* found = document != nullptr ? document->Part()->FindFeature(feature) : nullptr;
    if (found == nullptr) return false;
    // The flag takes effect through the rebuild that follows. The result of that rebuild is
    // dropped: true means that the feature was found and its flag set, and whether the features
    // came out right has to be read from FeatureHistory.
    found->suppressed = suppressed;
    (void)document->Part()->Rebuild();
    return true;
}

bool HostController::RollBackBefore(const std::wstring& title, const std::wstring& feature) {
    detail::HostDocument* document = Find(title);
    if (document == nullptr) return false;
    const auto& part = document->Part();
    // Position -1 stands for no rollback: FeatureHistory counts features as rolled back only when
    // the position is 0 or more. With the position at 3, features 0 to 2 are before the bar and
    // feature 3 and those after it are rolled back.
    if (feature.empty()) return part->RollBackTo(-1);
    const int position = part->PositionOf(part->FindFeature(feature));
    return position >= 0 && part->RollBackTo(position);
}

bool HostController::FreezeThrough(const std::wstring& title, const std::wstring& feature) {
    detail::HostDocument* document = Find(title);
    if (document == nullptr) return false;
    const auto& part = document->Part();
    // The freeze position is a count from the start of the history, not an index like the rollback
    // position: 0 freezes nothing, and to include the feature at index 2 the count passed is 3.
    // That is the reason for the + 1 below.
    if (feature.empty()) return part->SetFreezePosition(0);
    const int position = part->PositionOf(part->FindFeature(feature));
    return position >= 0 && part->SetFreezePosition(position + 1);
}

bool HostController::AddMarkerFeature(const std::wstring& title, const std::wstring& owner,
                                      const std::wstring& typeName, const std::wstring& name) {
    detail::HostDocument* document = Find(title);
    if (document == nullptr || typeName.empty()) return false;
    const auto& part = document->Part();
    // A missing name is made from the type name. The check that follows applies to both cases,
    // because the methods here find features by name and a second feature of the same name could
    // not be addressed reliably.
    const std::wstring featureName = name.empty() ? part->UniqueName(typeName) : name;
    if (part->FindFeature(featureName) != nullptr) return false;
    if (owner.empty()) {
        part->AddFeature(std::make_unique<detail::MarkerDefinition>(typeName), featureName);
        return true;
    }
    detail::HostFeature* parent = part->FindFeature(owner);
    // Nesting goes one level deep: a feature that already has an owner cannot own another.
    if (parent == nullptr || parent->owner != nullptr) return false;
    CComPtr<detail::HostFeature> sub(new detail::HostFeature(
        m_state, part, std::make_unique<detail::MarkerDefinition>(typeName), featureName));
    // The link is made in both directions. The sub-feature is not entered in the part's own list
    // of features, so FeatureHistory shows its name within the record of its owner and gives it no
    // record of its own.
    sub->owner = parent;
    parent->subFeatures.push_back(sub);
    return true;
}

bool HostController::DeleteFeature(const std::wstring& title, const std::wstring& feature) {
    detail::HostDocument* document = Find(title);
    detail::HostFeature* found = document != nullptr ? document->Part()->FindFeature(feature) : nullptr;
    // True needs a count of exactly one from DeleteFeatures; any other count is reported as false.
    return found != nullptr && document->Part()->DeleteFeatures({found}) == 1;
}

std::vector<FeatureRecord> HostController::FeatureHistory(const std::wstring& title) const {
    std::vector<FeatureRecord> records;
    detail::HostDocument* document = Find(title);
    if (document == nullptr) return records;
    const auto& part = document->Part();
    for (std::size_t i = 0; i < part->features.size(); ++i) {
        const detail::HostFeature& feature = *part->features[i];
        FeatureRecord record;
        record.name = feature.Name();
        record.typeName = feature.Definition().TypeName();
        record.suppressed = feature.suppressed;
        // The first test is needed because the position is -1 without a rollback, and each index
        // would then be greater than it and count as rolled back.
        record.rolledBack = part->rollbackPosition >= 0 && static_cast<int>(i) >= part->rollbackPosition;
        record.hidden = feature.hidden;
        record.errorCode = feature.errorCode;
        record.faceCount = static_cast<LONG>(part->FacesMadeBy(&feature).size());
        // Sub-features come from two places: those the definition lists itself, where null and
        // deleted entries are skipped, and those attached to the feature, as AddMarkerFeature
        // does. The names of the first kind come first.
        for (const detail::HostFeature* listed : feature.Definition().SubFeatureList())
            if (listed != nullptr && !listed->deleted) record.subFeatures.push_back(listed->Name());
        for (const auto& sub : feature.subFeatures) record.subFeatures.push_back(sub->Name());
        record.frozen = part->IsFrozen(&feature);
        record.bodyStart = feature.bodyStart;
        // A deleted parent can still be held in the list of parents. It is left out, so the record
        // names just parents that still exist.
        for (const auto& parent : feature.parents)
            if (!parent->deleted) record.parents.push_back(parent->Name());
        records.push_back(std::move(record));
    }
    return records;
}

std::optional<SketchRecord> HostController::SketchOf(const std::wstring& title, const std::wstring& name) const {
    detail::HostDocument* document = Find(title);
    detail::HostFeature* feature = document != nullptr ? document->Part()->FindFeature(name) : nullptr;
    const detail::SketchDefinition* sketch = feature != nullptr ? feature->Sketch() : nullptr;
    // One answer for three cases: no such document, no such feature, or a feature that is not a
    // sketch. DescribeHistory relies on this and asks for a sketch under the name of each feature.
    if (sketch == nullptr) return std::nullopt;
    SketchRecord record;
    record.name = feature->Name();
    record.transform = sketch->Frame().Transform();
    record.origin = Triple(sketch->Frame().origin);
    record.xAxis = Triple(sketch->Frame().xAxis);
    record.normal = Triple(sketch->Frame().normal);
    // A sketch without a reference plane is reported as lying on a face, and referenceName stays
    // empty. DescribeHistory takes the empty name as the sign to print "a face".
    if (sketch->ReferencePlane()) {
        record.referenceType = hostapi::kSelectReferencePlane;
        record.referenceName = sketch->ReferencePlane()->Name();
    } else {
        record.referenceType = hostapi::kSelectFace;
    }
    record.edited = document->Part()->openSketch == feature;
    for (const auto& segment : sketch->Segments()) record.segments.push_back(SegmentRecord(*sketch, segment));
    for (const auto& point : sketch->Points()) record.points.push_back(Triple(point.position));
    for (const auto& relation : sketch->relations) {
        // The names of the entities are places in the lists of segments and points, counted from
        // 1. They fit the record they are returned with; adding or removing a segment can shift
        // them, so they do not serve as lasting identifiers.
        SketchRelationRecord out{relation.name, {}};
        for (const auto& item : relation.items) out.entities.push_back(ItemLabel(*sketch, item));
        record.relations.push_back(std::move(out));
    }
    for (const auto& dimension : sketch->dimensions) {
        SketchDimensionRecord out{{}, Triple(dimension.placement), dimension.value};
        for (const auto& item : dimension.items) out.entities.push_back(ItemLabel(*sketch, item));
        record.dimensions.push_back(std::move(out));
    }
    return record;
}

std::optional<ExtrusionRecord> HostController::ExtrusionOf(const std::wstring& title, const std::wstring& name) const {
    detail::HostDocument* document = Find(title);
    detail::HostFeature* feature = document != nullptr ? document->Part()->FindFeature(name) : nullptr;
    // The cast tells extrusions from other definitions. Any other kind of feature gives an empty
    // pointer and so no record, which lets callers ask for an extrusion under any name.
    const auto* extrusion =
        feature != nullptr ? dynamic_cast<const detail::ExtrusionDefinition*>(&feature->Definition()) : nullptr;
    if (extrusion == nullptr) return std::nullopt;
    ExtrusionRecord record;
    record.name = feature->Name();
    record.typeName = extrusion->TypeName();
    const detail::HostFeature* sketch = extrusion->ProfileSketch();
    if (sketch != nullptr) record.sketch = sketch->Name();
    const auto& arguments = extrusion->Arguments();
    record.oneDirection = arguments.oneDirection;
    record.reverse = arguments.reverse;
    record.merge = extrusion->Merge();
    record.first = DirectionRecord(arguments.first, extrusion->FirstBound());
    record.second = DirectionRecord(arguments.second, extrusion->SecondBound());
    if (sketch != nullptr && sketch->Sketch() != nullptr) {
        // Starts from the normal of the sketch plane and turns it once for a cut and once for the
        // reverse flag. With the normal (0, 0, 1) a cut runs along (0, 0, -1), and a reversed cut
        // along (0, 0, 1) again. Without a profile sketch there is no normal and the direction
        // keeps its default.
        kernel::Vector d = sketch->Sketch()->Frame().normal;
        if (extrusion->Kind() == detail::ExtrusionKind::Cut) d = -d;
        if (arguments.reverse) d = -d;
        record.direction = Triple(d);
    }
    return record;
}

std::wstring HostController::DescribeHistory(const std::wstring& title) const {
    std::wostringstream out;
    // Six significant digits, not six decimals: 0.0123456789 is written as 0.0123457. Small
    // differences between two parts may therefore not show in this text; the records hold the full
    // values.
    out << std::setprecision(6);
    auto point = [&](const Point3& p) { out << L"(" << p[0] << L", " << p[1] << L", " << p[2] << L")"; };
    // The text is put together from the public records alone: one line for each feature, then
    // indented lines for a sketch or an extrusion found under that feature's name. An unknown
    // title has no history and gives an empty text.
    for (const FeatureRecord& feature : FeatureHistory(title)) {
        out << feature.name << L" [" << feature.typeName << L"]";
        if (feature.suppressed) out << L" suppressed";
        if (feature.rolledBack) out << L" rolled back";
        if (feature.errorCode != hostapi::kFeatureOk) out << L" failed";
        if (feature.frozen) out << L" frozen";
        out << L" faces " << feature.faceCount;
        if (!feature.parents.empty()) {
            out << L" on";
            for (const std::wstring& parent : feature.parents) out << L" " << parent;
        }
        if (!feature.subFeatures.empty()) {
            out << L" with";
            for (const std::wstring& sub : feature.subFeatures) out << L" " << sub;
        }
        out << L"\n";
        if (auto sketch = SketchOf(title, feature.name)) {
            out << L"  on " << (sketch->referenceName.empty() ? L"a face" : sketch->referenceName) << L", normal ";
            point(sketch->normal);
            out << L"\n";
            for (const SketchSegmentRecord& segment : sketch->segments) {
                out << L"  " << segment.kind << (segment.construction ? L" (construction)" : L"") << L" ";
                point(segment.start);
                out << L" to ";
                point(segment.end);
                // SegmentRecord sets radius for arcs and circles only. An ellipse is therefore
                // printed with its ends but without its two radii.
                if (segment.radius > 0.0) out << L" radius " << segment.radius;
                out << L"\n";
            }
            for (const SketchRelationRecord& relation : sketch->relations) {
                out << L"  " << relation.name;
                for (const std::wstring& entity : relation.entities) out << L" " << entity;
                out << L"\n";
            }
            for (const SketchDimensionRecord& dimension : sketch->dimensions) out << L"  dimension " << dimension.value << L"\n";
        }
        if (auto extrusion = ExtrusionOf(title, feature.name)) {
            auto direction = [&](const ExtrusionDirectionRecord& d) {
                out << L"end condition " << d.endCondition << L" depth " << d.depth;
                if (d.draft) out << L" draft " << d.draftAngle << (d.draftOutward ? L" outward" : L" inward");
                if (!d.bound.empty()) out << L" up to " << d.bound;
            };
            out << L"  from " << extrusion->sketch << L" along ";
            point(extrusion->direction);
            out << L": ";
            direction(extrusion->first);
            // The second direction is printed just for an extrusion that goes both ways. The
            // record holds values for it in the other case too, but there they do not shape the
            // solid's description.
            if (!extrusion->oneDirection) {
                out << L"; back: ";
                direction(extrusion->second);
            }
            out << L"\n";
        }
    }
    return out.str();
}

std::string HostController::LastCreationFailure(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    return document != nullptr ? document->Part()->lastFailure : std::string();
}

std::vector<std::string> HostController::CreationFailures(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    return document != nullptr ? document->Part()->creationFailures : std::vector<std::string>();
}

namespace {

/// a minus b, or the null shape when nothing of a is left.
kernel::Result<kernel::Shape> Remainder(const kernel::Shape& a, const kernel::Shape& b) {
    auto cut = kernel::booleanOperation(kernel::BooleanKind::Cut, a, b);
    // An empty result is an answer here and not a failure: it means that b covers a completely.
    // The null shape stands for it, and callers test isNull rather than the error.
    if (!cut && cut.error().code == kernel::ErrorCode::EmptyResult) return kernel::Shape();
    if (!cut) return cut.error();
    const auto volume = kernel::volume(*cut);
    if (!volume) return volume.error();
    // What the boolean leaves of two equal solids is their rounding, not a piece.
    const auto whole = kernel::volume(a);
    if (!whole) return whole.error();
    // The limit is relative to the volume of a, so it works alike for small and large parts: from
    // a solid of volume 1000, a rest of up to 0.000001 counts as nothing. fabs keeps the
    // comparison right if a shape oriented inside out gives a negative volume.
    if (std::fabs(*volume) <= 1e-9 * std::fabs(*whole)) return kernel::Shape();
    return *cut;
}

/// Keeps what the part lacks of imported and what it holds beyond it as one imported piece.
kernel::Result<std::wstring> KeepPiecesImported(detail::PartModel& part, const kernel::Shape& imported) {
    const std::vector<kernel::Shape>& solids = part.Context()->Solids();
    // A part whose base could not be made holds no solid: the whole imported body is kept; one
    // that a failed feature left in pieces is kept whole again.
    kernel::Result<kernel::Shape> added = imported;
    kernel::Result<kernel::Shape> removed = kernel::Shape();
    if (!solids.empty()) {
        // Both cuts need the part as one shape, so several solids are gathered in a compound and a
        // single one is used as it is.
        const kernel::Shape rebuilt = solids.size() == 1 ? solids.front() : detail::CompoundOf(solids);
        // Two cuts in opposite directions give what to add and what to take away. If the imported
        // block has a hole of volume 10 that the rebuilt block lacks, the first cut leaves nothing
        // and the second leaves the plug of volume 10, which the imported piece then removes.
        added = Remainder(imported, rebuilt);
        if (!added) return added.error();
        removed = Remainder(rebuilt, imported);
        if (!removed) return removed.error();
    }
    // Nothing differs, so no feature is added. The empty name is a success, and callers must not
    // take it for the name of a feature.
    if (added->isNull() && removed->isNull()) return std::wstring();
    detail::HostFeature* feature =
        part.AddGeometryFeature(std::make_unique<detail::ImportedPieceDefinition>(*added, *removed));
    if (feature == nullptr)
        return kernel::makeError(kernel::ErrorCode::OperationFailed, "the imported piece cannot be kept: " + part.lastFailure);
    // Booleans of nearly coincident solids can go wrong without a word: the part must come out
    // of the volume of the imported one.
    const auto expected = kernel::volume(imported);
    // The solids are fetched again because the new feature has changed the part.
    const auto got = kernel::volume(detail::CompoundOf(part.Context()->Solids()));
    // Accepts a relative difference of one part in ten million, which is 0.0001 for a volume of
    // 1000. If either volume cannot be measured the piece counts as wrong too. Equal volume is the
    // only test here; the shape itself is not compared.
    if (expected && got && std::fabs(*got - *expected) <= 1e-7 * std::fabs(*expected)) return feature->Name();
    // The rejected piece is taken out before the error goes back, so that KeepUnmadeAsImported
    // goes on from a history without it.
    part.DeleteFeatures({feature});
    return kernel::makeError(kernel::ErrorCode::InvalidResult, "the imported pieces leave the part of another volume");
}

/// Suppresses every feature of the history that makes solids and adds the imported body after
/// them: the part is the imported part again, the features stay in the history. The feature's
/// name.
kernel::Result<std::wstring> KeepWholeImported(detail::PartModel& part, const kernel::Shape& imported) {
    for (const CComPtr<detail::HostFeature>& feature : part.features) {
        // System features and the sketches, reference planes, axes and origin keep their state, as
        // they make no solid. Whatever else is in the history is suppressed. A new kind of feature
        // without a solid must be added to the test below, or it will be suppressed as well.
        if (feature->Definition().IsSystem()) continue;
        const std::wstring type = feature->Definition().TypeName();
        if (type == hostapi::kTypeSketch || type == hostapi::kType3DSketch || type == hostapi::kTypeReferencePlane ||
            type == hostapi::kTypeReferenceAxis || type == hostapi::kTypeOrigin)
            continue;
        feature->suppressed = true;
    }
    // One rebuild after the loop applies all the flags at once. If this or a later step fails, the
    // function returns with the features still suppressed.
    if (const kernel::Status rebuilt = part.Rebuild(); !rebuilt) return rebuilt.error();
    // A solid that is still there would lie in the part beside the imported body and count twice,
    // so the imported body is added to an empty part only.
    if (!part.Context()->Solids().empty())
        return kernel::makeError(kernel::ErrorCode::OperationFailed, "the part keeps a solid with its features suppressed");
    detail::HostFeature* feature = part.AddGeometryFeature(std::make_unique<detail::ImportedBodyDefinition>(imported));
    if (feature == nullptr)
        return kernel::makeError(kernel::ErrorCode::OperationFailed, "the imported body cannot be kept: " + part.lastFailure);
    return feature->Name();
}

}  // namespace

kernel::Result<std::wstring> HostController::KeepUnmadeAsImported(const std::wstring& title,
                                                                 const kernel::Shape& imported, bool* whole) {
    // Written before the first return, so the caller finds a defined value on failure as well. It
    // becomes true in one place only, after the whole body has been kept.
    if (whole != nullptr) *whole = false;
    detail::HostDocument* document = Find(title);
    if (document == nullptr) return kernel::makeError(kernel::ErrorCode::NotFound, "no open document of that title");
    detail::PartModel& part = *document->Part();
    auto kept = KeepPiecesImported(part, imported);
    // Covers both a kept piece and the empty name for a part that needed none. Only an error leads
    // on to the second way, which gives up the solids of the rebuilt features.
    if (kept) return kept;
    // Pieces the kernel cannot cut right (a boolean of nearly coincident solids, a part left
    // faulty by a failed feature) are no reason to write a part that differs.
    auto all = KeepWholeImported(part, imported);
    // The message joins the reasons of both attempts, while the error code is that of the second
    // one.
    if (!all) return kernel::makeError(all.error().code, kept.error().message + "; nor can the whole imported body be kept: " +
                                                              all.error().message);
    if (whole != nullptr) *whole = true;
    return all;
}

std::string HostController::LastSaveFailure(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    return document != nullptr ? document->Part()->lastSaveFailure : std::string();
}

std::string HostController::LastSavedText(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    return document != nullptr ? document->Part()->lastSavedText : std::string();
}

void HostController::SetRegressionMode(bool regression) { m_state->regressionMode = regression; }

// Pairs the flag with its usual status. S_FALSE is itself a success code, so code that tests with
// FAILED does not notice the "not shown" answer and has to compare with S_OK or look at the flag.
void HostController::SetWebHelpAnswer(bool shown) { SetWebHelpAnswer(shown, shown ? S_OK : S_FALSE); }

void HostController::SetWebHelpAnswer(bool shown, HRESULT status) {
    m_state->webHelpShown = shown;
    m_state->webHelpStatus = status;
}

void HostController::SetWebHelpWritesResult(bool writes) { m_state->webHelpWritesResult = writes; }

const std::vector<std::vector<std::wstring>>& HostController::WebHelpRequests() const {
    return m_state->webHelpRequests;
}

void HostController::SetRevisionText(std::optional<std::wstring> revision) { m_state->revision = std::move(revision); }

// Any value other than 0 is stored as 1, so VARIANT_TRUE, which is -1, reads back from Toggle as
// 1. A preference that was not set reads as 0.
void HostController::SetToggle(LONG preference, SHORT value) { m_state->toggles[preference] = value != 0 ? 1 : 0; }

SHORT HostController::Toggle(LONG preference) const {
    const auto found = m_state->toggles.find(preference);
    return found == m_state->toggles.end() ? 0 : found->second;
}

void HostController::SetOpenStateFlags(LONGLONG value, LONG flags) {
    m_state->openStateValue = value;
    m_state->openStateFlags = flags;
}

void HostController::SetUsageLogGranted(bool granted) { m_state->usageLogGranted = granted; }

// Writes to the registry of the current user and not to m_state, so the value is not tied to the
// life of this controller. The key is created if it is missing and opened otherwise.
bool HostController::SetHostPreference(const std::wstring& name, DWORD value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Zanthera\\General", 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG written = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                        sizeof(value));
    // The key is closed before the result of the write is looked at, so the handle is released on
    // failure as well.
    RegCloseKey(key);
    return written == ERROR_SUCCESS;
}

// One entry is kept for a call name. Setting a failure again replaces the earlier status and mode
// instead of queueing a second failure.
void HostController::FailCall(const std::string& call, HRESULT status, FailureMode mode) {
    m_state->failures[call] = detail::CallFailure{status, mode == FailureMode::Once};
}

void HostController::ClearFailures() { m_state->failures.clear(); }

// This and the similar getters return the live list, not a copy. It grows as calls are made and is
// emptied by ClearCallLog, so a caller that compares before and after must copy it first.
const std::vector<std::string>& HostController::CallLog() const { return m_state->callLog; }

// Counts entries equal to the whole name, made since the last ClearCallLog.
std::size_t HostController::CallCount(const std::string& call) const {
    return static_cast<std::size_t>(std::count(m_state->callLog.begin(), m_state->callLog.end(), call));
}

void HostController::ClearCallLog() { m_state->callLog.clear(); }

const std::vector<std::wstring>& HostController::MacroLines() const { return m_state->macroLines; }

const std::vector<std::wstring>& HostController::UsageLogRecords() const { return m_state->usageLogRecords; }

const std::vector<MenuItem>& HostController::MenuItems() const { return m_state->menuItems; }

const std::vector<PopupMenuItem>& HostController::PopupMenuItems() const { return m_state->popupMenuItems; }

const std::wstring& HostController::StatusBarText() const { return m_state->statusBarText; }

const std::vector<Toolbar>& HostController::Toolbars() const { return m_state->toolbars; }

const UserProgressBarRecord& HostController::UserProgressBar() const { return m_state->progressBar; }

std::vector<std::wstring> HostController::RegisteredAttributeNames() const {
    return {m_state->registeredAttributeNames.begin(), m_state->registeredAttributeNames.end()};
}

std::vector<AttributeRecord> HostController::Attributes() const {
    std::vector<AttributeRecord> records;
    // Goes through all open documents, not just the active one; the title in each record tells
    // them apart.
    for (const auto& document : m_application->Documents()) {
        for (const auto& attribute : document->Part()->attributes) {
            // Stays 0 for an attribute without an owner, so the record is still listed.
            LONG ownerType = 0;
            if (attribute->Owner() != nullptr) attribute->Owner()->GetSelectionType(&ownerType);
            records.push_back(AttributeRecord{attribute->Definition().Name(), attribute->Name(),
                                              document->Part()->title, ownerType});
        }
    }
    return records;
}

HRESULT HostController::Detach() {
    if (m_detached) return S_FALSE;
    // Set before the event goes out, so a sink that calls Detach again from its handler gets
    // S_FALSE instead of a second event. The destructor relies on the same flag after an explicit
    // call.
    m_detached = true;
    return m_application->FireEvent(hostapi::kApplicationEventDetach, {});
}

HRESULT HostController::FireApplicationEvent(DISPID id, const std::vector<CComVariant>& arguments) {
    return m_application->FireEvent(id, arguments);
}

HRESULT HostController::FireDocumentEvent(const std::wstring& title, DISPID id,
                                          const std::vector<CComVariant>& arguments) {
    // Holds a reference for the length of the event. A sink may close the document while it
    // handles the event, and a borrowed pointer could then dangle. FireViewEvent and
    // FireMouseEvent do the same, since they reach the view and the mouse through the document.
    CComPtr<detail::HostDocument> document(Find(title));
    if (!document) return E_INVALIDARG;
    return document->FireEvent(id, arguments);
}

HRESULT HostController::FireViewEvent(const std::wstring& title, DISPID id, const std::vector<CComVariant>& arguments) {
    CComPtr<detail::HostDocument> document(Find(title));
    if (!document) return E_INVALIDARG;
    return document->View().FireEvent(id, arguments);
}

HRESULT HostController::FireMouseEvent(const std::wstring& title, DISPID id, const std::vector<CComVariant>& arguments) {
    CComPtr<detail::HostDocument> document(Find(title));
    if (!document) return E_INVALIDARG;
    return document->View().Mouse().FireEvent(id, arguments);
}

std::size_t HostController::DocumentSinkCount(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    return document == nullptr ? 0 : document->EventSinkCount();
}

std::size_t HostController::ViewSinkCount(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    return document == nullptr ? 0 : document->View().EventSinkCount();
}

std::size_t HostController::MouseSinkCount(const std::wstring& title) const {
    detail::HostDocument* document = Find(title);
    return document == nullptr ? 0 : document->View().Mouse().EventSinkCount();
}

void HostController::SetMacroCallback(MacroCallback callback) { m_macroCallback = std::move(callback); }

void HostController::SetSelectionNotification(SelectionNotification notification) {
    m_selectionNotification = std::move(notification);
}

void HostController::NotifySelectionChanged() {
    // The add-in's answer may select through the document again; the host does not nest its
    // notifications.
    if (!m_selectionNotification || m_notifyingSelection) return;
    // From here until the callback returns, a nested call ends at the test above. It is neither
    // counted nor does it pump messages.
    m_notifyingSelection = true;
    ++m_selectionNotificationCount;
    // The flag must be cleared on this way out too, or one exception would silence later
    // notifications for good. The exception goes on to the caller, and the messages are then not
    // pumped.
    try {
        m_selectionNotification();
    } catch (...) {
        m_notifyingSelection = false;
        throw;
    }
    m_notifyingSelection = false;
    // The click is done: the host's message loop delivers what was posted while it was handled.
    AfxPumpMessages();
}

bool HostController::UserSelectByID(const std::wstring& name, const std::wstring& type, double x, double y, double z,
                                    bool append) {
    detail::HostDocument* document = m_application->ActiveDocument();
    if (document == nullptr) return false;
    VARIANT_BOOL selected = VARIANT_FALSE;
    // Success takes two answers: a status that is no failure, and the selected flag. A call that
    // succeeds without finding anything leaves the flag false, and then no notification goes out.
    const HRESULT hr = document->SelectByID(CComBSTR(name), CComBSTR(type), x, y, z,
                                            append ? VARIANT_TRUE : VARIANT_FALSE, 0, &selected);
    if (FAILED(hr) || selected == VARIANT_FALSE) return false;
    NotifySelectionChanged();
    return true;
}

bool HostController::UserSelectByRay(double x, double y, double z, double directionX, double directionY,
                                     double directionZ, double radius, LONG type, bool append) {
    detail::HostDocument* document = m_application->ActiveDocument();
    if (document == nullptr) return false;
    VARIANT_BOOL selected = VARIANT_FALSE;
    // Works like UserSelectByID, with a ray in place of a name: the point, the direction and the
    // radius say where to look, and type says what may be hit. The add-in is told only after
    // something was selected.
    const HRESULT hr = document->SelectByRay(x, y, z, directionX, directionY, directionZ, radius, type,
                                             append ? VARIANT_TRUE : VARIANT_FALSE, 0, &selected);
    if (FAILED(hr) || selected == VARIANT_FALSE) return false;
    NotifySelectionChanged();
    return true;
}

bool HostController::UserClearSelection() {
    detail::HostDocument* document = m_application->ActiveDocument();
    if (document == nullptr) return false;
    // Read before the selection is cleared, because afterwards it can no longer be told whether
    // there was one. Clearing an empty selection succeeds but sends no notification, as nothing
    // changed.
    const bool held = !document->Part()->selection.empty();
    if (FAILED(document->ClearSelection(hostapi::kClearWholeSelection))) return false;
    if (held) NotifySelectionChanged();
    return true;
}

namespace {

// A module as the callbacks name it: "Traxel", "Traxel.dll" or a full path all name one module.
std::wstring ModuleKey(std::wstring module) {
    // The steps build on each other: folder off, then lower case, then the ending.
    // C:\Tools\Traxel.DLL becomes Traxel.DLL, traxel.dll and at last traxel; without the lower
    // case first, the comparison with .dll would miss it. A name that is just ".dll" is left
    // alone, so the key does not become empty.
    const std::size_t slash = module.find_last_of(L"\\/");
    if (slash != std::wstring::npos) module.erase(0, slash + 1);
    for (wchar_t& c : module) c = static_cast<wchar_t>(std::towlower(c));
    if (module.size() > 4 && module.compare(module.size() - 4, 4, L".dll") == 0) module.resize(module.size() - 4);
    return module;
}

// The command of a callback text "command", "command@update" or "command, hint".
std::wstring CommandOf(const std::wstring& text) {
    // Cuts at the first @ or comma and then trims blanks: "Run , hint" gives "Run". Without either
    // sign find_first_of gives npos, and substr takes the whole text.
    std::wstring command = text.substr(0, text.find_first_of(L"@,"));
    while (!command.empty() && std::iswspace(command.back())) command.pop_back();
    while (!command.empty() && std::iswspace(command.front())) command.erase(command.begin());
    return command;
}

}  // namespace

void HostController::SetModuleCommand(const std::wstring& module, const std::wstring& command,
                                      CommandFunction function) {
    // The module part of the key is normalised but the command is compared exactly, upper and
    // lower case included. Registering the same pair again replaces the earlier function.
    m_commands[{ModuleKey(module), command}] = std::move(function);
}

kernel::Status HostController::RunCallback(const std::wstring& module, const std::wstring& command) {
    const std::string where = winplatform::WideToUtf8(module) + "@" + winplatform::WideToUtf8(command);
    if (module.empty() || command.empty())
        return kernel::makeError(kernel::ErrorCode::InvalidArgument, "the callback \"" + where + "\" names no command");
    // Registered functions come first, so a command can be answered here even when a loaded module
    // exports the same name.
    const auto registered = m_commands.find({ModuleKey(module), command});
    if (registered != m_commands.end()) {
        registered->second();
        return {};
    }
    // A module loaded in the process answers its exported command.
    HMODULE loaded = GetModuleHandleW(module.c_str());
    // GetProcAddress takes narrow names, hence the conversion. The module must be in the process
    // already: GetModuleHandleW does not load it, and a module that is absent ends in the same
    // NotFound as a missing export.
    FARPROC exported = loaded != nullptr ? GetProcAddress(loaded, winplatform::WideToUtf8(command).c_str()) : nullptr;
    if (exported == nullptr)
        return kernel::makeError(kernel::ErrorCode::NotFound, "no module answers the callback \"" + where + "\"");
    // The export is called as a function without arguments or result, so a command of another
    // signature must not be named in a callback. The success returned means that the command was
    // called, not that it achieved anything.
    reinterpret_cast<void (*)()>(exported)();
    return {};
}

kernel::Status HostController::ChooseMenuItem(const std::wstring& item) {
    std::wstring callback;
    bool found = false;
    // The first match wins, and the ordinary menu items go before the popup items. The callback is
    // copied out, so the command may change the menus while it runs.
    for (const MenuItem& menu : m_state->menuItems)
        if (!found && menu.item == item) {
            callback = menu.callback;
            found = true;
        }
    for (const PopupMenuItem& popup : m_state->popupMenuItems)
        if (!found && popup.item == item) {
            callback = popup.callback;
            found = true;
        }
    if (!found)
        return kernel::makeError(kernel::ErrorCode::NotFound,
                                 "no menu item \"" + winplatform::WideToUtf8(item) + "\" was added");
    const std::size_t at = callback.find(L'@');
    if (at == std::wstring::npos)
        return kernel::makeError(kernel::ErrorCode::InvalidArgument,
                                 "the callback \"" + winplatform::WideToUtf8(callback) + "\" names no module");
    // The first @ divides module and command. "Traxel@Run@CanRun" gives the module "Traxel" and
    // the rest "Run@CanRun", of which CommandOf keeps "Run".
    return RunCallback(callback.substr(0, at), CommandOf(callback.substr(at + 1)));
}

kernel::Status HostController::PressToolbarButton(LONG toolbarId, LONG index) {
    for (const Toolbar& toolbar : m_state->toolbars) {
        // Removed toolbars stay in the list with a mark and are skipped, so a later toolbar with
        // the same id can still be found.
        if (toolbar.id != toolbarId || toolbar.removed) continue;
        for (const ToolbarButton& button : toolbar.buttons)
            if (button.index == index) {
                // A button without a command is a separator. It is found but cannot be pressed,
                // which is a different error from a button that does not exist.
                if (button.command.empty())
                    return kernel::makeError(kernel::ErrorCode::InvalidArgument, "the button is a separator");
                return RunCallback(toolbar.module, CommandOf(button.command));
            }
    }
    return kernel::makeError(kernel::ErrorCode::NotFound, "no such toolbar button");
}

void HostController::QueueOpenFileAnswer(std::optional<std::filesystem::path> path) {
    if (!path) {
        // An answer without a path takes its place in the list like any other, so answers with and
        // without a path can be mixed in order.
        m_state->openFileAnswers.push_back(std::nullopt);
        return;
    }
    // A file dialog answers the Windows form of the path.
    std::error_code ignored;
    // The path is made absolute when the answer is queued, so a later change of the current
    // directory does not alter it.
    m_state->openFileAnswers.push_back(winplatform::ToWindowsPath(std::filesystem::absolute(*path, ignored).string()));
}

const std::vector<std::pair<std::wstring, std::wstring>>& HostController::OpenFileQuestions() const {
    return m_state->openFileQuestions;
}

std::string HostController::LastOpenFailure() const { return m_state->lastOpenFailure; }

std::optional<LONG> HostController::ReplayMacroLine(const std::wstring& line) {
    // The answer has three meanings. No value says that the line is not one this method replays:
    // blank, a comment, an unknown verb or a callback that cannot be used. 0 says that a selection
    // line was recognised but selected nothing, and 1 that it worked. A callback line returns the
    // callback's own answer.
    const std::wstring text = Trimmed(line);
    if (text.empty() || text.front() == L'\'' || text.front() == L'#') return std::nullopt;

    const std::size_t callback = text.find(L"Callback");
    if (callback != std::wstring::npos) {
        const std::size_t open = text.find(L'(', callback);
        // The last closing parenthesis is taken, so parentheses inside the arguments stay part of
        // them.
        const std::size_t close = text.rfind(L')');
        if (open == std::wstring::npos || close == std::wstring::npos || close < open) return std::nullopt;
        const std::vector<std::wstring> fields = Fields(text.substr(open + 1, close - open - 1));
        // A callback takes exactly three fields: a text, a number and a text. With another count,
        // or with no callback set, the line is left unhandled.
        if (fields.size() != 3 || !m_macroCallback) return std::nullopt;
        double option = 0.0;
        if (!ReadDouble(fields[1], option)) return std::nullopt;
        // The option is read as a floating-point number and cut to a whole one, so 2.9 is passed
        // on as 2.
        const LONG answer = m_macroCallback(fields[0], static_cast<LONG>(option), fields[2]);
        // Between two lines the host's message loop runs: what the line posted is delivered.
        AfxPumpMessages();
        return answer;
    }

    detail::HostDocument* document = m_application->ActiveDocument();
    const std::size_t blank = text.find(L' ');
    // Without a blank, find gives npos and the verb is the whole line. That is how a
    // ClearSelection line, which has no arguments, is recognised.
    const std::wstring verb = text.substr(0, blank);
    // The macro's selection lines select as the user did when it was recorded, and the host
    // tells the add-in as it did then.
    if (verb == L"Part.ClearSelection") return UserClearSelection() ? 1 : 0;
    // Both And forms add to the selection and are treated alike; the plain form replaces it.
    const bool append = verb == L"Part.AndSelectByID" || verb == L"Part.AndSelectByMark";
    if (!append && verb != L"Part.SelectByID") return std::nullopt;
    if (blank == std::wstring::npos) return 0;
    const std::vector<std::wstring> fields = Fields(text.substr(blank + 1));
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double mark = 0.0;
    // The fields are name, type, x, y, z and, if given, a mark. For "Edge1", "EDGE", 0.01, 0, 0.02
    // there are five, so the mark stays 0. A sixth field that is not a number makes the line fail
    // instead of being ignored.
    if (fields.size() < 5 || !ReadDouble(fields[2], x) || !ReadDouble(fields[3], y) || !ReadDouble(fields[4], z))
        return 0;
    if (fields.size() > 5 && !ReadDouble(fields[5], mark)) return 0;
    if (document == nullptr) return 0;
    VARIANT_BOOL selected = VARIANT_FALSE;
    // Calls the document directly because UserSelectByID passes a fixed mark of 0 and the line may
    // carry another. The notification must therefore be sent here as well, again only after a
    // successful selection.
    const HRESULT hr = document->SelectByID(CComBSTR(fields[0]), CComBSTR(fields[1]), x, y, z,
                                            append ? VARIANT_TRUE : VARIANT_FALSE, static_cast<LONG>(mark), &selected);
    if (FAILED(hr) || selected == VARIANT_FALSE) return 0;
    NotifySelectionChanged();
    return 1;
}

// The count is asked of LiveObject itself and not of m_state, so it is not limited to the objects
// of one controller. References that a caller still holds keep their objects in it.
long HostController::LiveObjectCount() { return detail::LiveObject::Count(); }

}  // namespace hoststandin
