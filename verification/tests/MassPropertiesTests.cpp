// The mass properties of a part, their comparison under the shared relative tolerances, and
// the report of the snapshots before and after a run.
#include "platform/host/HostConstants.h"
#include "platform/host/HostController.h"
#include "platform/host/IModelDoc.h"
#include "platform/kernel/Primitives.h"
#include "verification/CMassPropManager.h"
#include "verification/KVMassProperties.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

/// The twelve values with one of them changed.
KVMassProperties With(int quantity, double value, double base = 100.0) {
    // Every slot gets the base first, so two results made with the same base can differ only in
    // the chosen quantity. The quantity is used directly as an array index and must lie in 0 to
    // QuantityCount - 1.
    double values[KVMassProperties::QuantityCount];
    for (double& v : values) v = base;
    values[quantity] = value;
    return KVMassProperties(values);
}

class MassPropertiesTest : public ::testing::Test {
protected:
    // The tolerances are static and outlive a test; without the reset, a tolerance raised in one
    // test would change the comparisons in the next.
    void TearDown() override { KVMassProperties::ResetTolerances(); }
};

TEST_F(MassPropertiesTest, TheFirstQuantityBeyondItsRelativeToleranceIsNamed) {
    struct Case {
        const char* name;
        KVMassProperties reference;
        KVMassProperties other;
        int differs;
    };
    // Compare returns the one-based number of the first quantity that differs, or 0 when all
    // agree. Volume has index 3 and so gives 4. At the default tolerance of 0.01 a reference of
    // 100 allows a deviation of 1, so 100.9 agrees and 101.1 does not. A reference of 0 allows no
    // deviation at all, so even 1e-12 counts. NaN must count as a difference, although ordinary
    // comparisons with it are false.
    const Case cases[] = {
        {"two empty objects", KVMassProperties(), KVMassProperties(), 0},
        {"a volume 0.9 off 100", With(KVMassProperties::Volume, 100.0), With(KVMassProperties::Volume, 100.9), 0},
        {"a volume 1.1 off 100", With(KVMassProperties::Volume, 100.0), With(KVMassProperties::Volume, 101.1), 4},
        {"a reference centre x of 0", With(KVMassProperties::CenterOfMassX, 0.0),
         With(KVMassProperties::CenterOfMassX, 1e-12), 1},
        {"a moment YZ", With(KVMassProperties::MomYZ, 100.0), With(KVMassProperties::MomYZ, -100.0), 12},
        // The first in the order of the quantities, however many differ.
        {"the area and a moment", With(KVMassProperties::SurfaceArea, 50.0), KVMassProperties(), 1},
        {"no number", With(KVMassProperties::Mass, 100.0), With(KVMassProperties::Mass, std::nan("")), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.reference.Compare(c.other), c.differs);
    }
    // The values of the object called on are the reference: 1% of 100 is not 1% of 101.05.
    EXPECT_EQ(With(KVMassProperties::Volume, 100.0).Compare(With(KVMassProperties::Volume, 101.0)), 0);
    // The check above sits on the limit: a difference of 1 where 1 is allowed still agrees. Here
    // the reference 101 allows 1.01, and because 99.99 is stored slightly below its decimal value,
    // the difference comes out just above that.
    EXPECT_EQ(With(KVMassProperties::Volume, 101.0).Compare(With(KVMassProperties::Volume, 99.99)), 4);
}

TEST_F(MassPropertiesTest, ATolerancesSettingChangesTheComparisonOfEveryObject) {
    const KVMassProperties a = With(KVMassProperties::CenterOfMassY, 10.0);
    const KVMassProperties b = With(KVMassProperties::CenterOfMassY, 10.5);
    // The difference of 0.5 is 5% of the reference 10, beyond the default 1%. Raising the
    // tolerance to 0.06 allows 0.6, and the same two objects then agree without being rebuilt.
    EXPECT_EQ(a.Compare(b), 2);
    double tolerance = 0.0;
    EXPECT_EQ(KVMassProperties::getToleranceCenterOfMassY(&tolerance), 1);
    EXPECT_DOUBLE_EQ(tolerance, 0.01);
    EXPECT_EQ(KVMassProperties::setToleranceCenterOfMassY(0.06), 1);
    EXPECT_EQ(a.Compare(b), 0);
    // A copy made after the change compares the same way, since the tolerance belongs to the class
    // and not to an object.
    EXPECT_EQ(KVMassProperties(a).Compare(b), 0);
    EXPECT_EQ(KVMassProperties::getToleranceCenterOfMassY(&tolerance), 1);
    EXPECT_DOUBLE_EQ(tolerance, 0.06);
    // Each accessor reaches its own quantity's tolerance.
    EXPECT_EQ(KVMassProperties::setToleranceMomZX(0.5), 1);
    // The named setter, the public static field and the lookup by index must all reach the same
    // storage. MomYZ, the neighbour of MomZX in the order, has to keep its default.
    EXPECT_DOUBLE_EQ(KVMassProperties::ToleranceMomZX, 0.5);
    EXPECT_DOUBLE_EQ(KVMassProperties::GetTolerance(KVMassProperties::MomZX), 0.5);
    EXPECT_DOUBLE_EQ(KVMassProperties::ToleranceMomYZ, 0.01);
    // Valid indices run from 0 to 11, so 12 is the first one refused, with 0 as the result.
    EXPECT_EQ(KVMassProperties::SetTolerance(12, 1.0), 0);
}

TEST_F(MassPropertiesTest, TheAccessorsGiveTheHostsOrder) {
    double values[KVMassProperties::QuantityCount];
    // Each slot holds its own one-based position, so an accessor reading the wrong slot shows up
    // as a wrong number.
    for (int i = 0; i < KVMassProperties::QuantityCount; ++i) values[i] = i + 1;
    const KVMassProperties mass(values);
    double x = 0, y = 0, z = 0;
    EXPECT_EQ(mass.GetCenterOfMass(x, y, z), 1);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(z, 3);
    EXPECT_EQ(mass.GetVolume(), 4);
    EXPECT_EQ(mass.GetSurfaceArea(), 5);
    EXPECT_EQ(mass.GetMass(), 6);
    double moments[6] = {};
    EXPECT_EQ(mass.GetMom(moments), 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(moments[i], 7 + i);
    EXPECT_EQ(mass.GetMom(nullptr), 0);
    KVMassProperties copy;
    copy = mass;
    EXPECT_EQ(copy.Compare(mass), 0);
    EXPECT_EQ(copy.GetValue(KVMassProperties::MomYZ), 12);
}

TEST_F(MassPropertiesTest, APartsMassPropertiesComeFromTheHostAndNoPartGivesZeros) {
    hoststandin::HostController host;
    // The first argument is the box's lowest corner and the rest are its extents along x, y and z.
    // The centre is therefore the corner plus half of each extent: 0.01 + 0.05 = 0.06 in x, 0.02 +
    // 0.03 = 0.05 in y and 0.03 + 0.005 = 0.035 in z.
    const auto box = kernel::makeBox({0.01, 0.02, 0.03}, 0.1, 0.06, 0.01);
    ASSERT_TRUE(box.ok());
    const auto part = host.OpenPartFromShape(*box, L"Plate");
    ASSERT_TRUE(part.ok()) << part.error().message;
    const KVMassProperties mass(part->p);
    EXPECT_NEAR(mass.GetVolume(), 6e-5, 1e-15);
    EXPECT_NEAR(mass.GetSurfaceArea(), 2 * (0.006 + 0.0006 + 0.001), 1e-15);
    double x = 0, y = 0, z = 0;
    mass.GetCenterOfMass(x, y, z);
    EXPECT_NEAR(x, 0.06, 1e-12);
    EXPECT_NEAR(y, 0.05, 1e-12);
    EXPECT_NEAR(z, 0.035, 1e-12);
    double moments[6] = {};
    mass.GetMom(moments);
    // This is the solid box formula about an axis through the centre of mass, using the y and z
    // extents. The volume 6e-5 stands in the place of the mass, which means a density of 1.
    EXPECT_NEAR(moments[0], 6e-5 * (0.06 * 0.06 + 0.01 * 0.01) / 12, 1e-15);

    // A drawing has no body: zeros, equal only to zeros.
    CComPtr<IModelDoc> drawing = host.NewDocument(hostapi::kDocumentDrawing, L"Sheet");
    const KVMassProperties none(drawing.p);
    EXPECT_EQ(none.Compare(KVMassProperties()), 0);
    // The zeros are the reference here, so nothing but zero agrees, and the centre x of 0.06 is
    // already the first difference.
    EXPECT_EQ(none.Compare(mass), 1);
    EXPECT_EQ(KVMassProperties(static_cast<IModelDoc*>(nullptr)).GetVolume(), 0.0);
}

/// What the report writes into a file.
std::string Report(const CMassPropManager& manager, int* result) {
    // The temporary file is open for both writing and reading, and closing it deletes it.
    FILE* file = std::tmpfile();
    *result = manager.WriteReport(file);
    std::string text;
    // Reading after writing on the same stream needs a repositioning in between, and the text has
    // to be read from its start.
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

TEST_F(MassPropertiesTest, TheReportNeedsBothSnapshotsAndPrintsThemSideBySide) {
    CMassPropManager manager(nullptr);
    // Starting from -1, a value WriteReport is not expected to return, shows that the result was
    // really assigned.
    int result = -1;
    EXPECT_EQ(Report(manager, &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(manager.CompareAndReport(), 0);
    EXPECT_EQ(manager.StoreOriginalProperties(), 1);
    // One snapshot is not enough: the report still returns 0 and leaves the file empty, without
    // even a heading.
    EXPECT_EQ(Report(manager, &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(manager.WriteReport(nullptr), 0);
    EXPECT_EQ(manager.StoreFinalProperties(), 1);
    // Without a document both snapshots are zeros, which agree.
    EXPECT_EQ(manager.CompareAndReport(), 1);
    const std::string text = Report(manager, &result);
    EXPECT_EQ(result, 1);
    // Each number is printed with ten decimals, left-aligned in a column of 20 characters, so 8
    // spaces follow the 12 characters of a zero.
    const std::string zeros = "0.0000000000        0.0000000000        0.0000000000        \n";
    // Every group has a line of headings and then two rows of values, one for each snapshot. The
    // report starts with mass, volume and area, unlike the stored order, which starts with the
    // centre of mass.
    const std::string expected = "\n     Mass Properties\n---------------------------\n"
                                 "Mass :               Volume :             Surface Area :       \n" +
                                 zeros + zeros +
                                 "\n   Center Of Mass : \n---------------------------\n"
                                 "Center Of Mass X :   Center Of Mass Y :   Center Of Mass Z :   \n" +
                                 zeros + zeros +
                                 "\n   Moment Of Mass : \n---------------------------\n\n"
                                 "MOMXX :             MOMYY :             MOMZZ :             \n" +
                                 zeros + zeros +
                                 "\nMOMXY :             MOMZX :             MOMYZ :             \n" + zeros + zeros + "\n";
    EXPECT_EQ(text, expected);
}

}  // namespace
