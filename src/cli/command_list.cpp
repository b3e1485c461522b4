/*
 * Holds the fixed table of top-level commands, which the definition builder walks in order to
 * build the parser tree. Each entry pairs a name and about text with two functions: one adds the
 * command's arguments, the other turns its matches into an `Action`. `logout` and `whoami` take no
 * arguments, so they have a null define and the `no_arguments` reader. Commands that share one
 * argument record (`unpublish`, `retire`, `close`, and also `bundles`, `tracks`) are told apart by
 * the distinct type named in `wrapped_alternative`.
 */
#include "cli/command_list.hpp"

#include "cli/definitions/account.hpp"
#include "cli/definitions/api.hpp"
#include "cli/definitions/books.hpp"
#include "cli/definitions/coupons.hpp"
#include "cli/definitions/courses.hpp"
#include "cli/definitions/publishing.hpp"
#include "cli/definitions/sales.hpp"

namespace folimar::cli {
namespace {

using namespace definitions;

// Reader for argument-less commands: it ignores the matches and builds a default `Record`, so
// `logout` always yields `Action(Logout{})`, with nothing that can fail.
template <class Record>
Read<Action> no_arguments(parser::ArgMatches&) {
    return Action(Record{});
}

// A constexpr table, so every name, about text and function pointer in it must be a constant. A
// null `define` makes `add_commands` build a command with only its name and about. `royalties`
// reuses the plain slug argument from the coupons definitions.
constexpr CommandEntry commands[] = {
    {"login", define_login_args, "Store your Folimar API key for this computer",
     as_alternative<Action, read_login_args>},
    {"logout", nullptr, "Forget the API key stored for this computer", no_arguments<Logout>},
    {"whoami", nullptr, "Show which Folimar account the CLI is using", no_arguments<Whoami>},
    {"books", define_books_args, "List, inspect and create books", as_alternative<Action, read_books_args>},
    {"preview", define_preview_args, "Generate a preview of a book",
     as_alternative<Action, read_preview_args>},
    {"publish", define_publish_args, "Publish a new version of a book",
     as_alternative<Action, read_publish_args>},
    {"job", define_job_args, "Show the book's running preview or publish job",
     as_alternative<Action, read_job_args>},
    {"upload", define_upload_args, "Upload a finished PDF or EPUB to a book in Upload mode",
     as_alternative<Action, read_upload_args>},
    {"unpublish", define_state_args, "Take a book out of the store. Readers who bought it keep it",
     wrapped_alternative<Action, Unpublish, read_state_args>},
    {"retire", define_state_args, "Stop selling a published book. Its page stays up and readers keep it",
     wrapped_alternative<Action, Retire, read_state_args>},
    {"close", define_state_args, "Close a book entirely: nobody can see or download it any more",
     wrapped_alternative<Action, Close, read_state_args>},
    {"coupons", define_coupons_args, "List, create and change a book's coupons",
     as_alternative<Action, read_coupons_args>},
    {"royalties", define_slug_arg, "Show a book's royalty and sales totals",
     as_alternative<Action, read_slug_arg>},
    {"sales", define_sales_args, "List a book's individual purchases, newest first",
     as_alternative<Action, read_sales_args>},
    {"readers", define_readers_args, "Email addresses your readers have shared with you",
     as_alternative<Action, read_readers_args>},
    {"courses", define_courses_args, "Create, preview and publish courses",
     as_alternative<Action, read_courses_args>},
    {"bundles", define_group_args, "Create bundles of books",
     wrapped_alternative<Action, Bundles, read_group_args>},
    {"tracks", define_group_args, "Create tracks of courses",
     wrapped_alternative<Action, Tracks, read_group_args>},
    {"api", define_api_args,
     "Make an authenticated GraphQL or REST request to the Folimar API and print the response",
     as_alternative<Action, read_api_args>},
    {"update", define_update_args, "Update folimar to the latest version",
     as_alternative<Action, read_update_args>},
};

}  // namespace

// The span views a namespace-scope array with static storage, so it stays valid for the whole run.
std::span<const CommandEntry> command_list() {
    return commands;
}

}  // namespace folimar::cli
