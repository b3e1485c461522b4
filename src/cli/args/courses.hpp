/*
 * Records for the courses, bundles and tracks commands, which the parser fills in. Courses always
 * has a subcommand, so CoursesArgs holds a plain variant rather than an optional one. Bundles and
 * Tracks wrap the same GroupArgs in distinct types, so the command variant can tell the two
 * commands apart by type alone.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace folimar::cli {

// The value of `courses create --writing-mode`.
enum class CourseWritingMode : std::uint8_t { monaco, github };

// Gives the lowercase spelling of the mode, or an empty view for a value outside the enum.
constexpr std::string_view name_of(CourseWritingMode mode) {
    switch (mode) {
        case CourseWritingMode::monaco:
            return "monaco";
        case CourseWritingMode::github:
            return "github";
    }
    return {};
}

// `courses create`.
struct CreateCourseArgs {
    std::string title{};
    std::string slug{};
    std::optional<std::string> language{};
    // When --writing-mode is not given, the mode stays monaco.
    CourseWritingMode writing_mode = CourseWritingMode::monaco;
    std::optional<std::string> github_repo{};
    // Both branches default to "main" unless given.
    std::string publish_branch = "main";
    std::string preview_branch = "main";
    std::optional<std::string> publisher{};

    friend bool operator==(const CreateCourseArgs&, const CreateCourseArgs&) = default;
};

// `courses preview`.
struct Preview {
    std::string slug{};
    std::optional<std::string> publisher{};
    bool web_only = false;

    friend bool operator==(const Preview&, const Preview&) = default;
};

// `courses publish`.
struct Publish {
    std::string slug{};
    std::optional<std::string> publisher{};
    std::optional<std::string> release_notes{};
    std::optional<std::string> release_notes_file{};  // "-" is stdin
    bool notify_learners = false;
    std::optional<std::uint8_t> percent_complete{};  // 0 to 100
    std::optional<std::string> note{};

    friend bool operator==(const Publish&, const Publish&) = default;
};

using CoursesAction = std::variant<CreateCourseArgs, Preview, Publish>;

// `courses`: a subcommand is required.
struct CoursesArgs {
    // A default-constructed record holds CreateCourseArgs, the variant's first alternative.
    CoursesAction command{};

    friend bool operator==(const CoursesArgs&, const CoursesArgs&) = default;
};

// `bundles create` and `tracks create`.
struct Create {
    std::string title{};
    std::string slug{};
    std::optional<std::string> publisher{};

    friend bool operator==(const Create&, const Create&) = default;
};

using GroupAction = std::variant<Create>;

// `bundles` and `tracks`: a subcommand is required.
struct GroupArgs {
    GroupAction command{};

    friend bool operator==(const GroupArgs&, const GroupArgs&) = default;
};

// Bundles and tracks share their record; each has its own command.
struct Bundles {
    // The wrapper exists only to give bundles a type distinct from Tracks.
    GroupArgs args{};

    friend bool operator==(const Bundles&, const Bundles&) = default;
};

struct Tracks {
    GroupArgs args{};

    friend bool operator==(const Tracks&, const Tracks&) = default;
};

}  // namespace folimar::cli
