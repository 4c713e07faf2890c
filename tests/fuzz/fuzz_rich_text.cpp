// Rich text: any bytes as a caption. Parsing never crashes, every colour stays
// within 0..1, and the runs hold exactly the plain text (sprites aside).
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/Text/RichText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view markup(reinterpret_cast<const char*>(data), size);
    const auto runs = Platform::RichText::Parse(markup, glm::vec4(1.0f));
    std::string text;
    for (const Platform::TextRun& run : runs) {
        for (int channel = 0; channel < 4; ++channel)
            Fuzz::Check(run.Color[channel] >= 0.0f && run.Color[channel] <= 1.0f, "a colour outside 0..1");
        if (run.IsSprite())
            Fuzz::Check(run.Text.empty(), "a sprite run with text");
        else
            text += run.Text;
    }
    Fuzz::Check(text == Platform::RichText::Plain(markup), "the runs and the plain text differ");
    return 0;
}
