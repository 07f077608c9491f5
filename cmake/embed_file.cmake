# Turns the file INPUT into the byte array NAME (and NAME_size) of namespace rf::generated in
# OUTPUT, a C++ source.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR size "${hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
get_filename_component(from "${INPUT}" NAME)
set(body "// Generated from ${from} at build time. Do not edit.\n#include <cstddef>\n\n")
string(APPEND body "namespace rf::generated {\n")
string(APPEND body "extern const unsigned char ${NAME}[] = {${bytes}};\n")
string(APPEND body "extern const std::size_t ${NAME}_size = ${size};\n} // namespace rf::generated\n")
file(WRITE "${OUTPUT}.tmp" "${body}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
