// FRRibControls, the limits and switches of rib recognition, and FRRibSuppressionControls,
// those of rib suppression (none to set: the engine's defaults).
#pragma once

#include "platform/engine/AFRDefs.h"

#include <cstddef>

class AFR_API FRRibControls {
public:
    FRRibControls() = default;

    void SetMaxAllowedRibThickness(double thickness) { m_maxThickness = thickness; }
    double GetMaxAllowedRibThickness() const { return m_maxThickness; }
    /// Radians; walls drafted further are no rib.
    void SetMaxAllowedDraftAngle(double angle) { m_maxDraftAngle = angle; }
    double GetMaxAllowedDraftAngle() const { return m_maxDraftAngle; }
    /// Whether a rib may end in a face that has holes in it.
    void SetConsiderEndFacesWithInternalLoops(unsigned char consider) { m_endFacesWithInternalLoops = consider; }
    unsigned char GetConsiderEndFacesWithInternalLoops() const { return m_endFacesWithInternalLoops; }
    /// Whether the two walls may be drafted by different angles.
    void SetAllowAsymmetricSides(unsigned char allow) { m_asymmetricSides = allow; }
    unsigned char GetAllowAsymmetricSides() const { return m_asymmetricSides; }
    /// Whether the thickness a rib is known by is its greatest width (else its least).
    void SetComputeMaxThicknessFlag(unsigned char compute) { m_computeMaxThickness = compute; }
    unsigned char GetComputeMaxThicknessFlag() const { return m_computeMaxThickness; }
    /// Whether only ribs that can be taken off the body whole are reported.
    void SetSuppressibleOnly(unsigned char only) { m_suppressibleOnly = only; }
    unsigned char GetSuppressibleOnly() const { return m_suppressibleOnly; }
    /// Whether, on the given faces, the walls of a sheet are read as ribs: the wall's two
    /// faces as its ends, the faces closing its edge as its shell faces, the faces it runs on
    /// into as its supports (RfrRecognizeRibsLocal only).
    void SetSheetWallRibs(unsigned char sheetWalls) { m_sheetWalls = sheetWalls; }
    unsigned char GetSheetWallRibs() const { return m_sheetWalls; }

    // The record's layout is shared with callers that set its bytes by offset.
    double m_maxThickness = 10.0;
    double m_maxDraftAngle = 0.0;
    unsigned char m_endFacesWithInternalLoops = 1;  ///< offset 16
    unsigned char m_asymmetricSides = 0;            ///< offset 17
    unsigned char m_computeMaxThickness = 0;        ///< offset 18
    unsigned char m_suppressibleOnly = 1;           ///< offset 19
    unsigned char m_sheetWalls = 0;                 ///< offset 20
};

static_assert(offsetof(FRRibControls, m_endFacesWithInternalLoops) == 16);
static_assert(offsetof(FRRibControls, m_suppressibleOnly) == 19);
static_assert(offsetof(FRRibControls, m_sheetWalls) == 20);

class AFR_API FRRibSuppressionControls {
public:
    FRRibSuppressionControls() = default;
};
