// The engine's shell calls over the shell rules (detail/ShellFinder.h): the session, the
// records with the host faces of the body, and suppression that fills each hollow in place.
#include "platform/engine/FRShell.h"

#include "platform/engine/detail/BodyEdit.h"
#include "platform/engine/detail/ShellFinder.h"
#include "platform/kernel/Refind.h"
#include "platform/modeler/MOD_BODY.h"

#include <Standard_Failure.hxx>

#include <exception>
#include <memory>
#include <optional>

namespace {

constexpr int kFailed = 1;
// Counts open sessions, so calls nest: after two FRShellInitialize calls one FRShellTerminate
// leaves 1, and recognition still runs. It is refused only at 0.
int g_sessions = 0;

FROutcome Failure(const char* key) {
    FROutcome outcome(kFailed);
    outcome.SetErrorData(key);
    return outcome;
}

// Keeps the order of the kernel faces but leaves out a face with no host counterpart, so the list
// can be shorter than the vector.
void FillFaces(AFRList<IFace*>& list, IBody2* body, const std::vector<kernel::Shape>& faces) {
    for (const kernel::Shape& face : faces) {
        CComPtr<IFace2> host = enginestandin::detail::HostFaceOf(body, face);
        if (host) list.add(static_cast<IFace*>(host.p));
    }
}

}  // namespace

FRShellFeature::FRShellFeature() : m_shape(std::make_unique<enginestandin::detail::ShellShape>()) {}
// Defined here because the unique_ptr can delete a ShellShape only where that type is complete,
// which ShellFinder.h provides.
FRShellFeature::~FRShellFeature() = default;

FROutcome FRShellInitialize() {
    ++g_sessions;
    return FROutcome(0);
}

FROutcome FRShellTerminate() {
    if (g_sessions == 0) return Failure("FR_SHELL_NOT_INITIALIZED");
    --g_sessions;
    return FROutcome(0);
}

FROutcome FRRecognizeShell(IBody* hostBody, const FRShellClue& clue, AFRList<FRShellFeature*>& shells,
                           const FRShellControls&) {
    if (g_sessions == 0) return Failure("FR_SHELL_NOT_INITIALIZED");
    const MOD_BODY body(hostBody);
    const kernel::Shape solid = enginestandin::detail::SolidOfBody(body.data());
    if (solid.isNull()) return Failure("FR_SHELL_BODY_NOT_ONE_SOLID");
    // Only the first clue face is used. An empty clue gives a null shape and so ends in the same
    // failure as a face without a kernel shape.
    const kernel::Shape face =
        clue.GetFaces().num_entry() > 0 ? enginestandin::detail::ShapeOfEntity(clue.GetFaces()[0]) : kernel::Shape();
    if (face.isNull()) return Failure("FR_SHELL_NO_CLUE");
    try {
        std::optional<enginestandin::detail::ShellShape> found = enginestandin::detail::FindShell(solid, face);
        // Finding no shell is not an error: the call succeeds and the caller's list stays as it
        // was.
        if (!found) return FROutcome(0);
        auto shell = std::make_unique<FRShellFeature>();
        FillFaces(shell->GetInnerFaces(), body.data(), found->inner);
        FillFaces(shell->GetLipFaces(), body.data(), found->lips);
        shell->SetShellParameters(FRShellParams(found->thickness));
        // The record keeps the whole finding, since FRSuppressShell later needs its inner faces,
        // source solid and proof.
        shell->Shape() = *found;
        shells.push(shell.release());
    } catch (const Standard_Failure&) {
        return Failure("FR_SHELL_KERNEL_FAILURE");
    } catch (const std::exception&) {
        return Failure("FR_SHELL_KERNEL_FAILURE");
    }
    return FROutcome(0);
}

FROutcome FRSuppressShell(IBody* hostBody, AFRList<FRShellFeature*>& shells, const FRShellSuppressionControls&) {
    const MOD_BODY body(hostBody);
    const kernel::Shape original = enginestandin::detail::SolidOfBody(body.data());
    if (original.isNull()) return Failure("FR_SHELL_BODY_NOT_ONE_SOLID");
    bool allFilled = true;
    std::vector<FRShellFeature*> filled;
    try {
        // The fills are chained: current is the solid after the fills so far, and total gathers
        // their history from the original up to it.
        kernel::Shape current = original;
        enginestandin::detail::Edit total;
        for (int i = 0; i < shells.num_entry(); ++i) {
            FRShellFeature* shell = shells[i];
            if (shell == nullptr || shell->IsSuppressed()) continue;
            std::optional<enginestandin::detail::Edit> edit;
            const enginestandin::detail::ShellShape& shape = shell->Shape();
            // A stored proof holds only for the solid it was made on. Of two shells found in one
            // solid, the first can reuse its proof; by the second, current is already the first
            // fill's result, so that shell is traced and filled anew.
            if (shape.proof && current.isSame(shape.source)) {
                edit = *shape.proof;
            } else {
                enginestandin::detail::ShellShape now = shape;
                now.inner.clear();
                // A shell without inner faces counts as not found, and so does one with a single
                // inner face that cannot be traced into the current solid.
                bool found = !shape.inner.empty();
                for (const kernel::Shape& face : shape.inner) {
                    auto there = kernel::findCorrespondingEntity(face, current, &total.history);
                    if (!there) found = false;
                    else now.inner.push_back(*there);
                }
                if (found) edit = enginestandin::detail::FillShell(current, now);
            }
            if (!edit) {
                allFilled = false;
                continue;
            }
            current = edit->result;
            total.result = edit->result;
            total.history.append(edit->history);
            filled.push_back(shell);
        }
        // All fills reach the body in one commit. If it fails, the call returns before any record
        // is marked as suppressed.
        if (!filled.empty() && !enginestandin::detail::CommitInPlace(body.data(), original, total))
            return Failure("FR_SHELL_BODY_NOT_TEMPORARY");
    } catch (const Standard_Failure&) {
        return Failure("FR_SHELL_KERNEL_FAILURE");
    }
    for (FRShellFeature* shell : filled) shell->SetSuppressed(1);
    // Partial success is kept: if two of three shells fill, those two are committed and marked,
    // and the call still reports failure for the third.
    return allFilled ? FROutcome(0) : Failure("FR_SHELL_NOT_SUPPRESSED");
}

void FRDeleteShell(AFRList<FRShellFeature*>& shells) {
    for (int i = 0; i < shells.num_entry(); ++i) delete shells[i];
    shells.clear();
}
