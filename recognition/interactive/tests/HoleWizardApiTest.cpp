// The hole-wizard hole through the exported API: the faces of one hole picked in the host
// give one hole-wizard entry of the hole's standard size, the part loses the hole until the
// creation puts it back, and selections that are no single hole are refused with their
// message and leave the part whole.
#include "core/tests/InteractiveApiTestSupport.h"

#include "core/KVRecognitionApi.h"
#include "platform/kernel/Primitives.h"
#include "verification/KVFeatureCopier.h"
#include "platform/host/IFeature.h"
#include "recognition/holes/CIfrWizardHole.h"
#include "recognition/interactive/CInteractiveFeature.h"
#include "recognition/interactive/CInteractiveFeatureManager.h"
#include "tests/support/CompoundHoleFixtures.h"
#include "tests/support/Fixtures.h"
#include "tests/support/HoleFixtures.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using appcoretest::FacePick;
using appcoretest::SameVolume;

constexpr double kMm = 0.001;
constexpr double kLength = 0.05;
constexpr double kWidth = 0.04;
constexpr double kThickness = 12 * kMm;
constexpr double kCx = kLength / 2;
constexpr double kCy = kWidth / 2;

kernel::Shape Revolved(const std::vector<testsupport::HoleProfilePoint>& profile) {
    return testsupport::plateWithRevolvedHole(kLength, kWidth, kThickness, profile);
}

/// The axial length of a cone of included angle (degrees) from radius r0 to r1.
double ConeLength(double r0, double r1, double angle) {
    return std::fabs(r0 - r1) / std::tan(angle / 2 * 3.14159265358979323846 / 180);
}

/// A ray from the hole's axis at height z out to its wall (or cone) on the +x side.
FacePick Wall(double z) { return {kCx, kCy, z, 1, 0, 0}; }
/// A ray down from above the part that meets the first upward face at distance r off the axis.
FacePick Down(double r) { return {kCx + r, kCy, kThickness + 0.01, 0, 0, -1}; }

kernel::Shape BlindHole() { return Revolved({{0, 4.25 * kMm}, {6 * kMm, 4.25 * kMm}, {6 * kMm, 0}}); }
kernel::Shape ThroughHole() { return testsupport::plateWithThroughHole(kLength, kWidth, kThickness, 3.3 * kMm); }
kernel::Shape CounterboredHole() {
    return Revolved({{0, 5.5 * kMm}, {6 * kMm, 5.5 * kMm}, {6 * kMm, 3.3 * kMm}, {kThickness, 3.3 * kMm}});
}
kernel::Shape CountersunkHole() {
    return Revolved({{0, 6.72 * kMm}, {ConeLength(6.72 * kMm, 3.3 * kMm, 90), 3.3 * kMm}, {kThickness, 3.3 * kMm}});
}
kernel::Shape TwoBlindHoles() {
    return testsupport::plateWithBlindHoleRow(kLength, kWidth, kThickness, 3 * kMm, 6 * kMm, 2, 0.02);
}

kernel::Shape GroovedHole() {
    return testsupport::plateWithGroovedHole(kLength, kWidth, kThickness, 3 * kMm, 4 * kMm, 2 * kMm);
}

class HoleWizardApi : public appcoretest::InteractiveApiEnvironment {
protected:
    /// The one interactive entry of the document's list; null when there is not exactly one.
    static CInteractiveFeature* OnlyEntry() {
        KVDocument* document = GetActiveKVDocument();
        if (document == nullptr || document->GetFeatureList().GetCount() != 1) return nullptr;
        return dynamic_cast<CInteractiveFeature*>(static_cast<KVFeature*>(document->GetFeatureList().GetHead()));
    }
};

TEST_F(HoleWizardApi, TheFacesOfOneHoleGiveOneHoleWizardHoleOfItsStandardSizeAndThePartIsRebuilt) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        std::vector<FacePick> picks;
        int genericType;
        const wchar_t* size;
        double radius;
    };
    const Case cases[] = {
        // 8.5 mm is a drill size.
        {"blind", BlindHole, {Wall(9 * kMm), Down(2 * kMm)}, GenericHoleHole, L"8.5", 4.25 * kMm},
        // 6.6 mm is the normal clearance of M6.
        {"through", ThroughHole, {Wall(6 * kMm)}, GenericHoleHole, L"M6", 3.3 * kMm},
        // The counterbore of an M6 socket head cap screw, 11 mm by 6 mm.
        {"counterbored",
         CounterboredHole,
         {Wall(9 * kMm), Down(4.4 * kMm), Wall(3 * kMm)},
         GenericHoleCounterbore,
         L"M6",
         3.3 * kMm},
        // The 90 degree countersink of M6, 13.44 mm across.
        {"countersunk", CountersunkHole, {Wall(11 * kMm), Wall(4 * kMm)}, GenericHoleCountersink, L"M6", 3.3 * kMm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double volume = OpenPart(c.shape(), L"Hole" + std::to_wstring(&c - cases));
        ASSERT_GT(volume, 0.0);
        Select(c.picks);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(Recognize(L"HoleWzd"), 1) << "message " << GetActiveKVDocument()->m_nRecognitionMessageId;
        CInteractiveFeature* entry = OnlyEntry();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetTypeCode(), KVFeatureHole);
        auto* hole = dynamic_cast<CIfrWizardHole*>(entry->GetFirstFeature());
        ASSERT_NE(hole, nullptr);
        EXPECT_EQ(hole->GetGenericType(), c.genericType);
        EXPECT_EQ(hole->GetSizeText(), c.size);
        EXPECT_NEAR(entry->GetHoleRadius(), c.radius, 1e-9);
        FRUnitVector axis;
        hole->GetDirection(axis);
        EXPECT_NEAR(std::fabs(axis.z()), 1.0, 1e-9) << "the hole's axis";
        MOD_BODY solid;
        ASSERT_EQ(entry->GetFeatureSolid(solid), 1);
        MODENT_LIST faces;
        entry->GetFeatureFaces(faces);
        EXPECT_GE(faces.num_ents(), static_cast<int>(c.picks.size()));
        const double plate = kLength * kWidth * kThickness;
        EXPECT_TRUE(SameVolume(plate, entry->GetBodyWithoutFeature().volume())) << "the hole is filled";
        EXPECT_TRUE(SameVolume(plate - volume, solid.volume())) << "the hole's solid";
        EXPECT_TRUE(SameVolume(volume, entry->GetWorkingBody().volume())) << "the working body keeps its hole";

        const LONG before = testsupport::HostFeatureCount(m_model);
        ASSERT_NE(CreateFeatures(0), 0) << m_host.LastCreationFailure(L"Hole" + std::to_wstring(&c - cases));
        EXPECT_GT(testsupport::HostFeatureCount(m_model), before);
        CComPtr<IFeature> last;
        m_model->GetFeatureFromEnd(0, &last);
        ASSERT_TRUE(last);
        CComBSTR type;
        last->GetTypeName(&type);
        EXPECT_EQ(type.ToWString(), L"HoleWzd") << "the host's newest feature";
        EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
    }
}

TEST_F(HoleWizardApi, ARecognisedHoleOfAStandardSizeIsCopiedByTheCopyAddInIntoAnotherPart) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        std::vector<FacePick> picks;
    };
    const Case cases[] = {
        {"blind drill size", BlindHole, {Wall(9 * kMm), Down(2 * kMm)}},
        {"through clearance", ThroughHole, {Wall(6 * kMm)}},
        {"counterbored", CounterboredHole, {Wall(9 * kMm), Down(4.4 * kMm), Wall(3 * kMm)}},
        {"countersunk", CountersunkHole, {Wall(11 * kMm), Wall(4 * kMm)}},
    };
    KVFeatureCopier* copier = g_pKVApp->GetFeatureCopier();
    ASSERT_NE(copier, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring title = L"Standard" + std::to_wstring(&c - cases);
        const double volume = OpenPart(c.shape(), title);
        Select(c.picks);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(Recognize(L"HoleWzd"), 1) << "message " << GetActiveKVDocument()->m_nRecognitionMessageId;
        ASSERT_NE(CreateFeatures(0), 0) << m_host.LastCreationFailure(title);
        CComPtr<IFeature> hole;
        m_model->GetFeatureFromEnd(0, &hole);
        ASSERT_TRUE(hole);
        // The hole names its standard's fastener type, which the add-in's tables know.
        ASSERT_EQ(copier->CopyFeature(hole, 2), 1);
        OpenPart(kernel::makeBox(kernel::Point{0, 0, 0}, kLength, kWidth, kThickness).value(), title + L"Copy");
        ASSERT_EQ(copier->PasteFeatures(), 1) << m_host.LastCreationFailure(title + L"Copy");
        CComPtr<IFeature> copied;
        m_model->GetFeatureFromEnd(0, &copied);
        ASSERT_TRUE(copied);
        CComBSTR type;
        copied->GetTypeName(&type);
        EXPECT_EQ(type.ToWString(), L"HoleWzd");
        EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
        g_pKVApp->removeDoc();
    }
}

TEST_F(HoleWizardApi, TheExpansionBitGrowsOnePickedWallToTheWholeHole) {
    const double volume = OpenPart(CounterboredHole(), L"Expanded");
    ASSERT_GT(volume, 0.0);
    // The counterbore's wall alone: the bit brings in the shoulder and the bore below it.
    Select({Wall(9 * kMm)});
    const wchar_t* kind = L"HoleWzd";
    ASSERT_EQ(RecognizeFeatureInteractive(&kind, 1), 1) << "message " << GetActiveKVDocument()->m_nRecognitionMessageId;
    CInteractiveFeature* entry = OnlyEntry();
    ASSERT_NE(entry, nullptr);
    auto* hole = dynamic_cast<CIfrWizardHole*>(entry->GetFirstFeature());
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->GetGenericType(), GenericHoleCounterbore);
    EXPECT_EQ(hole->GetSizeText(), L"M6");
    const double plate = kLength * kWidth * kThickness;
    EXPECT_TRUE(SameVolume(plate, entry->GetBodyWithoutFeature().volume())) << "the whole hole is filled";
    ASSERT_NE(CreateFeatures(0), 0) << m_host.LastCreationFailure(L"Expanded");
    EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
}

TEST_F(HoleWizardApi, ASelectionThatIsNoSingleHoleIsRefusedWithItsMessageAndThePartStaysWhole) {
    struct Case {
        const char* name;
        kernel::Shape (*shape)();
        std::vector<FacePick> picks;
        int message;
    };
    constexpr int kUnchecked = -1;
    const Case cases[] = {
        // The engine finds no hole in a planar side face; its stand-in tells no face diagnosis,
        // so the message is not checked.
        {"a side face of the plate", ThroughHole, {{-0.01, kCy, 6 * kMm, 1, 0, 0}}, kUnchecked},
        {"the walls of two holes",
         TwoBlindHoles,
         {{kCx - 0.01, kCy, 9 * kMm, 1, 0, 0}, {kCx + 0.01, kCy, 9 * kMm, 1, 0, 0}},
         49003},
        // A groove in the wall makes a chain that no template takes.
        {"a grooved hole", GroovedHole, {Wall(3 * kMm), Wall(6 * kMm), Wall(9 * kMm)}, 49015},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double volume = OpenPart(c.shape(), L"Refused" + std::to_wstring(&c - cases));
        Select(c.picks);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Recognize(L"HoleWzd"), 0);
        KVDocument* document = GetActiveKVDocument();
        ASSERT_NE(document, nullptr);
        if (c.message != kUnchecked) {
            EXPECT_EQ(document->m_nRecognitionMessageId, c.message);
        }
        EXPECT_EQ(document->GetFeatureList().GetCount(), 0);
        EXPECT_EQ(document->GetInteractiveFeatureManager()->GetCount(), 0);
        EXPECT_TRUE(SameVolume(volume, testsupport::HostPartVolume(m_model)));
    }
}

}  // namespace
