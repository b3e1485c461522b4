#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace folimar::cli {

// `--price` and `--package` of `coupons create` and `coupons update`; never
// both given. Prices are finite and not below zero.
struct Prices {
    std::optional<double> price{};                          // the "book" package
    std::vector<std::pair<std::string, double>> package{};  // (package slug, price), in order

    friend bool operator==(const Prices&, const Prices&) = default;
};

// The records of the coupons subcommands. Their names repeat those of
// other commands' records (books view, update), hence their own namespace.
namespace coupons {

// `coupons list`.
struct List {
    std::string slug{};

    friend bool operator==(const List&, const List&) = default;
};

// `coupons view`.
struct View {
    std::string slug{};
    std::string code{};

    friend bool operator==(const View&, const View&) = default;
};

// `coupons create`. Dates are "YYYY-MM-DD" real calendar days.
struct CreateArgs {
    std::string slug{};
    std::string code{};
    Prices prices{};
    std::optional<std::string> start{};  // absent: today (UTC)
    std::string end{};
    std::optional<std::uint32_t> max_uses{};  // at least 1; absent: no limit
    std::optional<std::string> note{};
    bool suspended = false;

    friend bool operator==(const CreateArgs&, const CreateArgs&) = default;
};

// `coupons update`: an absent or false field keeps the coupon's value.
struct UpdateArgs {
    std::string slug{};
    std::string code{};
    Prices prices{};
    std::optional<std::string> start{};
    std::optional<std::string> end{};
    std::optional<std::uint32_t> max_uses{};
    std::optional<std::string> note{};
    bool suspend = false;
    bool resume = false;  // never together with `suspend`

    friend bool operator==(const UpdateArgs&, const UpdateArgs&) = default;
};

}  // namespace coupons

using CouponsAction = std::variant<coupons::List, coupons::View, coupons::CreateArgs, coupons::UpdateArgs>;

// `coupons`: `coupons SLUG` lists the coupons like `coupons list SLUG`.
struct CouponsArgs {
    std::optional<CouponsAction> command{};
    std::optional<std::string> slug{};  // always absent with a subcommand

    friend bool operator==(const CouponsArgs&, const CouponsArgs&) = default;
};

// `royalties`.
struct SlugArg {
    std::string slug{};

    friend bool operator==(const SlugArg&, const SlugArg&) = default;
};

}  // namespace folimar::cli
