// The engine's face-set templates: a set of faces of a body described as a template
// (UdfFacesetTemplate) with a map from the caller's keys to entities of that body, and the
// recognition of every place of another body where the same faces occur, moved rigidly
// (UdfFacesetFeature), each with the map from the same keys to the entities there.
#pragma once

#include "modeler/AFRList.h"
#include "platform/com/CComPtr.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FROutcome.h"
#include "platform/host/IBody.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace.h"

#include <map>
#include <memory>
#include <string>

namespace enginestandin::detail {
struct FaceSetTemplateShape;
}

/// Keys and the entities (faces or edges, one reference each) they stand for.
class AFR_API UdfEntityMap {
public:
    /// Enters the entity under the key, replacing what the key stood for.
    void MakePair(long long key, IEntity* entity);
    /// The entity of the key (not counted); null for a key the map does not hold.
    IEntity* GetEntity(long long key) const;
    int GetSize() const { return static_cast<int>(m_entities.size()); }
    const std::map<long long, CComPtr<IEntity>>& Pairs() const { return m_entities; }

private:
    std::map<long long, CComPtr<IEntity>> m_entities;
};

class AFR_API UdfFacesetTemplateOptions {
public:
    /// 1: a match may turn the faces' angles; kept for the engine's runs.
    void SetRelaxAngle(int relax) { m_relaxAngle = relax; }
    int GetRelaxAngle() const { return m_relaxAngle; }
    /// 1: the faces the set stands on need not match.
    void SetRelaxBase(int relax) { m_relaxBase = relax; }
    int GetRelaxBase() const { return m_relaxBase; }

private:
    int m_relaxAngle = 0;
    int m_relaxBase = 1;
};

class AFR_API UdfRecognizeOptions {
public:
    UdfRecognizeOptions() = default;
};

/// What a template is made from: the body, its faces that form the set, a name, the options
/// and the map of the caller's keys to entities of that body.
class AFR_API UdfFacesetTemplateData {
public:
    UdfFacesetTemplateData(IBody* body, const AFRList<IFace*>& faces, const char* name,
                           const UdfFacesetTemplateOptions& options, const UdfEntityMap& map);
    IBody* GetBody() const { return m_body.p; }
    const AFRList<IFace*>& GetFaces() const { return m_faces; }
    const std::string& GetName() const { return m_name; }
    const UdfFacesetTemplateOptions& GetOptions() const { return m_options; }
    const UdfEntityMap& GetMap() const { return m_map; }

private:
    CComPtr<IBody> m_body;
    AFRList<IFace*> m_faces;
    std::string m_name;
    UdfFacesetTemplateOptions m_options;
    UdfEntityMap m_map;
};

class AFR_API UdfFacesetTemplate {
public:
    UdfFacesetTemplate(std::string name, std::unique_ptr<enginestandin::detail::FaceSetTemplateShape> shape);
    virtual ~UdfFacesetTemplate();
    UdfFacesetTemplate(const UdfFacesetTemplate&) = delete;
    UdfFacesetTemplate& operator=(const UdfFacesetTemplate&) = delete;

    const std::string& GetName() const { return m_name; }
    int GetFaceCount() const;
    enginestandin::detail::FaceSetTemplateShape& Shape() { return *m_shape; }

private:
    std::string m_name;
    std::unique_ptr<enginestandin::detail::FaceSetTemplateShape> m_shape;
};

/// One place where a template's faces occur: its faces there and the keys' entities there.
class AFR_API UdfFacesetFeature {
public:
    UdfFacesetFeature(UdfFacesetTemplate* source, const AFRList<IFace*>& faces, const UdfEntityMap& map);
    virtual ~UdfFacesetFeature() = default;
    UdfFacesetFeature(const UdfFacesetFeature&) = delete;
    UdfFacesetFeature& operator=(const UdfFacesetFeature&) = delete;

    /// The map of the template's keys to the entities of this place; never null for a match.
    UdfEntityMap* GetMap() { return &m_map; }
    /// The faces of this place, in the order of the template's faces.
    AFRList<IFace*>& GetFaces() { return m_faces; }
    UdfFacesetTemplate* GetTemplate() const { return m_template; }

private:
    UdfFacesetTemplate* m_template;
    AFRList<IFace*> m_faces;
    UdfEntityMap m_map;
};

/// Opens a session of face-set recognition; making templates and recognising need one.
/// Sessions nest; each needs its UdfTerminateSession.
AFR_API FROutcome UdfInitializeSession();
AFR_API FROutcome UdfTerminateSession();
/// A new template from the data (the caller releases it with UdfDeleteTemplates). Not ok
/// outside a session, for a body that is not one solid, or faces or mapped entities that are
/// not its own.
AFR_API FROutcome UdfCreateFeatureTemplate(const UdfFacesetTemplateData& data, UdfFacesetTemplate*& feature);
/// Puts the templates with the most faces first.
AFR_API FROutcome UdfSortTemplates(AFRList<UdfFacesetTemplate*>& templates);
/// Appends every place of the body where a template's faces occur, moved rigidly, each face
/// used by one place at most (the caller releases them with UdfDeleteFeatures).
AFR_API FROutcome UdfRecognizeFeatures(IBody* body, AFRList<UdfFacesetTemplate*>& templates,
                                       AFRList<UdfFacesetFeature*>& features,
                                       const UdfRecognizeOptions& options = UdfRecognizeOptions());
/// Delete the records of the list and empty it.
AFR_API void UdfDeleteTemplates(AFRList<UdfFacesetTemplate*>& templates);
AFR_API void UdfDeleteFeatures(AFRList<UdfFacesetFeature*>& features);
