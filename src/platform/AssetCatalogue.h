#pragma once
// Authored content (levels, skins, palettes, presets, tables) is JSON under the
// content root. References are paths relative to that root. Loaded objects are
// handed out as shared read-only JSON so no caller can modify an authored record;
// systems that change data at run time keep their own copies.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Event.h"

namespace Platform {

class Engine;

class AssetCatalogue {
public:
    using Object = std::shared_ptr<const nlohmann::json>;
    using Completion = std::function<void(Object object, const std::string& error)>;

    // Without an engine, LoadAsync reads at once and completes on the next Pump().
    AssetCatalogue();
    explicit AssetCatalogue(Engine& engine);
    ~AssetCatalogue();
    AssetCatalogue(const AssetCatalogue&) = delete;
    AssetCatalogue& operator=(const AssetCatalogue&) = delete;

    // Where the installed layout keeps the content, relative to the install prefix.
    static constexpr const char* INSTALLED_CONTENT = "share/tessel/content";

    // TESSEL_CONTENT_DIR when set and not empty, else the content beside the program:
    // <program folder>/content, or <program folder>/../share/tessel/content when installed.
    static std::filesystem::path ContentRoot();

    // Reads and parses `reference` now. On failure returns null and sets `error` to a
    // message naming the file and the problem.
    Object Load(const std::string& reference, std::string& error);

    // Reads on the task pool when the engine has one (else in a later frame) and
    // always completes on the main thread in a later frame, also on failure.
    void LoadAsync(const std::string& reference, Completion done);

    // Requests still waiting for their completion.
    std::size_t PendingCount() const { return _pending.size(); }

    // Tests and tools may point one catalogue at another root.
    void SetRoot(std::filesystem::path root) { _root = std::move(root); }
    const std::filesystem::path& Root() const { return _root; }

    // Delivers finished requests; the engine calls it once per frame.
    void Pump();

    // Checks a reference without touching the disk: relative, no "..", not empty.
    static bool IsSafeReference(const std::string& reference, std::string& error);
    // Reads and parses one JSON file; null with `problem` saying what is wrong
    // (without the file name: callers word their own) when it cannot.
    static Object ParseFile(const std::filesystem::path& file, std::string& problem);

private:
    struct Result {
        Object object;
        std::string error;
    };
    struct Pending;

    static Result Read(const std::filesystem::path& root, const std::string& reference);
    static std::filesystem::path ContentBesideProgram();

    Engine* _engine = nullptr;
    std::filesystem::path _root;
    std::vector<std::shared_ptr<Pending>> _pending;
    Subscription _pumpHook;
};

}  // namespace Platform
