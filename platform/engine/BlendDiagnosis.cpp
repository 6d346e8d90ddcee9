// The record of the blends the suppression left in their bodies.
#include "platform/engine/BlendDiagnosis.h"

#include "platform/engine/detail/StayedBlends.h"

#include "platform/kernel/Refind.h"
#include "platform/kernel/Topology.h"
#include "platform/modeler/detail/HostBridge.h"

#include <Standard_Failure.hxx>

#include <mutex>
#include <utility>

namespace enginestandin {

namespace {

// Keeps one process-wide list of blend faces and reasons for as long as at least one
// BlendSuppressionRecord lives. RecordStayedBlend adds to the list, and WhyBlendsStayed matches
// its entries to the faces of a given body. The count of keepers and the list are shared between
// threads, so each access takes the mutex.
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
    // Keepers may overlap: when the first of two ends, the count goes from 2 to 1 and the list
    // stays; the second brings it to 0 and clears it.
    if (--record.keepers == 0) record.stayed.clear();
}

std::vector<std::optional<std::string>> WhyBlendsStayed(IBody* body) {
    std::vector<std::optional<std::string>> why;
    try {
        const kernel::Topology whole(mil::detail::ShapeOf(body));
        // A body that isn't exactly one solid gives an empty vector, not one entry per face, so
        // check the size before indexing.
        if (whole.solids().size() != 1) return why;
        const kernel::Shape solid = whole.solids().front();
        const kernel::Topology topology(solid);
        why.assign(topology.faces().size(), std::nullopt);
        std::vector<std::pair<kernel::Shape, std::string>> stayed;
        {
            Record& record = TheRecord();
            const std::lock_guard<std::mutex> lock(record.mutex);
            // The copy lets the geometric search below run without holding the mutex.
            stayed = record.stayed;
        }
        // Later suppressions have the last word.
        for (const auto& [face, reason] : stayed) {
            const auto found = kernel::findCorrespondingEntity(face, solid);
            if (!found) continue;
            const int index = topology.indexOf(*found);
            if (index >= 0) why[static_cast<std::size_t>(index)] = reason;
        }
    } catch (const Standard_Failure&) {
        // A kernel failure midway drops the reasons already matched, so no partial answer gets
        // out.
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
    // The count is tested again under this lock, because the last keeper may have ended since the
    // caller asked RecordingStayedBlends.
    if (record.keepers > 0) record.stayed.emplace_back(face, why);
}

}  // namespace detail

}  // namespace enginestandin
