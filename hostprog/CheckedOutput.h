// A stream buffer over a file descriptor that remembers the first write that
// failed (a full disk, a closed descriptor, a broken pipe), so that output
// never written is not reported as success.
#pragma once

#include <streambuf>

namespace hostprog {

class CheckedOutput : public std::streambuf {
 public:
  explicit CheckedOutput(int descriptor);
  CheckedOutput(const CheckedOutput&) = delete;
  CheckedOutput& operator=(const CheckedOutput&) = delete;
  ~CheckedOutput() override;

  // The errno of the first failed write, 0 while none failed.
  int Error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  void Write(const char* text, std::size_t count);

  int descriptor_;
  int error_ = 0;
  char buffer_[16384];
};

}  // namespace hostprog
