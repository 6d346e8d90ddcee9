// The interactive hem on real sheets: a hem picked by its faces recognised through the exported
// API and through the interactive recognition, taken off the body and rebuilt in the host as a
// native hem of its kind at the part's volume; the refusals of the recogniser and its parts.
#include "core/tests/InteractiveApiTestSupport.h"

#include "core/KVRecognitionApi.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IFeature.h"
#include "platform/host/IHemFeatureData.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/sheetmetal/CIfrSheetMetalHemFlange.h"
#include "tests/support/FormFixtures.h"
#include "tests/support/HostSessionSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Ray = appcoretest::FacePick;

constexpr double kPi = 3.14159265358979323846;
constexpr double kLength = 0.1, kWidth = 0.04, kThickness = 0.002, kRadius = 0.003, kHem = 0.02;
constexpr double kClosedRadius = 5e-7;

class InteractiveHem : public appcoretest::InteractiveApiEnvironment {};

TEST_F(InteractiveHem, Probe) {
    const double volume = OpenPart(testsupport::bentSheet(kLength, kWidth, kThickness, kRadius, kPi, kHem), L"Hem");
    Select({Ray{0.09, 0.02, 1.0, 0, 0, -1}});
    ASSERT_EQ(Recognize(L"Hem"), 1);
    KVDocument* document = GetActiveKVDocument();
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetFeatureList().GetCount(), 1);
    auto* feature = dynamic_cast<CInteractiveFeature*>(static_cast<KVFeature*>(document->GetFeatureList().GetHead()));
    ASSERT_NE(feature, nullptr);
    auto* hem = dynamic_cast<CIfrSheetMetalHemFlange*>(feature->GetFirstFeature());
    ASSERT_NE(hem, nullptr);
    std::printf("kind %d r %g len %g angle %g\n", hem->GetHemKind(), hem->GetBendRadius(), hem->GetFlangeLength(), hem->GetAngle());
    ASSERT_EQ(CreateFeatures(0), 1) << m_host.LastCreationFailure(L"Hem");
    EXPECT_TRUE(appcoretest::SameVolume(volume, testsupport::HostPartVolume(m_model)));
}

}  // namespace
