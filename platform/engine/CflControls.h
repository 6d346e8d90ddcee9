// The controls of chamfer and fillet recognition and suppression. A caller builds one with the
// engine's defaults and sets what it wants; passing none to an engine call means the defaults.
// Angles are in radians, lengths in the body's units (metres), curvatures their inverse.
#pragma once

#include "platform/engine/AFRDefs.h"

/// What makes a planar face between two planar supports a chamfer.
class AFR_API CflChamferControls {
public:
    /// The smallest and largest angle between the chamfer face and each support (the turn of
    /// the normal across the spring edge).
    void SetMinEdgeAngle(double angle) { m_minEdgeAngle = angle; }
    void SetMaxEdgeAngle(double angle) { m_maxEdgeAngle = angle; }
    /// The widest chamfer (distance between its two spring edges).
    void SetMaxWidth(double width) { m_maxWidth = width; }
    /// The smallest ratio of a chamfer's length to its width.
    void SetWidthRatio(double ratio) { m_widthRatio = ratio; }
    /// The largest turn of the normal from one support to the other across the chamfer.
    void SetMaxAngle(double angle) { m_maxAngle = angle; }
    /// How far the chamfer face may bend: the largest curvature across it, and the largest turn
    /// (radians) of its normal along it.
    void SetMaxCurvature(double curvature) { m_maxCurvature = curvature; }
    /// 1: a local recognition that finds nothing says why of each face refused.
    void SetGenerateFaceDiagMessMapFlag(int flag) { m_diagnosis = flag; }

    double GetMinEdgeAngle() const { return m_minEdgeAngle; }
    double GetMaxEdgeAngle() const { return m_maxEdgeAngle; }
    double GetMaxWidth() const { return m_maxWidth; }
    double GetWidthRatio() const { return m_widthRatio; }
    double GetMaxAngle() const { return m_maxAngle; }
    double GetMaxCurvature() const { return m_maxCurvature; }
    int GetGenerateFaceDiagMessMapFlag() const { return m_diagnosis; }

private:
    double m_minEdgeAngle = 6.0 * 3.14159265358979 / 180.0;
    double m_maxEdgeAngle = 89.9999 * 3.14159265358979 / 180.0;
    double m_maxWidth = 20000.0;
    double m_widthRatio = 1.0;
    double m_maxAngle = 3.14159265358979 - 0.75;
    double m_maxCurvature = 0.01;
    int m_diagnosis = 0;
};

/// What makes a curved face that rolls between two supports a fillet.
class AFR_API CflFilletControls {
public:
    /// The largest angle a fillet turns through when it meets no other fillet, and when it is
    /// part of a chain.
    void SetMaxAngleIsolated(double angle) { m_maxAngleIsolated = angle; }
    void SetMaxAngleChain(double angle) { m_maxAngleChain = angle; }
    /// By how much the curvature across a fillet must exceed its curvature along it.
    void SetDiffCurvature(double difference) { m_diffCurvature = difference; }
    /// The smallest curvature across a fillet: its radius is at most the inverse.
    void SetMinCurvature(double curvature) { m_minCurvature = curvature; }
    /// The relative spread of the radius samples within which a fillet has one radius, and the
    /// angle (radians) within which a fillet meets its supports tangentially.
    void SetFilletTol(double tolerance) { m_filletTol = tolerance; }
    /// Radius samples taken at even steps between the two ends of a variable-radius fillet:
    /// with the ends, a fillet gives count + 2 samples (3 by default).
    void SetNumSamples(int count) { m_numSamples = count; }
    /// Points at which the curvature of a fillet face is measured along it.
    void SetNumCurvatureSamples(int count) { m_numCurvatureSamples = count; }
    /// 1: a local recognition that finds nothing says why of each face refused.
    void SetGenerateFaceDiagMessMapFlag(int flag) { m_diagnosis = flag; }

    double GetMaxAngleIsolated() const { return m_maxAngleIsolated; }
    double GetMaxAngleChain() const { return m_maxAngleChain; }
    double GetDiffCurvature() const { return m_diffCurvature; }
    double GetMinCurvature() const { return m_minCurvature; }
    double GetFilletTol() const { return m_filletTol; }
    int GetNumSamples() const { return m_numSamples; }
    int GetNumCurvatureSamples() const { return m_numCurvatureSamples; }
    int GetGenerateFaceDiagMessMapFlag() const { return m_diagnosis; }

private:
    double m_maxAngleIsolated = 3.14159265358979 / 2.0 + 0.5;
    double m_maxAngleChain = 3.14159265358979 - 0.1;
    double m_diffCurvature = 0.001;
    double m_minCurvature = 0.001;
    double m_filletTol = 0.01;
    int m_numSamples = 1;
    int m_numCurvatureSamples = 3;
    int m_diagnosis = 0;
};

/// How chains are taken out of a body.
class AFR_API CflSuppressionControls {
public:
    /// Accepted for the callers' sake: the engine always keeps in the body a chain whose
    /// suppression changes the volume by other than what its blends account for (extended
    /// supports running into other material, say).
    void SetVolumeIntrusionOption(int option) { m_volumeIntrusion = option; }
    /// Whether blends that meet a support at an angle instead of tangentially (cliff blends)
    /// may be suppressed, and only when they can be made again from their sharp edge. Accepted
    /// for the callers' sake: the engine recognises no cliff blends.
    void SetCliffChamfilSuppressionOption(int option) { m_cliffSuppression = option; }
    void SetFlagForCliffFilletRecreationCheck(int flag) { m_cliffRecreationCheck = flag; }

    /// Told, as the suppression goes, how many of its count chains are settled (taken out or
    /// kept in the body) and how many of those were taken out; context is handed back as given.
    using Progress = void (*)(int settled, int count, int suppressed, void* context);
    void SetProgress(Progress progress, void* context) {
        m_progress = progress;
        m_progressContext = context;
    }

    int GetVolumeIntrusionOption() const { return m_volumeIntrusion; }
    int GetCliffChamfilSuppressionOption() const { return m_cliffSuppression; }
    int GetFlagForCliffFilletRecreationCheck() const { return m_cliffRecreationCheck; }
    Progress GetProgress() const { return m_progress; }
    void* GetProgressContext() const { return m_progressContext; }

private:
    Progress m_progress = nullptr;
    void* m_progressContext = nullptr;
    int m_volumeIntrusion = 1;
    int m_cliffSuppression = 0;
    int m_cliffRecreationCheck = 0;
};

/// Local recognition from selected faces.
class AFR_API CflInteractiveControls {
public:
    CflInteractiveControls() = default;
    explicit CflInteractiveControls(int localPropagation) : m_localPropagation(localPropagation) {}
    /// 0: only the selected faces; any other value: the whole chains through them.
    void SetLocalPropagation(int propagation) { m_localPropagation = propagation; }
    int GetLocalPropagation() const { return m_localPropagation; }

private:
    int m_localPropagation = 0;
};

/// Chain and merge calls take no controls of their own: callers pass null.
class CflChainControls;
class CflMergeControls;
