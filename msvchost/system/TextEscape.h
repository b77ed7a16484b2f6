// What is invisible or not text, made visible, as qelhost shows it: control
// bytes and bytes that are not UTF-8 as \xNN, and in messages every other
// character outside printable ASCII as \uNNNN.
#pragma once

namespace msvchost {

enum class Escape {
  // For a message: only printable ASCII stays as it is.
  ForMessage,
  // For the transcript: UTF-8 text stays, control bytes (tab aside) and
  // bytes that are not UTF-8 are escaped.
  ForTranscript,
};

// The `length` bytes of `text` escaped, on the heap, freed with delete[].
char* EscapedText(const char* text, int length, Escape how);
char* EscapedText(const char* text, Escape how);

// The length of the UTF-8 sequence that starts at `at`, 0 when the byte
// there starts none (a stray or cut-off byte, an overlong form, a surrogate).
int SequenceLength(const char* text, int length, int at);

}  // namespace msvchost
