#pragma once
// Small-file input and output that a crash cannot tear: the preference file is either the
// old one or the new one, whole, whatever moment the process or the machine dies.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Writes `contents` to a fresh temporary file next to `file`, flushes it to disk, renames
// it over `file` and flushes the folder. On failure the old file is untouched, the
// temporary is removed, `error` says what went wrong and false is returned.
bool replace_file_atomically(const std::filesystem::path& file, std::string_view contents,
                             std::string& error);

// Whether the game can keep its files in `folder`: it is made when missing, and a file is
// created in it and removed again. False with `why` in a few words otherwise ("it is a
// file, not a folder", "Read-only file system", "Permission denied").
bool check_writable_folder(const std::filesystem::path& folder, std::string& why);

// Removes temporaries that a replace killed halfway left next to `file`.
void remove_stale_temporaries(const std::filesystem::path& file);

enum class ReadStatus { ok, missing, too_large, not_regular, error };

// Reads the whole of `file` when it is a regular file of at most `limit` bytes. Never blocks
// on a pipe or device put in its place.
ReadStatus read_small_file(const std::filesystem::path& file, std::size_t limit,
                           std::string& contents, std::string& error);

// The same for a file that must be there (a level, a script, a table of the content): true
// with the whole text, or false with `error` saying in a few words why it cannot be used
// ("not a regular file", "larger than 16 MiB", "open: Permission denied", "missing").
bool read_whole_file(const std::filesystem::path& file, std::size_t limit, std::string& contents,
                     std::string& error);

}  // namespace engine
