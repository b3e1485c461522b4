// In-process cost of the command line: building the definition tree,
// parsing a typical line, rendering help.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cli/command_line.hpp"
#include "cli/define_cli.hpp"

namespace {

// Each iteration parses the captured argument vector from scratch. DoNotOptimize keeps the parse
// result observable so its work is not dropped. The vector starts with the program name, as argv
// does.
void run(benchmark::State& state, std::vector<std::string> args) {
    for (auto _ : state) {
        auto cli = folimar::cli::parse_command_line(args);
        benchmark::DoNotOptimize(cli);
    }
}

// Times building the definition tree on its own, apart from any parsing.
void define_tree(benchmark::State& state) {
    for (auto _ : state) {
        auto tree = folimar::cli::define_cli();
        benchmark::DoNotOptimize(tree);
    }
}

}  // namespace

BENCHMARK(define_tree);
BENCHMARK_CAPTURE(run, version, std::vector<std::string>{"folimar", "--version"});
BENCHMARK_CAPTURE(run, books_help, std::vector<std::string>{"folimar", "books", "--help"});
BENCHMARK_CAPTURE(run, top_help, std::vector<std::string>{"folimar", "--help"});
// The longest case: a global flag before the command, several option values and a repeated
// --package.
BENCHMARK_CAPTURE(run, coupons_create,
                  std::vector<std::string>{"folimar", "--json", "coupons", "create", "my-book", "--code",
                                           "SPRING", "--end", "2026-05-31", "--package", "book=4.99",
                                           "--package", "team=$19"});

BENCHMARK_MAIN();
