// The outcome of something that can fail for a reason that the user should be told.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace kesh {

struct Error {
    std::string message;
    bool warning = false; // the user is warned rather than told of an error
    bool told = false;    // the user has been shown the message already, in a box of its own
};

// Success, or an Error.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error error) : error_(std::move(error)) {}

    explicit operator bool() const { return !error_; }
    const Error& error() const { return *error_; }

private:
    std::optional<Error> error_;
};

// A value, or an Error.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error)) {}

    explicit operator bool() const { return value_.has_value(); }
    const Error& error() const { return error_; }
    // Success or the error, without the value.
    Status status() const { return value_ ? Status() : Status(error_); }

    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

private:
    std::optional<T> value_;
    Error error_;
};

} // namespace kesh
