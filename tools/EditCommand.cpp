// The edit verb: the main library started through its entry points in the host stand-in, the
// part file opened, its faces selected, and the host's feature-edit notification sent.
#include "tools/EditCommand.h"

#include "core/KorvaxFuncEntryPoints.h"
#include "platform/com/CComBSTR.h"
#include "platform/com/CComPtr.h"
#include "platform/host/HostConstants.h"
#include "platform/host/HostController.h"
#include "platform/host/IBody2.h"
#include "platform/host/IEntity.h"
#include "platform/host/IFace2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IZanthec.h"
#include "platform/host/LoaderMacroReplay.h"
#include "platform/com/SafeArray.h"
#include "platform/windows/LibraryLoader.h"
#include "platform/windows/Paths.h"
#include "platform/windows/TextConversion.h"
#include "tools/FileChecks.h"
#include "tools/KorvaxFuncLoader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvathtools {

namespace {

// Parses a part file, face indices and an output path, then performs one feature edit through the
// main library's exported functions. Run checks the files, loads and initializes the library,
// opens the part, selects the faces, sends the edit notification and saves the part only if the
// edit was made. Once the library has started, failures are kept in a result code instead of
// returning at once, so that the shutdown at the end runs on every such path. That shutdown has a
// fixed order: documents and faces, then the add-in, then its notification, then the library.
constexpr int kDone = 0;
constexpr int kPartUnreadable = 2;
constexpr int kLibraryMissing = 3;
constexpr int kEntryPointMissing = 4;
constexpr int kStartUpFailed = 5;
constexpr int kOutputUnwritable = 7;
constexpr int kLoaderCookie = 1;

// A request from ParseRequest has at least one face and an output path. The indices are positions
// in the list SolidFaces returns, and whether they exist is known only once the part is open.
struct EditRequest {
    std::filesystem::path part;
    std::vector<long> faces;
    std::filesystem::path output;
};

/// A face index: a decimal number from 0, nothing else.
std::optional<long> FaceIndex(const char* text) {
    // strtol would skip leading blanks and accept a sign, so the first character must be a digit:
    // "+5" and " 5" are refused.
    if (text == nullptr || *text < '0' || *text > '9') return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // errno catches a number too large for long, and the end pointer catches trailing text as in
    // "12a". The bound keeps the range the same where long has 64 bits: 2147483648 is refused.
    if (errno != 0 || *end != '\0' || value < 0 || value > INT_MAX) return std::nullopt;
    return value;
}

std::optional<EditRequest> ParseRequest(int argc, char** argv) {
    EditRequest request;
    int next = 2;
    if (next >= argc || argv[next][0] == '-') return std::nullopt;
    request.part = argv[next++];
    bool output = false;
    while (next < argc) {
        const std::string option = argv[next++];
        if (option == "--face") {
            // One index or several after each --face.
            const std::size_t before = request.faces.size();
            while (next < argc && FaceIndex(argv[next])) request.faces.push_back(*FaceIndex(argv[next++]));
            // In "--face 3 5 -o OUT.zqtprt" the loop takes 3 and 5 and stops at -o. A --face with
            // no number after it adds nothing and is refused here.
            if (request.faces.size() == before) return std::nullopt;
        } else if (option == "-o" && !output && next < argc) {
            request.output = argv[next++];
            output = true;
        } else {
            // Also reached by a second -o, an -o without a value, and a stray word after the face
            // numbers.
            return std::nullopt;
        }
    }
    if (!output || request.faces.empty()) return std::nullopt;
    return request;
}

std::string Narrow(const std::wstring& text) { return winplatform::WideToUtf8(text); }

/// The faces of the part's solid in the face map's order.
std::vector<CComPtr<IFace2>> SolidFaces(IModelDoc* document) {
    // Stays empty when the document is no part or has no body, so any index is then reported as a
    // face that does not exist.
    std::vector<CComPtr<IFace2>> faces;
    CComQIPtr<IPartDoc> part(document);
    CComPtr<IBody2> body;
    if (!part || part->GetBody(&body) != S_OK || !body) return faces;
    VARIANT array;
    VariantInit(&array);
    if (body->GetFaces(&array) == S_OK && (array.vt & VT_ARRAY) != 0 && array.parray != nullptr) {
        LONG lower = 0;
        // With these starting bounds the loop does not run at all if the bounds cannot be read.
        LONG upper = -1;
        SafeArrayGetLBound(array.parray, 1, &lower);
        SafeArrayGetUBound(array.parray, 1, &upper);
        for (LONG i = lower; i <= upper; ++i) {
            IDispatch* element = nullptr;
            CComPtr<IDispatch> held;
            // SafeArrayGetElement hands out a reference of its own; Attach takes it over without
            // adding another, so it is released once.
            if (SUCCEEDED(SafeArrayGetElement(array.parray, &i, &element))) held.Attach(element);
            // Added even when the element is no face, because skipping it would shift the index of
            // every face after it.
            faces.push_back(CComQIPtr<IFace2>(held.p));
        }
    }
    // Frees the array with its references; the faces in the vector hold their own.
    VariantClear(&array);
    return faces;
}

int Run(const EditRequest& request) {
    // Both file checks come before the host and the library, so a refused path starts nothing.
    if (const auto problem = PartFileProblem(request.part)) {
        std::fprintf(stderr, "korvath: cannot open %s: %s\n", request.part.c_str(), problem->c_str());
        return kPartUnreadable;
    }
    std::string refusal;
    if (!OutputTarget(request.part, request.output, refusal)) {
        std::fprintf(stderr, "korvath: cannot write %s: %s\n", request.output.c_str(), refusal.c_str());
        return kOutputUnwritable;
    }

    hoststandin::HostController host;
    const AddInEnvironment environment;
    HMODULE library = LoadLibraryW(KorvaxFuncPath().c_str());
    if (library == nullptr) {
        std::fprintf(stderr, "korvath: cannot load the main library %s\n", Narrow(KorvaxFuncPath()).c_str());
        return kLibraryMissing;
    }
    // Taking the type from the declared function keeps the cast in step with its header without
    // linking to the library.
    auto initialize = reinterpret_cast<decltype(&InitializeApp)>(GetProcAddress(library, "InitializeApp"));
    auto uninitialize = reinterpret_cast<decltype(&UnInitializeApp)>(GetProcAddress(library, "UnInitializeApp"));
    auto edit = reinterpret_cast<decltype(&OnFeatureEditPreNotify)>(GetProcAddress(library, "OnFeatureEditPreNotify"));
    auto activated =
        reinterpret_cast<decltype(&OnActiveDocChangeNotify)>(GetProcAddress(library, "OnActiveDocChangeNotify"));
    // Tested together before the first call, so the add-in is not started without the means to
    // shut it down.
    if (initialize == nullptr || uninitialize == nullptr || edit == nullptr || activated == nullptr) {
        std::fprintf(stderr, "korvath: the main library lacks the entry points of an edit\n");
        FreeLibrary(library);
        return kEntryPointMissing;
    }
    IZanthec* application = host.Application();
    application->AddRef();  // the loader's reference, which InitializeApp releases
    if (!initialize(application, kLoaderCookie)) {
        std::fprintf(stderr, "korvath: the add-in did not start\n");
        FreeLibrary(library);
        return kStartUpFailed;
    }
    // The host tells the add-in of the user's picks, as the loader asks it to.
    host.SetSelectionNotification(hoststandin::LoaderSelectionNotification(library));

    int result = kDone;
    {
        // The block around this ends the lives of the document and the faces before the add-in is
        // shut down and its library freed.
        CComPtr<IModelDoc> document;
        LONG error = 0;
        const std::wstring path = winplatform::ToWindowsPath(std::filesystem::absolute(request.part).string());
        if (application->OpenDocument(CComBSTR(path.c_str()), hostapi::kDocumentPart, 1, &error, &document) != S_OK ||
            !document) {
            std::fprintf(stderr, "korvath: cannot open %s: %s\n", request.part.c_str(), host.LastOpenFailure().c_str());
            result = kPartUnreadable;
        } else {
            // The host tells the add-in of the part that became active, as on opening it.
            activated();
        }
        const std::wstring title = TitleOf(document);
        const std::vector<CComPtr<IFace2>> faces = document ? SolidFaces(document) : std::vector<CComPtr<IFace2>>();
        if (result == kDone) {
            // Only the faces asked for may be selected when the edit is sent, since the edit call
            // gets the document and no list of faces.
            document->ClearSelection(hostapi::kClearWholeSelection);
            for (const long index : request.faces) {
                // An index past the end becomes an empty entity and gets the same message as a
                // face that cannot be selected: with six faces, 0 to 5 are valid and 6 is refused.
                // FaceIndex has already ruled out negative numbers.
                CComQIPtr<IEntity> entity(index < static_cast<long>(faces.size()) ? faces[index].p : nullptr);
                VARIANT_BOOL selected = VARIANT_FALSE;
                if (!entity || entity->Select(VARIANT_TRUE, 0, &selected) != S_OK || selected == VARIANT_FALSE) {
                    std::fprintf(stderr, "korvath: the solid of %s has no face %ld (it has %zu, from 0)\n",
                                 request.part.c_str(), index, faces.size());
                    result = kPartUnreadable;
                    break;
                }
            }
        }
        if (result == kDone) {
            std::printf("Feature history before the edit:\n%s", Narrow(host.DescribeHistory(title)).c_str());
            // Flushed before the edit, so that the history stands ahead of any message on stderr,
            // which is not buffered the same way.
            std::fflush(stdout);
            // Zero means that the edit was not made; SaveAs is then not reached and no output file
            // is written.
            if (edit(document) == 0) {
                std::fprintf(stderr, "korvath: the edit was not made; the part is as it was and nothing is written\n");
                result = kEditRefused;
            } else {
                std::printf("Feature history after the edit:\n%s", Narrow(host.DescribeHistory(title)).c_str());
                // Only this flag tells whether the part was saved; it stays false if the call does
                // not set it.
                VARIANT_BOOL saved = VARIANT_FALSE;
                const std::wstring out = winplatform::ToWindowsPath(std::filesystem::absolute(request.output).string());
                document->SaveAs(CComBSTR(out.c_str()), &saved);
                if (saved == VARIANT_FALSE) {
                    std::fprintf(stderr, "korvath: cannot write %s: %s\n", request.output.c_str(),
                                 host.LastSaveFailure(title).c_str());
                    result = kOutputUnwritable;
                } else {
                    std::printf("Part file written to %s\n", request.output.c_str());
                }
            }
            std::fflush(stdout);
        }
    }
    uninitialize();
    // The notification was made from the library, so the host must let go of it before the library
    // is unloaded.
    host.SetSelectionNotification({});
    FreeLibrary(library);
    return result;
}

}  // namespace

void EditVerbUsage(std::FILE* out) {
    std::fputs("       korvath edit PART.zqtprt --face N... -o OUT.zqtprt\n", out);
}

// Returns -1 when the arguments make no request, which is distinct from the exit codes of Run;
// nothing has been loaded or opened by then.
int RunEditVerb(int argc, char** argv) {
    const std::optional<EditRequest> request = ParseRequest(argc, argv);
    if (!request) return -1;
    return Run(*request);
}

}  // namespace korvathtools
