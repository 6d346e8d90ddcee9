// Shared fixture of the tests of the exported interactive recognition: a part opened in the host
// stand-in as a fresh API document, faces picked in the host along rays as a user picks them,
// and the request made by its kind name.
#pragma once

#include "core/KVRecognitionApi.h"
#include "core/tests/AppCoreTestSupport.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "features/KVFeature.h"
#include "platform/com/CComBSTR.h"
#include "tests/support/HostSessionSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace appcoretest {

/// A face picked along a ray; a marked pick goes to the request's second face list (a neutral
/// face, a sweep's far end).
struct FacePick {
    double x, y, z, dx, dy, dz;
    bool marked = false;
};

inline ::testing::AssertionResult SameVolume(double expected, double actual) {
    if (expected > 0.0 && std::fabs(expected - actual) <= 1e-6 * expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "volume " << actual << " instead of " << expected;
}

/// One pick of a selection: a face hit by a ray (with its selection mark), or the edge nearest
/// a point.
struct SelectionPick {
    bool edge = false;
    double x = 0.0, y = 0.0, z = 0.0;
    double dx = 0.0, dy = 0.0, dz = 0.0;
    long mark = 0;

    SelectionPick() = default;
    SelectionPick(bool isEdge, double px, double py, double pz, double rx = 0.0, double ry = 0.0, double rz = 0.0,
                  long pickMark = 0)
        : edge(isEdge), x(px), y(py), z(pz), dx(rx), dy(ry), dz(rz), mark(pickMark) {}
    SelectionPick(const FacePick& face)  // NOLINT: a face pick is a selection pick
        : x(face.x), y(face.y), z(face.z), dx(face.dx), dy(face.dy), dz(face.dz),
          mark(face.marked ? CInteractiveSelectionSet::kMarkedFaceMark : 0) {}
};

/// One row of the tables that recognise a feature through the API and rebuild the part: the
/// part, the selection, the kind asked and the type code of the one recognised entry.
struct RebuildCase {
    const char* name;
    kernel::Shape (*shape)();
    const wchar_t* kind;
    std::vector<SelectionPick> picks;
    int typeCode;
};

class InteractiveApiEnvironment : public AppCoreEnvironment {
protected:
    void SetUp() override {
        AppCoreEnvironment::SetUp();
        m_savedNewDocument = g_bNewApiDocument;
        ASSERT_EQ(Start(), 1);
    }
    void TearDown() override {
        AppCoreEnvironment::TearDown();
        g_bNewApiDocument = m_savedNewDocument;
    }

    /// Opens the shape as the active part for a fresh API document; its volume.
    double OpenPart(const kernel::Shape& shape, const std::wstring& title) {
        const auto opened = m_host.OpenPartFromShape(shape, title);
        EXPECT_TRUE(opened.ok()) << opened.error().message;
        g_pKVApp->initLoadActiveDoc();
        g_bNewApiDocument = 1;
        m_model = m_host.FindDocument(title);
        return testsupport::HostPartVolume(m_model);
    }

    void Select(const std::vector<FacePick>& picks) {
        bool append = false;
        for (const FacePick& p : picks) {
            VARIANT_BOOL selected = VARIANT_FALSE;
            const long mark = p.marked ? CInteractiveSelectionSet::kMarkedFaceMark : 0;
            m_model->SelectByRay(p.x, p.y, p.z, p.dx, p.dy, p.dz, 0.0001, hostapi::kSelectFace,
                                 append ? VARIANT_TRUE : VARIANT_FALSE, mark, &selected);
            ASSERT_NE(selected, VARIANT_FALSE) << "ray from " << p.x << " " << p.y << " " << p.z;
            append = true;
        }
    }

    static int Recognize(const wchar_t* kind) { return RecognizeFeatureInteractive(&kind, 0); }

    /// Picks faces along rays and edges near points, each appended to the host's selection.
    void SelectPicks(const std::vector<SelectionPick>& picks) {
        bool append = false;
        for (const SelectionPick& pick : picks) {
            VARIANT_BOOL selected = VARIANT_FALSE;
            if (pick.edge) {
                m_model->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), pick.x, pick.y, pick.z,
                                    append ? VARIANT_TRUE : VARIANT_FALSE, 0, &selected);
            } else {
                m_model->SelectByRay(pick.x, pick.y, pick.z, pick.dx, pick.dy, pick.dz, 0.0001, hostapi::kSelectFace,
                                     append ? VARIANT_TRUE : VARIANT_FALSE, pick.mark, &selected);
            }
            ASSERT_NE(selected, VARIANT_FALSE) << "pick at " << pick.x << " " << pick.y << " " << pick.z;
            append = true;
        }
    }

    /// The whole road of one row: opens the part under title, selects, recognises the kind,
    /// checks that one interactive entry of the row's type was listed and that the host's part
    /// lost the feature, creates the features (at least one host feature more) and compares the
    /// rebuilt part's volume with the part's.
    ::testing::AssertionResult RecognizeAndRebuild(const RebuildCase& c, const std::wstring& title) {
        const double volume = OpenPart(c.shape(), title);
        if (!(volume > 0.0)) return ::testing::AssertionFailure() << "the part has no volume";
        SelectPicks(c.picks);
        if (::testing::Test::HasFatalFailure()) return ::testing::AssertionFailure() << "a pick selected nothing";
        if (Recognize(c.kind) != 1) return ::testing::AssertionFailure() << "nothing was recognised";
        KVDocument* document = GetActiveKVDocument();
        if (document == nullptr) return ::testing::AssertionFailure() << "no document";
        if (document->GetFeatureList().GetCount() != 1)
            return ::testing::AssertionFailure() << document->GetFeatureList().GetCount() << " entries listed";
        auto* feature = static_cast<KVFeature*>(document->GetFeatureList().GetHead());
        if (feature->GetType() != c.typeCode)
            return ::testing::AssertionFailure() << "type " << feature->GetType() << " instead of " << c.typeCode;
        if (SameVolume(volume, testsupport::HostPartVolume(m_model)))
            return ::testing::AssertionFailure() << "the imported body kept the feature";
        const LONG before = testsupport::HostFeatureCount(m_model);
        if (CreateFeatures(0) == 0)
            return ::testing::AssertionFailure() << "the creation failed: " << m_host.LastCreationFailure(title);
        if (testsupport::HostFeatureCount(m_model) <= before)
            return ::testing::AssertionFailure() << "no host feature was created";
        const double rebuilt = testsupport::HostPartVolume(m_model);
        if (!SameVolume(volume, rebuilt))
            return ::testing::AssertionFailure() << "rebuilt volume " << rebuilt << " instead of " << volume;
        return ::testing::AssertionSuccess();
    }

    CComPtr<IModelDoc> m_model;

private:
    int m_savedNewDocument = 0;
};


}  // namespace appcoretest
