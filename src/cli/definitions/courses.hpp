/*
 * Declares the definer and reader pairs of `courses` and its three subcommands, and of the
 * `create` group command.
 */
#pragma once

#include "cli/args/courses.hpp"
#include "cli/definitions/shared.hpp"

namespace folimar::cli::definitions {

// `courses`: `create`, `preview` and `publish`, one of them required.
Command& define_courses_args(Command& command);
Read<CoursesArgs> read_courses_args(ArgMatches& matches);

Command& define_create_course_args(Command& command);
Read<CreateCourseArgs> read_create_course_args(ArgMatches& matches);

Command& define_course_preview(Command& command);
Read<Preview> read_course_preview(ArgMatches& matches);

Command& define_course_publish(Command& command);
Read<Publish> read_course_publish(ArgMatches& matches);

// `bundles` and `tracks`: `create`, required.
Command& define_group_args(Command& command);
// Each reader expects matches from a command set up by its own definer.
Read<GroupArgs> read_group_args(ArgMatches& matches);

Command& define_create(Command& command);
Read<Create> read_create(ArgMatches& matches);

}  // namespace folimar::cli::definitions
