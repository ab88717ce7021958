#pragma once
// The caption of lblNetStatus. Received frames replace it with their log line, the session's sequences
// append status letters to it, so its text is kept here and every change is shown through the view.

#include "network/NetworkView.h"

#include <string>
#include <string_view>

namespace varnek {

class NetStatusLabel {
public:
    explicit NetStatusLabel(NetworkView& view) : view_(view) {}

    void set(std::string text) {
        text_ = std::move(text);
        view_.showNetStatus(text_);
    }
    void append(std::string_view letters) {
        text_ += letters;
        view_.showNetStatus(text_);
    }
    const std::string& text() const { return text_; }

private:
    NetworkView& view_;
    std::string text_;
};

} // namespace varnek
