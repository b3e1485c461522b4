#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace folimar::cli {

// The largest `--timeout`, in minutes (about 19 years). It keeps a deadline
// of now plus the time-out, counted in nanoseconds of the wall clock,
// representable for any clock reading before the year 2243.
inline constexpr std::uint64_t max_timeout_minutes = 10'000'000;

// `--wait` and `--timeout`, shared by `preview`, `publish` and `upload`.
struct WaitArgs {
    bool wait = false;           // follow the job until it ends
    std::uint64_t timeout = 30;  // minutes, 1 to max_timeout_minutes

    friend bool operator==(const WaitArgs&, const WaitArgs&) = default;
};

// `preview`.
struct PreviewArgs {
    std::string slug{};
    bool subset = false;                // only the files listed in Subset.txt
    std::optional<std::string> file{};  // one file instead of the manuscript; "-" is stdin
    WaitArgs wait{};

    friend bool operator==(const PreviewArgs&, const PreviewArgs&) = default;
};

// `publish`.
struct PublishArgs {
    std::string slug{};
    std::optional<std::string> release_notes{};
    std::optional<std::string> release_notes_file{};  // "-" is stdin
    bool email_readers = false;
    bool html_version = false;
    bool no_html_version = false;                    // with neither flag the setting stays as it is
    std::optional<std::uint8_t> percent_complete{};  // 0 to 100
    std::optional<std::string> note{};
    bool with_translations = false;
    bool no_pdf = false;
    bool no_epub = false;
    WaitArgs wait{};

    friend bool operator==(const PublishArgs&, const PublishArgs&) = default;
};

// `job`: its --wait is its own flag, with the waiting code's default limit.
struct JobArgs {
    std::string slug{};
    bool wait = false;

    friend bool operator==(const JobArgs&, const JobArgs&) = default;
};

// The value of `upload --edition`.
enum class Edition : std::uint8_t { full, sample, community };

constexpr std::string_view name_of(Edition edition) {
    switch (edition) {
        case Edition::full:
            return "full";
        case Edition::sample:
            return "sample";
        case Edition::community:
            return "community";
    }
    return {};
}

// `upload`.
struct UploadArgs {
    std::string slug{};
    std::filesystem::path file{};  // as typed, any bytes
    Edition edition = Edition::full;
    WaitArgs wait{};

    friend bool operator==(const UploadArgs&, const UploadArgs&) = default;
};

}  // namespace folimar::cli
