/*
 * Keeps secrets by key in a sorted map, either in memory only or backed by a JSON object on disk.
 * The file-backed store reads its file once, on construction, and from then on answers lookups
 * from the map alone. A change is made in the map first and then the whole map is written out; if
 * that write throws, the previous map is put back, so memory does not claim something the caller
 * was told had failed.
 */
#include "platform/CredentialStore.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace platform {

CredentialStore::~CredentialStore() = default;

std::optional<std::string> MemoryCredentialStore::get(std::string_view key) const {
  // The map's std::less<> comparator lets find() take the string_view directly, without building a
  // temporary std::string.
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void MemoryCredentialStore::set(std::string_view key, std::string_view secret) {
  values_.insert_or_assign(std::string(key), std::string(secret));
}

void MemoryCredentialStore::erase(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}

FileCredentialStore::FileCredentialStore(std::string path) : path_(std::move(path)) { load(); }

std::optional<std::string> FileCredentialStore::get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void FileCredentialStore::set(std::string_view key, std::string_view secret) {
  auto old = values_;
  values_.insert_or_assign(std::string(key), std::string(secret));
  try {
    write();
  } catch (...) {
    values_ = std::move(old);
    throw;
  }
}

void FileCredentialStore::erase(std::string_view key) {
  auto it = values_.find(key);
  // An absent key returns before the copy and the write, so erasing it cannot fail on disk
  // trouble.
  if (it == values_.end()) return;
  auto old = values_;
  values_.erase(it);
  try {
    write();
  } catch (...) {
    values_ = std::move(old);
    throw;
  }
}

void FileCredentialStore::load() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    // A missing file means an empty store; the first successful set creates it.
    if (errno == ENOENT) return;
    throw std::runtime_error("credential store " + path_ + " cannot be read");
  }
  std::stringstream text;
  text << in.rdbuf();
  // The messages below name the file only: its content is secret.
  auto doc = nlohmann::json::parse(text.str(), nullptr, false);
  // With exceptions off, a parse failure yields a discarded value, which is not an object either,
  // so malformed text, an empty file and a top-level array all end here.
  if (!doc.is_object()) throw std::runtime_error("credential store " + path_ + " is damaged");
  for (auto& [key, value] : doc.items()) {
    if (!value.is_string()) throw std::runtime_error("credential store " + path_ + " is damaged");
    values_.emplace(key, value.get<std::string>());
  }
}

void FileCredentialStore::write() const {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values_) doc[key] = value;
  // dump() throws on strings that are not valid UTF-8; this happens before the temporary file is
  // opened.
  const std::string text = doc.dump();
  const std::string tmp = path_ + ".tmp";
  // Created 0600 from the start (not chmod-ed afterwards) so the secret is never readable by others.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("credential store " + path_ + ": " + std::strerror(errno));
  ::fchmod(fd, 0600);  // an old temporary file may have kept wider bits
  std::size_t done = 0;
  bool ok = true;
  // write() may take only part of the text, so the loop resumes at the first unwritten byte; a
  // signal interruption is retried.
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  // Saved now because close() and unlink() may overwrite errno.
  int err = errno;
  ::close(fd);
  if (!ok || ::rename(tmp.c_str(), path_.c_str()) != 0) {
    // With ok still true it was the rename that failed, so its errno replaces the saved one.
    if (ok) err = errno;
    ::unlink(tmp.c_str());
    throw std::runtime_error("credential store " + path_ + ": " + std::strerror(err));
  }
  // The rename itself is durable only once the folder is flushed.
  std::string folder = std::filesystem::path(path_).parent_path().string();
  // A bare file name has an empty parent path, hence ".". Failure is ignored from here on: the new
  // file is already in place, and throwing would make the caller restore the old map against it.
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace platform
