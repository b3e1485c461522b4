#pragma once

#include <filesystem>
#include <string>

#include "support/release_channel.hpp"
#include "support/temp_dir.hpp"
#include "update/installation.hpp"

namespace folimar::testing {

// The old and new programs: shell scripts, so that "it runs" is one call.
inline constexpr const char* old_program = "#!/bin/sh\necho old folimar\n";
inline constexpr const char* new_program = "#!/bin/sh\necho new folimar\n";

// A program installed in a temporary folder, with a loopback release
// channel and the key that signs its releases.
struct UpdateFixture {
    TempDir dir;
    ReleaseKey key;
    ReleaseServer channel;
    std::filesystem::path executable = dir / "bin" / release_member();

    UpdateFixture() {
        write_file(executable, old_program);
        std::filesystem::permissions(executable, std::filesystem::perms(0755));
    }

    update::Installation installation() const {
        return {update::BinaryInstall{executable}, channel.source(key.public_key())};
    }

    // latest.json naming the version, and its signed release holding the
    // program (in a release folder, deflated).
    void publish(const std::string& version, const std::string& program = new_program) {
        channel.publish_manifest(version);
        channel.publish_release(version,
                                zip_archive({{"folimar-" + version + "/" + release_member(), program}}), key);
    }

    std::string installed() const { return read_file(executable); }
};

}  // namespace folimar::testing
