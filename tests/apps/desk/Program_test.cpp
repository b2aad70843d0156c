#include "desk/Options.h"

#include "support/Process.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace imex::desk::test {

namespace {

using imex::test::Ended;
using testing::HasSubstr;
using testing::StartsWith;

Ended desk(const std::vector<std::string>& arguments) {
  return imex::test::run(CORVANA_DESK_PROGRAM, arguments);
}

TEST(DeskProgram, helpNamesOptionsAndSettings) {
  const Ended ended = desk({"--help"});
  EXPECT_EQ(0, ended.status);
  EXPECT_EQ("", ended.err);
  for (const char* word : {"--config FILE", "--app-dir DIR", "[server] central", "corvana/desk.ini", "66"})
    EXPECT_THAT(ended.out, HasSubstr(word));
}

TEST(DeskProgram, version) {
  const Ended ended = desk({"--version"});
  EXPECT_EQ(0, ended.status);
  EXPECT_THAT(ended.out, StartsWith("corvana-desk "));
}

TEST(DeskProgram, wrongUse) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--unknown"}, {"file.txt"}, {"--config"}, {"--app-dir"}}) {
    const Ended ended = desk(arguments);
    EXPECT_EQ(64, ended.status) << arguments.front();
    EXPECT_THAT(ended.err, StartsWith("corvana-desk: "));
    EXPECT_THAT(ended.err, testing::EndsWith("\nTry \"corvana-desk --help\".\n"));
  }
}

TEST(DeskProgram, passwordsAreNotShown) {
  const imex::test::TemporaryFolder folder;
  EXPECT_EQ("corvana-desk: The following argument was not expected: https://***@host/\n"
            "Try \"corvana-desk --help\".\n",
            desk({"https://user:secret@host/"}).err);
  const std::string ini = folder.write("desk.ini", "[service]\nsecured = ftp://user:secret@host/\n");
  EXPECT_EQ("corvana-desk: " + ini +
                ": [service] secured = ftp://***@host/. Must be a web address that begins with http:// or https://\n",
            desk({"--config", ini}).err);
}

TEST(DeskProgram, missingConfigIsNamed) {
  const imex::test::TemporaryFolder folder;
  const Ended ended = desk({"--config", folder / "desk.ini"});
  EXPECT_EQ(66, ended.status);
  EXPECT_EQ("corvana-desk: " + (folder / "desk.ini") + ": File not found\n", ended.err);
}

TEST(DeskProgram, wrongConfigIsNamedWithItsLine) {
  const imex::test::TemporaryFolder folder;
  const Ended ended = desk({"--config", folder.write("desk.ini", "[user]\nwhat\n")});
  EXPECT_EQ(66, ended.status);
  EXPECT_THAT(ended.err, StartsWith("corvana-desk: " + (folder / "desk.ini") + ", line 2: "));
}

TEST(DeskProgram, relativePathInAFolderThatIsGoneIsNamed) {
  const imex::test::TemporaryFolder folder;
  const std::string gone = folder / "gone";
  const std::string script = "mkdir '" + gone + "' && cd '" + gone + "' && rmdir '" + gone + "' && exec \"$@\"";
  for (const auto& [option, path] : {std::pair{"--config", "desk.ini"}, std::pair{"--app-dir", "share"}}) {
    const Ended ended = imex::test::run("/bin/sh", {"-c", script, "sh", CORVANA_DESK_PROGRAM, option, path});
    EXPECT_EQ(66, ended.status);
    EXPECT_EQ(std::string("corvana-desk: ") + path +
                  ": the current directory cannot be found: No such file or directory\n",
              ended.err);
  }
}

TEST(DeskProgram, missingValueIsSaidInPlainWords) {
  EXPECT_EQ("corvana-desk: --config needs a value\nTry \"corvana-desk --help\".\n", desk({"--config"}).err);
}

TEST(DeskProgram, pathsAreMadeAbsolute) {
  const char* const arguments[] = {"corvana-desk", "--config", "a/desk.ini", "--app-dir", "b/c/"};
  const ParsedOptions parsed = parseOptions(5, arguments);
  EXPECT_FALSE(parsed.exitStatus);
  const std::filesystem::path here = std::filesystem::current_path();
  EXPECT_EQ((here / "a/desk.ini").string(), parsed.options.config);
  EXPECT_EQ((here / "b/c").string(), parsed.options.applicationDirectory);
}

} // namespace

} // namespace imex::desk::test
