// The loopback fake service that sales.sh runs `folimar sales --all`
// against, serving full pages of 50 purchases, and the request bodies that
// curl posts beside it.
//
//   sales_bench serve PORT_FILE STATS_FILE   writes the port, serves until
//                                            SIGTERM, then writes
//                                            "requests connections"
//   sales_bench bodies DIR SLUG PAGES        writes DIR/page-N.json, the
//                                            CliSales request of page N

#include <signal.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "graphql/documents.hpp"
#include "graphql/operations.hpp"
#include "json/json.hpp"
#include "support/fake_service.hpp"

namespace {

using namespace folimar;
using json::Json;

// SIGTERM's handler sets this and the serving loop polls it. It is volatile sig_atomic_t so a
// write made inside the handler is seen by that loop.
volatile sig_atomic_t stop_requested = 0;

std::string numbered(std::string prefix, int n, std::string_view suffix = "") {
    return prefix.append(std::to_string(n)).append(suffix);
}

// Builds exactly 50 purchases, the same count as the limit that bodies requests, so every page
// served is a full one.
Json full_page() {
    Json purchases = Json::array();
    for (int i = 0; i < 50; ++i) {
        // Even-numbered purchases share the reader's email and odd ones do not, so each page holds
        // both cases.
        const bool share = i % 2 == 0;
        purchases.push_back(Json{{"id", numbered("purchase-", i)},
                                 {"authorRoyalties", 3.75},
                                 {"state", "paid"},
                                 {"payableAt", "2024-05-31T00:00:00Z"},
                                 {"purchasedPackage",
                                  {{"id", "package-1"},
                                   {"free", false},
                                   {"shareEmailWithAuthor", share},
                                   {"user", {{"email", numbered("reader", i, "@example.com")}}}}}});
    }
    return Json{{"data", {{"author", {{"book", {{"individualPurchases", purchases}}}}}}}};
}

// The same canned page answers every CliSales request, whatever offset it asks for.
int serve(const std::string& port_file, const std::string& stats_file) {
    ::signal(SIGTERM, [](int) { stop_requested = 1; });
    testing::FakeService service;
    // The keep-alive limit is high so a client can reuse one connection throughout. The
    // connections count written at the end shows whether it did.
    service.set_keep_alive_requests(1'000'000);
    service.set_record_limit(4096);
    service.on_operation("CliSales", testing::json_response(full_page()));
    std::ofstream(port_file) << service.port() << "\n";
    while (stop_requested == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // This runs only after SIGTERM, so the file holds the totals for the whole run as "requests
    // connections".
    std::ofstream(stats_file) << service.requests().size() << " " << service.connections() << "\n";
    return 0;
}

// Page N asks for offset (N-1)*50. For example, page 3 asks for offset 100. The files are numbered
// from page-1.json upward.
int bodies(const std::string& dir, const std::string& slug, int pages) {
    const graphql::Operation& sales = graphql::operations::sales;
    for (int page = 1; page <= pages; ++page) {
        const Json request{{"query", graphql::document(sales.document)},
                           {"operationName", sales.name},
                           {"variables", {{"slug", slug}, {"limit", 50}, {"offset", (page - 1) * 50}}}};
        // The request is written in compact form, so the file holds exactly the body that curl
        // posts.
        std::ofstream(numbered(dir + "/page-", page, ".json")) << json::compact(request);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // With no mode argument the mode is "", which matches neither branch and ends at the usage
    // text.
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "serve" && argc == 4) return serve(argv[2], argv[3]);
    // std::stoi throws on a PAGES value that is not a number.
    if (mode == "bodies" && argc == 5) return bodies(argv[2], argv[3], std::stoi(argv[4]));
    std::cerr << "usage: sales_bench serve PORT_FILE STATS_FILE | sales_bench bodies DIR SLUG PAGES\n";
    return 2;
}
