// The engine's generic volume features: VFeature, a volume made from given faces or edges of
// a body (its type, its solid, the faces of the body it names and its length), handed out in
// lists (AFR_Lin_List of VFeature) that the caller gives back with afr_delete_Gen_Faces.
#pragma once

#include "geometry/AFR_Lin_List.h"
#include "platform/engine/AFRDefs.h"
#include "platform/host/IFace.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

class AFR_API VFeature {
public:
    VFeature(int type, const MOD_BODY& solid, double length);
    ~VFeature();
    VFeature(const VFeature&) = delete;
    VFeature& operator=(const VFeature&) = delete;

    /// VOLUME_DEPRESSION or VOLUME_PROTRUSION.
    int GetType() const { return m_type; }
    MOD_BODY GetSolid() const { return m_solid; }
    /// The faces of the body the feature names, as MOD_FACE pointers the feature owns.
    AFR_Lin_List* GetList() { return &m_faces; }
    /// The length along the extrusion; 0 for one up to a face that is not square to it.
    double GetLength() const { return m_length; }

    void AddFace(const MOD_FACE& face);

private:
    int m_type;
    MOD_BODY m_solid;
    double m_length;
    AFR_Lin_List m_faces;
};

/// A new list in list (an AFR_Lin_List of one VFeature): the extrusion of the first face (the
/// profile) up to the second, of the volume type. 1, or 0 with list null when none fits.
AFR_API int afrGF_CreateSolidFromTwoEndFaces(MODENT_LIST faces, void*& list, int volumeType);
/// The extrusion behind the closed loop of edges, as far as the walls along them run.
AFR_API int afrGF_RecogniseSweptFeatureFromEdgeList(void*& list, MODENT_LIST edges, int volumeType);
/// The extrusion of the loop of edges up to the end face.
AFR_API int afrGF_CreateSolidFromEdgesAndEndFace(IFace*& endFace, MODENT_LIST edges, void*& list, int volumeType);
/// Deletes the features of the list and the list; list becomes null. 1.
AFR_API int afr_delete_Gen_Faces(void*& list);
