/*
 * Holds a hidden prompt's typed bytes in one vector and turns each key into a Step, zeroing every
 * byte before it is erased, cleared, handed over or left behind.
 */
#include "context/hidden_line.hpp"

#include <openssl/crypto.h>

#include <algorithm>

namespace folimar {

HiddenLine::~HiddenLine() { wipe(); }

HiddenLine::Step HiddenLine::feed(char key) {
    switch (key) {
        case '\r':
        case '\n':
            return Step::done;
        case '\x03':  // Ctrl+C
        case '\x1c':  // Ctrl+backslash
            return Step::interrupted;
        case '\x04':  // Ctrl+D
            // Mid-line, Ctrl+D is dropped without being stored.
            return bytes_.empty() ? Step::end_of_input : Step::more;
        case '\x7f':
        case '\x08':
            erase_character();
            return Step::more;
        case '\x15':  // Ctrl+U
            wipe();
            return Step::more;
        default:
            push(key);
            return Step::more;
    }
}

HiddenLine::Step HiddenLine::end_of_stream() const { return bytes_.empty() ? Step::end_of_input : Step::done; }

std::string HiddenLine::take() {
    std::string line(bytes_.begin(), bytes_.end());
    wipe();
    return line;
}

void HiddenLine::push(char byte) {
    // Grow by hand so that no reallocation frees an unwiped copy.
    if (bytes_.size() == bytes_.capacity()) {
        std::vector<char> larger;
        // Capacity doubles from a floor of 64, so the 65th byte moves the line to 128; the old
        // buffer is wiped before the swap frees it.
        larger.reserve(std::max<std::size_t>(64, bytes_.capacity() * 2));
        larger.assign(bytes_.begin(), bytes_.end());
        wipe();
        bytes_.swap(larger);
    }
    bytes_.push_back(byte);
}

void HiddenLine::erase_character() {
    // A whole UTF-8 character: its continuation bytes, then its lead byte.
    while (!bytes_.empty()) {
        // Bytes 10xxxxxx continue a character: erasing "é" (C3 A9) removes A9, sees a
        // continuation, then removes C3 and stops.
        const bool continuation = (static_cast<unsigned char>(bytes_.back()) & 0xC0) == 0x80;
        OPENSSL_cleanse(&bytes_.back(), 1);
        bytes_.pop_back();
        if (!continuation) break;
    }
}

void HiddenLine::wipe() {
    if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
    bytes_.clear();
}

}  // namespace folimar
