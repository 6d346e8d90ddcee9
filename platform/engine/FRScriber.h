// FRVolumeFeature, a volume of a body named by the faces that bound it and the end faces that
// close it off from the rest of the body, and FRScriber, which scribes such a volume onto its
// body: the body's faces are split where the closure crosses them, and the volume's face list
// becomes the faces of the body that bound the closed volume.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/host/IFace.h"

/// How a volume is scribed. Both switches are on by default.
class AFR_API FRScribeControls {
public:
    FRScribeControls() = default;

    /// Whether the body's faces are split along the closure; without it the body stays as it
    /// is and only faces that lie wholly within the volume can bound it.
    void SetSplitFaces(unsigned char split) { m_splitFaces = split; }
    unsigned char GetSplitFaces() const { return m_splitFaces; }
    /// Whether the volume's face list is replaced by the faces of the body that bound it.
    void SetCollectFaces(unsigned char collect) { m_collectFaces = collect; }
    unsigned char GetCollectFaces() const { return m_collectFaces; }

private:
    unsigned char m_splitFaces = 1;
    unsigned char m_collectFaces = 1;
};

class AFR_API FRVolumeFeature {
public:
    /// The faces that bound the volume and the end faces that close it (faces of one body),
    /// and the volume type (VOLUME_DEPRESSION 0, VOLUME_PROTRUSION 1).
    FRVolumeFeature(const AFRList<IFace*>& faces, const AFRList<IFace*>& endFaces, int volumeType);
    FRVolumeFeature(const FRVolumeFeature&) = delete;
    FRVolumeFeature& operator=(const FRVolumeFeature&) = delete;

    AFRList<IFace*>& GetFaces() { return m_faces; }
    AFRList<IFace*>& GetEndFaces() { return m_endFaces; }
    int GetVolumeType() const { return m_volumeType; }

private:
    AFRList<IFace*> m_faces;
    AFRList<IFace*> m_endFaces;
    int m_volumeType;
};

class AFR_API FRScriber {
public:
    /// Closes the feature's volume by the plane of its end faces (which must be planar and
    /// coplanar): the part of the body behind that plane that the feature's faces bound. With
    /// the controls' switches, the body (a temporary body) gets its faces split along the
    /// closure, in place, and the feature's face list the faces of the body round the volume.
    /// 1 on success; 0 when the plane does not cut the volume off the body, the body is a part's
    /// or the faces are not of one body.
    int ScribeFeature(FRVolumeFeature* feature, const FRScribeControls& controls);
};
