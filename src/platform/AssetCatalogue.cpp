#include "platform/AssetCatalogue.h"

#include <cstdlib>

#include <SDL.h>
#include <utility>

#include <fmt/format.h>

#include "platform/Engine.h"
#include "platform/FileText.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/TaskPool.h"


namespace Platform {

namespace {
constexpr std::string_view COMPONENT = "AssetCatalogue";
}

// One LoadAsync request. `finished` tells whether the read is over (it may still
// run on a worker); `take` gives its result on the main thread.
struct AssetCatalogue::Pending {
    std::string reference;
    Completion done;
    std::int64_t frame = 0;
    std::function<bool()> finished;
    std::function<Result()> take;
};

AssetCatalogue::AssetCatalogue() : _root(ContentRoot()) {}

AssetCatalogue::AssetCatalogue(Engine& engine) : _engine(&engine), _root(ContentRoot()) {
    // Start of the frame, so a completion sees the same frame as every Update after it.
    _pumpHook.Reset(engine.Phase(FramePhase::Input), [this] { Pump(); });
}

// Requests still open here belong to a game that is closing: their requesters are
// already destroyed, so they are dropped rather than called back.
AssetCatalogue::~AssetCatalogue() = default;

std::filesystem::path AssetCatalogue::ContentRoot() {
    if (const char* dir = std::getenv("TESSEL_CONTENT_DIR"); dir && *dir) return dir;
    static const std::filesystem::path beside = ContentBesideProgram();
    return beside;
}

std::filesystem::path AssetCatalogue::ContentBesideProgram() {
    std::filesystem::path base = std::filesystem::current_path();
    if (char* path = SDL_GetBasePath()) {
        base = path;
        SDL_free(path);
    }
    // The build tree links content/ next to its programs; an installed program
    // finds it in <prefix>/share/tessel/content.
    const std::filesystem::path candidates[] = {base / "content",
                                                (base / ".." / INSTALLED_CONTENT).lexically_normal()};
    std::error_code error;
    for (const std::filesystem::path& candidate : candidates)
        if (std::filesystem::is_directory(candidate, error)) return candidate;
    Log::Error(COMPONENT, fmt::format("No content beside the program (looked in {} and {}); set TESSEL_CONTENT_DIR",
                                      candidates[0].string(), candidates[1].string()));
    return candidates[1];
}

bool AssetCatalogue::IsSafeReference(const std::string& reference, std::string& error) {
    if (reference.empty()) {
        error = "empty asset reference";
        return false;
    }
    if (reference.find('\0') != std::string::npos) {
        error = fmt::format("'{}': asset reference holds a NUL character", reference);
        return false;
    }
    const std::filesystem::path path(reference);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) {
        error = fmt::format("'{}': asset reference must be relative to the content root", reference);
        return false;
    }
    for (const auto& part : path) {
        if (part == "..") {
            error = fmt::format("'{}': asset reference may not leave the content root (\"..\")", reference);
            return false;
        }
    }
    return true;
}

AssetCatalogue::Result AssetCatalogue::Read(const std::filesystem::path& root, const std::string& reference) {
    Result result;
    if (!IsSafeReference(reference, result.error)) return result;
    const std::filesystem::path file = root / reference;
    std::string problem;
    result.object = ParseFile(file, problem);
    if (!result.object) result.error = fmt::format("{}: {}", file.string(), problem);
    return result;
}

AssetCatalogue::Object AssetCatalogue::ParseFile(const std::filesystem::path& file, std::string& problem) {
    std::string text;
    if (ReadFileText(file, text, problem) != FileRead::Read) return nullptr;
    std::optional<nlohmann::json> parsed = ParseJson(text, problem);
    if (!parsed) return nullptr;
    return std::make_shared<const nlohmann::json>(std::move(*parsed));
}

AssetCatalogue::Object AssetCatalogue::Load(const std::string& reference, std::string& error) {
    Result result = Read(_root, reference);
    error = std::move(result.error);
    if (!result.object) Log::Error(COMPONENT, error);
    return result.object;
}

void AssetCatalogue::LoadAsync(const std::string& reference, Completion done) {
    auto pending = std::make_shared<Pending>();
    pending->reference = reference;
    pending->done = std::move(done);
    pending->frame = _engine ? _engine->FrameCount() : 0;

    // The worker gets copies only: it never touches the catalogue.
    std::function<Result()> work = [root = _root, reference] { return Read(root, reference); };
    if (TaskPool* pool = _engine ? _engine->FindService<TaskPool>() : nullptr) {
        auto handle = std::make_shared<TaskHandle<Result>>(pool->Run<Result>(std::move(work)));
        pending->finished = [handle] { return handle->IsDone(); };
        pending->take = [handle] { return handle->Get(); };
    }
    if (!pending->take) {
        if (_engine) {
            // No pool: read on the main thread in a later frame.
            pending->finished = [] { return true; };
            pending->take = std::move(work);
        } else {
            auto result = std::make_shared<Result>(work());
            pending->finished = [] { return true; };
            pending->take = [result] { return std::move(*result); };
        }
    }
    _pending.push_back(std::move(pending));
}

void AssetCatalogue::Pump() {
    if (_pending.empty()) return;
    const std::int64_t frame = _engine ? _engine->FrameCount() : 0;
    std::vector<std::shared_ptr<Pending>> ready;
    std::erase_if(_pending, [&](const std::shared_ptr<Pending>& pending) {
        // Never in the frame of the request, so callers can rely on the later frame.
        const bool later = !_engine || pending->frame < frame;
        if (!later || !pending->finished()) return false;
        ready.push_back(pending);
        return true;
    });
    // Completions may start new requests; those wait for a later frame.
    for (auto& pending : ready) {
        Result result;
        try {
            result = pending->take();
        } catch (const std::exception& e) {
            result.error = fmt::format("{}: {}", pending->reference, e.what());
        }
        if (!result.object) Log::Error(COMPONENT, result.error);
        if (pending->done) pending->done(std::move(result.object), result.error);
    }
}

}  // namespace Platform
