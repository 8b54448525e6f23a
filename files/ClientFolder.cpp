/*
 * Opens the client's data files in a folder, finding them by name without regard to ASCII case.
 * Folder lists the regular files once; OpenClientFolder then reads the tile data and hues whole,
 * and opens item art and gumps through FileSource, which reads pieces on request. A file that is
 * not there is passed over without an error. One that fails adds a message to the shared error
 * list and leaves its part unset, and the remaining files are still tried.
 */
#include "files/ClientFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <system_error>
#include <utility>

#include "client/ByteSource.h"

namespace setarmour {

namespace {

namespace fs = std::filesystem;

// A path made from a plain char string is read in the platform's own encoding, which on Windows
// need not be UTF-8; char8_t text is taken as UTF-8.
fs::path Utf8Path(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Bytes outside A to Z stay as they are, so multi-byte UTF-8 letters are not broken and the locale
// plays no part.
std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string Utf8Name(const fs::path& path) {
  const std::u8string name = path.filename().u8string();
  return std::string(name.begin(), name.end());
}

// A file read a piece at a time. Reads are not shared between threads.
class FileSource final : public client::ByteSource {
 public:
  // The size is the one the caller measured. A failed open shows in IsOpen, which must be asked
  // before reading.
  FileSource(const fs::path& path, std::uint64_t size)
      : file_(path, std::ios::binary), size_(size) {}
  [[nodiscard]] bool IsOpen() const { return file_.is_open(); }
  [[nodiscard]] std::uint64_t Size() const override { return size_; }
  [[nodiscard]] std::optional<std::string> Read(std::uint64_t offset,
                                                std::size_t length) const override {
    // Comparing by subtraction avoids the overflow that offset + length could have, and the first
    // test keeps size_ - offset from wrapping. With 10 bytes, offset 8 allows a length of 2 but
    // not 3.
    if (offset > size_ || size_ - offset < length) return std::nullopt;
    std::string bytes(length, '\0');
    // A failed read leaves its error bits set, and seekg would then fail too; clearing them lets
    // later reads work.
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(offset));
    file_.read(bytes.data(), static_cast<std::streamsize>(length));
    // A file that has become shorter since it was measured gives nothing here, not a string padded
    // with zeros.
    if (!file_ || static_cast<std::size_t>(file_.gcount()) != length) return std::nullopt;
    return bytes;
  }

 private:
  // Mutable because the const Read moves the stream's position, which is also why two threads must
  // not read at once.
  mutable std::ifstream file_;
  std::uint64_t size_;
};

// The folder's files by their lower-case names.
class Folder {
 public:
  explicit Folder(const std::string& folder, std::vector<std::string>& errors) : errors_(errors) {
    std::error_code error;
    // The error_code forms report a failure where the plain ones would throw. Files listed before
    // a failure stay in the map.
    for (fs::directory_iterator it(Utf8Path(folder), error), end; !error && it != end;
         it.increment(error)) {
      std::error_code kind;
      // `kind` is separate from `error`, so an entry whose type cannot be told is skipped and the
      // listing goes on. When two names differ just in case, emplace keeps the one listed first.
      if (it->is_regular_file(kind)) files_.emplace(LowerAscii(Utf8Name(it->path())), it->path());
    }
    if (error) errors_.push_back(folder + ": cannot be listed: " + error.message());
  }

  [[nodiscard]] bool Has(const std::string& lower) const { return files_.count(lower) != 0; }

  // The file's size and an open reader; nothing, with an error, when it
  // cannot be opened.
  [[nodiscard]] std::shared_ptr<FileSource> Open(const std::string& lower) {
    // at throws for a name that was not listed, so callers ask Has first, with the name in lower
    // case.
    const fs::path& path = files_.at(lower);
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) {
      errors_.push_back(Utf8Name(path) + ": cannot be read: " + error.message());
      return nullptr;
    }
    auto source = std::make_shared<FileSource>(path, size);
    if (!source->IsOpen()) {
      errors_.push_back(Utf8Name(path) + ": cannot be opened");
      return nullptr;
    }
    return source;
  }

  // The whole file, or nothing with an error.
  [[nodiscard]] std::optional<std::string> ReadWhole(const std::string& lower) {
    const std::shared_ptr<FileSource> source = Open(lower);
    if (!source) return std::nullopt;
    std::optional<std::string> bytes = source->Read(0, static_cast<std::size_t>(source->Size()));
    // Open has already recorded its own failure, so a message is added here just for a failed
    // read.
    if (!bytes) errors_.push_back(Utf8Name(files_.at(lower)) + ": cannot be read");
    return bytes;
  }

  [[nodiscard]] std::string NameOf(const std::string& lower) const {
    return Utf8Name(files_.at(lower));
  }

 private:
  std::map<std::string, fs::path> files_;
  std::vector<std::string>& errors_;
};

// The graphics of a package or of a .mul file with its index; nothing
// when neither is there or can be read.
std::optional<client::GraphicFile> OpenGraphics(Folder& folder, std::vector<std::string>& errors,
                                                const std::string& uop,
                                                const std::string& folder_name,
                                                const std::string& mul, const std::string& idx) {
  client::Parsed<client::GraphicFile> graphics;
  // The package comes before the .mul pair, and a package that cannot be read does not fall back
  // to the pair. A .mul file without its index counts as not there.
  if (folder.Has(uop)) {
    std::shared_ptr<FileSource> package = folder.Open(uop);
    if (!package) return std::nullopt;
    graphics = client::GraphicFile::FromUop(std::move(package), folder.NameOf(uop), folder_name);
  } else if (folder.Has(mul) && folder.Has(idx)) {
    std::shared_ptr<FileSource> data = folder.Open(mul);
    std::optional<std::string> index = folder.ReadWhole(idx);
    // Both files are tried before this test, so one call can report the errors of both.
    if (!data || !index) return std::nullopt;
    graphics = client::GraphicFile::FromMul(std::move(*index), std::move(data), folder.NameOf(mul));
  } else {
    return std::nullopt;
  }
  if (!graphics) {
    errors.push_back(graphics.error);
    return std::nullopt;
  }
  return std::move(*graphics.value);
}

}  // namespace

ClientFiles OpenClientFolder(const std::string& folder_path) {
  ClientFiles files;
  // The folder keeps a reference to files.errors, so `files` has to be declared before it.
  Folder folder(folder_path, files.errors);
  if (folder.Has("tiledata.mul")) {
    if (std::optional<std::string> bytes = folder.ReadWhole("tiledata.mul")) {
      client::Parsed<client::TileData> tiles = client::ReadTileData(std::move(*bytes));
      if (tiles) {
        files.tiles = std::move(*tiles.value);
      } else {
        files.errors.push_back(tiles.error);
      }
    }
  }
  if (folder.Has("hues.mul")) {
    if (std::optional<std::string> bytes = folder.ReadWhole("hues.mul")) {
      client::Parsed<client::Hues> hues = client::ReadHues(std::move(*bytes));
      if (hues) {
        files.hues = std::move(*hues.value);
      } else {
        files.errors.push_back(hues.error);
      }
    }
  }
  if (auto art = OpenGraphics(folder, files.errors, "artlegacymul.uop", "artlegacymul", "art.mul",
                              "artidx.mul")) {
    files.art.emplace(std::move(*art));
  }
  if (auto gumps = OpenGraphics(folder, files.errors, "gumpartlegacymul.uop", "gumpartlegacymul",
                                "gumpart.mul", "gumpidx.mul")) {
    files.gumps.emplace(std::move(*gumps));
  }
  return files;
}

}  // namespace setarmour
