// Test support of the copy add-in: a host stand-in with the add-in started in it the way the
// host starts it, its menu commands answered by the add-in's exports, and small builders of
// reference planes, axes and sketches in host parts.
#pragma once

#include "copyaddin/TraxelEntryPoints.h"
#include "copyaddin/frame/SDocument.h"
#include "copyaddin/frame/TRXApp.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostController.h"
#include "platform/host/HostInterfaces.h"
#include "platform/windows/Interaction.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/Paths.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace traxeltest {

using Point = std::array<double, 3>;

inline std::wstring TitleOf(IModelDoc* document) {
    CComBSTR title;
    if (document != nullptr) document->GetTitle(&title);
    return title.ToWString();
}

inline std::wstring WindowsPath(const std::filesystem::path& path) {
    return winplatform::ToWindowsPath(path.string());
}

/// The plane through the three points (origin, towards x, towards y).
inline CComPtr<IFeature> AddPlane(IModelDoc* document, const Point& origin, const Point& x, const Point& y) {
    CComPtr<IFeature> plane;
    EXPECT_EQ(document->CreatePlaneThroughPoints(origin.data(), x.data(), y.data(), 0, &plane), S_OK);
    return plane;
}

/// The axis from first to second, through two points of a 3-D sketch made for it.
inline CComPtr<IFeature> AddAxis(IModelDoc* document, const Point& first, const Point& second) {
    EXPECT_EQ(document->Insert3DSketch(), S_OK);
    CComPtr<ISketchPoint> a;
    CComPtr<ISketchPoint> b;
    EXPECT_EQ(document->CreateSketchPoint(first[0], first[1], first[2], &a), S_OK);
    EXPECT_EQ(document->CreateSketchPoint(second[0], second[1], second[2], &b), S_OK);
    EXPECT_EQ(document->Insert3DSketch(), S_OK);
    document->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    if (a) a->Select(VARIANT_TRUE, 0, &selected);
    if (b) b->Select(VARIANT_TRUE, 0, &selected);
    VARIANT_BOOL inserted = VARIANT_FALSE;
    EXPECT_EQ(document->InsertAxis(&inserted), S_OK);
    EXPECT_EQ(inserted, VARIANT_TRUE);
    CComPtr<IFeature> axis;
    for (LONG position = 0;; ++position) {
        CComPtr<IFeature> feature;
        if (document->GetFeatureFromEnd(position, &feature) != S_OK || !feature) break;
        CComBSTR type;
        feature->GetTypeName(&type);
        if (type.ToWString() == hostapi::kTypeReferenceAxis) return feature;
    }
    return axis;
}

/// A sketch on the plane with a point, a line and a circle (model coordinates of a plane at
/// height z with normal +z).
inline void AddSketchOnSelectedPlane(IModelDoc* document, double z) {
    ASSERT_EQ(document->InsertSketch(), S_OK);
    CComPtr<ISketchPoint> point;
    CComPtr<ISketchSegment> line;
    CComPtr<ISketchSegment> circle;
    EXPECT_EQ(document->CreateSketchPoint(0.01, 0.02, z, &point), S_OK);
    EXPECT_EQ(document->CreateSketchLine(0.0, 0.0, z, 0.03, 0.0, z, &line), S_OK);
    EXPECT_EQ(document->CreateSketchCircle(0.0, 0.0, z, 0.02, 0.0, z, &circle), S_OK);
    ASSERT_EQ(document->InsertSketch(), S_OK);
}

/// A sketch holding one line on the named plane.
inline void AddSketchOnPlane(IModelDoc* document, const std::wstring& plane) {
    CComPtr<IFeature> feature;
    ASSERT_EQ(document->GetFeatureByName(CComBSTR(plane.c_str()), &feature), S_OK);
    document->ClearSelection(hostapi::kClearWholeSelection);
    CComQIPtr<IEntity> entity(feature);
    ASSERT_TRUE(entity);
    VARIANT_BOOL selected = VARIANT_FALSE;
    entity->Select(VARIANT_FALSE, 0, &selected);
    ASSERT_EQ(document->InsertSketch(), S_OK);
    CComPtr<ISketchSegment> line;
    EXPECT_EQ(document->CreateSketchLine(0.0, 0.0, 0.0, 0.01, 0.0, 0.0, &line), S_OK);
    ASSERT_EQ(document->InsertSketch(), S_OK);
}

/// Selects the named features (and nothing else) of the document.
inline void SelectFeatures(IModelDoc* document, const std::vector<std::wstring>& names) {
    document->ClearSelection(hostapi::kClearWholeSelection);
    for (const std::wstring& name : names) {
        CComPtr<IFeature> feature;
        ASSERT_EQ(document->GetFeatureByName(CComBSTR(name.c_str()), &feature), S_OK) << std::string(name.begin(), name.end());
        CComQIPtr<IEntity> entity(feature);
        ASSERT_TRUE(entity);
        VARIANT_BOOL selected = VARIANT_FALSE;
        entity->Select(VARIANT_TRUE, 0, &selected);
        ASSERT_EQ(selected, VARIANT_TRUE);
    }
}

inline CComPtr<IFeature> FeatureNamed(IModelDoc* document, const std::wstring& name) {
    CComPtr<IFeature> feature;
    document->GetFeatureByName(CComBSTR(name.c_str()), &feature);
    return feature;
}

/// The nine plane parameters of a reference plane feature (origin, x direction, normal).
inline std::array<double, 9> PlaneParametersOf(IFeature* feature) {
    std::array<double, 9> values{};
    CComPtr<IDispatch> specific;
    if (feature == nullptr || feature->GetFeatureObject(&specific) != S_OK) return values;
    CComQIPtr<IRefPlane> plane(specific);
    if (plane) plane->GetParameters(values.data());
    return values;
}

/// The add-in started in a host stand-in: start-up as the host calls it, the first refresh of
/// the menus, and the add-in's exports behind the menu callbacks. The add-in is unloaded (its
/// module entry with the detach reason) after every test.
class TraxelTest : public testing::Test {
protected:
    void SetUp() override {
        winplatform::SetInteractionMode(winplatform::InteractionMode::Scripted);
        winplatform::ClearMessageBoxRecords();
        DllMain(nullptr, DLL_PROCESS_ATTACH, nullptr);
        ASSERT_EQ(InitUserDLL3(host.Application()), 1);
        for (const auto& [name, command] :
             std::vector<std::pair<std::wstring, void (*)()>>{
                 {L"Cut", &Cut}, {L"Copy", &Copy}, {L"Export", &Export}, {L"Paste", &Paste}, {L"Merge", &Merge}})
            host.SetModuleCommand(L"Traxel", name, command);
    }
    void TearDown() override { DllMain(nullptr, DLL_PROCESS_DETACH, nullptr); }

    SDocument& Clipboard() { return *TRXApp::GetDocument(); }

    /// A new empty part with that title (the active document afterwards).
    CComPtr<IModelDoc> NewPart(const std::wstring& title) { return host.NewDocument(hostapi::kDocumentPart, title); }

    /// "name:type" of every feature after the origin, in history order.
    std::vector<std::wstring> UserFeatures(const std::wstring& title) const {
        std::vector<std::wstring> features;
        bool afterOrigin = false;
        for (const hoststandin::FeatureRecord& record : host.FeatureHistory(title)) {
            if (afterOrigin) features.push_back(record.name + L":" + record.typeName);
            if (record.typeName == L"OriginProfileFeature") afterOrigin = true;
        }
        return features;
    }

    /// The axis ('x', 'y' or 'z') of the normal of each sketch of the part, in history order.
    std::string SketchNormals(const std::wstring& title) const {
        std::string axes;
        for (const hoststandin::FeatureRecord& record : host.FeatureHistory(title)) {
            if (record.typeName != L"ProfileFeature") continue;
            const auto sketch = host.SketchOf(title, record.name);
            if (!sketch) continue;
            for (int i = 0; i < 3; ++i)
                if (sketch->normal[i] > 0.5 || sketch->normal[i] < -0.5) axes.push_back(static_cast<char>('x' + i));
        }
        return axes;
    }

    hoststandin::HostController host;
    testsupport::TemporaryFolder folder;
};

}  // namespace traxeltest
