/*
 * Defines the `courses` command tree and the `bundles`/`tracks` group command, and reads their
 * parsed matches back into argument records. Each define_* registers Arg definitions on a Command,
 * and the matching read_* fetches the same ids from the ArgMatches to fill a record, so ids, value
 * types and defaults must agree within each pair. The two dispatchers, read_courses_args and
 * read_group_args, take the chosen subcommand and hand its matches to the reader listed under its
 * name.
 */
#include "cli/definitions/courses.hpp"

namespace folimar::cli::definitions {
namespace {

// read_choice casts the chosen entry's index straight to CourseWritingMode, so these entries must
// stay in the enum's order: index 0 becomes the enum's value 0, and so on.
constexpr PossibleValue course_writing_modes[] = {
    {name_of(CourseWritingMode::monaco), "Write in the browser"},
    {name_of(CourseWritingMode::github), {}},
};

// Shared by preview and publish; being required, it is read there with one<> rather than maybe<>.
Arg course_slug() {
    return parser::positional("slug", "SLUG").describe("The course's slug").require();
}

// Optional, so both readers fetch it with maybe<>.
Arg course_publisher() {
    return text_option("publisher", "publisher", "PUBLISHER",
                       "The organization or university the course belongs to");
}

}  // namespace

// Each name given to build_subcommand here must also appear in read_courses_args' alternatives, or
// read_subcommand reports it as unrecognized.
Command& define_courses_args(Command& command) {
    command.subcommand(
        build_subcommand("create", define_create_course_args, "Create a new, unpublished course"));
    command.subcommand(build_subcommand("preview", define_course_preview, "Generate a preview of a course"));
    command.subcommand(
        build_subcommand("publish", define_course_publish, "Publish a new version of a course"));
    command.subcommand_required = true;
    // A bare `courses` with no argument at all gives its help, as an error.
    command.help_when_bare = true;
    return command;
}

Read<CoursesArgs> read_courses_args(ArgMatches& matches) {
    // Searched by name in read_subcommand; each entry reads its record and wraps it in
    // CoursesAction.
    static constexpr Alternative<CoursesAction> alternatives[] = {
        {"create", as_alternative<CoursesAction, read_create_course_args>},
        {"preview", as_alternative<CoursesAction, read_course_preview>},
        {"publish", as_alternative<CoursesAction, read_course_publish>},
    };
    CoursesArgs args;
    FOLIMAR_TRY_ASSIGN(args.command, read_subcommand(matches, alternatives));
    return args;
}

Command& define_create_course_args(Command& command) {
    command.arg(text_option("title", "title", "TITLE", "The course's title").require());
    command.arg(text_option("slug", "slug", "SLUG", "The course's URL slug").require());
    command.arg(text_option("language", "language", "CODE",
                            "The course's language, as a code such as en or fr (English when left out)"));
    // The default is the monaco entry's own name, so it passes the one_of check and the option
    // reads as monaco when left out.
    command.arg(parser::option("writing_mode", "writing-mode", "WRITING_MODE")
                    .describe("How the course is written")
                    .parse_with(parser::one_of(course_writing_modes))
                    .defaults_to(name_of(CourseWritingMode::monaco)));
    command.arg(github_repo());
    // Both branch options default to main, which is why the reader fetches them with one<> rather
    // than maybe<>.
    command.arg(text_option("publish_branch", "publish-branch", "PUBLISH_BRANCH",
                            "Branch to publish from, for GitHub courses")
                    .defaults_to("main"));
    command.arg(text_option("preview_branch", "preview-branch", "PREVIEW_BRANCH",
                            "Branch to preview from, for GitHub courses")
                    .defaults_to("main"));
    command.arg(text_option("publisher", "publisher", "SLUG",
                            "Create the course under an organization you belong to, by its slug"));
    return command;
}

// Uses the ids define_create_course_args registered: title and slug are required, while language,
// github_repo and publisher may be absent.
Read<CreateCourseArgs> read_create_course_args(ArgMatches& matches) {
    CreateCourseArgs args;
    FOLIMAR_TRY_ASSIGN(args.title, matches.one<std::string>("title"));
    FOLIMAR_TRY_ASSIGN(args.slug, matches.one<std::string>("slug"));
    FOLIMAR_TRY_ASSIGN(args.language, matches.maybe<std::string>("language"));
    FOLIMAR_TRY_ASSIGN(args.writing_mode, read_choice<CourseWritingMode>(matches, "writing_mode"));
    FOLIMAR_TRY_ASSIGN(args.github_repo, matches.maybe<std::string>("github_repo"));
    FOLIMAR_TRY_ASSIGN(args.publish_branch, matches.one<std::string>("publish_branch"));
    FOLIMAR_TRY_ASSIGN(args.preview_branch, matches.one<std::string>("preview_branch"));
    FOLIMAR_TRY_ASSIGN(args.publisher, matches.maybe<std::string>("publisher"));
    return args;
}

Command& define_course_preview(Command& command) {
    command.arg(course_slug());
    command.arg(course_publisher());
    // A flag, so matches.flag reads false when --web-only is not given.
    command.arg(parser::flag("web_only", "web-only")
                    .describe("Preview only the online course, without making a PDF and EPUB (faster)"));
    return command;
}

Read<Preview> read_course_preview(ArgMatches& matches) {
    Preview args;
    FOLIMAR_TRY_ASSIGN(args.slug, matches.one<std::string>("slug"));
    FOLIMAR_TRY_ASSIGN(args.publisher, matches.maybe<std::string>("publisher"));
    FOLIMAR_TRY_ASSIGN(args.web_only, matches.flag("web_only"));
    return args;
}

Command& define_course_publish(Command& command) {
    command.arg(course_slug());
    command.arg(course_publisher());
    // release_notes conflicts with release_notes_file, so at most one of the two comes through.
    command.arg(release_notes());
    command.arg(release_notes_file());
    command.arg(parser::flag("notify_learners", "notify-learners")
                    .describe("Email your learners about this version (off unless you pass it)"));
    command.arg(percent_complete("How complete the course is, 0 to 100"));
    command.arg(version_note());
    return command;
}

Read<Publish> read_course_publish(ArgMatches& matches) {
    Publish args;
    FOLIMAR_TRY_ASSIGN(args.slug, matches.one<std::string>("slug"));
    FOLIMAR_TRY_ASSIGN(args.publisher, matches.maybe<std::string>("publisher"));
    FOLIMAR_TRY_ASSIGN(args.release_notes, matches.maybe<std::string>("release_notes"));
    FOLIMAR_TRY_ASSIGN(args.release_notes_file, matches.maybe<std::string>("release_notes_file"));
    FOLIMAR_TRY_ASSIGN(args.notify_learners, matches.flag("notify_learners"));
    // The parser accepts 0 to 100 as a signed 64-bit number, so narrowing it to std::uint8_t loses
    // nothing.
    FOLIMAR_TRY_ASSIGN(args.percent_complete,
                       read_optional_number<std::uint8_t>(matches, "percent_complete"));
    FOLIMAR_TRY_ASSIGN(args.note, matches.maybe<std::string>("note"));
    return args;
}

Command& define_group_args(Command& command) {
    // One definition serves both bundles and tracks, so its texts say 'one' and 'it' and name
    // neither.
    command.subcommand(build_subcommand("create", define_create, "Create a new, unpublished one"));
    command.subcommand_required = true;
    command.help_when_bare = true;
    return command;
}

Read<GroupArgs> read_group_args(ArgMatches& matches) {
    static constexpr Alternative<GroupAction> alternatives[] = {
        {"create", as_alternative<GroupAction, read_create>},
    };
    GroupArgs args;
    FOLIMAR_TRY_ASSIGN(args.command, read_subcommand(matches, alternatives));
    return args;
}

Command& define_create(Command& command) {
    command.arg(text_option("title", "title", "TITLE", "Its title").require());
    command.arg(text_option("slug", "slug", "SLUG", "Its URL slug").require());
    command.arg(text_option("publisher", "publisher", "SLUG",
                            "Create it under a publisher you belong to, by its slug"));
    return command;
}

// Title and slug are required by define_create; publisher may be absent.
Read<Create> read_create(ArgMatches& matches) {
    Create args;
    FOLIMAR_TRY_ASSIGN(args.title, matches.one<std::string>("title"));
    FOLIMAR_TRY_ASSIGN(args.slug, matches.one<std::string>("slug"));
    FOLIMAR_TRY_ASSIGN(args.publisher, matches.maybe<std::string>("publisher"));
    return args;
}

}  // namespace folimar::cli::definitions
