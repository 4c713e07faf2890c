#pragma once
// Checks every authored content file under a content root and the references
// between them: the level list and each level it names (and any other level file
// in levels/), the skin catalogue and its sprites, the balance curves, the
// currencies and economy amounts, the bot presets and ladder, the service
// settings and the death effect. Each problem reads "<file>: <field>: <problem>".
#include <filesystem>
#include <string>
#include <vector>

class ContentValidator {
public:
    explicit ContentValidator(std::filesystem::path root) : _root(std::move(root)) {}

    // Every problem found, in a stable order; empty when the content is sound.
    std::vector<std::string> Validate() const;

private:
    void ValidateLevels(std::vector<std::string>& problems) const;
    void ValidateSkins(std::vector<std::string>& problems) const;
    void ValidateProgression(std::vector<std::string>& problems) const;
    void ValidateBots(std::vector<std::string>& problems) const;
    void ValidateServices(std::vector<std::string>& problems) const;
    void ValidateEffects(std::vector<std::string>& problems) const;

    std::filesystem::path _root;
};
