/*
 * Unpublishes, retires or closes a book: change_book_state asks for confirmation unless --yes is
 * given, finds the book's id, runs the change's mutation and reports the new state. info_of gives
 * each change its verb, mutation, payload field and state word. Retiring differs: it first reads
 * the book's status to note its most recent job, and after the mutation it waits until the
 * retirement shows.
 */
#include "commands/state/change_book_state.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "commands/books/book_id.hpp"
#include "commands/state/retire_status.hpp"
#include "commands/state/retire_wait.hpp"
#include "graphql/payload_mutation.hpp"
#include "output/print.hpp"
#include "text/unicode.hpp"

namespace folimar::commands::state {
namespace {

using json::Json;

// The texts and the mutation of one change.
struct ChangeInfo {
    std::string_view verb;
    // A reference to an operation defined elsewhere, so a ChangeInfo must not outlive it.
    const graphql::Operation& mutation;
    std::string_view payload_field;
    std::string_view state_word;
};

ChangeInfo info_of(BookStateChange change) {
    switch (change) {
        case BookStateChange::unpublish:
            return {"unpublish", graphql::operations::unpublish_book, "bookUnpublish", "unpublished"};
        case BookStateChange::retire:
            return {"retire", graphql::operations::retire_book, "bookRetire", "retired"};
        case BookStateChange::close:
            break;
    }
    // Close, and any value outside the three, ends up here.
    return {"close", graphql::operations::close_book, "bookClose", "closed"};
}

Status confirm(System& system, std::string_view question, std::string_view slug) {
    // Without a terminal to prompt on, the question goes into a usage error instead of being
    // asked.
    if (!system.can_prompt()) {
        std::string message(question);
        message.append(" Pass --yes to confirm when there's no terminal to ask on.");
        return fail(usage_error(std::move(message)));
    }
    std::string prompt(question);
    prompt.append("\nType ").append(slug).append(" to confirm: ");
    auto answer = system.prompt(prompt, false);
    // The answer must equal the slug after trimming: " mybook " confirms mybook, while no answer
    // or anything else cancels.
    if (!answer || text::trim(*answer) != slug) return fail(general_error("Cancelled."));
    return {};
}

}  // namespace

std::string confirmation_question(BookStateChange change, std::string_view slug) {
    const std::string name(slug);
    switch (change) {
        case BookStateChange::unpublish:
            return "Unpublish " + name + "? It leaves the store; readers who bought it keep it.";
        case BookStateChange::retire:
            return "Retire " + name + "? It can no longer be bought; its page stays up.";
        case BookStateChange::close:
            break;
    }
    return "Close " + name + "? Nobody, including its readers, will be able to see or download it.";
}

Status change_book_state(Context& context, BookStateChange change, cli::StateArgs args) {
    const ChangeInfo info = info_of(change);
    // Confirmation comes first, so a refusal sends no request at all.
    if (!args.yes) FOLIMAR_TRY(confirm(context.system, confirmation_question(change, args.slug), args.slug));

    std::string book_id;
    std::optional<std::string> previous_job;
    // Retiring reads the book's status for both its id and the creation time of its latest job,
    // which wait_until_retired receives after the mutation.
    if (change == BookStateChange::retire) {
        FOLIMAR_TRY_ASSIGN(CliRetireStatusAuthorBook book, fetch_retire_status(context, args.slug));
        book_id = std::move(book.id);
        if (book.most_recent_job) previous_job = std::move(book.most_recent_job->created_at);
    } else {
        FOLIMAR_TRY_ASSIGN(book_id, books::fetch_book_id(context, args.slug));
    }

    FOLIMAR_TRY(graphql::run_payload_mutation(context, info.mutation, Json{{"bookId", std::move(book_id)}},
                                              {"author", info.payload_field},
                                              graphql::state_change_fallback(info.verb, args.slug)));
    // The state is reported only after the wait returns, so "retired" is printed only once the
    // wait has succeeded.
    if (change == BookStateChange::retire)
        FOLIMAR_TRY(wait_until_retired(context, args.slug, std::move(previous_job)));

    if (context.json) {
        output::print_json(output::stdout_writer(context.system),
                           {{"slug", args.slug}, {"state", std::string(info.state_word)}});
    } else {
        std::string line = args.slug;
        line.append(" is now ").append(info.state_word).append(".");
        output::print_status(context.system, line);
    }
    return {};
}

}  // namespace folimar::commands::state
