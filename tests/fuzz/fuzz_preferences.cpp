// The preferences file: any bytes as prefs.json. Loading never crashes or
// throws; a file it cannot use is set aside whole; whatever loads can be read
// with every getter, changed and saved, and the saved file loads back the same.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "FuzzSupport.h"
#include "platform/Preferences.h"

namespace {

// Memory-backed when the system has it: every save syncs its file to disk.
// Never destroyed, so the exit handler can still remove it.
const std::filesystem::path& Folder() {
    static const auto* folder = new std::filesystem::path(
        (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path()) /
        ("tessel-fuzz-prefs-" + std::to_string(::getpid())));
    return *folder;
}

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Setup();
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = Folder();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder / "prefs.json", std::ios::binary) << text;

    std::string saved;
    {
        Platform::Preferences prefs(folder);
        const bool setAside = std::filesystem::exists(folder / "prefs.json.corrupt");
        if (setAside) Fuzz::Check(Read(folder / "prefs.json.corrupt") == text, "the corrupt copy is not the file");
        for (const char* key : {"saved_level_raw", "Currency_Soft", "current_skin", "", "wins"}) {
            prefs.GetInt(key, 1);
            prefs.GetInt(key, 1, {0, 1000});
            prefs.GetFloat(key, 0.5f);
            prefs.GetFloat(key, 0.5f, {0.0f, 1.0f});
            prefs.GetString(key, "x");
        }
        prefs.SetInt("fuzz", 7);
        Fuzz::Check(prefs.Save(), "a loaded store could not be saved");
        saved = Read(folder / "prefs.json");
    }
    Platform::Preferences again(folder);
    Fuzz::Check(again.GetInt("fuzz") == 7, "a saved value did not load back");
    Fuzz::Check(!std::filesystem::exists(folder / "prefs.json.corrupt.1"), "the saved file was corrupt");
    return 0;
}
