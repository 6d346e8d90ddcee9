// ATOMIC_FORM_FEATURE: the engine's description of one volume it found in a body: its kind,
// its own solid, its two end faces and its chains of created and shared faces.
#pragma once

#include "platform/engine/AFRDefs.h"
#include "platform/engine/FEA_FACE.h"
#include "platform/modeler/MOD_BODY.h"

#include <vector>

class AFR_API ATOMIC_FORM_FEATURE {
public:
    struct Faces {
        int kind = 0;
        MOD_FACE solidFace;
        MOD_FACE modelFace;
    };

    ATOMIC_FORM_FEATURE(int id, FEA_TYPE type, int subType, VOLUME_TYPE volumeType, const MOD_BODY& solid);
    ~ATOMIC_FORM_FEATURE();
    ATOMIC_FORM_FEATURE(const ATOMIC_FORM_FEATURE&) = delete;
    ATOMIC_FORM_FEATURE& operator=(const ATOMIC_FORM_FEATURE&) = delete;

    int get_feature_id() const { return m_id; }
    FEA_TYPE get_feature_type() const { return m_type; }
    /// FEA_SUB_TYPE: 0 blind, 1 double blind, 2 through.
    int get_feature_sub_type() const { return m_subType; }
    void set_subtype(int subType) { m_subType = subType; }
    VOLUME_TYPE get_volume_type() const { return m_volumeType; }
    /// 0 outside any break chain; -1 marks a feature that cannot be built alone.
    int get_brkchain_id() const { return m_breakChainId; }
    /// 1 for a break chain that ends in the apex of a cone.
    int get_apex_cone() const { return m_apexCone; }
    /// The feature's own solid.
    MOD_BODY get_solid() const { return m_solid; }
    /// 1 when the feature's walls are swept at an angle to its axis (a drafted feature).
    int get_swept_flag() const { return m_swept; }
    /// The angle of that sweep (radians); 0 for a feature that is not swept.
    double get_sweep_angle() const { return m_sweepAngle; }

    FEA_FACE* fir_end_feaface() const { return m_firstEnd; }
    FEA_FACE* sec_end_feaface() const { return m_secondEnd; }
    FEA_FACE* created_face() const { return m_created; }
    int num_cr_faces() const { return m_createdCount; }
    FEA_FACE* shared_face() const { return m_shared; }
    int num_sh_faces() const { return m_sharedCount; }

    // What a recogniser sets while it builds the record.
    void set_break_chain(int id, int apexCone);
    void set_sweep(int swept, double angle);
    /// Replaces the end faces; a null description leaves that end absent.
    void set_end_faces(const Faces* first, const Faces* second);
    void set_face_chains(const std::vector<Faces>& created, const std::vector<Faces>& shared);

private:
    static FEA_FACE* Chain(const std::vector<Faces>& faces);
    static void Free(FEA_FACE* chain);

    int m_id;
    FEA_TYPE m_type;
    int m_subType;
    VOLUME_TYPE m_volumeType;
    int m_breakChainId = 0;
    int m_apexCone = 0;
    int m_swept = 0;
    double m_sweepAngle = 0.0;
    MOD_BODY m_solid;
    FEA_FACE* m_firstEnd = nullptr;
    FEA_FACE* m_secondEnd = nullptr;
    FEA_FACE* m_created = nullptr;
    int m_createdCount = 0;
    FEA_FACE* m_shared = nullptr;
    int m_sharedCount = 0;
};
