// An environment variable a test changes and puts back as the process had it: CTest hands each
// test program its own registry store through KORVATH_REGISTRY_DIR, and a tear-down that merely
// unset it would send every later test of the program to the user's own store.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

class SavedEnvironmentVariable {
public:
    /// Remembers the variable's value (or that it was not set) at construction.
    explicit SavedEnvironmentVariable(std::string name) : m_name(std::move(name)) {
        if (const char* value = std::getenv(m_name.c_str())) m_saved = value;
    }
    ~SavedEnvironmentVariable() { Restore(); }
    SavedEnvironmentVariable(const SavedEnvironmentVariable&) = delete;
    SavedEnvironmentVariable& operator=(const SavedEnvironmentVariable&) = delete;

    void Set(const std::string& value) const { setenv(m_name.c_str(), value.c_str(), 1); }
    /// The value of construction again; unset when there was none.
    void Restore() const {
        if (m_saved)
            setenv(m_name.c_str(), m_saved->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    const std::optional<std::string>& Saved() const { return m_saved; }

private:
    std::string m_name;
    std::optional<std::string> m_saved;
};

}  // namespace testsupport
