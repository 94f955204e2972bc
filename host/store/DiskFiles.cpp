/*
 * Stores whole files under two root folders. Each DiskFiles method that takes a name passes it to
 * CheckSafeFileName before joining it to a root; reads and writes then go through the two free
 * functions. A write fills a temporary file and renames it over the target, so a reader opening
 * the path finds the old content or the new, not a mixture.
 */
#include "host/store/DiskFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace orv {
namespace {
std::string Reason() { return std::strerror(errno); }

// write() until everything is out or it fails.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // write() may take only part of the data, so the loop drops what was written and continues
    // with the rest. A signal that interrupts it before any byte is written is simply retried.
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}
}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  if (std::filesystem::is_directory(path, ec)) throw FileError("cannot read " + path.string() + ": is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError("cannot read " + path.string() + ": " + Reason());
  std::ostringstream out;
  // An empty file sets the fail flag on out, not the bad flag on in, so it is returned as an empty
  // string instead of throwing.
  out << in.rdbuf();
  if (in.bad()) throw FileError("cannot read " + path.string());
  return out.str();
}

void WriteFileAtomic(const std::filesystem::path& path, std::string_view content) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path tmp = path;
  // The process id and counter keep simultaneous writers on different temporary files. Staying in
  // the target's folder keeps the rename within one file system.
  tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw FileError("cannot write " + path.string() + ": " + Reason());
  // The content is flushed before the rename, so a crash should not leave the final name pointing
  // at unwritten data.
  const bool ok = WriteAll(fd, content) && ::fsync(fd) == 0;
  // Saved now because close() may overwrite errno.
  const std::string why = ok ? "" : Reason();
  ::close(fd);
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    // When ok is true it was the rename that failed, and its errno must be read before unlink().
    const std::string reason = ok ? Reason() : why;
    ::unlink(tmp.c_str());
    throw FileError("cannot write " + path.string() + ": " + reason);
  }
  // Make the rename itself durable.
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  // Failure here is ignored, since the new content is already in place under its name.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

DiskFiles::DiskFiles(std::filesystem::path dataFolder, std::filesystem::path shippedFolder)
    : dataFolder_(std::move(dataFolder)), shippedFolder_(std::move(shippedFolder)) {}

bool DiskFiles::Exists(std::string_view name) const {
  CheckSafeFileName(name);
  std::error_code ec;
  return std::filesystem::is_regular_file(dataFolder_ / name, ec);
}

std::optional<std::string> DiskFiles::ReadText(std::string_view name) const {
  CheckSafeFileName(name);
  return ReadWholeFile(dataFolder_ / name);
}

void DiskFiles::WriteTextAtomic(std::string_view name, std::string_view content) {
  CheckSafeFileName(name);
  const std::filesystem::path path = dataFolder_ / name;
  std::error_code ec;
  // The error is not checked here: if the folder is still missing, opening the temporary file
  // fails and throws FileError.
  std::filesystem::create_directories(path.parent_path(), ec);
  WriteFileAtomic(path, content);
}

void DiskFiles::Remove(std::string_view name) {
  CheckSafeFileName(name);
  std::error_code ec;
  // Removing a file that does not exist leaves ec clear, so it is not an error.
  std::filesystem::remove(dataFolder_ / name, ec);
  if (ec) throw FileError("cannot delete " + (dataFolder_ / name).string() + ": " + ec.message());
}

std::optional<std::string> DiskFiles::ReadShipped(std::string_view name) const {
  CheckSafeFileName(name);
  return ReadWholeFile(shippedFolder_ / name);
}

}  // namespace orv
