#include "core/font.h"

namespace kit {

int glyphIndex(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 0x20 && u <= 0x7E) ? u - 0x20 : '?' - 0x20;
}

}  // namespace kit
