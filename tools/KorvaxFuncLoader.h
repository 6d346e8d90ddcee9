// How a program of ours takes the add-in loader's place: the folder the loader and its
// libraries lie in, the add-in's environment (the loader module's path and the language),
// KorvaxFunc's entry points found by name, and the recognition road through its API. Shared
// by the korvath program, the benchmark and the end-to-end tests.
#pragma once

#include "core/KorvaxFuncEntryPoints.h"
#include "core/KVRecognitionApi.h"
#include "diagnostics/DeveloperCommandOrdinals.h"
#include "environment/CQBEnvApp.h"
#include "platform/com/Bstr.h"
#include "platform/host/HostController.h"
#include "platform/host/IModelDoc.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/Paths.h"
#include "platform/windows/WinError.h"

#include <string>
#include <type_traits>

namespace korvathtools {

/// The folder of the running program, where the build puts every library (Windows form, with
/// a trailing backslash).
inline std::wstring ProgramFolder() {
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    wchar_t drive[_MAX_DRIVE] = {};
    wchar_t directory[_MAX_DIR] = {};
    _wsplitpath(program, drive, directory, nullptr, nullptr);
    return std::wstring(drive) + directory;
}

/// The add-in's environment for as long as the object lives: the loader module KORVAX.DLL
/// placed in the program's folder (the add-in's paths start from there) and the environment
/// object in English.
class AddInEnvironment {
public:
    AddInEnvironment() {
        winplatform::RegisterModuleAlias(L"KORVAX.DLL", ProgramFolder() + L"KORVAX.DLL");
        CString language(L"english");
        InitAppEnv(0, language);
    }
    ~AddInEnvironment() {
        DestroyAppEnv();
        winplatform::RemoveModuleAlias(L"KORVAX.DLL");
    }
    AddInEnvironment(const AddInEnvironment&) = delete;
    AddInEnvironment& operator=(const AddInEnvironment&) = delete;
};

/// The path of the main library beside the program.
inline std::wstring KorvaxFuncPath() { return ProgramFolder() + L"KorvaxFunc.dll"; }

/// The entry points of KorvaxFunc that our programs call, found by name as the loader finds them.
struct KorvaxFuncEntries {
    decltype(&InitializeApp) initializeApp = nullptr;
    decltype(&UnInitializeApp) unInitializeApp = nullptr;
    decltype(&OnDocumentOpen) onDocumentOpen = nullptr;
    decltype(&FeatureCopier_IsNULL) featureCopierIsNull = nullptr;
    decltype(&SetPerformanceOptions) setPerformanceOptions = nullptr;
    decltype(&SetAdvancedOptions) setAdvancedOptions = nullptr;
    decltype(&RecognizeFeatureAutomatic) recognizeFeatureAutomatic = nullptr;
    decltype(&CreateFeatures) createFeatures = nullptr;
    decltype(&SetProgressHook) setProgressHook = nullptr;
    decltype(&GetBodyPreparationProblem) bodyPreparationProblem = nullptr;
    decltype(&GetUnmadeFeatures) unmadeFeatures = nullptr;
    decltype(&OnNewPartSelectionNotify) onNewPartSelectionNotify = nullptr;

    /// Looks every entry point up; the name of the first one missing, or null when all are there.
    const char* Find(HMODULE library) {
        const char* missing = nullptr;
        auto find = [&](auto& entry, const char* name) {
            entry = library != nullptr
                        ? reinterpret_cast<std::remove_reference_t<decltype(entry)>>(GetProcAddress(library, name))
                        : nullptr;
            if (entry == nullptr && missing == nullptr) missing = name;
        };
        find(initializeApp, "InitializeApp");
        find(unInitializeApp, "UnInitializeApp");
        find(onDocumentOpen, "OnDocumentOpen");
        find(featureCopierIsNull, "FeatureCopier_IsNULL");
        find(setPerformanceOptions, "SetPerformanceOptions");
        find(setAdvancedOptions, "SetAdvancedOptions");
        find(recognizeFeatureAutomatic, "RecognizeFeatureAutomatic");
        find(createFeatures, "CreateFeatures");
        find(setProgressHook, "SetProgressHook");
        find(bodyPreparationProblem, "GetBodyPreparationProblem");
        find(unmadeFeatures, "GetUnmadeFeatures");
        find(onNewPartSelectionNotify, "OnNewPartSelectionNotify");
        return missing;
    }
};

/// The developer command exported under the ordinal, bound as the loader binds a command given
/// by ordinal: through its name. Null (ERROR_PROC_NOT_FOUND) for an ordinal of no command.
inline FARPROC GetDeveloperCommandByOrdinal(HMODULE library, int ordinal) {
    const char* name = DeveloperCommandName(ordinal);
    if (name == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return GetProcAddress(library, name);
}

/// What the loader asks the host to tell the add-in: a change of a part's selection by the
/// user goes to KorvaxFunc's selection entry point.
inline void RegisterHostNotifications(hoststandin::HostController& host, const KorvaxFuncEntries& entry) {
    host.SetSelectionNotification([notify = entry.onNewPartSelectionNotify] {
        if (notify != nullptr) notify();
    });
}

/// The kinds the recognize command asks for: the extrude-type basic features (holes, pockets,
/// slots, steps, cut-outs and bosses become extrudes), and the chamfers and fillets, which are
/// taken off first so that the features under them are found.
inline constexpr int kRecognitionFlags = 0x011;
/// The recognition flag that adds the revolve stage (boss and cut revolves).
inline constexpr int kRecogniseRevolvesFlag = 0x004;
/// The recognition flag that adds the ribs (the rib stage) to what is recognised.
inline constexpr int kRecognizeRibsFlag = 0x020;
/// The recognition flag that adds the hole stage: holes come back as hole-wizard holes.
inline constexpr int kRecognizeHolesFlag = 0x008;
/// Creation: sketches without added relations; a feature the host fails to make is passed
/// over and the rebuild goes on (bit 1).
inline constexpr short kCreationFlags = 0x002;
/// The same two switches for the options call, and hole-wizard holes not asked for.
inline constexpr short kAdvancedFlags = 0x002;

/// The options call that builds the API document for the active part and prepares its body.
/// A library that has made no API document yet works on the current document, of which there
/// is none: its first recognition call is refused and makes the next call start with a new
/// document. False when the body could not be prepared.
/// advanced: the options word (kAdvancedFlags unless the caller asks for more).
inline bool PrepareApiDocument(const KorvaxFuncEntries& entry, short advanced = kAdvancedFlags) {
    if (entry.setAdvancedOptions(advanced) != 0) return true;
    entry.recognizeFeatureAutomatic(0);
    return entry.setAdvancedOptions(advanced) != 0;
}

/// The options bit that lets recognised holes take the standard sizes of the hole-standards
/// database as hole-wizard holes.
inline constexpr short kWizardHolesAdvancedFlag = 0x004;

/// The document's title; empty for none.
inline std::wstring TitleOf(IModelDoc* document) {
    if (document == nullptr) return {};
    BSTR text = nullptr;
    document->GetTitle(&text);
    std::wstring title = korvath::com::BstrToWString(text);
    SysFreeString(text);
    return title;
}

}  // namespace korvathtools
