// korvath: the command-line program. It stands in for the CAD host and the add-in loader: it
// creates the host, says where the loader module lies, prepares the add-in's environment,
// loads the main library KorvaxFunc by its full path, starts it through its entry points,
// passes it the host's events, and shuts it down again, printing what happened on the way.
// Its recognize command rebuilds an imported part through the recognition API.
#include "platform/com/CComBSTR.h"
#include "platform/engine/BlendDiagnosis.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostController.h"
#include "platform/host/IChamferFeatureData.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFeature.h"
#include "platform/host/IFilletFeatureData.h"
#include "platform/host/IHoleWizardFeatureData.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IVariableFilletFeatureData.h"
#include "platform/host/IVertex.h"
#include "platform/kernel/EdgeGeometry.h"
#include "platform/kernel/KernelGuard.h"
#include "platform/kernel/Measure.h"
#include "platform/kernel/OperationBounds.h"
#include "platform/kernel/ShapeComparison.h"
#include "platform/kernel/StepIO.h"
#include "platform/kernel/StepReaderProcess.h"
#include "platform/kernel/Topology.h"
#include "platform/kernel/Validity.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/Paths.h"
#include "platform/windows/Registry.h"
#include "platform/windows/TextConversion.h"
#include "platform/windows/WinError.h"
#include "platform/windows/detail/RegistryTree.h"
#include "tools/CopyCommands.h"
#include "tools/FileChecks.h"
#include "tools/FaceDiagnosis.h"
#include "tools/FaceMapWriter.h"
#include "tools/KorvaxFuncLoader.h"
#include "tools/KorvathStart.h"
#include "tools/RebuildVerdict.h"
#include "tools/EditCommand.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

enum ExitCode {
    kDone = 0,
    kUsage = 1,
    kPartUnreadable = 2,
    kLibraryMissing = 3,
    kEntryPointMissing = 4,
    kStartUpFailed = 5,
    kRecognitionFailed = 6,
    kOutputUnwritable = 7,
    kRebuiltDiffers = 8,
    kPartRefused = 9,
    kReaderFailed = 10,
};

/// The cookie the loader hands the add-in; the add-in passes it back with help requests.
constexpr int kLoaderCookie = 1;

/// The product's settings key under HKEY_CURRENT_USER.
const wchar_t* const kSettingsKey[] = {L"Software", L"Zanthera", L"Zanthera 2020", L"Korvath"};

void Usage(std::FILE* out) {
    std::fputs(
        "usage: korvath start [--regression] [PART.step]\n"
        "       korvath recognize PART.step [-o REBUILT.step] [--face-map FILE] [--diagnose] [--revolves] [--ribs]\n"
        "                 [--holes | --no-holes] [--time-budget SECONDS] [--part OUT.zqtprt]\n",
        out);
    korvathtools::CopyVerbsUsage(out);
    korvathtools::EditVerbUsage(out);
    std::fputs(
        "       korvath --help\n"
        "\n"
        "start      runs the add-in as the host's loader does: starts KorvaxFunc in the host\n"
        "           stand-in, opens the part (a STEP file) as the active document, and shuts the\n"
        "           add-in down. It prints the host calls of each step, the settings written under\n"
        "           HKCU\\Software\\Zanthera\\Zanthera 2020\\Korvath, and message boxes (on standard\n"
        "           error, answered with their default button). With --regression the host\n"
        "           answers that a regression test runs, and the add-in shows no messages.\n"
        "recognize  opens the part (a STEP file of one solid) in the host stand-in, recognises its\n"
        "           features through the recognition API and rebuilds it as a base feature with\n"
        "           native extrudes. It prints the rebuilt feature history, the volumes of the\n"
        "           imported and the rebuilt solid, and writes the rebuilt solid as STEP: to\n"
        "           REBUILT.step, else beside the part as <name>-rebuilt.step. Progress goes to\n"
        "           standard error. With --face-map it also writes the host's face map to FILE: a\n"
        "           tab-separated row per face of the imported solid (in OpenCASCADE's order of its\n"
        "           faces): its index, its STEP name (or -), and the name and type of the rebuilt\n"
        "           feature that carries it (Imported for a face left in the imported body; - and -\n"
        "           when no face of the rebuilt part matches it). With --diagnose it prints, after\n"
        "           the comparison, each face of the imported solid left in the imported body with\n"
        "           what the engine's own fillet, chamfer and hole recognisers make of it, asked\n"
        "           with their face diagnosis on, at their own limits: the feature they find there\n"
        "           (and, for a blend the run's suppression had there, why it was not taken out of\n"
        "           the body, or that it was and was not made again), else the key of why each\n"
        "           found none. With --revolves the turned\n"
        "           features (boss and cut revolves) are recognised too and rebuilt as revolves;\n"
        "           with --ribs the ribs of the part are recognised too and rebuilt as ribs;\n"
        "           drafted faces always come back as drafts;\n"
        "           the holes are recognised as holes and rebuilt as hole-wizard holes, of the\n"
        "           standard sizes of the hole-standards database where they fit (--holes, the\n"
        "           default); with --no-holes they are rebuilt as cut extrudes like any pocket.\n"
        "           The rebuilt part, read back from what this run wrote, is the imported part\n"
        "           when it is one solid of the imported shape: its twelve mass properties (centre\n"
        "           of mass, volume, surface area, mass, six moments; the centre and the moments\n"
        "           taken about a point the part's size below the imported centre on each axis)\n"
        "           each within its tolerance of the imported one (1e-6 relative, the moments\n"
        "           1e-5), printed side by side, and the imported minus the rebuilt part and the\n"
        "           rebuilt minus the imported part each leaving at most 1e-6 of the imported\n"
        "           volume. One that differs is still written, to be looked at, but the program\n"
        "           says what differs and ends with exit code 8.\n"
        "           The run keeps to a time budget (--time-budget SECONDS, 1200 s from the start\n"
        "           of the run unless given): recognition ends at three quarters of it and the\n"
        "           features found by then are rebuilt; the rebuild ends at the budget, and what\n"
        "           it has not made by then stays in the imported body; a line says so. A\n"
        "           modelling operation of the kernel that crashes or runs past 120 s is stopped\n"
        "           and counts as that feature's failure; what a failed feature would have made\n"
        "           stays in the imported body.\n"
        "           A part whose body cannot be prepared for recognition is written back as it\n"
        "           was imported, as one imported feature, and a line says why.\n"
        "           With --part the rebuilt part is also saved as the host's own part file\n"
        "           OUT.zqtprt, its whole feature history (sketches, planes, every feature's\n"
        "           definition, names, suppression and order), which the host opens again into\n"
        "           the same part; a part holding a feature the part file cannot hold is\n"
        "           not saved, and the message names the feature and its kind (exit code 7).\n"
        "           A failed rebuild writes nothing. The output is refused, before anything\n"
        "           runs, when it is the part itself (under any name or link), a symbolic link,\n"
        "           a directory, a device, a FIFO or another user's file; a file replaced keeps\n"
        "           its mode.\n"
        "\n",
        out);
    korvathtools::CopyVerbsDescription(out);
    std::fputs(
        "edit       stands in for the host's edit command: opens the part file, selects the\n"
        "           faces of its solid given by their index in the face map's order (from 0),\n"
        "           and runs the feature editing: the feature of the faces is recognised again\n"
        "           and the features after it are copied before and re-created after the edit.\n"
        "           It prints the history before and after and writes the part to OUT.zqtprt.\n"
        "           An edit that is refused, or whose followers cannot all come back, leaves the\n"
        "           part as it was, says why and writes nothing (exit code 12).\n"
        "\n"
        "The registry store is the folder KORVATH_REGISTRY_DIR, else ~/.config/korvath.\n"
        "Exit codes: 0 done, 1 usage, 2 part not readable (no file, not a regular file, not\n"
        "            readable, not STEP, no solid or several solids), 3 main library missing,\n"
        "            4 entry point missing, 5 start-up failed, 6 recognition or rebuild failed\n"
        "            (nothing written), 7 rebuilt part not written (output refused or the write\n"
        "            failed, or the face map not written), 8 rebuilt part written but it differs from the imported part (or\n"
        "            cannot be read back or compared), 9 part refused (its STEP data is faulty:\n"
        "            cut short, sections missing, text that does not parse, a string too long,\n"
        "            broken or circular references, a length unit missing or unknown, numbers\n"
        "            not finite, points beyond 1000 km from the origin, degenerate geometry or\n"
        "            topology, repeated faces, bounds or edges), 10 the STEP reader crashed, ran\n"
        "            out of memory or past its time limit, or its temporary folder is full or\n"
        "            cannot be written, 11 the copy add-in could not copy, cut, export, merge,\n"
        "            paste or import what it was asked to (nothing written), 12 the edit was not\n"
        "            made (the part is as it was; nothing written).\n",
        out);
}

/// The exit code of a part that cannot be read.
int ReadErrorExitCode(const kernel::Error& error) {
    switch (error.code) {
    case kernel::ErrorCode::BadStepData: return kPartRefused;
    case kernel::ErrorCode::ReaderCrashed:
    case kernel::ErrorCode::ReaderTimedOut:
    case kernel::ErrorCode::WriteFailed: return kReaderFailed;  // the reader's temporary folder
    default: return kPartUnreadable;
    }
}

/// Loads the main library beside the program and finds its entry points; kDone, or the exit
/// code of the failure after its message. The library stays loaded until the program ends, as
/// the host keeps its add-ins: what the add-in keeps for the whole process lives in it.
int LoadMainLibrary(korvathtools::KorvaxFuncEntries& entry) {
    const std::string path = winplatform::WideToUtf8(korvathtools::KorvaxFuncPath());
    HMODULE library = LoadLibraryW(korvathtools::KorvaxFuncPath().c_str());
    if (library == nullptr) {
        std::fprintf(stderr, "korvath: cannot load the main library %s (error %u)\n", path.c_str(),
                     static_cast<unsigned>(GetLastError()));
        return kLibraryMissing;
    }
    if (const char* missing = entry.Find(library)) {
        std::fprintf(stderr, "korvath: the main library %s has no entry point %s\n", path.c_str(), missing);
        return kEntryPointMissing;
    }
    return kDone;
}

/// The host calls of one step, a run of the same call shown once with its count.
void PrintHostCalls(const std::vector<std::string>& calls) {
    if (calls.empty()) {
        std::printf("  (no host calls)\n");
        return;
    }
    for (std::size_t i = 0; i < calls.size();) {
        std::size_t run = 1;
        while (i + run < calls.size() && calls[i + run] == calls[i]) ++run;
        if (run > 1)
            std::printf("  %s (x%zu)\n", calls[i].c_str(), run);
        else
            std::printf("  %s\n", calls[i].c_str());
        i += run;
    }
}

/// The title of a step, before the step runs: its message boxes (on standard error) follow it.
void BeginStep(const std::string& title) {
    std::printf("%s\n", title.c_str());
    std::fflush(stdout);
}

/// The host calls the step made, and what it gave.
void EndStep(const std::vector<std::string>& calls, const char* result) {
    std::fflush(stderr);
    PrintHostCalls(calls);
    if (result != nullptr) std::printf("  -> %s\n", result);
    std::fflush(stdout);
}

/// The product's settings as the current user's hive file holds them: "Section\Name" to the
/// value's text. Empty when the store has none yet.
std::map<std::wstring, std::wstring> StoredSettings() {
    std::map<std::wstring, std::wstring> settings;
    const std::string folder = winplatform::RegistryDirectory();
    if (folder.empty()) return settings;
    // Read as the store reads it: a FIFO or a device in the file's place is not waited on or
    // read without end. The store itself reports a hive it cannot use.
    std::string content;
    std::string error;
    if (winplatform::ReadRegistryHiveFile(folder + "/HKEY_CURRENT_USER.reg.txt", content, error) != ERROR_SUCCESS)
        return settings;
    winplatform::detail::RegistryKey root;
    if (!winplatform::detail::ParseRegistryHive(content, root, error)) return settings;

    const winplatform::detail::RegistryKey* key = &root;
    for (const wchar_t* name : kSettingsKey) {
        const auto found = key->subkeys.find(winplatform::detail::FoldRegistryName(name));
        if (found == key->subkeys.end()) return settings;
        key = found->second.get();
    }
    for (const auto& [folded, section] : key->subkeys) {
        for (const auto& [valueFolded, value] : section->values) {
            const std::wstring text =
                value.type == REG_DWORD ? std::to_wstring(value.number) : L"\"" + value.text + L"\"";
            settings[section->name + L"\\" + value.name] = text;
        }
    }
    return settings;
}

void PrintSettingsWritten(const std::map<std::wstring, std::wstring>& before,
                          const std::map<std::wstring, std::wstring>& after) {
    std::printf("Settings written under HKCU\\Software\\Zanthera\\Zanthera 2020\\Korvath\n");
    int written = 0;
    for (const auto& [name, value] : after) {
        const auto old = before.find(name);
        if (old != before.end() && old->second == value) continue;
        std::printf("  %s = %s\n", winplatform::WideToUtf8(name).c_str(), winplatform::WideToUtf8(value).c_str());
        ++written;
    }
    // A store that could not be written holds what it held before: that is no choice of the
    // add-in's to keep the settings as they were.
    const std::string problem = winplatform::RegistryWriteProblem();
    if (!problem.empty())
        std::printf("  (not stored: %s)\n", problem.c_str());
    else if (written == 0)
        std::printf("  (none: the %zu stored settings stayed as they were)\n", after.size());
    std::fflush(stdout);
}

std::string DescribeReadError(const kernel::Error& error);

int RunStart(const std::optional<std::filesystem::path>& part, bool regression) {
    hoststandin::HostController host;
    host.SetRegressionMode(regression);
    const korvathtools::AddInEnvironment environment;
    korvathtools::KorvaxFuncEntries entry;
    if (const int failed = LoadMainLibrary(entry)) return failed;
    const std::wstring libraryPath = korvathtools::KorvaxFuncPath();

    const auto settingsBefore = StoredSettings();
    std::printf("Loaded %s\n", winplatform::WideToUtf8(libraryPath).c_str());

    BeginStep("Start-up (InitializeApp)");
    host.ClearCallLog();
    IZanthec* application = host.Application();
    application->AddRef();  // the loader's reference, which InitializeApp releases
    const int started = entry.initializeApp(application, kLoaderCookie);
    if (started) korvathtools::RegisterHostNotifications(host, entry);
    EndStep(host.CallLog(), started ? "started (1)" : "stopped (0)");
    if (!started) {
        std::fprintf(stderr, "korvath: the add-in did not start\n");
        return kStartUpFailed;
    }
    std::printf("  copy add-in Traxel: %s\n", entry.featureCopierIsNull() ? "not bound" : "bound");
    std::fflush(stdout);

    int result = kDone;
    if (part) {
        std::string problem = korvathtools::PartFileProblem(*part).value_or(std::string());
        CComPtr<IModelDoc> document;
        int failure = kPartUnreadable;
        if (problem.empty()) {
            const auto opened = host.OpenPart(*part);
            if (opened) {
                document = *opened;
            } else {
                problem = DescribeReadError(opened.error());
                failure = ReadErrorExitCode(opened.error());
            }
        }
        if (!document) {
            std::fprintf(stderr, "korvath: cannot open the part %s: %s\n", part->c_str(), problem.c_str());
            result = failure;
        } else {
            const std::wstring name = korvathtools::TitleOf(document);
            BeginStep("Opened " + part->filename().string() + " as " + winplatform::WideToUtf8(name) +
                      " (OnDocumentOpen)");
            host.ClearCallLog();
            // The part opens as a document of its own: the gate is open and recognition on open asked for.
            entry.onDocumentOpen(name.c_str(), true, true);
            EndStep(host.CallLog(), nullptr);
        }
    }

    BeginStep("Shut-down (UnInitializeApp)");
    host.ClearCallLog();
    const int ended = entry.unInitializeApp();
    EndStep(host.CallLog(), ended ? "ended (1)" : "failed (0)");

    PrintSettingsWritten(settingsBefore, StoredSettings());
    return result;
}

void Progress(const char* text) {
    std::fprintf(stderr, "korvath: %s\n", text);
    std::fflush(stderr);
}

/// The kernel's reading of a part as the user should hear it.
std::string DescribeReadError(const kernel::Error& error) {
    switch (error.code) {
    case kernel::ErrorCode::FileNotFound: return "no such file";
    case kernel::ErrorCode::EmptyFile: return "the file is empty";
    case kernel::ErrorCode::NotStepFile: return "not a STEP file";
    case kernel::ErrorCode::NoSolid:
        // The reader names a shape it does not take (a tessellated one); otherwise its message
        // only repeats the path.
        return error.message.find("the reader can take") != std::string::npos ? error.message : "the file holds no solid";
    case kernel::ErrorCode::BadStepData:
    case kernel::ErrorCode::ReaderCrashed:
    case kernel::ErrorCode::ReaderTimedOut:
    case kernel::ErrorCode::WriteFailed: return error.message;
    default: return "the file cannot be read (" + error.message + ")";
    }
}

/// The rebuilt part as the file this run wrote holds it: its solids and their total volume.
struct WrittenRebuild {
    std::vector<kernel::Shape> solids;
    double volume = 0.0;
};

/// The STEP text this run wrote, read back and measured; nullopt, with the reason, when
/// unreadable. It is read from the text the write put in the file, never from the file by its
/// name: another run may have written under that name since.
std::optional<WrittenRebuild> ReadWrittenRebuild(const std::string& text, const std::filesystem::path& file,
                                                 std::string& why) {
    if (text.empty()) {
        why = "the host kept nothing of what it wrote";
        return std::nullopt;
    }
    auto solids = kernel::readOwnStepText(text, file.string());
    if (!solids) {
        why = DescribeReadError(solids.error());
        return std::nullopt;
    }
    WrittenRebuild measured;
    for (const kernel::Shape& solid : *solids) {
        const auto volume = kernel::preciseVolume(solid);
        if (!volume) {
            why = volume.error().message;
            return std::nullopt;
        }
        measured.volume += *volume;
    }
    measured.solids = std::move(*solids);
    return measured;
}

const char* EndConditionName(LONG endCondition) {
    switch (endCondition) {
    case hostapi::kEndBlind: return "blind";
    case hostapi::kEndThroughAll: return "through all";
    case hostapi::kEndUpToNext: return "up to next";
    case hostapi::kEndUpToVertex: return "up to vertex";
    case hostapi::kEndUpToSurface: return "up to surface";
    case hostapi::kEndOffsetFromSurface: return "offset from surface";
    case hostapi::kEndMidPlane: return "mid plane";
    default: return "unknown end";
    }
}

std::string Utf8(const std::wstring& text) { return winplatform::WideToUtf8(text); }

std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

/// The extrusion's end, depth and draft of one direction.
std::string DescribeDirection(const hoststandin::ExtrusionDirectionRecord& direction) {
    std::string text = EndConditionName(direction.endCondition);
    if (direction.endCondition == hostapi::kEndBlind || direction.endCondition == hostapi::kEndMidPlane)
        text += ", depth " + Number(direction.depth) + " m";
    if (!direction.bound.empty()) text += " (" + Utf8(direction.bound) + ")";
    text += direction.draft ? ", draft " + Number(direction.draftAngle * 180.0 / 3.14159265358979323846) + " deg " +
                                  (direction.draftOutward ? "outward" : "inward")
                            : ", no draft";
    return text;
}

/// The host feature of that name, or null.
CComPtr<IFeature> FeatureNamed(IModelDoc* document, const std::wstring& name) {
    CComPtr<IFeature> feature;
    if (document != nullptr) document->GetFirstFeature(&feature);
    while (feature) {
        CComBSTR featureName;
        feature->GetName(&featureName);
        if (featureName.m_str != nullptr && name == featureName.ToWString()) return feature;
        CComPtr<IFeature> next;
        feature->GetNextFeature(&next);
        feature = next;
    }
    return feature;
}

/// The sizes of a fillet (its radii), a variable-radius fillet (its radius at each vertex of
/// its edges, in edge order) or a chamfer (distance and angle); empty for any other feature.
std::string DescribeBlend(IModelDoc* document, const hoststandin::FeatureRecord& record) {
    const CComPtr<IFeature> feature = FeatureNamed(document, record.name);
    if (!feature) return {};
    CComPtr<IDispatch> definition;
    if (feature->GetDefinition(&definition) != S_OK || !definition) return {};
    std::string text;
    if (CComQIPtr<IFilletFeatureData> fillet{definition.p}) {
        LONG count = 0;
        fillet->GetFilletItemCount(&count);
        std::vector<std::string> radii;
        SHORT multiple = 1;
        double radius = 0.0;
        if (fillet->GetIsMultipleRadius(&multiple) == S_OK && multiple == 0 && fillet->GetDefaultRadius(&radius) == S_OK) {
            // One radius for every edge: the edges need not be looked at, which would roll the
            // part back to the fillet and rebuild it twice.
            if (count > 0) radii.push_back(Number(radius));
        } else {
            SHORT granted = 0;
            fillet->AccessSelections(document, nullptr, &granted);
            for (LONG i = 0; i < count; ++i) {
                CComPtr<IDispatch> item;
                if (fillet->GetFilletItem(i, &item) == S_OK && fillet->GetRadius(item, &radius) == S_OK) {
                    const std::string value = Number(radius);
                    if (std::find(radii.begin(), radii.end(), value) == radii.end()) radii.push_back(value);
                }
            }
            fillet->ReleaseSelectionAccess();
        }
        text = ": radius";
        for (const std::string& radius : radii) text += " " + radius;
        return text + " m, " + std::to_string(count) + " edge" + (count == 1 ? "" : "s");
    }
    if (CComQIPtr<IVariableFilletFeatureData> variable{definition.p}) {
        SHORT granted = 0;
        variable->AccessSelections(document, nullptr, &granted);
        LONG count = 0;
        variable->GetEdgeCount(&count);
        text = ": radii";
        for (LONG i = 0; i < count; ++i) {
            CComPtr<IDispatch> item;
            if (variable->GetEdgeAtIndex(i, &item) != S_OK) continue;
            CComQIPtr<IEdge> edge{item.p};
            if (!edge) continue;
            CComPtr<IVertex> start;
            CComPtr<IVertex> end;
            edge->GetStartVertex(&start);
            edge->GetEndVertex(&end);
            double atStart = 0.0;
            double atEnd = 0.0;
            if (start) variable->GetRadiusAtVertex(start, &atStart);
            if (end) variable->GetRadiusAtVertex(end, &atEnd);
            text += " " + Number(atStart) + " to " + Number(atEnd);
        }
        variable->ReleaseSelectionAccess();
        return text + " m";
    }
    if (CComQIPtr<IChamferFeatureData> chamfer{definition.p}) {
        double distance = 0.0;
        double angle = 0.0;
        chamfer->GetDistance(0, &distance);
        chamfer->GetAngle(&angle);
        return ": distance " + Number(distance) + " m, angle " + Number(angle * 180.0 / 3.14159265358979323846) +
               " deg";
    }
    return {};
}

/// A hole-wizard hole's generic type, standard size and main diameter; empty for any other feature.
std::string DescribeHole(IModelDoc* document, const hoststandin::FeatureRecord& record) {
    const CComPtr<IFeature> feature = FeatureNamed(document, record.name);
    if (!feature) return {};
    CComPtr<IDispatch> definition;
    if (feature->GetDefinition(&definition) != S_OK || !definition) return {};
    CComQIPtr<IHoleWizardFeatureData> hole{definition.p};
    if (!hole) return {};
    static const char* const kGeneric[] = {"counterbore", "countersink", "hole", "pipe tap", "tap", "legacy"};
    LONG generic = -1;
    hole->GetGenericHoleType(&generic);
    CComBSTR size;
    hole->GetFastenerSize(&size);
    double diameter = 0.0;
    hole->GetDiameter(&diameter);
    std::string text = ": ";
    text += generic >= 0 && generic <= 5 ? kGeneric[generic] : "type " + std::to_string(generic);
    const std::string name = Utf8(size.ToWString());
    if (!name.empty()) text += " " + name;
    return text + ", diameter " + Number(diameter) + " m";
}

/// The rebuilt history: order, name and type of each feature; for an extrusion its end
/// condition, depth and draft, and the radius of the arcs and circles of its sketch; for a
/// fillet or a chamfer its sizes.
void PrintHistory(const hoststandin::HostController& host, const std::wstring& title) {
    std::printf("Rebuilt feature history of %s\n", Utf8(title).c_str());
    int order = 0;
    for (const hoststandin::FeatureRecord& feature : host.FeatureHistory(title)) {
        std::string line = "  " + std::to_string(++order) + ". " + Utf8(feature.name) + " [" + Utf8(feature.typeName) + "]";
        if (feature.errorCode != hostapi::kFeatureOk) line += " failed";
        if (feature.suppressed) line += " suppressed";
        if (feature.typeName == L"Fillet" || feature.typeName == L"VarFillet" || feature.typeName == L"Chamfer")
            line += DescribeBlend(host.FindDocument(title), feature);
        if (feature.typeName == L"HoleWzd") line += DescribeHole(host.FindDocument(title), feature);
        if (const auto extrusion = host.ExtrusionOf(title, feature.name)) {
            line += ": " + DescribeDirection(extrusion->first);
            if (!extrusion->oneDirection) line += "; back: " + DescribeDirection(extrusion->second);
            if (const auto sketch = host.SketchOf(title, extrusion->sketch)) {
                // Each radius once, in the order the sketch first has it, with how often it
                // repeats: a plate of 2,000 holes gives one short line, not 2,000 numbers.
                std::vector<std::pair<std::string, int>> radii;
                for (const hoststandin::SketchSegmentRecord& segment : sketch->segments) {
                    if (segment.construction || !(segment.radius > 0.0)) continue;
                    const std::string radius = Number(segment.radius);
                    auto same = std::find_if(radii.begin(), radii.end(), [&](const auto& r) { return r.first == radius; });
                    if (same == radii.end()) radii.emplace_back(radius, 1);
                    else ++same->second;
                }
                if (!radii.empty()) {
                    line += ", radius";
                    for (const auto& [radius, times] : radii)
                        line += " " + radius + (times > 1 ? " (" + std::to_string(times) + " times)" : std::string());
                    line += " m";
                }
                line += ", " + std::to_string(sketch->segments.size()) + " profile segment" +
                        (sketch->segments.size() == 1 ? "" : "s");
            }
        }
        std::printf("%s\n", line.c_str());
    }
    std::fflush(stdout);
}

/// A part file read and checked: its one solid and the solid's volume.
struct CheckedPart {
    std::vector<kernel::Shape> solids;
    /// The names the file gave the solid's faces.
    kernel::StepFaceNames names;
    /// The length unit the file records, which the rebuilt part is written in.
    kernel::StepUnit unit = kernel::StepUnit::Metre;
    double volume = 0.0;
};

/// The part file read and checked before the host opens it: one solid, its volume; else
/// nullopt after the message, with the exit code in failure.
std::optional<CheckedPart> CheckPart(const std::filesystem::path& part, int& failure,
                                     kernel::StartedStepRead* started = nullptr) {
    failure = kPartUnreadable;
    if (const auto problem = korvathtools::PartFileProblem(part)) {
        std::fprintf(stderr, "korvath: cannot open the part %s: %s\n", part.c_str(), problem->c_str());
        return std::nullopt;
    }
    kernel::StepFaceNames names;
    kernel::StepReadNotes notes;
    // The launcher may have started the reader on the part already; while it reads, the
    // translators that write the rebuilt part and read it back are set up.
    if (started != nullptr) kernel::prepareStepTranslation();
    auto solids = started != nullptr ? kernel::StepReaderProcess().read(part, std::move(*started), &names, &notes)
                                     : kernel::readStepSolids(part, &names, &notes);
    if (!solids) {
        std::fprintf(stderr, "korvath: cannot open the part %s: %s\n", part.c_str(),
                     DescribeReadError(solids.error()).c_str());
        failure = ReadErrorExitCode(solids.error());
        return std::nullopt;
    }
    if (notes.readPast > 0)
        std::fprintf(stderr, "korvath: warning: %zu faulty entit%s of %s that the solid is not made of %s read past (%s)\n",
                     notes.readPast, notes.readPast == 1 ? "y" : "ies", part.filename().c_str(),
                     notes.readPast == 1 ? "was" : "were", notes.readPastKinds.c_str());
    // Surface bodies beside the solid are no part of what is recognised or rebuilt.
    if (notes.facesOutsideSolids > 0)
        std::fprintf(stderr,
                     "korvath: warning: %zu face%s of %s bound%s no solid (surface bodies beside the part): the rebuilt "
                     "part leaves %s out\n",
                     notes.facesOutsideSolids, notes.facesOutsideSolids == 1 ? "" : "s", part.filename().c_str(),
                     notes.facesOutsideSolids == 1 ? "s" : "", notes.facesOutsideSolids == 1 ? "it" : "them");
    if (solids->size() != 1) {
        std::fprintf(stderr, "korvath: the part %s holds %zu solids; recognize takes a part of one solid\n",
                     part.c_str(), solids->size());
        return std::nullopt;
    }
    const auto volume = kernel::preciseVolume(solids->front());
    if (!volume) {
        std::fprintf(stderr, "korvath: the solid of %s has no volume: %s\n", part.c_str(),
                     volume.error().message.c_str());
        return std::nullopt;
    }
    if (!(*volume > 0.0)) {
        std::fprintf(stderr, "korvath: the solid of %s encloses no volume (%.9g m^3)\n", part.c_str(), *volume);
        return std::nullopt;
    }
    // The host joins sketch points closer than its modelling tolerance: a part no thicker than
    // that has no sketch to be rebuilt from. The slack covers the rounding of the file's unit.
    if (const auto box = kernel::boundingBox(solids->front()); box && !box->empty) {
        const double thinnest = std::min({box->max.x - box->min.x, box->max.y - box->min.y, box->max.z - box->min.z});
        if (!(thinnest > kernel::kLinearTolerance * (1.0 + 1e-6))) {
            std::fprintf(stderr,
                         "korvath: the solid of %s is too small to rebuild: it is %.9g m across at its thinnest, "
                         "no more than the host's modelling tolerance of %g m\n",
                         part.c_str(), thinnest, kernel::kLinearTolerance);
            failure = kRecognitionFailed;
            return std::nullopt;
        }
    }
    return CheckedPart{std::move(*solids), std::move(names), notes.unit, *volume};
}

/// Where the rebuilt part goes, in the form the host is handed; nullopt, after the reason
/// is printed, when the output is refused.
std::optional<std::string> CheckOutput(const std::filesystem::path& part, const std::filesystem::path& output) {
    std::string problem;
    std::optional<std::string> target = korvathtools::OutputTarget(part, output, problem);
    if (!target)
        std::fprintf(stderr, "korvath: cannot write the rebuilt part to %s: %s\n", output.c_str(), problem.c_str());
    return target;
}

/// What the comparison of the rebuilt part with the imported part found, before it is told.
struct RebuildJudgement {
    double importedVolume = 0.0;
    double rebuiltVolume = 0.0;
    korvathtools::RebuildVerdict verdict;
    std::optional<kernel::ShapeComparison> shape;
    /// Why the shapes could not be compared; empty when they were, or needed not be.
    std::string uncompared;
};

/// The volumes of the imported and the rebuilt part, the comparison of their shapes, and the
/// verdict. It prints nothing, so that it can run beside other work.
RebuildJudgement JudgeWrittenRebuild(double importedVolume, const kernel::Shape& importedSolid,
                                     const WrittenRebuild& rebuilt, const kernel::PreparedReference* prepared = nullptr) {
    RebuildJudgement judged;
    judged.importedVolume = importedVolume;
    judged.rebuiltVolume = rebuilt.volume;
    // The shapes are compared when the solids and the volumes leave nothing to tell already.
    const korvathtools::RebuildVerdict byVolume =
        korvathtools::JudgeRebuild(importedVolume, rebuilt.volume, rebuilt.solids.size());
    if (byVolume.same) {
        Progress("comparing the rebuilt part with the imported part");
        auto compared = prepared != nullptr ? kernel::compareShapes(*prepared, rebuilt.solids.front())
                                            : kernel::compareShapes(importedSolid, rebuilt.solids.front());
        if (compared) judged.shape = std::move(*compared);
        else judged.uncompared = compared.error().message;
    }
    judged.verdict = judged.shape ? korvathtools::JudgeRebuild(importedVolume, rebuilt.volume, rebuilt.solids.size(),
                                                               &*judged.shape)
                                  : byVolume;
    return judged;
}

/// The judgement told: the figures on standard output, a difference on standard error. kDone
/// when the rebuild is the imported part, kRebuiltDiffers when it is not (or when the shapes
/// cannot be compared).
int TellJudgement(const RebuildJudgement& judged) {
    const korvathtools::RebuildVerdict& verdict = judged.verdict;
    const std::optional<kernel::ShapeComparison>& shape = judged.shape;
    std::printf("Volume of the imported solid: %.9g m^3\n", judged.importedVolume);
    std::printf("Volume of the rebuilt solid:  %.9g m^3\n", judged.rebuiltVolume);
    std::printf("Relative difference:          %.3g (tolerance %g)\n", verdict.relativeDifference,
                korvathtools::kVolumeTolerance);
    if (shape) {
        // The twelve mass properties side by side, as the verdict compares them.
        const korvathtools::VerdictMassProperties mass = korvathtools::MassPropertiesOf(*shape);
        std::printf("Mass properties (centre and moments about (%.9g, %.9g, %.9g) m):\n", mass.origin[0],
                    mass.origin[1], mass.origin[2]);
        std::printf("  %-18s %-17s %-17s %-10s %s\n", "quantity", "imported", "rebuilt", "difference", "tolerance");
        for (int quantity = 0; quantity < KVMassProperties::QuantityCount; ++quantity)
            std::printf("  %-18s %-17.10g %-17.10g %-10.3g %g\n", MassPropertyName(quantity),
                        mass.imported.GetValue(quantity), mass.rebuilt.GetValue(quantity),
                        korvathtools::RelativeDifference(mass, quantity), KVMassProperties::GetTolerance(quantity));
        std::printf("Centre of mass moved by:      %.3g m\n", shape->centreShift);
        std::printf("Imported minus rebuilt:       %.3g m^3 (tolerance %.3g m^3)\n", shape->referenceOnly,
                    kernel::kShapeVolumeTolerance * shape->reference.volume);
        std::printf("Rebuilt minus imported:       %.3g m^3 (tolerance %.3g m^3)\n", shape->candidateOnly,
                    kernel::kShapeVolumeTolerance * shape->reference.volume);
    }
    std::fflush(stdout);
    if (!judged.uncompared.empty()) {
        std::fprintf(stderr, "korvath: the rebuilt part cannot be compared with the imported part: %s\n",
                     judged.uncompared.c_str());
        return kRebuiltDiffers;
    }
    if (verdict.same) return kDone;
    std::fprintf(stderr, "korvath: the rebuilt part differs from the imported part: %s\n", verdict.difference.c_str());
    return kRebuiltDiffers;
}

/// Whether a host failure is one of an operation the spent time budget kept from running.
bool CutShortByBudget(const std::string& failure) { return failure.find("the time budget") != std::string::npos; }

/// The features the host could not make and those the add-in made nothing of, listed; what
/// they would have made stays in the imported body, as a last "Imported" feature that keeps
/// the part whole.
void KeepUnmadeFeatures(hoststandin::HostController& host, const korvathtools::KorvaxFuncEntries& entry,
                        const std::wstring& title, const kernel::Shape& imported) {
    const std::vector<std::string> failures = host.CreationFailures(title);
    std::vector<std::string> unmade;
    if (const char* text = entry.unmadeFeatures(); text != nullptr)
        for (const char* at = text; *at != '\0';) {
            const char* end = std::strchr(at, '\n');
            if (end == nullptr) end = at + std::strlen(at);
            if (end > at) unmade.emplace_back(at, end);
            at = *end == '\n' ? end + 1 : end;
        }
    if (failures.empty() && unmade.empty()) return;
    const auto budgeted = static_cast<std::size_t>(std::count_if(failures.begin(), failures.end(), CutShortByBudget));
    if (failures.size() > budgeted) {
        const std::size_t refused = failures.size() - budgeted;
        std::fprintf(stderr, "korvath: %zu feature%s could not be made:\n", refused, refused == 1 ? "" : "s");
        for (const std::string& failure : failures)
            if (!CutShortByBudget(failure)) std::fprintf(stderr, "korvath:   %s\n", failure.c_str());
    }
    if (budgeted > 0)
        std::fprintf(stderr, "korvath: %zu feature%s not made: the time budget had run out\n", budgeted,
                     budgeted == 1 ? " was" : "s were");
    // The add-in names each recognised feature it made nothing of, also those it gave up on
    // before asking the host, which the host cannot list.
    if (!unmade.empty()) {
        std::fprintf(stderr, "korvath: %zu recognised feature%s not made:\n", unmade.size(),
                     unmade.size() == 1 ? " was" : "s were");
        for (const std::string& feature : unmade) std::fprintf(stderr, "korvath:   %s\n", feature.c_str());
    }
    // A feature the host refused is on both lists.
    const char* what =
        std::max(failures.size(), unmade.size()) == 1 ? "what it would have made" : "what they would have made";
    bool whole = false;
    const auto kept = host.KeepUnmadeAsImported(title, imported, &whole);
    if (!kept)
        std::fprintf(stderr, "korvath: %s cannot be kept in the imported body: %s\n", what, kept.error().message.c_str());
    else if (whole)
        std::fprintf(stderr,
                     "korvath: %s cannot be kept as pieces of the imported body: the features that make solids are "
                     "suppressed and the whole imported body follows them, as %s\n",
                     what, Utf8(*kept).c_str());
    else if (!kept->empty())
        std::fprintf(stderr, "korvath: %s stays in the imported body, as %s\n", what, Utf8(*kept).c_str());
    std::fflush(stderr);
}

/// Why the main library could not prepare the part's body, and when the host found the body
/// faulty, the fault the kernel finds in it.
std::string BodyPreparationProblem(const korvathtools::KorvaxFuncEntries& entry, const kernel::Shape& imported) {
    const char* told = entry.bodyPreparationProblem != nullptr ? entry.bodyPreparationProblem() : nullptr;
    std::string problem = told != nullptr && *told != '\0' ? told : "the main library gives no reason";
    if (const kernel::Status valid = kernel::checkValidity(imported); !valid) {
        problem += " (the kernel finds the imported solid faulty: " + valid.error().message;
        // An edge shorter than the tolerance is a feature the kernel cannot tell from a point.
        double shortest = std::numeric_limits<double>::infinity();
        for (const kernel::Shape& edge : kernel::Topology(imported).edges())
            if (const auto length = kernel::edgeLength(edge); length && *length > 0.0) shortest = std::min(shortest, *length);
        if (shortest < kernel::kLinearTolerance)
            problem += "; its shortest edge is " + Number(shortest) + " m long, below the host's modelling tolerance of " +
                       Number(kernel::kLinearTolerance) + " m";
        problem += ")";
    }
    return problem;
}

/// The default time budget of a recognize run, in seconds.
constexpr double kDefaultTimeBudget = 1200.0;
/// The share of the time budget recognition may take; creation has the rest.
constexpr double kRecognitionShare = 0.75;

/// Where the part file of the rebuilt part goes, checked as the other outputs are; nullopt
/// (with the message said) when it cannot go there.
std::optional<std::string> CheckPartFileOutput(const std::filesystem::path& part, const std::filesystem::path& partFile,
                                               const std::vector<std::string>& otherTargets) {
    std::string name = partFile.filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string problem;
    std::optional<std::string> target;
    if (name.size() <= 7 || name.compare(name.size() - 7, 7, ".zqtprt") != 0) {
        problem = "its name does not end in .zqtprt";
    } else {
        target = korvathtools::OutputTarget(part, partFile, problem);
        if (target && std::find(otherTargets.begin(), otherTargets.end(), *target) != otherTargets.end()) {
            problem = "it is another output of the run";
            target.reset();
        }
    }
    if (!target) std::fprintf(stderr, "korvath: cannot write the part file to %s: %s\n", partFile.c_str(), problem.c_str());
    return target;
}

int RunRecognize(const std::filesystem::path& part, std::optional<std::filesystem::path> output,
                 const std::optional<std::filesystem::path>& faceMap, bool diagnose, int recognitionFlags,
                 std::chrono::steady_clock::time_point started, double budgetSeconds,
                 const std::optional<std::filesystem::path>& partFile, kernel::StartedStepRead* partRead) {
    int unreadable = kPartUnreadable;
    // The suppression's word on the blends it leaves in the body, kept for the diagnosis.
    std::optional<enginestandin::BlendSuppressionRecord> blendRecord;
    if (diagnose) blendRecord.emplace();
    std::optional<CheckedPart> imported = CheckPart(part, unreadable, partRead);
    if (!imported) return unreadable;
    const double importedVolume = imported->volume;
    const kernel::Shape importedSolid = imported->solids.front();
    if (!output) output = part.parent_path() / (part.stem().string() + "-rebuilt.step");
    const std::optional<std::string> target = CheckOutput(part, *output);
    if (!target) return kOutputUnwritable;
    if (faceMap) {
        std::string problem;
        const std::optional<std::string> mapTarget = korvathtools::OutputTarget(part, *faceMap, problem);
        if (!mapTarget) {
            std::fprintf(stderr, "korvath: cannot write the face map to %s: %s\n", faceMap->c_str(), problem.c_str());
            return kOutputUnwritable;
        }
        if (*mapTarget == *target) {
            std::fprintf(stderr, "korvath: cannot write the face map to %s: it is the rebuilt part's output\n",
                         faceMap->c_str());
            return kOutputUnwritable;
        }
    }
    std::optional<std::string> partFileTarget;
    if (partFile) {
        std::vector<std::string> others{*target};
        if (faceMap) {
            std::string ignored;
            if (auto mapTarget = korvathtools::OutputTarget(part, *faceMap, ignored)) others.push_back(*mapTarget);
        }
        partFileTarget = CheckPartFileOutput(part, *partFile, others);
        if (!partFileTarget) return kOutputUnwritable;
    }

    hoststandin::HostController host;
    const korvathtools::AddInEnvironment environment;
    korvathtools::KorvaxFuncEntries entry;
    // A feature the host cannot make is passed over and the creation passes go on; what it
    // would have made stays in the imported body.
    ::setenv("KV_CONTINUE_ON_ERROR", "on", 1);
    if (const int failed = LoadMainLibrary(entry)) return failed;

    // Long runs tell how far they got, at most once a second.
    entry.setProgressHook(&Progress, 1.0);
    Progress("starting the add-in");
    IZanthec* application = host.Application();
    application->AddRef();  // the loader's reference, which InitializeApp releases
    if (!entry.initializeApp(application, kLoaderCookie)) {
        std::fprintf(stderr, "korvath: the add-in did not start\n");
        return kStartUpFailed;
    }
    korvathtools::RegisterHostNotifications(host, entry);

    int result = kDone;
    auto fail = [&](int code, const std::string& message) {
        std::fprintf(stderr, "korvath: %s\n", message.c_str());
        result = code;
    };
    Progress(("opening " + part.filename().string()).c_str());
    // The solids read when the part was checked: the file is read once.
    const auto opened = host.OpenPartFromSolids(std::move(imported->solids), part, imported->names, imported->unit);
    if (!opened) {
        fail(ReadErrorExitCode(opened.error()), "cannot open the part " + part.string() + ": " + opened.error().message);
    } else {
        const std::wstring importedTitle = korvathtools::TitleOf(*opened);
        // The imported part's side of the comparison is measured on a copy: where that takes
        // seconds (freeform faces) while the part is recognised and rebuilt, else while what
        // was written is read back; what cannot be prepared ahead is measured when the two are
        // compared.
        std::optional<kernel::PreparedReference> reference;
        if (kernel::measuredAdaptively(importedSolid))
            if (auto prepared = kernel::PreparedReference::prepareApart(importedSolid)) reference = std::move(*prepared);
        // Recognition on open is not asked for: the API does the recognition.
        entry.onDocumentOpen(importedTitle.c_str(), true, false);

        // The rebuilt part written, read back and judged; the face map written when asked for.
        auto writeRebuild = [&](IModelDoc* rebuilt, const std::wstring& rebuiltTitle) {
            Progress(("writing " + output->string()).c_str());
            VARIANT_BOOL saved = VARIANT_FALSE;
            if (rebuilt) rebuilt->SaveAs(CComBSTR(winplatform::ToWindowsPath(*target).c_str()), &saved);
            std::string why;
            if (saved == VARIANT_FALSE) {
                why = rebuilt ? host.LastSaveFailure(rebuiltTitle) : "the host has no rebuilt document";
                fail(kOutputUnwritable, "cannot write the rebuilt part to " + output->string() +
                                            (why.empty() ? std::string() : ": " + why));
                return;
            }
            if (!reference)
                if (auto prepared = kernel::PreparedReference::prepare(importedSolid)) reference = std::move(*prepared);
            // The read-back and the comparison touch only the text written, their own solids and
            // the imported solid's copy, so they run in a thread of their own while the host
            // works out the face map; what both found is told in the order it always was. The
            // part file's save replays the history in the host, so it waits for them.
            struct ReadBack {
                std::optional<RebuildJudgement> judged;
                std::string why;
            };
            auto beside = std::make_shared<kernel::detail::KernelThreadBeside>();
            auto readBack = std::async(std::launch::async, [&, beside, text = host.LastSavedText(rebuiltTitle)]() mutable {
                ReadBack back;
                if (const auto measured = ReadWrittenRebuild(text, *output, back.why))
                    back.judged = JudgeWrittenRebuild(importedVolume, importedSolid, *measured,
                                                      reference ? &*reference : nullptr);
                beside.reset();
                return back;
            });
            beside.reset();
            const auto tellReadBack = [&]() {
                const ReadBack back = readBack.get();
                if (back.judged) {
                    result = TellJudgement(*back.judged);
                    std::printf("Rebuilt part written to %s\n", output->c_str());
                } else {
                    std::printf("Rebuilt part written to %s\n", output->c_str());
                    fail(kRebuiltDiffers, "the rebuilt part cannot be read back to compare it: " + back.why);
                }
                reference.reset();  // its thread ends before anything else runs
                std::fflush(stdout);
            };
            std::string mapFailure;
            korvathtools::FaceComparison compared;
            bool mapped = false;
            if (!partFileTarget) {
                if (faceMap || diagnose)
                    mapped = korvathtools::MapFaces(host, importedTitle, rebuiltTitle, mapFailure, &compared);
                tellReadBack();
            } else {
                tellReadBack();
                VARIANT_BOOL kept = VARIANT_FALSE;
                rebuilt->SaveAs(CComBSTR(winplatform::ToWindowsPath(*partFileTarget).c_str()), &kept);
                if (kept != VARIANT_FALSE)
                    std::printf("Part file written to %s\n", partFile->c_str());
                else if (result == kDone)
                    fail(kOutputUnwritable, "cannot write the part file to " + partFile->string() + ": " +
                                                host.LastSaveFailure(rebuiltTitle));
                else
                    std::fprintf(stderr, "korvath: cannot write the part file to %s: %s\n", partFile->c_str(),
                                 host.LastSaveFailure(rebuiltTitle).c_str());
                std::fflush(stdout);
                if (faceMap || diagnose)
                    mapped = korvathtools::MapFaces(host, importedTitle, rebuiltTitle, mapFailure, &compared);
            }
            if (faceMap) {
                if (mapped) {
                    // The body comparison behind the map, with its figures. Its tolerances are
                    // the face map's, far finer than the shape's: a chamfer made again from its
                    // measured sizes may tilt by less than the shape's tolerance and still match
                    // no face, so what it finds is told, and the shape's verdict stands.
                    std::printf("Faces of the imported part:   %d (pairs of like faces %d, of modified faces %d; "
                                "matching nothing %d, %.3g m^2)\n",
                                compared.importedFaces, compared.same, compared.modified, compared.onlyImported,
                                compared.onlyImportedArea);
                    std::printf("Faces of the rebuilt part matching nothing: %d (%.3g m^2; tolerance %.3g m^2)\n",
                                compared.onlyRebuilt, compared.onlyRebuiltArea,
                                kernel::kShapeAreaTolerance * compared.importedArea);
                    const std::string differs = korvathtools::DescribeFaceDifferences(compared);
                    if (!differs.empty()) std::printf("Face comparison: %s\n", differs.c_str());
                    std::fflush(stdout);
                }
                if (mapped && korvathtools::WriteFaceMap(host, importedTitle, rebuiltTitle, *faceMap, mapFailure))
                    std::printf("Face map written to %s\n", faceMap->c_str());
                else if (result == kDone)
                    fail(kOutputUnwritable, "cannot write the face map: " + mapFailure);
            }
            if (diagnose) {
                // Told, never judged: the diagnosis changes neither the part nor the exit code.
                std::vector<korvathtools::FaceDiagnosis> left;
                std::string why = mapFailure;
                if (mapped && korvathtools::DiagnoseImportedFaces(host, importedTitle, rebuiltTitle, left, why))
                    std::printf("%s", korvathtools::DescribeDiagnosis(left, compared.importedFaces).c_str());
                else
                    std::fprintf(stderr, "korvath: the faces left in the imported body cannot be diagnosed: %s\n",
                                 why.c_str());
                std::fflush(stdout);
            }
        };

        const auto within = [&](double share) {
            return started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(share * budgetSeconds));
        };
        // Preparing the body and recognition have the first part of the budget, so that what
        // they found can still be made in the rest.
        const auto recognitionDeadline = within(kRecognitionShare);
        Progress("preparing the part's body");
        const short advanced = (recognitionFlags & korvathtools::kRecognizeHolesFlag) != 0
                                   ? static_cast<short>(korvathtools::kAdvancedFlags | korvathtools::kWizardHolesAdvancedFlag)
                                   : korvathtools::kAdvancedFlags;
        bool prepared = false;
        {
            const kernel::OperationBudget budget(recognitionDeadline);
            prepared = korvathtools::PrepareApiDocument(entry, advanced);
        }
        if (!prepared) {
            // Nothing can be recognised, but the part can still be written back whole: its
            // imported body is the one feature of its history.
            if (kernel::OperationBudget::cutShort() > 0 || std::chrono::steady_clock::now() >= recognitionDeadline)
                std::fprintf(stderr,
                             "korvath: the time budget of %g s ran out while recognising (preparing the part's body): "
                             "nothing is found, the part stays in the imported body\n",
                             budgetSeconds);
            std::fprintf(stderr,
                         "korvath: the part's body cannot be prepared for recognition: %s; nothing is recognised, "
                         "the part is written back as it was imported, as one imported feature\n",
                         BodyPreparationProblem(entry, importedSolid).c_str());
            PrintHistory(host, importedTitle);
            writeRebuild(*opened, importedTitle);
        } else {
            entry.setPerformanceOptions(0);
            Progress("recognising features");
            int recognised = 0;
            {
                const kernel::OperationBudget budget(recognitionDeadline);
                recognised = entry.recognizeFeatureAutomatic(recognitionFlags);
            }
            const unsigned long cutShortRecognising = kernel::OperationBudget::cutShort();
            if (cutShortRecognising > 0 || std::chrono::steady_clock::now() >= recognitionDeadline)
                std::fprintf(stderr,
                             "korvath: the time budget of %g s ran out while recognising: the features found by then "
                             "are rebuilt, the rest of the part stays in the imported body\n",
                             budgetSeconds);
            if (const unsigned long stopped = kernel::operationsStopped())
                std::fprintf(stderr,
                             "korvath: %lu modelling operation%s of the kernel crashed or ran past the time limit of %g s "
                             "(less for face merging) and %s stopped; %s counted as failed\n",
                             stopped, stopped == 1 ? "" : "s", kernel::operationTimeLimit(), stopped == 1 ? "was" : "were",
                             stopped == 1 ? "it" : "they");
            std::printf("Recognised %d feature list entr%s in %s\n", recognised, recognised == 1 ? "y" : "ies",
                        part.filename().c_str());
            Progress("rebuilding the part");
            int created = 0;
            const auto deadline = within(1.0);
            {
                const kernel::OperationBudget budget(deadline);
                created = entry.createFeatures(korvathtools::kCreationFlags);
            }
            if (kernel::OperationBudget::cutShort() > cutShortRecognising)
                std::fprintf(stderr,
                             "korvath: the time budget of %g s ran out while rebuilding: the features not made by "
                             "then stay in the imported body\n",
                             budgetSeconds);
            CComPtr<IModelDoc> rebuilt = host.ActiveDocument();
            const std::wstring rebuiltTitle = rebuilt ? korvathtools::TitleOf(rebuilt) : importedTitle;
            if (created != 0) KeepUnmadeFeatures(host, entry, rebuiltTitle, importedSolid);
            PrintHistory(host, rebuiltTitle);
            if (created == 0) {
                // Nothing is written: an earlier output stays as it was.
                const std::string why = host.LastCreationFailure(rebuiltTitle);
                fail(kRecognitionFailed, "the rebuild failed" + (why.empty() ? std::string() : ": " + why) +
                                             "; nothing is written to " + output->string());
            } else {
                writeRebuild(rebuilt, rebuiltTitle);
            }
        }
    }

    Progress("shutting the add-in down");
    entry.unInitializeApp();
    return result;
}

}  // namespace

/// The program's entry point, which the launcher (tools/KorvathLauncher.cpp) calls once it has
/// loaded this library.
extern "C" __attribute__((visibility("default"))) int KorvathProgramMain(int argc, char** argv,
                                                                          korvathtools::ProgramStart* start) {
    const auto started = start->started;
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        Usage(stdout);
        return kDone;
    }
    if (argc >= 2 && korvathtools::IsCopyVerb(argv[1])) {
        const int copied = korvathtools::RunCopyVerb(argc, argv);
        if (copied >= 0) return copied;
        Usage(stderr);
        return kUsage;
    }
    if (argc >= 2 && std::strcmp(argv[1], "edit") == 0) {
        const int edited = korvathtools::RunEditVerb(argc, argv);
        if (edited >= 0) return edited;
        Usage(stderr);
        return kUsage;
    }
    if (argc >= 2 && std::strcmp(argv[1], "start") == 0) {
        int next = 2;
        const bool regression = next < argc && std::strcmp(argv[next], "--regression") == 0;
        if (regression) ++next;
        std::optional<std::filesystem::path> part;
        if (next < argc) part = std::filesystem::path(argv[next++]);
        if (next == argc) return RunStart(part, regression);
    }
    if (argc == 3 && std::strcmp(argv[1], "recognize") == 0 &&
        (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0)) {
        Usage(stdout);
        return kDone;
    }
    if (argc >= 3 && std::strcmp(argv[1], "recognize") == 0) {
        std::optional<std::filesystem::path> output;
        std::optional<std::filesystem::path> faceMap;
        std::optional<std::filesystem::path> partFile;
        bool diagnose = false;
        bool understood = true;
        // Holes come back as hole-wizard holes unless the caller asks for cut extrudes.
        int flags = korvathtools::kRecognitionFlags | korvathtools::kRecognizeHolesFlag;
        bool holesChosen = false;
        std::optional<double> budget;
        for (int next = 3; next < argc && understood; next += 2) {
            const bool hasValue = next + 1 < argc;
            if (std::strcmp(argv[next], "--ribs") == 0 && (flags & korvathtools::kRecognizeRibsFlag) == 0) {
                flags |= korvathtools::kRecognizeRibsFlag;
                --next;
            } else if ((std::strcmp(argv[next], "--holes") == 0 || std::strcmp(argv[next], "--no-holes") == 0) &&
                       !holesChosen) {
                holesChosen = true;
                if (std::strcmp(argv[next], "--no-holes") == 0) flags &= ~korvathtools::kRecognizeHolesFlag;
                --next;
            } else if (std::strcmp(argv[next], "--diagnose") == 0 && !diagnose) {
                diagnose = true;
                --next;
            } else if (std::strcmp(argv[next], "--revolves") == 0 && (flags & korvathtools::kRecogniseRevolvesFlag) == 0) {
                flags |= korvathtools::kRecogniseRevolvesFlag;
                --next;  // a switch without a value
            } else if (hasValue && std::strcmp(argv[next], "--time-budget") == 0 && !budget) {
                char* end = nullptr;
                const double seconds = std::strtod(argv[next + 1], &end);
                if (end == argv[next + 1] || *end != '\0' || !std::isfinite(seconds) || !(seconds > 0.0) ||
                    seconds > 1e7)
                    understood = false;
                else
                    budget = seconds;
            } else if (hasValue && std::strcmp(argv[next], "-o") == 0 && !output) {
                output = std::filesystem::path(argv[next + 1]);
            } else if (hasValue && std::strcmp(argv[next], "--face-map") == 0 && !faceMap) {
                faceMap = std::filesystem::path(argv[next + 1]);
            } else if (hasValue && std::strcmp(argv[next], "--part") == 0 && !partFile) {
                partFile = std::filesystem::path(argv[next + 1]);
            } else {
                understood = false;
            }
        }
        if (understood) {
            const double seconds = budget.value_or(kDefaultTimeBudget);
            return RunRecognize(std::filesystem::path(argv[2]), output, faceMap, diagnose, flags, started, seconds, partFile,
                                start->read);
        }
    }
    Usage(stderr);
    return kUsage;
}
