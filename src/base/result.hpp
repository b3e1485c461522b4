/*
 * A Result holds either a value or an error in one variant. Unexpected tags an error so that
 * construction picks the error alternative without ambiguity. Result<void> keeps only an optional
 * error, so success is simply the absence of one. FOLIMAR_TRY and FOLIMAR_TRY_ASSIGN return an
 * inner Result's error wrapped in Unexpected. This means the enclosing function must itself return
 * a Result whose error type can be built from that error.
 */
#pragma once

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/command_error.hpp"

namespace folimar {

// Wraps an error so that a Result can be built from it unambiguously,
// spelled like std::unexpected so a move to C++23 is a rename.
template <class E>
class Unexpected {
public:
    explicit Unexpected(E error) : error_(std::move(error)) {}
    E& error() & { return error_; }
    E&& error() && { return std::move(error_); }

private:
    E error_;
};

template <class E>
Unexpected(E) -> Unexpected<E>;

// Shorthand for a failing return in functions whose error type is CommandError.
inline Unexpected<CommandError> fail(CommandError error) { return Unexpected(std::move(error)); }

// A value or an error, spelled like std::expected.
template <class T, class E = CommandError>
class [[nodiscard]] Result {
public:
    using value_type = T;
    using error_type = E;

    // Excluding Result and Unexpected keeps this converting constructor from capturing copies,
    // moves and the error path. For example, `return 5;` in a Result<int> function builds the
    // value alternative.
    template <class U = T>
        requires std::is_constructible_v<T, U&&> && (!std::is_same_v<std::remove_cvref_t<U>, Result>) &&
                 (!std::is_same_v<std::remove_cvref_t<U>, Unexpected<E>>)
    Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}

    // Accepts any Unexpected<G> whose G can construct E, moving the error into the second
    // alternative.
    template <class G>
        requires std::is_constructible_v<E, G&&>
    Result(Unexpected<G> error) : state_(std::in_place_index<1>, std::move(error).error()) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // std::get throws std::bad_variant_access if the other alternative is held. The same holds for
    // error() on a success.
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    E& error() & { return std::get<1>(state_); }
    const E& error() const& { return std::get<1>(state_); }
    E&& error() && { return std::get<1>(std::move(state_)); }

private:
    std::variant<T, E> state_;
};

// Success without a value, or an error.
template <class E>
class [[nodiscard]] Result<void, E> {
public:
    using value_type = void;
    using error_type = E;

    // A default-constructed Result<void> is a success.
    Result() = default;
    template <class G>
        requires std::is_constructible_v<E, G&&>
    Result(Unexpected<G> error) : error_(std::in_place, std::move(error).error()) {}

    bool has_value() const { return !error_.has_value(); }
    explicit operator bool() const { return has_value(); }
    void value() const {}
    void operator*() const {}

    E& error() & { return *error_; }
    const E& error() const& { return *error_; }
    E&& error() && { return std::move(*error_); }

private:
    std::optional<E> error_;
};

using Status = Result<void>;

}  // namespace folimar

// Early returns that keep call sites flat.
#define FOLIMAR_CONCAT_INNER(a, b) a##b
// The extra level lets __LINE__ expand before pasting, giving names such as folimar_try_tmp_42.
#define FOLIMAR_CONCAT(a, b) FOLIMAR_CONCAT_INNER(a, b)

// The do/while(false) makes the macro one statement, so it works after an unbraced if. auto&&
// binds a temporary and extends its life to the end of the block.
#define FOLIMAR_TRY(expr)                                              \
    do {                                                               \
        auto&& folimar_try_result_ = (expr);                           \
        if (!folimar_try_result_.has_value()) {                        \
            return ::folimar::Unexpected(std::move(folimar_try_result_).error()); \
        }                                                              \
    } while (false)

// This is not wrapped in a block because var must stay declared in the caller's scope. As a
// result, the temporary's name is unique only per line, which allows one use per line.
#define FOLIMAR_TRY_ASSIGN_IMPL(tmp, var, expr)                      \
    auto&& tmp = (expr);                                             \
    if (!tmp.has_value()) {                                          \
        return ::folimar::Unexpected(std::move(tmp).error());        \
    }                                                                \
    var = std::move(tmp).value()

// FOLIMAR_TRY_ASSIGN(auto name, expr) or FOLIMAR_TRY_ASSIGN(existing, expr).
#define FOLIMAR_TRY_ASSIGN(var, expr) \
    FOLIMAR_TRY_ASSIGN_IMPL(FOLIMAR_CONCAT(folimar_try_tmp_, __LINE__), var, expr)
