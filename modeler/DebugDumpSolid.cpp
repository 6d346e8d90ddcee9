// The developer dump of a body into a part file of its own.
#include "modeler/DebugDumpSolid.h"

#include "core/KVAPP.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"

#include <cstdio>

namespace {

/// The number of the last dump since the library was loaded, kept within the names' range.
int g_nDumpCounter = 0;

constexpr int kNameBuffer = 20;
/// The largest number the name buffer holds.
constexpr int kLargestNumber = 9999;

}  // namespace

std::string DumpSolidName(int counter) {
    const int number = counter < 1 ? 1 : (counter - 1) % kLargestNumber + 1;
    char name[kNameBuffer];
    std::snprintf(name, sizeof name, "DUMPZQT#%3d.ZQTPRT", number);
    return name;
}

int SaveBodyAsDumpPart(IZanthec* app, const MOD_BODY& body, BSTR name, int save) {
    if (app == nullptr || body.isNULL()) return 0;
    CComPtr<IModelDoc> user;
    CComBSTR userTitle;
    if (app->GetActiveDocument(&user) == S_OK && user) user->GetTitle(&userTitle);

    CComPtr<IModelDoc> dump;
    if (app->NewPart(&dump) != S_OK || !dump) return 0;
    CComQIPtr<IPartDoc> part(dump.p);
    CComPtr<IFeature> feature;
    const int taken = part && part->CreateFeatureFromBody(body.data(), &feature) == S_OK && feature ? 1 : 0;
    if (taken && save) {
        VARIANT_BOOL saved = VARIANT_FALSE;
        dump->SaveAs(name, &saved);
    }
    // An unsaved dump stays open to be looked at; a saved or empty one has done its work.
    if (save || !taken) {
        CComBSTR dumpTitle;
        if (SUCCEEDED(dump->GetTitle(&dumpTitle))) {
            feature.Release();
            part.Release();
            dump.Release();
            app->CloseDocument(dumpTitle);
        }
    }
    if (user) {
        CComPtr<IModelDoc> active;
        app->ActivateDocument(userTitle, &active);
    }
    return taken;
}

int DebugDumpSolid(const MOD_BODY& body, int save) {
    g_nDumpCounter = g_nDumpCounter % kLargestNumber + 1;
    const std::string name = DumpSolidName(g_nDumpCounter);
    const CComBSTR path(std::wstring(name.begin(), name.end()));
    IZanthec* app = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    return SaveBodyAsDumpPart(app, body, path, save);
}
