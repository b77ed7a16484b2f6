/*
 * Gathers stream output in a fixed buffer and passes it to the descriptor when room runs out, on a
 * flush and at destruction. All output leaves through Write, whose first failure stays in error_;
 * sync still empties the buffer afterwards, so callers can go on without overrunning it.
 */
#include "hostprog/CheckedOutput.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace hostprog {

CheckedOutput::CheckedOutput(int descriptor) : descriptor_(descriptor) {
  setp(buffer_, buffer_ + sizeof buffer_);
}

CheckedOutput::~CheckedOutput() { sync(); }

CheckedOutput::int_type CheckedOutput::overflow(int_type c) {
  sync();
  // End-of-file as argument asks for a flush only; any other character fits, as sync has just
  // emptied the buffer.
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return error_ == 0 ? traits_type::not_eof(c) : traits_type::eof();
}

std::streamsize CheckedOutput::xsputn(const char* text, std::streamsize count) {
  if (count > epptr() - pptr()) {
    sync();
    // Larger than the whole buffer: written directly, in order because sync went first.
    if (count > epptr() - pptr()) {
      Write(text, static_cast<std::size_t>(count));
      return error_ == 0 ? count : 0;
    }
  }
  std::memcpy(pptr(), text, static_cast<std::size_t>(count));
  pbump(static_cast<int>(count));
  return count;
}

int CheckedOutput::sync() {
  Write(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  setp(buffer_, buffer_ + sizeof buffer_);
  return error_ == 0 ? 0 : -1;
}

// After the first failure nothing more is written: what follows would be out of place.
void CheckedOutput::Write(const char* text, std::size_t count) {
  while (count > 0 && error_ == 0) {
#if defined(_WIN32)
    const int written = _write(descriptor_, text, static_cast<unsigned>(count));
#else
    const ssize_t written = write(descriptor_, text, count);
#endif
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      // A write of zero bytes sets no errno, so a code is supplied to keep error_ from staying 0.
      error_ = written < 0 ? errno : ENOSPC;
      return;
    }
    text += written;
    count -= static_cast<std::size_t>(written);
  }
}

}  // namespace hostprog
