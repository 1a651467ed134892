#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace kvadrel {

// A value, or the reason why there is none: in words (a text that could not
// be read, a point that could not be converted), or in a record of its own
// where the caller must tell failures apart.
template <typename T, typename Reason = QString>
class Outcome
{
public:
    Outcome(T value) : value_(std::move(value)) {}

    static Outcome failure(Reason reason)
    {
        Outcome p;
        p.error_ = std::move(reason);
        return p;
    }

    bool ok() const noexcept { return value_.has_value(); }
    const T &value() const { return *value_; }
    T &value() { return *value_; }
    const T *operator->() const { return &*value_; }
    const Reason &error() const noexcept { return error_; }

private:
    Outcome() = default;
    std::optional<T> value_;
    Reason error_{};
};

} // namespace kvadrel
