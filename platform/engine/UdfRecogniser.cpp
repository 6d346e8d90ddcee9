// The engine's face-set templates over rigid face-set matching (detail/FaceSetMatcher.h): the
// session, templates of faces and keyed entities, and the places of a body where a template
// occurs, with the keys' entities there.
#include "platform/engine/Udf.h"

#include "platform/engine/detail/BodyEdit.h"
#include "platform/engine/detail/FaceSetMatcher.h"
#include "platform/kernel/Topology.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/detail/HostBridge.h"

#include <Standard_Failure.hxx>

#include <algorithm>
#include <exception>

namespace {

constexpr int kFailed = 1;
// Counts nested sessions. Making templates and recognising are refused while it is 0; sorting and
// deleting do not look at it.
int g_sessions = 0;

FROutcome Failure(const char* key) {
    FROutcome outcome(kFailed);
    outcome.SetErrorData(key);
    return outcome;
}

}  // namespace

// The map holds a counted reference, so an entity stays alive as long as its key is there.
// Entering a key again releases the entity it stood for.
void UdfEntityMap::MakePair(long long key, IEntity* entity) { m_entities[key] = entity; }

IEntity* UdfEntityMap::GetEntity(long long key) const {
    const auto found = m_entities.find(key);
    return found == m_entities.end() ? nullptr : found->second.p;
}

// A null name becomes an empty string, since a std::string cannot be made from a null pointer.
UdfFacesetTemplateData::UdfFacesetTemplateData(IBody* body, const AFRList<IFace*>& faces, const char* name,
                                               const UdfFacesetTemplateOptions& options, const UdfEntityMap& map)
    : m_body(body), m_faces(faces), m_name(name != nullptr ? name : ""), m_options(options), m_map(map) {}

UdfFacesetTemplate::UdfFacesetTemplate(std::string name,
                                       std::unique_ptr<enginestandin::detail::FaceSetTemplateShape> shape)
    : m_name(std::move(name)), m_shape(std::move(shape)) {}

UdfFacesetTemplate::~UdfFacesetTemplate() = default;

// Counts distinct faces, because UdfCreateFeatureTemplate drops repeated ones.
int UdfFacesetTemplate::GetFaceCount() const { return static_cast<int>(m_shape->faces.size()); }

// The template is kept as a plain pointer and not owned. GetTemplate is valid only until the
// template is deleted, so features should be finished with first.
UdfFacesetFeature::UdfFacesetFeature(UdfFacesetTemplate* source, const AFRList<IFace*>& faces, const UdfEntityMap& map)
    : m_template(source), m_faces(faces), m_map(map) {}

FROutcome UdfInitializeSession() {
    ++g_sessions;
    return FROutcome(0);
}

FROutcome UdfTerminateSession() {
    if (g_sessions == 0) return Failure("UDF_NO_SESSION");
    --g_sessions;
    return FROutcome(0);
}

FROutcome UdfCreateFeatureTemplate(const UdfFacesetTemplateData& data, UdfFacesetTemplate*& feature) {
    feature = nullptr;
    if (g_sessions == 0) return Failure("UDF_NO_SESSION");
    try {
        auto shape = std::make_unique<enginestandin::detail::FaceSetTemplateShape>();
        // The template keeps the solid itself, because MatchFaceSet later compares the target with
        // this solid and its faces.
        shape->solid = enginestandin::detail::SolidOfBody(data.GetBody());
        if (shape->solid.isNull()) return Failure("UDF_BODY_NOT_ONE_SOLID");
        const kernel::Topology topology(shape->solid);
        // An entity belongs to the body only if the solid's topology can index it. This refuses
        // null shapes as well as faces and edges taken from another body.
        auto own = [&](const kernel::Shape& entity) { return !entity.isNull() && topology.indexOf(entity) >= 0; };
        for (int i = 0; i < data.GetFaces().num_entry(); ++i) {
            const kernel::Shape face = enginestandin::detail::ShapeOfEntity(data.GetFaces()[i]);
            if (!own(face) || face.type() != kernel::ShapeType::Face) return Failure("UDF_FACE_NOT_OF_BODY");
            // A face given twice is entered once, at its first place: A, B, A gives A, B and a
            // face count of 2. The order matters, as the faces of each match follow it.
            if (std::find(shape->faces.begin(), shape->faces.end(), face) == shape->faces.end())
                shape->faces.push_back(face);
        }
        if (shape->faces.empty()) return Failure("UDF_NO_FACES");
        for (const auto& [key, entity] : data.GetMap().Pairs()) {
            const kernel::Shape keyed = enginestandin::detail::ShapeOfEntity(entity.p);
            // One foreign key entity fails the whole template. The shape is freed on return and
            // feature stays null.
            if (!own(keyed)) return Failure("UDF_ENTITY_NOT_OF_BODY");
            shape->keyed.emplace_back(key, keyed);
        }
        feature = new UdfFacesetTemplate(data.GetName(), std::move(shape));
    } catch (const Standard_Failure&) {
        return Failure("UDF_KERNEL_FAILURE");
    }
    return FROutcome(0);
}

FROutcome UdfSortTemplates(AFRList<UdfFacesetTemplate*>& templates) {
    std::vector<UdfFacesetTemplate*> sorted;
    for (int i = 0; i < templates.num_entry(); ++i) sorted.push_back(templates[i]);
    // A null entry counts as 0 faces and sinks to the end, and equal counts keep their order: 3,
    // null, 7, 3 becomes 7, 3, 3, null, with the two threes as they stood.
    std::stable_sort(sorted.begin(), sorted.end(), [](const UdfFacesetTemplate* a, const UdfFacesetTemplate* b) {
        return (a != nullptr ? a->GetFaceCount() : 0) > (b != nullptr ? b->GetFaceCount() : 0);
    });
    // The pointers are already copied into sorted, so clearing the list loses none of them; only
    // their order changes.
    templates.clear();
    for (UdfFacesetTemplate* t : sorted) templates.push(t);
    return FROutcome(0);
}

FROutcome UdfRecognizeFeatures(IBody* hostBody, AFRList<UdfFacesetTemplate*>& templates,
                               AFRList<UdfFacesetFeature*>& features, const UdfRecognizeOptions&) {
    if (g_sessions == 0) return Failure("UDF_NO_SESSION");
    const MOD_BODY body(hostBody);
    const kernel::Shape target = enginestandin::detail::SolidOfBody(body.data());
    if (target.isNull()) return Failure("UDF_BODY_NOT_ONE_SOLID");
    try {
        for (int i = 0; i < templates.num_entry(); ++i) {
            UdfFacesetTemplate* source = templates[i];
            if (source == nullptr) continue;
            const enginestandin::detail::FaceSetTemplateShape& shape = source->Shape();
            // Each match brings the target's faces and the rigid motion that carries the template
            // onto them. The motion is then used to place the keyed entities.
            for (const enginestandin::detail::FaceSetMatch& match :
                 enginestandin::detail::MatchFaceSet(shape.solid, shape.faces, target)) {
                AFRList<IFace*> faces;
                for (const kernel::Shape& face : match.faces)
                    if (CComPtr<IFace2> host = enginestandin::detail::HostFaceOf(body.data(), face))
                        faces.push(static_cast<IFace*>(host.p));
                UdfEntityMap map;
                for (const auto& [key, entity] : shape.keyed) {
                    // Moves the keyed entity of the template by the match's motion and looks for
                    // what lies there in the target. A key without an image is left out of the
                    // map, so GetEntity returns null for it although the match itself stands.
                    const kernel::Shape image = enginestandin::detail::ImageOf(entity, match.motion, target);
                    if (image.isNull()) continue;
                    CComQIPtr<IEntity> host;
                    // Keyed entities are faces or edges, so whatever is not a face is looked up as
                    // an edge. The host pointer is a temporary and must be queried for IEntity
                    // within the same statement.
                    if (image.type() == kernel::ShapeType::Face)
                        host = CComQIPtr<IEntity>(enginestandin::detail::HostFaceOf(body.data(), image).p);
                    else
                        host = CComQIPtr<IEntity>(mil::detail::EdgeOfBody(body.data(), image).p);
                    if (host) map.MakePair(key, host.p);
                }
                // Places are appended as they are found. If a later template fails, the earlier
                // ones stay in the list and the caller still has to release them.
                features.push(new UdfFacesetFeature(source, faces, map));
            }
        }
    } catch (const Standard_Failure&) {
        return Failure("UDF_KERNEL_FAILURE");
    } catch (const std::exception&) {
        return Failure("UDF_KERNEL_FAILURE");
    }
    return FROutcome(0);
}

// Features made from these templates still point to them, so GetTemplate must not be followed
// after this call. Null entries do no harm, as deleting null does nothing.
void UdfDeleteTemplates(AFRList<UdfFacesetTemplate*>& templates) {
    for (int i = 0; i < templates.num_entry(); ++i) delete templates[i];
    templates.clear();
}

void UdfDeleteFeatures(AFRList<UdfFacesetFeature*>& features) {
    for (int i = 0; i < features.num_entry(); ++i) delete features[i];
    features.clear();
}
