// The engine's comparison of two bodies face by face: which faces of the first body are the
// same as faces of the second (the same region of one surface, however it is split into
// faces), which were modified (they share area on one surface but cover different regions),
// and which of either body share area with no face of the other (deleted from the first body,
// new in the second).
#pragma once

#include "platform/engine/AFRDefs.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace.h"

#include <memory>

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

/// The faces of one body as the comparison reads them, described once so that the body can be
/// compared with many others, moved each time by another transform, without being described
/// again. It keeps its own reference to the body.
class BodyDescription;

/// The description of the body under the current controls; null when the body is null or
/// cannot be read.
AFR_API std::shared_ptr<const BodyDescription> DescribeBody(IBody* body);
/// CompareBodies of the first body moved by the transform record (16 values, the matrix acting
/// on row vectors, the translation at 3, 7 and 11, the scale at 15, as MOD_BODY::transform reads
/// them) against the second, without making the moved copy when the transform is a rigid
/// motion. The faces of the first body in the result are those of the body as it was
/// described. 0 (result empty) when the record cannot move the body.
AFR_API int CompareBodies(const BodyDescription& first, const double* record, const BodyDescription& second,
                          BodyDiffResult& result);
