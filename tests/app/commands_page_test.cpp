// docs/commands.md ends with a ```text block that holds exactly what
// `cloudops commands` prints, so the page cannot drift from the program.
// After a command changes, regenerate the block from the repository's root
// (the text before the block stays as it is):
//
//   (sed '/^```text$/q' docs/commands.md && build/release/cloudops commands && echo '```') >new
//   mv new docs/commands.md

#include <gtest/gtest.h>

#include <string>

#include "program_run.h"

using namespace program_test;

namespace {

TEST(CommandsPage, MatchesWhatTheProgramPrints) {
    const std::string path = sourceRoot() + "/docs/commands.md";
    const std::string page = readFile(path);
    const std::string opening = "\n```text\n";
    const size_t block = page.find(opening);
    ASSERT_NE(block, std::string::npos) << path << " has no ```text block";

    const ProgramRun commands = run({"commands"});
    ASSERT_EQ(commands.status, 0) << commands.err;
    ASSERT_FALSE(commands.out.empty());
    // The page as the regeneration above writes it.
    const std::string expected = page.substr(0, block + opening.size()) + commands.out + "```\n";
    EXPECT_EQ(page, expected) << path
                              << " differs from `cloudops commands`: regenerate it as "
                                 "tests/app/commands_page_test.cpp says";
}

}  // namespace
