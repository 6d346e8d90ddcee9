// The record of the blends the suppression left in their bodies.
#include "platform/engine/BlendDiagnosis.h"

#include "platform/engine/detail/StayedBlends.h"

#include "platform/kernel/Refind.h"
#include "platform/modeler/detail/HostBridge.h"

#include <Standard_Failure.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include <mutex>
#include <utility>

namespace enginestandin {

namespace {

struct Record {
    std::mutex mutex;
    int keepers = 0;
    std::vector<std::pair<kernel::Shape, std::string>> stayed;
};

Record& TheRecord() {
    static Record record;
    return record;
}

}  // namespace

BlendSuppressionRecord::BlendSuppressionRecord() {
    Record& record = TheRecord();
    const std::lock_guard<std::mutex> lock(record.mutex);
    ++record.keepers;
}

BlendSuppressionRecord::~BlendSuppressionRecord() {
    Record& record = TheRecord();
    const std::lock_guard<std::mutex> lock(record.mutex);
    if (--record.keepers == 0) record.stayed.clear();
}

std::vector<std::optional<std::string>> WhyBlendsStayed(IBody* body) {
    std::vector<std::optional<std::string>> why;
    try {
        const kernel::Shape shape = mil::detail::ShapeOf(body);
        TopExp_Explorer solids(shape.occ(), TopAbs_SOLID);
        if (!solids.More()) return why;
        const kernel::Shape solid = kernel::Shape::fromOcc(solids.Current());
        solids.Next();
        if (solids.More()) return why;
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(solid.occ(), TopAbs_FACE, faces);
        why.assign(static_cast<std::size_t>(faces.Extent()), std::nullopt);
        std::vector<std::pair<kernel::Shape, std::string>> stayed;
        {
            Record& record = TheRecord();
            const std::lock_guard<std::mutex> lock(record.mutex);
            stayed = record.stayed;
        }
        // Later suppressions have the last word.
        for (const auto& [face, reason] : stayed) {
            const auto found = kernel::findCorrespondingEntity(face, solid);
            if (!found) continue;
            const int index = faces.FindIndex(found->occ());
            if (index > 0) why[static_cast<std::size_t>(index - 1)] = reason;
        }
    } catch (const Standard_Failure&) {
        why.clear();
    }
    return why;
}

namespace detail {

bool RecordingStayedBlends() {
    Record& record = TheRecord();
    const std::lock_guard<std::mutex> lock(record.mutex);
    return record.keepers > 0;
}

void RecordStayedBlend(const kernel::Shape& face, const std::string& why) {
    Record& record = TheRecord();
    const std::lock_guard<std::mutex> lock(record.mutex);
    if (record.keepers > 0) record.stayed.emplace_back(face, why);
}

}  // namespace detail

}  // namespace enginestandin
