#pragma once

#include <string>
#include <string_view>

namespace ks {

// Writes a whole output (the --dump and --record files) to `path`.
// - A new path or a regular file is written beside the target and renamed over it, so a reader
//   never sees half a file; the replaced file's permissions are kept. Nothing is left beside it
//   when a step fails.
// - A FIFO or a character device (`/dev/stdout`, a pipe a test reads) gets the bytes as a plain
//   stream: it is never replaced by a regular file. A block device is refused.
// - A symbolic link is followed to its target, which is then written as above; the link stays.
// - A directory is refused.
// On failure `error` is one line naming the path.
bool writeOutputFile(const std::string& path, std::string_view text, std::string& error);

} // namespace ks
