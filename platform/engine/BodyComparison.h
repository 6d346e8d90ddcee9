// The engine's comparison of two bodies face by face: which faces of the first body are the
// same as faces of the second (the same region of one surface, however it is split into
// faces), which were modified (they share area on one surface but cover different regions),
// and which of either body share area with no face of the other (deleted from the first body,
// new in the second).
#pragma once

#include "platform/engine/AFRDefs.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace.h"

/// The controls of the next comparisons: the distance tolerance and the angular tolerance
/// (radians) below which two faces count as the same, three switches and three further values
/// that are the engine's own. 1.
AFR_API int SetBodyDiffControls(double distanceTolerance, double angleTolerance, int switch1, int switch2,
                                int switch3, int value1, int value2, double value3);

/// What CompareBodies answers. Each face array is new, holds one reference per face, and is
/// given back with afr_free_face_array.
struct AFR_API BodyDiffResult {
    /// Pairs of faces that are the same: first[i] of the first body, second[i] of the second. A
    /// region split into several faces on one side gives a pair for each of them.
    int sameCount = 0;
    IFace** sameFirst = nullptr;
    IFace** sameSecond = nullptr;
    /// Pairs of faces on the same surface, with the material on the same side, that share area
    /// but whose regions differ.
    int changedCount = 0;
    IFace** changedFirst = nullptr;
    IFace** changedSecond = nullptr;
    /// Faces of the first body without a counterpart.
    int onlyFirstCount = 0;
    IFace** onlyFirst = nullptr;
    /// Faces of the second body without a counterpart.
    int onlySecondCount = 0;
    IFace** onlySecond = nullptr;
};

/// Compares the faces of the two bodies under the current controls (surfaces equal within the
/// distance and angle tolerances). 1, or 0 (result empty) when a body is null.
AFR_API int CompareBodies(IBody* first, IBody* second, BodyDiffResult& result);
/// Releases the faces of an array count long and frees it; array becomes null. 1.
AFR_API int afr_free_face_array(IFace**& array, int count);
/// Frees the six arrays of a result and clears it. 1.
AFR_API int afr_free_body_diff(BodyDiffResult& result);
