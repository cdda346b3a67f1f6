/*
 * Classifies a byte by walking character boundaries from the start of the text, since a CP932
 * trail byte cannot be told apart by its value alone.
 */
#include "text/ByteClass.h"

namespace text {

int byteClassAt(std::string_view text, std::ptrdiff_t position) {
    if (position < 0 || (size_t)position >= text.size()) return kSingleByte;
    const size_t pos = (size_t)position;
    size_t i = 0;
    while (i < pos) {
        const size_t n = charLengthAt(text, i);
        if (n == 2 && i + 1 == pos) return kSecondByte;
        i += n;
    }
    return isLeadByte((unsigned char)text[pos]) ? kFirstByte : kSingleByte;
}

} // namespace text
