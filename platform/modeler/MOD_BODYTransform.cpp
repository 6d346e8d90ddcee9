// MOD_BODY::transform: a body moved by an engine transform record, through the kernel.
#include "platform/modeler/MOD_BODY.h"

#include "platform/kernel/ShapeHistory.h"
#include "platform/kernel/Transform.h"
#include "platform/kernel/TransformShape.h"
#include "platform/modeler/detail/AttributeStore.h"
#include "platform/modeler/detail/HostBridge.h"

#include <Standard_Failure.hxx>

#include <array>

// Moves the body by building a kernel transform from the record, applying it to the body's shape
// and wrapping the outcome as a new temporary body. Each step can fail and return 0, and m_body is
// assigned last, so until then the wrapper keeps its old body.
int MOD_BODY::transform(const double* record) {
    if (!m_body || record == nullptr) return 0;
    const double scale = record[15];
    // Written as a negation so that NaN is refused along with zero and negative scales.
    if (!(scale > 0.0)) return 0;
    // The record's matrix acts on row vectors: the kernel's column form is its transpose.
    std::array<double, 12> values{};
    for (int row = 0; row < 3; ++row) {
        // Transposes and scales: record[1] goes to values[4], so 0.5 with a scale of 2 becomes
        // 1.0. The translation below keeps its place and is not scaled.
        for (int column = 0; column < 3; ++column) values[row * 4 + column] = record[column * 4 + row] * scale;
        values[row * 4 + 3] = record[row * 4 + 3];
    }
    auto moved = kernel::Transform::fromValues(values);
    if (!moved) return 0;
    try {
        const kernel::Shape shape = mil::detail::ShapeOf(m_body);
        if (shape.isNull()) return 0;
        kernel::ShapeHistory history;
        auto copy = kernel::transformShape(shape, *moved, &history);
        if (!copy) return 0;
        CComPtr<IBody2> result = mil::detail::TemporaryBody(m_body, *copy);
        if (!result) return 0;
        // The history links the old faces and edges to the new ones; attributes are carried over
        // only once the result body exists.
        mil::detail::CarryAttributes(shape, history);
        m_body = result;
        return 1;
    } catch (const Standard_Failure&) {
        return 0;
    }
}
