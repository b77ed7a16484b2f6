// Zero-terminated text without the C library.
#pragma once

namespace msvchost {
int TextLength(const char* text);
bool SameText(const char* left, const char* right);
// A copy on the heap, freed with delete[]; null stays null.
char* CopyText(const char* text);
char* CopyText(const char* text, int length);
// The parts one after the other, on the heap, freed with delete[]; a null part is left out.
char* JoinText(const char* a, const char* b, const char* c = nullptr, const char* d = nullptr,
               const char* e = nullptr, const char* f = nullptr);
// Byte order, as sorting text does.
bool TextBefore(const char* left, const char* right);
// The number in decimal, in `digits` (room for 12), which it gives back.
const char* NumberText(long number, char* digits);
}  // namespace msvchost
