# cmake -DINPUT=<file> -DOUTPUT=<source> -P EmbedText.cmake
# Writes a C++ source whose DefaultScenarioText() gives the bytes of INPUT, so
# that the file and the text built into the program cannot drift apart.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.new"
"// Generated from ${INPUT} by EmbedText.cmake; edit that file instead.
#include \"hostprog/DefaultScenario.h\"

namespace hostprog {
namespace {
// The text, and a 0 so that an empty file still makes an array.
const unsigned char Bytes[] = {
    ${bytes}0x00};
}  // namespace

std::string_view DefaultScenarioText() {
  return std::string_view(reinterpret_cast<const char*>(Bytes), sizeof Bytes - 1);
}
}  // namespace hostprog
")
# An unchanged text leaves the source untouched, so nothing rebuilds.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
