// What is invisible or not text, made visible: control bytes and bytes that
// are not UTF-8 as \xNN, and in messages every other character outside
// printable ASCII as \uNNNN, so that a message shows what the file holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// For a quoted piece of a message: only printable ASCII stays as it is.
std::string EscapedForMessage(std::string_view text);
// For the transcript: UTF-8 text stays, control bytes (tab aside) and bytes
// that are not UTF-8 are escaped.
std::string EscapedForTranscript(std::string_view text);

// The length of the UTF-8 sequence that starts `text` at `at`, 0 when the
// byte there starts none (a stray or cut-off byte, an overlong form, a
// surrogate).
std::size_t SequenceLength(std::string_view text, std::size_t at);

}  // namespace text
