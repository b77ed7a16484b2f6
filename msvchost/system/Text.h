// Zero-terminated text without the C library.
#pragma once

namespace msvchost {
int TextLength(const char* text);
bool SameText(const char* left, const char* right);
// A copy on the heap, freed with delete[]; null stays null.
char* CopyText(const char* text);
char* CopyText(const char* text, int length);
}  // namespace msvchost
