#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace folimar::cli {

// The value of `--state`.
enum class BookState : std::uint8_t { published, unpublished, stealthed, retired };

constexpr std::string_view name_of(BookState state) {
    switch (state) {
        case BookState::published:
            return "published";
        case BookState::unpublished:
            return "unpublished";
        case BookState::stealthed:
            return "stealthed";
        case BookState::retired:
            return "retired";
    }
    return {};
}

// The value of `books create --writing-mode`.
enum class BookWritingMode : std::uint8_t { monaco, github, upload };

constexpr std::string_view name_of(BookWritingMode mode) {
    switch (mode) {
        case BookWritingMode::monaco:
            return "monaco";
        case BookWritingMode::github:
            return "github";
        case BookWritingMode::upload:
            return "upload";
    }
    return {};
}

// `books list`, and the `--state` of `books` itself.
struct ListArgs {
    std::optional<BookState> state{};  // absent: books in every state

    friend bool operator==(const ListArgs&, const ListArgs&) = default;
};

// `books view`.
struct View {
    std::string slug{};

    friend bool operator==(const View&, const View&) = default;
};

// `books create`.
struct CreateBookArgs {
    std::string title{};
    std::string slug{};
    BookWritingMode writing_mode = BookWritingMode::monaco;
    std::optional<std::string> github_repo{};  // owner/repo
    std::string publish_branch = "main";
    std::string preview_branch = "main";
    std::optional<std::string> language{};   // a code such as en or fr
    std::optional<std::string> publisher{};  // a publisher's slug

    friend bool operator==(const CreateBookArgs&, const CreateBookArgs&) = default;
};

using BooksAction = std::variant<ListArgs, View, CreateBookArgs>;

// `books`: with no subcommand it lists the books, filtered by `list`.
struct BooksArgs {
    std::optional<BooksAction> command{};
    ListArgs list{};

    friend bool operator==(const BooksArgs&, const BooksArgs&) = default;
};

// `unpublish`, `retire` and `close`.
struct StateArgs {
    std::string slug{};
    bool yes = false;  // don't ask for confirmation

    friend bool operator==(const StateArgs&, const StateArgs&) = default;
};

// The three state changes share their record; each has its own command.
struct Unpublish {
    StateArgs args{};

    friend bool operator==(const Unpublish&, const Unpublish&) = default;
};

struct Retire {
    StateArgs args{};

    friend bool operator==(const Retire&, const Retire&) = default;
};

struct Close {
    StateArgs args{};

    friend bool operator==(const Close&, const Close&) = default;
};

}  // namespace folimar::cli
