/*
 * Sorts a path by the file type stat reports, without opening it; stat follows symbolic links, so
 * a link to a folder counts as a folder.
 */
#include "loader/FileKind.h"

#include <sys/stat.h>

namespace loader {

FileKind KindOfFile(const std::string& path, std::string& kind) {
  struct stat status = {};
  // Any failure of stat counts as Missing and leaves `kind` as it was.
  if (stat(path.c_str(), &status) != 0) {
    return FileKind::Missing;
  }
  switch (status.st_mode & S_IFMT) {
    case S_IFREG:
      return FileKind::Regular;
    case S_IFDIR:
      kind = "a folder";
      break;
    case S_IFCHR:
      kind = "a character device";
      break;
#if defined(S_IFIFO)
    case S_IFIFO:
      kind = "a FIFO";
      break;
#endif
#if defined(S_IFBLK)
    case S_IFBLK:
      kind = "a block device";
      break;
#endif
#if defined(S_IFSOCK)
    case S_IFSOCK:
      kind = "a socket";
      break;
#endif
    default:
      kind = "not a regular file";
      return FileKind::Other;
  }
  return FileKind::Other;
}

}  // namespace loader
