/*
 * Builds release artifacts with external tools and serves them over HTTP for update tests. The
 * helpers run sha256sum, zip and minisign in temporary directories and read the results back;
 * ReleaseKey makes a key pair once and signs data with it. ReleaseServer keeps a name-to-file map
 * under a mutex, answers GET /downloads/cli/<name> from it on an httplib thread and logs every
 * requested name. publish_release puts an archive, its checksum file and the checksum's signature
 * into a v<version>/ folder.
 */
#include "support/release_channel.hpp"

#include <httplib.h>

#include <cstdlib>
#include <stdexcept>

#include "update/release_platform.hpp"

namespace folimar::testing {

namespace fs = std::filesystem;

void run_tool(const std::string& command_line) {
    // Any non-zero result from the shell, a missing tool included, throws with the command line.
    if (std::system(command_line.c_str()) != 0) throw std::runtime_error("failed: " + command_line);
}

std::string sha256sum(std::string_view bytes) {
    TempDir dir;
    write_file(dir / "data", bytes);
    run_tool("sha256sum '" + (dir / "data").string() + "' > '" + (dir / "sum").string() + "'");
    // sha256sum prints 64 hex digits and then the file name; only the digits are kept.
    return read_file(dir / "sum").substr(0, 64);
}

std::string zip_archive(const std::vector<std::pair<std::string, std::string>>& members, int level) {
    TempDir dir;
    const fs::path content = dir / "content";
    fs::create_directories(content);
    std::string names;
    for (const auto& [name, bytes] : members) {
        // A name ending in '/' becomes an empty directory entry, and its bytes are ignored.
        if (name.ends_with('/')) {
            fs::create_directories(content / name);
        } else {
            write_file(content / name, bytes);
        }
        names.append(" '").append(name).append("'");
    }
    // Only the names given go in (no -r), without extra attributes (-X).
    run_tool("cd '" + content.string() + "' && zip -q -X -" + std::to_string(level) + " ../archive.zip" +
             names);
    return read_file(dir / "archive.zip");
}

std::string patch_bytes(std::string bytes, std::string_view from, std::string_view to) {
    if (from.size() != to.size()) throw std::invalid_argument("patch_bytes keeps the length");
    // Equal lengths keep every offset and the total size; the search resumes just past each
    // replacement, so replaced text is never matched again.
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
        bytes.replace(at, from.size(), to);
    }
    return bytes;
}

ReleaseKey::ReleaseKey() {
    // -W makes the secret key without a password, so signing later needs no input.
    run_tool("minisign -G -W -p '" + public_key_file().string() + "' -s '" + (dir_ / "release.key").string() +
             "' > /dev/null");
    public_key_ = read_file(public_key_file());
}

std::string ReleaseKey::sign(std::string_view data, const std::string& trusted_comment, bool legacy) const {
    TempDir work;
    write_file(work / "data", data);
    // legacy adds -l; the trusted comment is placed between single quotes as given and is stored
    // in the signature file.
    run_tool(std::string("minisign -S ") + (legacy ? "-l " : "") + "-s '" + (dir_ / "release.key").string() +
             "' -m '" + (work / "data").string() + "' -x '" + (work / "data.minisig").string() + "' -t '" +
             trusted_comment + "' > /dev/null");
    return read_file(work / "data.minisig");
}

ReleaseServer::ReleaseServer() : server_(std::make_unique<httplib::Server>()) {
    // Idle keep-alive connections are closed after one second.
    server_->set_keep_alive_timeout(1);
    server_->Get("/downloads/cli/(.*)", [this](const httplib::Request& request, httplib::Response& response) {
        // The captured part is everything after /downloads/cli/, slashes included, such as
        // v1.2.3/sha256.sum.
        const std::string name = request.matches[1];
        File file;
        {
            std::lock_guard lock(mutex_);
            requested_.push_back(name);
            const auto found = files_.find(name);
            // Unknown names are logged too, before the 404.
            if (found == files_.end()) {
                response.status = 404;
                response.set_content("Not Found", "text/plain");
                return;
            }
            // Copied under the lock; the shared_ptr keeps the bytes alive even if a put or remove
            // replaces the entry while the response is being sent.
            file = found->second;
        }
        response.status = file.status;
        if (file.generated) {
            // A generated file streams generated_size bytes of 'x' in 64 KiB chunks without
            // holding them in memory; each call writes no more than the length asked for.
            response.set_content_provider(file.generated_size, "application/octet-stream",
                                          [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                              static const std::string chunk(64 * 1024, 'x');
                                              return sink.write(chunk.data(), std::min(length, chunk.size()));
                                          });
        } else {
            response.set_content(*file.bytes, "application/octet-stream");
        }
    });
    // bind_to_any_port picks a free port; the constructor then waits until listen is running, so
    // the server is serving before construction returns.
    port_ = static_cast<std::uint16_t>(server_->bind_to_any_port("127.0.0.1"));
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ReleaseServer::~ReleaseServer() {
    // stop makes listen_after_bind return, which lets join finish.
    server_->stop();
    thread_.join();
}

std::string ReleaseServer::base_url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/downloads/cli";
}

update::UpdateSource ReleaseServer::source(std::string release_key) const {
    return update::update_source_of({base_url(), std::move(release_key)});
}

void ReleaseServer::put(const std::string& name, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_[name] = File{200, std::make_shared<const std::string>(std::move(bytes)), 0, false};
}

void ReleaseServer::remove(const std::string& name) {
    std::lock_guard lock(mutex_);
    files_.erase(name);
}

void ReleaseServer::put_generated(const std::string& name, std::uint64_t size) {
    std::lock_guard lock(mutex_);
    files_[name] = File{200, nullptr, size, true};
}

void ReleaseServer::put_status(const std::string& name, int status) {
    std::lock_guard lock(mutex_);
    // The body only states the status; e.g. put_status("x", 500) serves "status 500" with code
    // 500.
    files_[name] =
        File{status, std::make_shared<const std::string>("status " + std::to_string(status)), 0, false};
}

std::vector<std::string> ReleaseServer::requested() const {
    std::lock_guard lock(mutex_);
    return requested_;
}

void ReleaseServer::forget_requests() {
    std::lock_guard lock(mutex_);
    requested_.clear();
}

void ReleaseServer::publish_manifest(const std::string& version, const std::string& published_at) {
    // e.g. publish_manifest("1.2.0", t) serves latest.json as {"version": "1.2.0", "published_at":
    // "t"}.
    put("latest.json", R"({"version": ")" + version + R"(", "published_at": ")" + published_at + R"("})");
}

void ReleaseServer::publish_release(const std::string& version, const std::string& archive,
                                    const ReleaseKey& key) {
    const std::string folder = "v" + version + "/";
    // Hash, two spaces, then the asset name: one sha256sum line. Its signature carries the trusted
    // comment "folimar <version>".
    const std::string sums = sha256sum(archive) + "  " + release_asset() + "\n";
    put(folder + release_asset(), archive);
    put(folder + "sha256.sum", sums);
    put(folder + "sha256.sum.minisig", key.sign(sums, "folimar " + version));
}

std::string release_asset() {
    return update::release_asset_name();
}

std::string release_member() {
    return std::string(update::this_platform().executable);
}

}  // namespace folimar::testing
