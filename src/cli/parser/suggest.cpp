/*
 * Scores how alike two texts are with the Jaro measure, and uses it to pick the candidate names
 * close to a mistyped word, ordered best first.
 */
#include "cli/parser/suggest.hpp"

#include <algorithm>
#include <utility>

namespace folimar::cli::parser {

double jaro(std::string_view a, std::string_view b) {
    if (a.empty() && b.empty()) return 1.0;
    if (a.empty() || b.empty()) return 0.0;
    // This case needs its own return because two one-character texts give a maximum size of 1, and
    // 1 / 2 - 1 would wrap the unsigned window.
    if (a.size() == 1 && b.size() == 1) return a[0] == b[0] ? 1.0 : 0.0;

    const std::size_t window = std::max(a.size(), b.size()) / 2 - 1;
    std::vector<bool> a_matched(a.size(), false);
    std::vector<bool> b_matched(b.size(), false);
    std::size_t matches = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::size_t start = i > window ? i - window : 0;
        const std::size_t end = std::min(i + window + 1, b.size());
        // Each character of a takes the first unmatched equal character of b within window places
        // of its index. For example, "help" and "hlep" (window 1) match all four characters.
        for (std::size_t j = start; j < end; ++j) {
            if (b_matched[j] || a[i] != b[j]) continue;
            a_matched[i] = b_matched[j] = true;
            ++matches;
            break;
        }
    }
    if (matches == 0) return 0.0;

    std::size_t transpositions = 0;
    std::size_t j = 0;
    // Walks the matched characters of both texts in order. For "help" and "hlep", the pairs e/l
    // and l/e differ, so transpositions is 2 and t is 1. The result is (1 + 1 + 3/4) / 3 ≈ 0.917.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a_matched[i]) continue;
        while (!b_matched[j]) ++j;
        if (a[i] != b[j]) ++transpositions;
        ++j;
    }
    const double m = static_cast<double>(matches);
    const double t = static_cast<double>(transpositions) / 2.0;
    return (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) + (m - t) / m) / 3.0;
}

std::vector<std::string_view> did_you_mean(std::string_view typed,
                                           std::span<const std::string_view> candidates) {
    std::vector<std::pair<double, std::string_view>> close;
    for (std::string_view candidate : candidates) {
        const double confidence = jaro(typed, candidate);
        if (confidence > 0.7) close.emplace_back(confidence, candidate);
    }
    // The sort is stable, so candidates with equal similarity keep their given order.
    std::stable_sort(close.begin(), close.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<std::string_view> names;
    names.reserve(close.size());
    for (const auto& [confidence, name] : close) names.push_back(name);
    return names;
}

}  // namespace folimar::cli::parser
