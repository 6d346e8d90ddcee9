/*
 * Lays the matrix, translation and scale of a transform out as sixteen numbers, four to a row, and
 * has the modeler move the body.
 */
#include "modeler/BodyTransform.h"

int TransformBody(MOD_BODY& body, const FRTransf& transform) {
    const FRMatrix& m = transform.get_affine_part();
    const FRVector& t = transform.get_translation_part();
    double record[16] = {};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) record[row * 4 + column] = m.element(row, column);
    record[3] = t.x();
    record[7] = t.y();
    record[11] = t.z();
    record[15] = transform.get_scaling_part();
    return body.transform(record);
}
