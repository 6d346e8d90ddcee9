// Shared fixture of the tests of the exported interactive recognition: a part opened in the host
// stand-in as a fresh API document, faces picked in the host along rays as a user picks them,
// and the request made by its kind name.
#pragma once

#include "core/KVRecognitionApi.h"
#include "core/tests/AppCoreTestSupport.h"
#include "document/CInteractiveSelectionSet.h"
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

    CComPtr<IModelDoc> m_model;

private:
    int m_savedNewDocument = 0;
};

inline ::testing::AssertionResult SameVolume(double expected, double actual) {
    if (expected > 0.0 && std::fabs(expected - actual) <= 1e-6 * expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "volume " << actual << " instead of " << expected;
}

}  // namespace appcoretest
