// The suppression's side of the record of blends left in their bodies (BlendDiagnosis.h).
#pragma once

#include "platform/kernel/Shape.h"

#include <string>

namespace enginestandin::detail {

/// Whether a record is being kept.
bool RecordingStayedBlends();
/// Keeps what the suppression did with the blend face: why it left it in its body, or an empty
/// text where it took it out.
void RecordStayedBlend(const kernel::Shape& face, const std::string& why);

}  // namespace enginestandin::detail
