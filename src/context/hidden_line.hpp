#pragma once

#include <string>
#include <vector>

namespace folimar {

// The line editing of a hidden prompt, one key at a time, apart from the
// terminal. Every byte it lets go of (erased keys, the buffer itself) is
// overwritten with zeros first, since the line is usually a secret.
class HiddenLine {
public:
    enum class Step {
        more,          // keep reading
        done,          // Enter: the line is complete
        interrupted,   // Ctrl+C or Ctrl+\ (read as bytes: signals are off)
        end_of_input,  // Ctrl+D on an empty line
    };

    HiddenLine() = default;
    HiddenLine(const HiddenLine&) = delete;
    HiddenLine& operator=(const HiddenLine&) = delete;
    ~HiddenLine();

    // Enter ends the line; Backspace (DEL or Ctrl+H) erases the last
    // character, Ctrl+U the whole line; Ctrl+D ends the input when the line
    // is empty and is ignored otherwise; any other byte is typed text.
    Step feed(char key);

    // The end of the input stream: done with what was typed, or end_of_input
    // when nothing was.
    Step end_of_stream() const;

    // Gives the typed text and wipes the buffer.
    std::string take();

private:
    void push(char byte);
    void erase_character();
    void wipe();

    std::vector<char> bytes_;
};

}  // namespace folimar
