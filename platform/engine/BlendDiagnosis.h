// What the engine keeps, while asked to, of the chamfers and fillets its suppression left in a
// body, and why each stayed: the suppression's own word on a blend it found but could not
// take out (its defeaturing gave the solid back unchanged, the solid it gave was not valid,
// rounded again the solid did not come back, ...). A diagnosis reads it afterwards, face by
// face of the body it was asked about.
#pragma once

#include "platform/engine/AFRDefs.h"
#include "platform/host/IBody.h"

#include <optional>
#include <string>
#include <vector>

namespace enginestandin {

/// While one lives, every suppression of chamfers and fillets keeps the faces of the blends it
/// was asked to take out, with why it left those it did in the body. What is kept is let go
/// when the last one ends.
class AFR_API BlendSuppressionRecord {
public:
    BlendSuppressionRecord();
    ~BlendSuppressionRecord();
    BlendSuppressionRecord(const BlendSuppressionRecord&) = delete;
    BlendSuppressionRecord& operator=(const BlendSuppressionRecord&) = delete;
};

/// Per face of the body, in the order of its solid's faces, what the last suppression since the
/// record began that had a blend on that face did with it: why it left the blend in its body,
/// or an empty text where it took the blend out; none where no suppression had a blend there
/// (every face, when the body is not one solid). Each blend is found on the body by where it
/// lies: the suppression may have run on a copy of it.
AFR_API std::vector<std::optional<std::string>> WhyBlendsStayed(IBody* body);

}  // namespace enginestandin
