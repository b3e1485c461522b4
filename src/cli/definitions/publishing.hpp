/*
 * Declares the definer and reader pairs of the book jobs and the shared wait options; each reader
 * expects matches from a command its own definer set up.
 */
#pragma once

#include "cli/args/publishing.hpp"
#include "cli/definitions/shared.hpp"

namespace folimar::cli::definitions {

// `--wait` and `--timeout`, added after the command's other arguments.
Command& define_wait_args(Command& command);
Read<WaitArgs> read_wait_args(ArgMatches& matches);

Command& define_preview_args(Command& command);
Read<PreviewArgs> read_preview_args(ArgMatches& matches);

Command& define_publish_args(Command& command);
Read<PublishArgs> read_publish_args(ArgMatches& matches);

// job has no define_wait_args, only its own --wait flag.
Command& define_job_args(Command& command);
Read<JobArgs> read_job_args(ArgMatches& matches);

Command& define_upload_args(Command& command);
Read<UploadArgs> read_upload_args(ArgMatches& matches);

}  // namespace folimar::cli::definitions
