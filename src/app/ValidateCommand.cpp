/*
 * Adds the validate subcommand, which runs ContentValidator over a content folder, prints one line
 * per problem and turns the result into an exit code.
 */
#include "app/ValidateCommand.h"

#include <iostream>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "app/OptionChecks.h"
#include "flow/ContentValidator.h"
#include "platform/AssetCatalogue.h"

namespace App {

void AddValidateCommand(CLI::App& app, int& exitCode) {
    CLI::App* command = app.add_subcommand("validate", "check every content file and the references between them");
    // Shared with the callback, because parsing happens after this function has returned.
    auto directory = std::make_shared<std::string>();
    command->add_option("CONTENT_DIR", *directory, "the content folder (default: the one the game plays)")
        ->check(NotEmpty());
    command->callback([directory, &exitCode] {
        if (exitCode == CHECK_ONLY) return;
        // Filled in when no folder was given, so the success line can name it.
        if (directory->empty()) *directory = Platform::AssetCatalogue::ContentRoot().string();
        const std::vector<std::string> problems = ContentValidator(*directory).Validate();
        for (const std::string& problem : problems) std::cout << problem << '\n';
        if (problems.empty()) std::cout << "content is valid: " << *directory << '\n';
        std::cout << std::flush;
        // One problem is enough for 1.
        exitCode = problems.empty() ? 0 : 1;
    });
}

}  // namespace App
