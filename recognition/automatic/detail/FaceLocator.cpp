// The face locator: boxes taken once per body, then per point the few faces whose box holds it.
#include "recognition/automatic/detail/FaceLocator.h"

#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MODENT_LIST.h"

namespace automaticdetail {

namespace {

/// A point on a face lies within FR_KERN_RESABS of it, so within its box grown by that much; the
/// extra room covers the rounding of the box itself.
double BoxMargin() { return 4.0 * FR_KERN_RESABS; }

bool InBox(const FRBox& box, const FRPosition& p) {
    const FRPosition low = box.low();
    const FRPosition high = box.high();
    const double margin = BoxMargin();
    return p.x() >= low.x() - margin && p.x() <= high.x() + margin && p.y() >= low.y() - margin &&
           p.y() <= high.y() + margin && p.z() >= low.z() - margin && p.z() <= high.z() + margin;
}

}  // namespace

FaceLocator::FaceLocator(const MOD_BODY& body) {
    if (body.isNULL()) return;
    MODENT_LIST faces;
    body.all_faces(faces);
    m_faces.reserve(static_cast<std::size_t>(faces.num_ents()));
    for (int i = 0; i < faces.num_ents(); ++i) {
        Entry entry;
        entry.face = MOD_FACE(faces[i]);
        entry.box = entry.face.get_box();
        entry.bounded = entry.box.empty() == 0;
        m_faces.push_back(entry);
    }
}

MOD_FACE FaceLocator::Find(const MOD_FACE& face) const {
    if (face.isNULL() || m_faces.empty()) return {};
    const FRPosition point = face.getPointOnFace();
    for (const Entry& entry : m_faces) {
        if (entry.bounded && !InBox(entry.box, point)) continue;
        if (entry.face.isOnFace(point, 0) == 1 && entry.face.geometry_is_same(face) == 1) return entry.face;
    }
    return {};
}

}  // namespace automaticdetail
