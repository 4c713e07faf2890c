// String arrays in the preferences: any text as the stored form. Reading never
// crashes; what reads as an array writes back and reads again as the same array.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "FuzzSupport.h"
#include "extensions/PrefsExtensions.h"
#include "platform/Preferences.h"

using Tessel::Extensions::PrefsExtensions;

namespace {

// One store for the whole run, never saved (its folder is never created).
Platform::Preferences& Store() {
    static auto* store = new Platform::Preferences(std::filesystem::temp_directory_path() /
                                                   ("tessel-fuzz-arrays-" + std::to_string(::getpid())) / "none");
    return *store;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Platform::Preferences& store = Store();
    const std::string stored(reinterpret_cast<const char*>(data), size);
    store.SetString("array", stored);
    const std::vector<std::string> read = PrefsExtensions::GetStringArray(store, "array");
    PrefsExtensions::GetDateTime(store, "array");
    PrefsExtensions::GetBool(store, "array");
    if (!read.empty()) {
        Fuzz::Check(PrefsExtensions::SetStringArray(store, "copy", read), "an array read back could not be written");
        Fuzz::Check(PrefsExtensions::GetStringArray(store, "copy") == read, "the written array reads differently");
    }
    return 0;
}
