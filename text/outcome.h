#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace kvadrel {

// A value, or the reason in words why there is none (a text that could not be
// read, a point that could not be converted).
template <typename T>
class Outcome
{
public:
    Outcome(T value) : value_(std::move(value)) {}

    static Outcome failure(QString reason)
    {
        Outcome p;
        p.error_ = std::move(reason);
        return p;
    }

    bool ok() const noexcept { return value_.has_value(); }
    const T &value() const { return *value_; }
    T &value() { return *value_; }
    const T *operator->() const { return &*value_; }
    const QString &error() const noexcept { return error_; }

private:
    Outcome() = default;
    std::optional<T> value_;
    QString error_;
};

} // namespace kvadrel
