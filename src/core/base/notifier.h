#pragma once
// How the core tells the user something: the windowed program shows a plain
// message window, prevod-cli writes to standard error, a test records it.

#include <string>

namespace prevod {

class Notifier {
public:
    virtual ~Notifier() = default;
    // Shows the text and returns when the user has read it.
    virtual void ShowMessage(const std::string& text) = 0;
};

} // namespace prevod
