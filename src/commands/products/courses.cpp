/*
 * Dispatches the courses subcommands. Create builds written-product variables and hands them to
 * create_product. Preview and publish resolve the slug to a course id, run the matching generation
 * mutation through run_payload_mutation and report that the build started. std::visit picks the
 * run_subcommand overload by the type of the parsed subcommand.
 */
#include "commands/products/courses.hpp"

#include <utility>
#include <variant>

#include "commands/products/course_id.hpp"
#include "commands/products/create_product.hpp"
#include "context/argument_text.hpp"
#include "graphql/mutation_payload.hpp"
#include "graphql/payload_mutation.hpp"
#include "output/print.hpp"
#include "text/unicode.hpp"

namespace folimar::commands::products {
namespace {

using json::Json;

// With --json the started build's {"slug", "success": true} on stdout,
// otherwise the status line on stderr.
void report_started(Context& context, const std::string& slug, std::string_view status) {
    if (context.json) {
        output::print_json(output::stdout_writer(context.system), Json{{"slug", slug}, {"success", true}});
    } else {
        output::print_status(context.system, status);
    }
}

// courses create
Status run_subcommand(Context& context, cli::CreateCourseArgs args) {
    // The writing mode is passed by its name, and the github-without-repository check runs here,
    // before any request.
    FOLIMAR_TRY_ASSIGN(
        CreateProductVariables variables,
        written_product_variables(std::move(args.title), std::move(args.slug),
                                  cli::name_of(args.writing_mode), std::move(args.github_repo),
                                  std::move(args.publish_branch), std::move(args.preview_branch)));
    // The language and publisher lookups are left to create_product, so they run only after the
    // variables have passed.
    return create_product(context, ProductType::course, std::move(variables), std::move(args.language),
                          std::move(args.publisher));
}

// courses preview
Status run_subcommand(Context& context, const cli::Preview& args) {
    // The id lookup comes first, so an unknown slug fails before any mutation is sent.
    FOLIMAR_TRY_ASSIGN(std::string course_id, fetch_course_id(context, args.slug, args.publisher));
    Json variables{{"courseId", std::move(course_id)}};
    // skipPdfAndEpub is only ever sent as true; without --web-only it is left out.
    if (args.web_only) variables["skipPdfAndEpub"] = true;
    // The path names where the payload sits in the answer, under generation.coursePreview; publish
    // uses generation.publishCourse the same way.
    FOLIMAR_TRY(graphql::run_payload_mutation(context, graphql::operations::preview_course,
                                              std::move(variables), {"generation", "coursePreview"},
                                              graphql::preview_fallback));
    std::string status = "Preview of ";
    status.append(args.slug).append(" started.");
    report_started(context, args.slug, status);
    return {};
}

// courses publish
Status run_subcommand(Context& context, const cli::Publish& args) {
    // Release notes are read first: a file that can't be read sends nothing.
    FOLIMAR_TRY_ASSIGN(std::optional<std::string> release_notes,
                       optional_text(context.system, args.release_notes, args.release_notes_file));
    FOLIMAR_TRY_ASSIGN(std::string course_id, fetch_course_id(context, args.slug, args.publisher));

    // Always sent: left out, the service would email the learners.
    Json variables{{"courseId", std::move(course_id)}, {"notifyLearners", args.notify_learners}};
    if (release_notes) variables["releaseNotes"] = std::move(*release_notes);
    if (args.note) {
        // A note that is empty after trimming is dropped rather than sent blank.
        if (const std::string_view note = text::trim(*args.note); !note.empty())
            variables["authorNote"] = note;
    }
    // percent_complete is converted to int before it goes into the variables.
    if (args.percent_complete) variables["percentComplete"] = static_cast<int>(*args.percent_complete);
    FOLIMAR_TRY(graphql::run_payload_mutation(context, graphql::operations::publish_course,
                                              std::move(variables), {"generation", "publishCourse"},
                                              graphql::publish_fallback));

    std::string status = "Publishing ";
    // The line warns when learners will be emailed, e.g. "Publishing intro (learners will be
    // emailed)." and otherwise is just "Publishing intro.".
    status.append(args.slug).append(args.notify_learners ? " (learners will be emailed)." : ".");
    report_started(context, args.slug, status);
    return {};
}

}  // namespace

Status run_courses(Context& context, cli::CoursesArgs args) {
    // Create takes its arguments by value so that its strings can be moved on; preview and publish
    // only read theirs through a const reference.
    return std::visit([&](auto& action) { return run_subcommand(context, std::move(action)); }, args.command);
}

}  // namespace folimar::commands::products
