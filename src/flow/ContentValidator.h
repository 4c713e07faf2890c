#pragma once
// Checks every authored content file under a content root and the references
// between them: the level list and each level it names (and any other level file
// in levels/), the skin catalogue and its sprites, the balance curves, the
// currencies and economy amounts, the reward box's rule, the bot presets and
// ladder, the service settings, the death effect and the screen flow. Each
// problem reads "<file>: <field>: <problem>".
#include <filesystem>
#include <string>
#include <vector>

class ContentValidator {
public:
    static constexpr const char* SCREEN_FLOW_REFERENCE = "ui/flow.json";

    explicit ContentValidator(std::filesystem::path root) : _root(std::move(root)) {}

    // Every problem found, in a stable order; empty when the content is sound.
    std::vector<std::string> Validate() const;

private:
    void ValidateLevels(std::vector<std::string>& problems) const;
    void ValidateSkins(std::vector<std::string>& problems) const;
    void ValidateProgression(std::vector<std::string>& problems) const;
    void ValidateBots(std::vector<std::string>& problems) const;
    void ValidateServices(std::vector<std::string>& problems) const;
    void ValidateScreenFlow(std::vector<std::string>& problems) const;
    void ValidateEffects(std::vector<std::string>& problems) const;

    std::filesystem::path _root;
};
