// What the tests of the solid feature kinds share beyond FeatureTest: the part's body checked
// against an expected solid (volume, faces, validity), centre lines, features by name, and
// the definition, suppression and rollback calls.
#pragma once

#include "platform/host/tests/ExpectedSolids.h"
#include "platform/host/tests/FeatureTestSupport.h"

#include "platform/host/IFeatureManager.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Validity.h"

#include <string>

namespace hosttest {

/// A VT_ARRAY | VT_DISPATCH of the objects.
inline CComVariant DispatchArray(const std::vector<IDispatch*>& objects) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
    for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
        SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]);
    CComVariant out(array);
    SafeArrayDestroy(array);
    return out;
}

class SolidFeatureTest : public FeatureTest {
protected:
    /// The part's one body: its volume within relative of the expected solid's, as many faces,
    /// and valid.
    testing::AssertionResult BodyMatches(const kernel::Shape& expected, double relative = 1e-9) {
        auto volume = kernel::volume(expected);
        if (!volume) return testing::AssertionFailure() << "the expected solid has no volume: " << volume.error().message;
        if (auto valid = kernel::checkValidity(expected); !valid)
            return testing::AssertionFailure() << "the expected solid is invalid: " << valid.error().message;
        CComPtr<IBody2> body = BodyOf(document);
        if (!body) return testing::AssertionFailure() << "the part has no single body";
        LONG faults = -1;
        body->Check(&faults);
        if (faults != 0) return testing::AssertionFailure() << "the part's body has " << faults << " faults";
        const LONG faces = static_cast<LONG>(kernel::Topology(expected).faces().size());
        if (FaceCount() != faces)
            return testing::AssertionFailure() << "the body has " << FaceCount() << " faces, " << faces << " expected";
        return testsupport::relativelyNear(Volume(), *volume, relative);
    }

    void CentreLine(const Point3& a, const Point3& b) {
        const Point3 s = Local(a), e = Local(b);
        EXPECT_EQ(document->CreateSketchCentreLine(s[0], s[1], s[2], e[0], e[1], e[2]), S_OK);
    }
    CComPtr<ISketchPoint> SketchPoint(const Point3& p) {
        const Point3 local = Local(p);
        CComPtr<ISketchPoint> point;
        EXPECT_EQ(document->CreateSketchPoint(local[0], local[1], local[2], &point), S_OK);
        return point;
    }
    /// Opens a sketch on the system plane of that name.
    void SketchOn(const wchar_t* plane) {
        ASSERT_TRUE(SelectByName(plane, L"PLANE"));
        ASSERT_EQ(document->InsertSketch(), S_OK);
    }
    /// An empty part document of a title of its own instead of the plate.
    void EmptyPart() {
        document = host.NewDocument(hostapi::kDocumentPart, L"empty" + std::to_wstring(++m_emptyParts));
        ASSERT_TRUE(document);
    }

    CComPtr<IFeature> Feature(const wchar_t* name) {
        CComPtr<IFeature> feature;
        document->GetFeatureByName(CComBSTR(name), &feature);
        return feature;
    }
    CComPtr<IFeature> LastFeature() {
        CComPtr<IFeature> last;
        document->GetFeatureFromEnd(0, &last);
        return last;
    }
    /// The definition of a feature queried for the data interface T.
    template <class T>
    CComQIPtr<T> DataOf(IFeature* feature) {
        CComPtr<IDispatch> data;
        EXPECT_EQ(feature->GetDefinition(&data), S_OK);
        return CComQIPtr<T>(data.p);
    }
    bool Modify(IFeature* feature, IDispatch* data) {
        VARIANT_BOOL modified = VARIANT_FALSE;
        EXPECT_EQ(feature->ModifyDefinition(data, document, nullptr, &modified), S_OK);
        return modified != VARIANT_FALSE;
    }
    bool Suppress(IFeature* feature, LONG action) {
        SHORT done = 0;
        EXPECT_EQ(feature->SetSuppression(action, &done), S_OK);
        return done == 1;
    }
    CComPtr<IFeatureManager> Manager() {
        CComPtr<IFeatureManager> manager;
        document->GetFeatureManager(&manager);
        return manager;
    }
    /// Selects the edge nearest to the point (within the host's pick tolerance).
    bool SelectEdgeAt(const Point3& p, VARIANT_BOOL append = VARIANT_FALSE, LONG mark = 0) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), p[0], p[1], p[2], append, mark, &selected);
        return selected != VARIANT_FALSE;
    }
    bool SelectFaceAt(const Point3& p, VARIANT_BOOL append = VARIANT_FALSE, LONG mark = 0) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByID(CComBSTR(L""), CComBSTR(L"FACE"), p[0], p[1], p[2], append, mark, &selected);
        return selected != VARIANT_FALSE;
    }
    /// Selects the face the ray from origin along direction meets first.
    bool SelectFaceByRay(const Point3& origin, const Point3& direction, VARIANT_BOOL append = VARIANT_FALSE,
                         LONG mark = 0) {
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByRay(origin[0], origin[1], origin[2], direction[0], direction[1], direction[2], 0.0,
                              hostapi::kSelectFace, append, mark, &selected);
        return selected != VARIANT_FALSE;
    }

private:
    int m_emptyParts = 0;
};

}  // namespace hosttest
