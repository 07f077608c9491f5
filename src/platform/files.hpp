// Writing files whole or not at all (the game's outputs and the save share the one replace), the
// append-only log, reading standard input, and the path pieces these need.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace rf {

// The folder of `path` ("." when it names none) and its last part.
std::string folder_of(const std::string& path);
std::string name_of(const std::string& path);
// Where a file really is: a symbolic link is followed (to where it points, whether or not
// anything is there yet), so that writing replaces the target and leaves the link in place.
std::string resolve_links(std::string path);
// The system's words for an errno, to stand inside a sentence ("permission denied").
std::string error_words(int error);

// The temporaries replace_file makes are `target`.tmp- followed by this many characters.
inline constexpr std::size_t temp_tag_length = 6;

struct replace_options {
    bool sync = false;      // the file and then its folder are synced, so it survives a power cut
    bool keep_mode = false; // an existing file keeps its permission bits (and, for root, owner)
};

// Makes `parts`, one after another, the whole content of `target`: they go to a new temporary
// beside it, which is renamed over `target` once written and closed. A new file follows the
// umask. Returns 0, or the errno of the step that failed; the temporary is then gone and
// `target` untouched. A `target` that is there but not a regular file is refused.
int replace_file(const std::string& target, std::initializer_list<std::string_view> parts,
                 replace_options options);

// Reads standard input to its end, whatever it is (a file, a pipe, a terminal). Files by name are
// read by read_file_bounded (platform/file_reader.hpp), which refuses what is not a regular file.
bool read_standard_input(std::string& out, std::string* error);

// Makes `parts`, one after another, the whole content of the file at `path`: they are written to
// a temporary file beside it, which is renamed over `path` once all of it is written and closed.
// On failure the temporary is removed, a file already at `path` is left as it was, and *error
// names the path and why. A path that exists but is not a regular file is refused (a rename would
// replace a FIFO or a device with a file). The data is not synced to the disk: these are outputs
// for a person or a tool to read, and a kill or a failed write never leaves them partial.
bool write_whole_file(const std::string& path, std::initializer_list<std::string_view> parts,
                      std::string* error);

// Whether `path` can take an output before any work goes into it: false with *error when it
// exists but is not a regular file, or its folder does not exist. The write itself can still
// fail (a full disk).
bool output_path_usable(const std::string& path, std::string* error);

// A log that grows by whole lines: each line is appended and handed to the system at once, so a
// kill loses nothing written before it. After a write fails (a full disk, a size limit) the part
// of that line that got out is cut off again and nothing more is written, so the file holds only
// whole lines; the failure is kept for close() to report.
class append_file {
  public:
    append_file() = default;
    append_file(const append_file&) = delete;
    append_file& operator=(const append_file&) = delete;
    ~append_file();

    // Opens `path` for appending, creating it. A folder, a FIFO or a device is refused.
    bool open(const std::string& path, std::string* error);
    bool is_open() const { return fd_ >= 0; }
    // Appends `line` and a newline; false once a write has failed.
    bool append(std::string_view line);
    // Closes the file. False with *error (naming the file) when a write or the close failed;
    // true when nothing was open.
    bool close(std::string* error);

  private:
    int fd_ = -1;
    std::string path_;
    std::string error_; // the first failure, reported by close()
};

} // namespace rf
