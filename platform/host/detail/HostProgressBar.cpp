// The status area's progress bar. The application has one bar; every object the application
// hands out drives it, and the host state keeps what it was told for the tests.
#include "platform/host/detail/HostProgressBar.h"

#include "platform/com/Bstr.h"
#include "platform/host/detail/HostTearOff.h"

namespace hoststandin::detail {
namespace {

/// The bar belongs to no other object: it stands alone, answering IUnknown itself.
class UserProgressBar final : public HostTearOff<IUserProgressBar> {
public:
    explicit UserProgressBar(std::shared_ptr<HostState> state) : HostTearOff(nullptr, std::move(state)) {}

    HRESULT Start(LONG lower, LONG upper, BSTR title, VARIANT_BOOL* started) override {
        // Cleared before anything else, so each later exit that doesn't set it reports false.
        if (started != nullptr) *started = VARIANT_FALSE;
        HOSTSTANDIN_ENTER(*m_state, "IUserProgressBar::Start");
        UserProgressBarRecord& bar = m_state->progressBar;
        // A reversed range leaves the record untouched, so a bar already shown carries on. The
        // refusal shows only in started, since the call still returns S_OK. Equal bounds pass: 5
        // to 5 accepts position 5 alone.
        if (upper < lower) return S_OK;
        bar.shown = true;
        // Starting a bar that is already shown counts again and replaces its range, yet one End
        // hides it. The positions and titles lists are not cleared here.
        ++bar.starts;
        bar.lower = lower;
        bar.upper = upper;
        bar.position = lower;
        bar.title = korvath::com::BstrToWString(title);
        if (started != nullptr) *started = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT UpdateProgress(LONG position, VARIANT_BOOL* updated) override {
        if (updated != nullptr) *updated = VARIANT_FALSE;
        HOSTSTANDIN_ENTER(*m_state, "IUserProgressBar::UpdateProgress");
        UserProgressBarRecord& bar = m_state->progressBar;
        // Both bounds are inclusive: after Start(0, 10), position 10 is recorded and 11 is
        // refused. Moving backwards or repeating a position is accepted.
        if (!bar.shown || position < bar.lower || position > bar.upper) return S_OK;
        bar.position = position;
        bar.positions.push_back(position);
        if (updated != nullptr) *updated = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT UpdateTitle(BSTR title, VARIANT_BOOL* updated) override {
        if (updated != nullptr) *updated = VARIANT_FALSE;
        HOSTSTANDIN_ENTER(*m_state, "IUserProgressBar::UpdateTitle");
        UserProgressBarRecord& bar = m_state->progressBar;
        if (!bar.shown) return S_OK;
        bar.title = korvath::com::BstrToWString(title);
        // Holds only titles set after the start; the one passed to Start goes to title alone.
        bar.titles.push_back(bar.title);
        if (updated != nullptr) *updated = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT End() override {
        HOSTSTANDIN_ENTER(*m_state, "IUserProgressBar::End");
        UserProgressBarRecord& bar = m_state->progressBar;
        // S_FALSE still passes SUCCEEDED, and an End without a shown bar is not counted.
        if (!bar.shown) return S_FALSE;
        bar.shown = false;
        ++bar.ends;
        return S_OK;
    }

private:
    LiveObject m_live;
};

}  // namespace

// Each call makes a new object over the same record, so one object can end a bar another started.
HRESULT NewUserProgressBar(const std::shared_ptr<HostState>& state, IUserProgressBar** bar) {
    if (bar == nullptr) return E_POINTER;
    *bar = new UserProgressBar(state);
    return S_OK;
}

}  // namespace hoststandin::detail
