#pragma once
// The rate-the-app prompt as the settings screen sees it.
#include <string>

class IRatePrompt {
public:
    virtual ~IRatePrompt() = default;
    // Whether the prompt may be offered now.
    virtual bool CanShow() const = 0;
    // Offers the prompt; `placement` tells analytics where it came from.
    virtual void Request(const std::string& placement) = 0;
};
