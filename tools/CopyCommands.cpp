// The copy verbs of the korvath program, run by the copy add-in the way the host loads it.
#include "tools/CopyCommands.h"

#include "copyaddin/ITraxel.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostController.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IZanthec.h"
#include "platform/windows/Interaction.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/Paths.h"
#include "platform/windows/TextConversion.h"
#include "tools/FileChecks.h"
#include "tools/KorvaxFuncLoader.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvathtools {

namespace {

// The exit codes the copy verbs share with the rest of the program.
constexpr int kDone = 0;
constexpr int kUsage = 1;
// Used both when the check before the run finds a problem with an input and when the host later
// fails to open it.
constexpr int kPartUnreadable = 2;
constexpr int kLibraryMissing = 3;
constexpr int kEntryPointMissing = 4;
constexpr int kStartUpFailed = 5;
constexpr int kOutputUnwritable = 7;
// Returned when a named feature is not found in the source or cannot be selected.
constexpr int kPartRefused = 9;

/// One copy verb as the command line gives it.
struct CopyRequest {
    std::string verb;
    std::filesystem::path source;          ///< the part file (the XML file for import-xml)
    std::vector<std::string> features;     ///< copy, cut, export: the features to take
    std::optional<std::filesystem::path> into;
    std::optional<std::filesystem::path> output;
    std::optional<std::filesystem::path> step;
    std::optional<std::filesystem::path> sourceOutput;  ///< cut: the source after the cut
};

// These two tests decide which arguments ParseRequest demands: copy and cut need features and a
// target, export only features, merge only a target, and import-xml neither. A new verb has to be
// placed in both.
bool TakesFeatures(const std::string& verb) { return verb == "copy" || verb == "cut" || verb == "export"; }
bool TakesTarget(const std::string& verb) { return verb == "copy" || verb == "cut" || verb == "merge"; }

/// The request, or nullopt when the arguments do not make one.
std::optional<CopyRequest> ParseRequest(int argc, char** argv) {
    CopyRequest request;
    request.verb = argv[1];
    int next = 2;
    // The source comes straight after the verb; a leading dash there means that an option stands
    // in its place.
    if (next >= argc || argv[next][0] == '-') return std::nullopt;
    request.source = argv[next++];
    while (next < argc && argv[next][0] != '-') request.features.emplace_back(argv[next++]);
    // Only options may follow now. In "copy A.zqtprt F1 F2 --into B.zqtprt -o C.zqtprt" the
    // features are F1 and F2; a feature named after the first option would be taken for an unknown
    // option and refused.
    while (next < argc) {
        // Every option takes one value, so an option at the very end makes no request.
        if (next + 1 >= argc) return std::nullopt;
        const std::string option = argv[next];
        std::optional<std::filesystem::path>* slot = nullptr;
        if (option == "-o") slot = &request.output;
        else if (option == "--step") slot = &request.step;
        else if (option == "--into" && TakesTarget(request.verb)) slot = &request.into;
        else if (option == "--source-out" && request.verb == "cut") slot = &request.sourceOutput;
        // The slot stays null for an unknown option and for one this verb does not take, such as
        // --source-out with copy. A slot that is already filled means that the option was given
        // twice.
        if (slot == nullptr || *slot) return std::nullopt;
        *slot = std::filesystem::path(argv[next + 1]);
        next += 2;
    }
    if (!request.output) return std::nullopt;
    // Refuses both mismatches at once: a verb that takes features but got none (true == true), and
    // one that takes none but got some (false == false).
    if (TakesFeatures(request.verb) == request.features.empty()) return std::nullopt;
    // A target must be given exactly when the verb takes one, which lets RunVerb read into without
    // testing it.
    if (TakesTarget(request.verb) != request.into.has_value()) return std::nullopt;
    return request;
}

// Made absolute first, so that a relative path is resolved against the program's working directory
// before it is handed on in Windows form.
std::wstring WindowsPath(const std::filesystem::path& path) {
    return winplatform::ToWindowsPath(std::filesystem::absolute(path).string());
}

std::string Narrow(const std::wstring& text) { return winplatform::WideToUtf8(text); }

/// The copy add-in loaded from the program's folder and started in the host, with its
/// automation interface; the library is freed when the object ends.
class LoadedAddIn {
public:
    // Does not throw for a failed load or start but records an exit code and returns early. The
    // caller has to test Failure() first, because Traxel(), OpenXml and LastFailure rely on
    // pointers that may still be null.
    explicit LoadedAddIn(IZanthec* host) {
        const std::wstring path = ProgramFolder() + L"Traxel.dll";
        m_module = LoadLibraryW(path.c_str());
        if (m_module == nullptr) {
            std::fprintf(stderr, "korvath: cannot load the copy add-in %s\n", Narrow(path).c_str());
            m_failure = kLibraryMissing;
            return;
        }
        // GetProcAddress knows nothing of signatures, so each cast must match what the library
        // exports under that name.
        auto init = reinterpret_cast<int (*)(IZanthec*)>(GetProcAddress(m_module, "InitUserDLL3"));
        auto object = reinterpret_cast<LONG (*)(IDispatch**)>(GetProcAddress(m_module, "GetAddInObject"));
        m_openXml = reinterpret_cast<void (*)(const wchar_t*, int)>(GetProcAddress(m_module, "OpenXML"));
        m_lastFailure = reinterpret_cast<int (*)(wchar_t*, int)>(GetProcAddress(m_module, "GetLastFailureText"));
        // All four are tested before the first is called, so a library that lacks one of them is
        // never started.
        if (init == nullptr || object == nullptr || m_openXml == nullptr || m_lastFailure == nullptr) {
            std::fprintf(stderr, "korvath: the copy add-in lacks its entry points\n");
            m_failure = kEntryPointMissing;
            return;
        }
        CComPtr<IDispatch> dispatch;
        // The steps depend on each other and stop at the first that fails: init reports success
        // with 1, the object call with 0, and only then is the interface queried. The local
        // dispatch pointer lets go of its reference at the end of the constructor, while m_traxel
        // keeps its own.
        if (init(host) != 1 || object(&dispatch) != 0 || !dispatch || dispatch->QueryInterface(&m_traxel) != S_OK) {
            std::fprintf(stderr, "korvath: the copy add-in did not start\n");
            m_failure = kStartUpFailed;
        }
    }
    ~LoadedAddIn() {
        // Has to come before FreeLibrary, since the object's code lies in the library. Left to the
        // member's own destructor, the release would run after the library was gone.
        m_traxel.Release();
        if (m_module != nullptr) FreeLibrary(m_module);
    }
    // A copy would free the same library a second time.
    LoadedAddIn(const LoadedAddIn&) = delete;
    LoadedAddIn& operator=(const LoadedAddIn&) = delete;

    int Failure() const { return m_failure; }
    ITraxel* Traxel() const { return m_traxel; }
    void OpenXml(const std::wstring& argument) const { m_openXml(argument.c_str(), 0); }
    std::wstring LastFailure() const {
        // The first call, without a buffer, only asks for the length; the second fills in the
        // text. A length of 5 gives a buffer of 6 characters, with room for the terminator, which
        // is then cut back to 5.
        const int length = m_lastFailure(nullptr, 0);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        m_lastFailure(text.data(), length + 1);
        text.resize(static_cast<std::size_t>(length));
        return text;
    }

private:
    HMODULE m_module = nullptr;
    CComPtr<ITraxel> m_traxel;
    // This pointer and the next lead into the library and are valid only while m_module is loaded.
    void (*m_openXml)(const wchar_t*, int) = nullptr;
    int (*m_lastFailure)(wchar_t*, int) = nullptr;
    int m_failure = kDone;
};

/// Runs one request; its exit code.
class CopyRun {
public:
    explicit CopyRun(const CopyRequest& request) : m_request(request) {}

    int Run() {
        // The files are checked before the add-in is loaded, so a mistyped path costs nothing and
        // changes nothing.
        if (const int refused = CheckFiles()) return refused;
        // Messages of the add-in are not shown: the program says what went wrong itself.
        winplatform::SetInteractionMode(winplatform::InteractionMode::Scripted);
        LoadedAddIn addIn(m_host.Application());
        if (addIn.Failure() != kDone) return addIn.Failure();
        const int result = RunVerb(addIn);
        // The documents are let go while the add-in is still loaded: addIn is local and frees its
        // library on return, whereas these members would otherwise hold on until the CopyRun
        // itself ends.
        m_source.Release();
        m_result.Release();
        return result;
    }

private:
    /// The inputs readable and every output allowed, before anything runs.
    int CheckFiles() {
        // The target counts as an input too, so each output is tested against both files: a cut
        // with all three outputs makes six checks.
        std::vector<std::filesystem::path> inputs{m_request.source};
        if (m_request.into) inputs.push_back(*m_request.into);
        for (const auto& input : inputs)
            if (const auto problem = PartFileProblem(input)) {
                std::fprintf(stderr, "korvath: cannot open %s: %s\n", input.c_str(), problem->c_str());
                return kPartUnreadable;
            }
        for (const auto* output : {&m_request.output, &m_request.step, &m_request.sourceOutput}) {
            // An output that was not asked for has nothing to check.
            if (!*output) continue;
            for (const auto& input : inputs) {
                std::string problem;
                if (!OutputTarget(input, **output, problem)) {
                    std::fprintf(stderr, "korvath: cannot write %s: %s\n", (*output)->c_str(), problem.c_str());
                    return kOutputUnwritable;
                }
            }
        }
        return kDone;
    }

    /// Opens a part file as the active document.
    CComPtr<IModelDoc> Open(const std::filesystem::path& file, int& failure) {
        CComPtr<IModelDoc> document;
        LONG error = 0;
        if (m_host.Application()->OpenDocument(CComBSTR(WindowsPath(file).c_str()), hostapi::kDocumentPart, 1, &error,
                                               &document) != S_OK ||
            !document) {
            std::fprintf(stderr, "korvath: cannot open %s: %s\n", file.c_str(), m_host.LastOpenFailure().c_str());
            // Set only on failure; on success the caller's value stays as it was. An S_OK that
            // comes without a document is treated as a failure too.
            failure = kPartUnreadable;
            document.Release();
        }
        return document;
    }

    /// Selects the request's features of the source, in their order.
    int SelectFeatures() {
        // The add-in works on the selection, so anything selected earlier would be taken along
        // with the named features.
        m_source->ClearSelection(hostapi::kClearWholeSelection);
        for (const std::string& name : m_request.features) {
            CComPtr<IFeature> feature;
            const std::wstring wide = winplatform::Utf8ToWide(name);
            m_source->GetFeatureByName(CComBSTR(wide.c_str()), &feature);
            // A name that finds nothing leaves no entity here and is caught by the same test as a
            // feature that refuses to be selected.
            CComQIPtr<IEntity> entity(feature);
            VARIANT_BOOL selected = VARIANT_FALSE;
            // VARIANT_TRUE adds to the selection instead of replacing it, so the features gather
            // in the order of the command line. The call's result and the flag must both confirm
            // it.
            if (!entity || entity->Select(VARIANT_TRUE, 0, &selected) != S_OK || selected == VARIANT_FALSE) {
                std::fprintf(stderr, "korvath: %s has no feature named %s\n", m_request.source.c_str(), name.c_str());
                return kPartRefused;
            }
        }
        return kDone;
    }

    // Prints what was tried, with the add-in's own reason after a colon when it has one, and gives
    // back the exit code so that callers can return it directly.
    int Failed(const LoadedAddIn& addIn, const char* what) {
        const std::wstring why = addIn.LastFailure();
        std::fprintf(stderr, "korvath: the copy add-in could not %s%s%s\n", what, why.empty() ? "" : ": ",
                     Narrow(why).c_str());
        return kCopyFailed;
    }

    // Each verb leaves the part to be written in m_result and ends in Write; any failure returns
    // before that, so no output exists yet. m_source is filled only for copy, cut and export. The
    // add-in's answers differ in meaning: 0 is success for merge, export, cut and copy, but 1 is
    // success for Paste.
    int RunVerb(const LoadedAddIn& addIn) {
        ITraxel* traxel = addIn.Traxel();
        const std::string& verb = m_request.verb;
        int failure = kDone;
        VARIANT_BOOL answer = 0;
        if (verb == "import-xml") {
            addIn.OpenXml(WindowsPath(m_request.source));
            // OpenXml returns nothing, so a failure text that is not empty is the only sign that
            // the import went wrong.
            if (!addIn.LastFailure().empty()) return Failed(addIn, "import the XML file");
            // The imported part is not handed over by the call; it is picked up as the host's
            // active document, and Write handles the case that there is none.
            m_result = m_host.ActiveDocument();
            return Write();
        }
        if (verb == "merge") {
            m_result = Open(*m_request.into, failure);
            if (!m_result) return failure;
            // MergeDocuments takes no file argument, so the source's path is queued with the host
            // beforehand as the answer to an open-file question. Queued after the call, it would
            // come too late.
            m_host.QueueOpenFileAnswer(std::filesystem::absolute(m_request.source));
            traxel->MergeDocuments(&answer);
            if (answer != 0) return Failed(addIn, "merge the part file");
            return Write();
        }
        m_source = Open(m_request.source, failure);
        if (!m_source) return failure;
        // The selection must stand before export, cut or copy is called, as none of them is told
        // the feature names.
        if (const int refused = SelectFeatures()) return refused;
        if (verb == "export") {
            traxel->ExportSelectedFeatures(0, &answer);
            if (answer != 0) return Failed(addIn, "export the features");
            m_result = m_host.ActiveDocument();
            return Write();
        }
        if (verb == "cut")
            traxel->CutSelectedFeatures(0, &answer);
        else
            traxel->CopySelectedFeatures(0, &answer);
        if (answer != 0) return Failed(addIn, verb == "cut" ? "cut the features" : "copy the features");
        // The target is opened only after the features are captured, because opening makes it the
        // active document. Opened earlier, it would take the source's place before the add-in had
        // read the selection.
        m_result = Open(*m_request.into, failure);
        if (!m_result) return failure;
        traxel->Paste(&answer);
        // Any answer other than 1 counts as a failure here, 0 included, unlike the tests above.
        if (answer != 1) return Failed(addIn, "paste the features");
        return Write();
    }

    /// Saves the document to the file; false, after the reason is printed, when it is not.
    bool Save(IModelDoc* document, const std::filesystem::path& file) {
        // Starts as false and alone decides the outcome, so a SaveAs that fails without touching
        // it is reported as not saved.
        VARIANT_BOOL saved = VARIANT_FALSE;
        document->SaveAs(CComBSTR(WindowsPath(file).c_str()), &saved);
        if (saved != VARIANT_FALSE) return true;
        std::fprintf(stderr, "korvath: cannot write %s: %s\n", file.c_str(), m_host.LastSaveFailure(TitleOf(document)).c_str());
        return false;
    }

    // Saves the part first, then the STEP file, then the source after a cut, and prints about each
    // only once it is saved. The first failure ends it, and files saved before that stay on disk.
    int Write() {
        // Can happen after export and import-xml, which take whatever document is active.
        if (!m_result) {
            std::fprintf(stderr, "korvath: the copy add-in left no part to write\n");
            return kCopyFailed;
        }
        if (!Save(m_result, *m_request.output)) return kOutputUnwritable;
        std::printf("Features of %s:\n%s", m_request.output->c_str(), Narrow(m_host.DescribeHistory(TitleOf(m_result))).c_str());
        std::printf("Part file written to %s\n", m_request.output->c_str());
        if (m_request.step) {
            if (!Save(m_result, *m_request.step)) return kOutputUnwritable;
            std::printf("Solid written to %s\n", m_request.step->c_str());
        }
        // ParseRequest accepts this output for cut alone, where m_source is the document the
        // features were cut from.
        if (m_request.sourceOutput && m_source) {
            if (!Save(m_source, *m_request.sourceOutput)) return kOutputUnwritable;
            std::printf("Features of %s:\n%s", m_request.sourceOutput->c_str(),
                        Narrow(m_host.DescribeHistory(TitleOf(m_source))).c_str());
            std::printf("Part file written to %s\n", m_request.sourceOutput->c_str());
        }
        std::fflush(stdout);
        return kDone;
    }

    // Only a reference: the request has to outlive the run, as it does in RunCopyVerb.
    const CopyRequest& m_request;
    // Declared before the documents, so it is destroyed after them; members go in reverse order.
    hoststandin::HostController m_host;
    CComPtr<IModelDoc> m_source;
    CComPtr<IModelDoc> m_result;
};

}  // namespace

// Compares exactly, case included. The names must stay the same as those tested in RunVerb,
// TakesFeatures and TakesTarget.
bool IsCopyVerb(const char* verb) {
    for (const char* known : {"copy", "cut", "export", "merge", "import-xml"})
        if (std::strcmp(verb, known) == 0) return true;
    return false;
}

void CopyVerbsUsage(std::FILE* out) {
    std::fputs(
        "       korvath copy SOURCE.zqtprt FEATURE... --into TARGET.zqtprt -o OUT.zqtprt [--step FILE]\n"
        "       korvath cut SOURCE.zqtprt FEATURE... --into TARGET.zqtprt -o OUT.zqtprt\n"
        "                 [--source-out CUT.zqtprt] [--step FILE]\n"
        "       korvath export SOURCE.zqtprt FEATURE... -o OUT.zqtprt [--step FILE]\n"
        "       korvath merge SOURCE.zqtprt --into TARGET.zqtprt -o OUT.zqtprt [--step FILE]\n"
        "       korvath import-xml FEATURES.xml -o OUT.zqtprt [--step FILE]\n",
        out);
}

// The text spells out exit code 11, the value of kCopyFailed, so the two must be changed together.
void CopyVerbsDescription(std::FILE* out) {
    std::fputs(
        "copy, cut, export, merge, import-xml\n"
        "           run the copy add-in Traxel (loaded from the program's folder, as the host\n"
        "           loads it) on part files (.zqtprt). copy captures the named features of\n"
        "           SOURCE, in the order given, and pastes them into TARGET; cut does the same\n"
        "           and deletes them from SOURCE (written with --source-out), only when every\n"
        "           one of them could be captured; export pastes them into a new part; merge\n"
        "           pastes every feature of SOURCE into TARGET; import-xml builds the planes,\n"
        "           axes and sketches of an XML feature file in a new part, refusing a file that\n"
        "           cannot be read or holds a value it cannot read (named with its line) before\n"
        "           any part is made. The resulting part is written to OUT.zqtprt, with --step\n"
        "           its solid to FILE as STEP, and its feature history is printed. The add-in\n"
        "           copies reference planes, reference axes, 2-D and 3-D sketches, extrudes,\n"
        "           revolves, fillets (variable ones too), chamfers, drafts, deleted faces,\n"
        "           shells, ribs, thickens, sweeps, lofts that start a part, imported bodies,\n"
        "           the conversion to sheet metal, edge flanges, hems and miter flanges; a\n"
        "           feature of another kind (or one of these made in a way the add-in does not\n"
        "           copy) stops the verb (exit code 11), with the feature named, before anything\n"
        "           is written. SOURCE and TARGET are only read.\n",
        out);
}

// Call it only with a verb that IsCopyVerb accepts: ParseRequest reads argv[1] without testing it,
// and RunVerb treats any name it does not single out as copy.
int RunCopyVerb(int argc, char** argv) {
    const std::optional<CopyRequest> request = ParseRequest(argc, argv);
    if (!request) return -1;
    CopyRun run(*request);
    return run.Run();
}

}  // namespace korvathtools
