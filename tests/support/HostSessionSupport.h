// Test set-up shared by the fixtures that run the add-in code against the host stand-in: the
// application object on the host with the modeler layer bound to the host's modeler, the saving
// of process-wide switches, and readers of a host document's feature history.
#pragma once

#include "core/KVAPP.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IModeler.h"
#include "platform/host/IPartDoc.h"
#include "platform/kernel/Shape.h"
#include "platform/modeler/MILSetup.h"
#include "platform/modeler/MOD_BODY.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

/// A new application object (g_pKVApp) on the host, with the modeler layer bound to it.
inline void StartApplicationOnHost(hoststandin::HostController& host) {
    g_pKVApp = new KVAPP;
    g_pKVApp->SetZanthec(host.Application());
    CComPtr<IModeler> modeler;
    host.Application()->GetModeler(&modeler);
    MIL_MODELER().init(modeler);
    MIL_APPLICATION().regesterApplication(host.Application());
}

/// Deletes the application object and releases the modeler layer.
inline void StopApplication() {
    delete g_pKVApp;
    g_pKVApp = nullptr;
    MIL_MODELER().releaseModeler();
}

/// Process-wide integer switches, saved when this is made and put back by Restore.
class SavedSwitches {
public:
    SavedSwitches(std::initializer_list<int*> switches) {
        for (int* value : switches) m_saved.emplace_back(value, *value);
    }
    void Restore() const {
        for (const auto& [value, saved] : m_saved) *value = saved;
    }

private:
    std::vector<std::pair<int*, int>> m_saved;
};

inline LONG HostFeatureCount(IModelDoc* model) {
    LONG count = 0;
    model->GetFeatureCount(&count);
    return count;
}

/// The name of the newest feature of the history; empty when there is none.
inline std::wstring LastHostFeatureName(IModelDoc* model) {
    CComPtr<IFeature> last;
    model->GetFeatureFromEnd(0, &last);
    CComBSTR name;
    if (last) last->GetName(&name);
    return name.ToWString();
}

/// The volume of the part's one solid body; 0 when it has none.
inline double HostPartVolume(IModelDoc* model) {
    CComQIPtr<IPartDoc> part(model);
    CComPtr<IBody2> hostBody;
    if (!part || part->GetBody(&hostBody) != S_OK || !hostBody) return 0.0;
    return MOD_BODY(hostBody.p).volume();
}

/// The solid of a part of its own, opened from the shape under the title: a body a test
/// hands to the code under test. Empty when the host refuses the part.
inline MOD_BODY HostSolidPart(hoststandin::HostController& host, const kernel::Shape& shape,
                              const std::wstring& title) {
    auto document = host.OpenPartFromShape(shape, title);
    if (!document.ok()) {
        ADD_FAILURE() << document.error().message;
        return {};
    }
    CComQIPtr<IPartDoc> part(document->p);
    CComPtr<IBody2> solid;
    if (!part || part->GetBody(&solid) != S_OK) return {};
    return MOD_BODY(solid.p);
}

}  // namespace testsupport
