// A file in the temporary folder that a benchmark reads: written once when it is made,
// removed at exit.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace nmx_bench {

struct TTempFile {
  std::string Path;
  /// Makes the file Name in the temporary folder by Write(path).
  template <class Writer>
  TTempFile(const char* Name, Writer&& Write)
      : Path((std::filesystem::temp_directory_path() / Name).string()) {
    Write(Path);
  }
  ~TTempFile() {
    std::error_code Ignored;
    std::filesystem::remove(Path, Ignored);
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
};

}  // namespace nmx_bench
