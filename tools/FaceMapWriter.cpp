// The face map: the engine's comparison of the imported and the rebuilt body handed to the
// host, and the host's face map rows written as text.
#include "tools/FaceMapWriter.h"

#include "platform/com/CComVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/engine/BodyComparison.h"
#include "platform/host/IPartDoc.h"
#include "platform/kernel/FileReplace.h"
#include "platform/kernel/ShapeComparison.h"
#include "platform/windows/TextConversion.h"

#include <vector>

#include <cstdio>

#include <sstream>
#include <system_error>

namespace korvathtools {

namespace {

/// Tabs and line ends in a name would break the row apart.
std::string Field(const std::wstring& text) {
    // The dash keeps the column filled, so a row has four visible fields even without a name or a
    // feature.
    if (text.empty()) return "-";
    std::string field = winplatform::WideToUtf8(text);
    // Replacing single bytes after the conversion cannot damage a character, as UTF-8 uses no byte
    // below 0x80 inside a multi-byte sequence.
    for (char& c : field)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return field;
}

/// The faces as the host's array of dispatch interfaces.
CComVariant FaceArray(const std::vector<IFace*>& faces) {
    CComVariant array;
    array.vt = VT_ARRAY | VT_DISPATCH;
    array.parray = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(faces.size()));
    // Putting an element adds a reference to the face, which the returned variant gives up when it
    // destroys the array.
    for (LONG i = 0; i < static_cast<LONG>(faces.size()); ++i)
        SafeArrayPutElement(array.parray, &i, static_cast<IDispatch*>(faces[static_cast<std::size_t>(i)]));
    return array;
}

/// The area the faces cover.
double AreaOf(IFace** faces, int count) {
    double total = 0.0;
    for (int i = 0; i < count; ++i) {
        double area = 0.0;
        // A null face or a failed query adds nothing to the total and does not stop the sum.
        if (faces[i] != nullptr && faces[i]->GetArea(&area) == S_OK) total += area;
    }
    return total;
}

/// The comparison's tolerances: those the add-in's face map uses.
constexpr double kDistanceTolerance = 1e-6;
constexpr double kAngleTolerance = 1e-6;

}  // namespace

std::vector<CComPtr<IFace>> FacesOf(IBody2* body) {
    std::vector<CComPtr<IFace>> faces;
    VARIANT array;
    VariantInit(&array);
    if (body != nullptr && body->GetFaces(&array) == S_OK && (array.vt & VT_ARRAY) != 0 && array.parray != nullptr) {
        // These start values make an empty range, so the loop does not run if the bounds cannot be
        // read.
        LONG low = 0, high = -1;
        SafeArrayGetLBound(array.parray, 1, &low);
        SafeArrayGetUBound(array.parray, 1, &high);
        for (LONG i = low; i <= high; ++i) {
            IDispatch* element = nullptr;
            if (SafeArrayGetElement(array.parray, &i, &element) != S_OK || element == nullptr) continue;
            CComQIPtr<IFace> face(element);
            // SafeArrayGetElement handed over a reference of its own; it is released here, while
            // face keeps the one from its query. An element that is no IFace is dropped, and those
            // after it move up one place.
            element->Release();
            if (face) faces.push_back(face);
        }
    }
    // Destroys the array with its references; the faces returned live on through their CComPtr.
    VariantClear(&array);
    return faces;
}

// Compares the two bodies, fills compared if given, then passes the pairs on to the rebuilt part.
// A missing body or a failed comparison leaves compared untouched, whereas a refused map returns
// false with compared already filled.
bool MapFaces(hoststandin::HostController& host, const std::wstring& importedTitle, const std::wstring& rebuiltTitle,
              std::string& why, FaceComparison* compared) {
    CComPtr<IBody2> imported = host.ImportedBody(importedTitle);
    CComQIPtr<IPartDoc> part(host.FindDocument(rebuiltTitle).p);
    CComQIPtr<IPartDoc> original(host.FindDocument(importedTitle).p);
    CComPtr<IBody2> rebuilt;
    if (!imported || !part || FAILED(part->GetBody(&rebuilt)) || !rebuilt) {
        why = "the imported or the rebuilt body is missing";
        return false;
    }
    // CompareBodies takes no tolerances as arguments, so they have to be set before it is called.
    SetBodyDiffControls(kDistanceTolerance, kAngleTolerance, 1, 1, 1, 0, 0, -1.0);
    BodyDiffResult result;
    if (CompareBodies(imported, rebuilt, result) != 1) {
        why = "the bodies cannot be compared";
        return false;
    }
    if (compared != nullptr) {
        *compared = FaceComparison();
        // The counts and areas are taken while result still holds its arrays, before
        // afr_free_body_diff.
        compared->same = result.sameCount;
        compared->modified = result.changedCount;
        compared->onlyImported = result.onlyFirstCount;
        compared->onlyImportedArea = AreaOf(result.onlyFirst, result.onlyFirstCount);
        compared->onlyRebuilt = result.onlySecondCount;
        compared->onlyRebuiltArea = AreaOf(result.onlySecond, result.onlySecondCount);
        for (const CComPtr<IFace>& face : FacesOf(imported)) {
            double area = 0.0;
            if (face->GetArea(&area) == S_OK) compared->importedArea += area;
            ++compared->importedFaces;
        }
    }
    std::vector<IFace*> first;
    std::vector<IFace*> matching;
    // first[i] and matching[i] must stay a pair, so both vectors grow together. With 40 same and 3
    // changed faces, the changed pairs sit at 40 to 42.
    for (int i = 0; i < result.sameCount; ++i) {
        first.push_back(result.sameFirst[i]);
        matching.push_back(result.sameSecond[i]);
    }
    for (int i = 0; i < result.changedCount; ++i) {
        first.push_back(result.changedFirst[i]);
        matching.push_back(result.changedSecond[i]);
    }
    // Starts as true so that a comparison without any pairs, for which the host is not called,
    // counts as success.
    VARIANT_BOOL applied = VARIANT_TRUE;
    if (!first.empty())
        part->SetFaceMap(static_cast<LONG>(first.size()), FaceArray(first), FaceArray(matching), original, &applied);
    // Freed only after the last use of the face pointers copied out of result into first and
    // matching.
    afr_free_body_diff(result);
    if (applied == VARIANT_FALSE) {
        why = "the host refused the face map";
        return false;
    }
    return true;
}

// Makes no comparison of its own: it writes the rows the host gives, so MapFaces has to come first
// for its pairs to appear.
bool WriteFaceMap(const hoststandin::HostController& host, const std::wstring& importedTitle,
                  const std::wstring& rebuiltTitle, const std::filesystem::path& file, std::string& why) {
    const std::vector<hoststandin::FaceMapRow> rows = host.FaceMapRows(importedTitle, rebuiltTitle);
    std::ostringstream text;
    text << "# face\tSTEP name\tfeature\ttype\n";
    for (const hoststandin::FaceMapRow& row : rows)
        text << row.index << '\t' << Field(row.stepName) << '\t' << Field(row.feature) << '\t' << Field(row.type) << '\n';
    // The whole text is built before the file is touched. Without rows, the file holds just the
    // heading line.
    if (const kernel::Status written = kernel::replaceFileContents(file, text.str()); !written) {
        why = written.error().message;
        return false;
    }
    return true;
}

}  // namespace korvathtools
