#pragma once

// An environment variable changed for one scope and put back as it was (set or unset) at its end, since
// other tests in the same program may read it.
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>

namespace kstest {

class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
    }
    // Sets `value`, or unsets the variable when there is none.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : ScopedEnv(name) { set(value); }
    ScopedEnv(const char*, std::nullptr_t) = delete; // would build a string from a null pointer
    ~ScopedEnv() { set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const std::optional<std::string>& value) const {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Sets `value` only when the variable was not set: an explicit choice by whoever runs the tests wins.
    void setDefault(const std::string& value) const {
        if (!old_) set(value);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace kstest
